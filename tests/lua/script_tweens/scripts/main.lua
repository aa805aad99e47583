-- Tweens made straight from a script, checked frame by frame through the player: a chained tween, a jump, a
-- time scale, a sequence looping as a whole, kills with and without completion, and a target destroyed while
-- its tween runs. Quits with 0 when every check passed and 1 at the first failure.
ScriptTweens = {}

local FRAME = 1 / 60   -- the player's default step; times are checked to within two frames
local TIMEOUT = 5

local card = SceneObject.Find("/Canvas/Card")
local cardRect = card:GetComponent(UiRect)
local bar = SceneObject.Find("/Canvas/Bar"):GetComponent(Image)
local badgeObject = SceneObject.Find("/Canvas/Badge")
local badge = badgeObject:GetComponent(Image)
local riser = SceneObject.Find("/Canvas/Riser")
local victim = SceneObject.Find("/Canvas/Victim")

local finished = false
local function finish(code, message)
    if finished then return end
    finished = true
    if code == 0 then Log.Info("script_tweens: " .. message) else Log.Error("script_tweens: " .. message) end
    Application.Quit(code)
end
local function check(condition, message)
    if not condition and not finished then finish(1, "check failed: " .. message) end
    return condition
end
local function near(a, b, tolerance) return math.abs(a - b) <= (tolerance or 1e-3) end

local clock = 0
local events = {}
local function mark(name) return function() events[name] = clock end end

-- A chain: linear, after a delay, with an update count and a completion.
local updates = 0
local slide = Tweens.AnchoredPosition(cardRect, Vector2.New(120, -30), 0.5)
    :SetEase(Ease.Linear):SetDelay(0.1)
    :OnUpdate(function() updates = updates + 1 end)
    :OnComplete(mark("slide"))

-- A jump: the bar goes to three quarters at once and runs on from there.
local fill = Tweens.Fill(bar, 1, 2):SetEase(Ease.Linear):OnComplete(mark("fill"))
fill:Goto(1.5)
check(near(bar.fillAmount, 0.75), "Goto puts the fill at 0.75 at once, got " .. bar.fillAmount)

-- A time scale: one second of tween in half a second.
local rise = Tweens.LocalPosition(riser, Vector3.New(0, 100, 0), 1):SetEase(Ease.Linear):OnComplete(mark("rise"))
rise.timeScale = 2

-- A sequence played twice as a whole, forwards and back, with a callback at its end.
local passes = 0
local pulse = Tweens.Sequence()
    :Append(Tweens.Scale(card, Vector3.New(1.5, 1.5, 1), 0.25):SetEase(Ease.Linear))
    :Join(Tweens.Color(bar, Color.New(1, 0, 0, 1), 0.25))
    :AppendCallback(function() passes = passes + 1 end)
    :SetLoops(2, LoopType.Yoyo)
    :OnComplete(mark("pulse"))

-- Kills at 0.3 s: the fade stopped where it is, the growth finished at once.
local fade = Tweens.Alpha(badge, 0, 1):SetEase(Ease.Linear):OnComplete(mark("fade"))
local grow = Tweens.Scale(badgeObject, Vector3.New(2, 2, 1), 1):OnComplete(mark("grow"))
local killed = false

-- A tween whose target goes away at 0.4 s: it stops quietly.
local doomed = Tweens.SizeDelta(victim:GetComponent(UiRect), Vector2.New(300, 300), 1):OnComplete(mark("doomed"))
local destroyed = false

function ScriptTweens.Tick()
    if finished then return end
    clock = clock + Time.deltaTime
    if clock > TIMEOUT then return finish(1, "timed out") end

    if clock >= 0.3 and not killed then
        killed = true
        local alphaBefore = badge.color.a
        check(Tweens.KillAll(badge) == 1, "KillAll(badge) stops the fade")
        check(badge.color.a == alphaBefore and near(alphaBefore, 0.7, 0.05), "the killed fade leaves the alpha at " ..
              alphaBefore)
        check(not fade:IsActive(), "the killed fade is over")
        check(Tweens.KillAll(badgeObject, true) == 1, "KillAll(badgeObject, true) finishes the growth")
        check(events.grow ~= nil and near(badgeObject.localScale.x, 2), "completing runs OnComplete at the end value")
    end
    if clock >= 0.4 and not destroyed then
        destroyed = true
        Object.Destroy(victim)
    end

    if clock >= 1.2 then
        check(events.slide and near(events.slide, 0.6, 2 * FRAME), "the slide ends at 0.6 s, got " ..
              tostring(events.slide))
        check(near(cardRect.anchoredPosition.x, 120) and near(cardRect.anchoredPosition.y, -30), "the slide's end")
        check(updates >= 28 and updates <= 32, "about 30 updates over 0.5 s, got " .. updates)
        check(events.fill and near(events.fill, 0.5, 2 * FRAME), "the fill jumped to 1.5 s ends after 0.5 s, got " ..
              tostring(events.fill))
        check(events.rise and near(events.rise, 0.5, 2 * FRAME), "the doubled rise ends at 0.5 s, got " ..
              tostring(events.rise))
        check(events.pulse and near(events.pulse, 0.5, 2 * FRAME) and passes == 2,
              "the pulse plays forwards and back once each, " .. passes .. " passes")
        check(near(card.localScale.x, 1), "the yoyo ends where it began, got " .. card.localScale.x)
        check(events.fade == nil, "the killed fade never completes")
        check(events.doomed == nil and not doomed:IsActive(), "the destroyed target's tween stopped quietly")
        check(not Object.IsValid(victim), "the victim is gone")
        finish(0, "every check passed")
    end
end
