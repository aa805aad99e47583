-- A panel built from scenes/main.json: its UITweenSequence was filled by the authoring reset; this script
-- checks that, builds the show and hide steps itself, plays them forwards and in reverse, and checks the
-- completion callbacks and the final states. It quits with 0 when every check passed and 1 at the first failure.
TweenPanel = {}

local FRAME = 1 / 60     -- the player's default step; timings are checked to within two frames
local TIMEOUT = 5

local panel = SceneObject.Find("/Panel")
local seq = panel:GetComponent(UITweenSequence)
local title = panel:FindChild("Title")
local body = panel:FindChild("Body")
local badge = panel:FindChild("Badge")
local unpack = table.unpack or unpack
local titleShow, titleHide = unpack(title:GetComponents(UIScaleTweener))
local bodyShow, bodyHide = unpack(body:GetComponents(UIScaleTweener))
local badgeOn = badge:GetComponent(UITweenerBase)

local finished = false
local function finish(code, message)
    if finished then return end
    finished = true
    if code == 0 then Log.Info("tween_panel: " .. message) else Log.Error("tween_panel: " .. message) end
    Application.Quit(code)
end
local function check(condition, message)
    if not condition and not finished then finish(1, "check failed: " .. message) end
    return condition
end
local function near(a, b, tolerance) return math.abs(a - b) <= (tolerance or 1e-4) end
local function scaleIs(object, x, y, z)
    local s = object.localScale
    return near(s.x, x) and near(s.y, y) and near(s.z, z)
end
local function part(tweener, duration) return UITweenSequence.Param.New(tweener, duration) end
local function step(delay, parts)
    local s = UITweenSequence.ParamList.New()
    s.delay = delay
    s.list = parts
    return s
end

-- The authoring reset put every tweener below the panel into the first forward step, for 0.2 s each, in the
-- order of the tree; the reverse list holds one empty step.
local resetSteps = seq.playList
check(#resetSteps == 1 and resetSteps[1].delay == 0, "the reset makes one forward step at 0 s")
local expected = { titleShow, titleHide, bodyShow, bodyHide, badgeOn }
check(#resetSteps[1].list == #expected, "the reset's step holds the five tweeners, has " .. #resetSteps[1].list)
for i, tweener in ipairs(expected) do
    local p = resetSteps[1].list[i]
    check(p and p.tweener == tweener and near(p.duration, 0.2), "reset part " .. i)
end
check(#seq.reversePlayList == 1 and #seq.reversePlayList[1].list == 0, "the reset's reverse step is empty")

-- The script's own steps: show the title and the badge at once, the body from 0.2 s; hide the title and the
-- badge at once and shrink the body (which its tweener keeps shown) from 0.1 s.
titleHide.isReverse = true
bodyHide.isReverse = true
seq.playList = { step(0, { part(titleShow, 0.3), part(badgeOn, 0) }), step(0.2, { part(bodyShow, 0.4) }) }
seq.reversePlayList = { step(0, { part(titleHide, 0.3), part(badgeOn, 0) }), step(0.1, { part(bodyHide, 0.4) }) }
check(#seq.playList == 2 and seq.playList[2].list[1].tweener == bodyShow, "the forward steps were taken")

local state = { phase = "forward", shown = 0, hidden = 0, playingInHideCallback = nil }
local clock = 0

local function onShown()
    state.shown = state.shown + 1
    state.shownAt = clock
end
local function onHidden()
    state.hidden = state.hidden + 1
    state.hiddenAt = clock
    state.playingInHideCallback = seq.isPlaying
end

local length = seq:Play(onShown)
state.startedAt = clock
check(near(length, 0.6), "Play returns 0.6, got " .. tostring(length))
check(seq.isPlaying, "isPlaying is set by Play")
check(body.active and badge.active, "every part's object is shown at the call")
check(scaleIs(title, 0, 0, 0) and scaleIs(body, 1, 0, 1), "every part is in its start state at the call")

function TweenPanel.Tick()
    if finished then return end
    clock = clock + Time.deltaTime
    if clock > TIMEOUT then return finish(1, "timed out in the " .. state.phase .. " phase") end
    local t = clock - state.startedAt

    if state.phase == "forward" then
        if t > 0.05 and t < 0.55 then check(seq.isPlaying and state.shown == 0, "still playing at " .. t) end
        if state.shown > 0 then
            check(state.shown == 1, "the forward completion ran once")
            check(near(state.shownAt - state.startedAt, 0.6, 2 * FRAME), "forward completion at 0.6 s, got " ..
                (state.shownAt - state.startedAt))
            check(not seq.isPlaying, "isPlaying is cleared by the forward completion")
            check(scaleIs(title, 1, 1, 1) and scaleIs(body, 1, 1, 1), "parts at their end states")
            check(title.active and body.active and badge.active, "everything shown")
            state.phase = "reverse"
            state.startedAt = clock
            local back = seq:PlayReverse(onHidden)
            check(near(back, 0.5), "PlayReverse returns 0.5, got " .. tostring(back))
            check(seq.isPlaying, "isPlaying is set by PlayReverse")
        end
    elseif state.phase == "reverse" then
        -- Each part hides its object when its own tween ends: the badge at once, the title at 0.3 s.
        if t > 0.05 then check(not badge.active, "the badge hides when its step starts") end
        if t > 0.35 and state.hidden == 0 then
            check(not title.active, "the title hides when its own tween ends, before the last step ends")
            check(seq.isPlaying, "the reverse play is still running at " .. t)
        end
        if state.hidden > 0 then
            check(state.hidden == 1, "the reverse completion ran once")
            check(near(state.hiddenAt - state.startedAt, 0.5, 2 * FRAME), "reverse completion at 0.5 s, got " ..
                (state.hiddenAt - state.startedAt))
            check(state.playingInHideCallback == true, "reverse play runs its callback before clearing isPlaying")
            check(not seq.isPlaying, "isPlaying is cleared after the reverse completion")
            check(not title.active and not badge.active, "the hidden parts are switched off")
            check(body.active and scaleIs(body, 1, 0.5, 1), "the kept-alive body stays shown, shrunk")
            -- Kill finishes a forward play at once and runs its completion exactly once.
            local killed = 0
            seq:Play(function() killed = killed + 1 end)
            seq:Kill()
            seq:Kill()
            check(killed == 1, "Kill runs the completion once, ran " .. killed)
            check(not seq.isPlaying, "Kill clears isPlaying")
            check(scaleIs(title, 1, 1, 1) and title.active and badge.active, "Kill leaves the parts at their ends")
            finish(0, "every check passed")
        end
    end
end
