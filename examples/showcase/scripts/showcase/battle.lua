-- The battle screen: three targets whose health bars follow their 3D positions (FilledBarFollowHelper), damage
-- popups over them (DamageTextHelper), a tap hits and a long press lands a critical (ClickAndLongClickEvent),
-- the hero's stats as a radar chart, a speech bubble that fits its text (PopVerticalAdaptive) and a skill pad
-- that is held and then swiped across to chain skills (LongClickDragAndPointerUpEvent).
local M = { state = { hp = { 1, 1, 1 }, hits = 0, crits = 0, chain = {}, casts = 0 } }

local POPUP = { heal = 0, normal = 1, miss = 2, crit = 3, kill = 4 }
local STATS = { 0.9, 0.55, 0.75, 0.85, 0.45, 0.65 }

local function live() return Showcase.modules["showcase.battle"] end

function M.adopt(old)
    M.state, M.ui, M.targets, M.popups = old.state, old.ui, old.targets, old.popups
    M.pad, M.bubble = old.pad, old.bubble
end

function M.start(ui)
    M.ui = ui
    local screen = ui.canvas:FindChild("Screens/Battle")
    M.popups = screen:FindChild("Popups"):GetComponent(DamageTextHelper)
    M.popups:SetRoot(screen:FindChild("Popups"))
    M.targets = {}
    for i = 1, 3 do
        local object = screen:FindChild("Targets/Target" .. i)
        local target = {
            object = object,
            enemy = SceneObject.Find("/World/Enemy" .. i),
            bar = object:FindChild("Bar/Fill"):GetComponent(Image),
        }
        object:GetComponent(FilledBarFollowHelper):StartTrace()
        local button = object:GetComponent(ClickAndLongClickEvent)
        button.onClick:AddListener(function() live().hit(i, false) end)
        button.onLongClick:AddListener(function() live().hit(i, true) end)
        target.bar.fillAmount = M.state.hp[i]
        M.targets[i] = target
    end
    local chart = screen:FindChild("Radar/Chart"):GetComponent(RadarChart)
    chart:InitPoint()
    chart:SetRadarData(STATS[1], STATS[2], STATS[3], STATS[4], STATS[5], STATS[6])
    M.bubble = screen:FindChild("Bubble"):GetComponent(PopVerticalAdaptive)
    M.bubble:SetText("Tap a drone to hit it. Hold to charge a critical!")
    M.pad = screen:FindChild("SkillPad"):GetComponent(LongClickDragAndPointerUpEvent)
    M.pad.onLongClick:AddListener(function() live().chainStart() end)
    M.pad.onPointerEnter:AddListener(function() live().chainAdd(M.pad:GetPointerEnterName()) end)
    M.pad.onPointerUp:AddListener(function() live().chainCast() end)
end

-- A hit on target i: normal or critical damage, a popup over the target, a sound and, for a critical, a voice.
function M.hit(i, critical)
    local state, target = M.state, M.targets[i]
    local damage = critical and 0.34 or 0.12
    state.hp[i] = math.max(0, state.hp[i] - damage)
    target.bar.fillAmount = state.hp[i]
    local kind = critical and POPUP.crit or POPUP.normal
    if state.hp[i] == 0 then kind = POPUP.kill end
    local amount = math.floor(damage * 4200 + 0.5)
    local text = kind == POPUP.kill and "K.O." or tostring(amount)
    M.popups:Add(kind, target.enemy.position, text, i == 1 and -1 or 1, nil)
    if critical then
        state.crits = state.crits + 1
        M.ui.audio:PlaySE(M.ui.clips.crit, "audio/crit.wav", false)
        M.ui.audio:PlayCV(M.ui.clips.voice, "audio/voice.wav", false)
        M.bubble:SetText("Critical hit! " .. amount .. " damage to " .. target.object:FindChild("Name")
            :GetComponent(TextLabel).text .. ".")
    else
        state.hits = state.hits + 1
        M.ui.audio:PlaySE(M.ui.clips.hit, "audio/hit.wav", false)
    end
end

-- The chain starts with the skill under the finger (the pad's skills sit side by side, 220 pixels apart).
local SKILL_ORDER = { "Fire", "Ice", "Bolt", "Heal" }
function M.chainStart()
    local x = M.pad:GetClickViewportPos().x * Screen.width
    local first = SKILL_ORDER[math.floor((x - 125) / 220) + 1]
    M.state.chain = { first }
    M.bubble:SetText("Chaining... slide across the skills.")
end

function M.chainAdd(name)
    local chain = M.state.chain
    if name ~= "" and name ~= "SkillPad" and chain[#chain] ~= name and #chain < 4 then chain[#chain + 1] = name end
end

-- The chained skills fire at every target; a heal popup over the first when Heal was in the chain.
function M.chainCast()
    local chain = M.state.chain
    if #chain == 0 then return end
    M.state.casts = M.state.casts + 1
    M.bubble:SetText("Combo " .. table.concat(chain, " > ") .. "!")
    for i, target in ipairs(M.targets) do
        local healed = false
        for _, skill in ipairs(chain) do
            if skill == "Heal" then healed = true end
        end
        if healed and i == 2 then
            M.state.hp[i] = math.min(1, M.state.hp[i] + 0.2)
            target.bar.fillAmount = M.state.hp[i]
            M.popups:Add(POPUP.heal, target.enemy.position, "+" .. 840, 1, nil)
        else
            M.popups:Add(POPUP.miss, target.enemy.position, "MISS", i == 1 and -1 or 1, nil)
        end
    end
    M.ui.audio:PlayCV(M.ui.clips.voice, "audio/voice.wav", false)
end

return M
