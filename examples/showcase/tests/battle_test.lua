-- luacheck: globals describe it before_each expect frames wait wait_until tap drag press
-- The battle screen as a player uses it: taps, a long press and a press-and-drag across the skill pad.
local battle = function() return Showcase.modules["showcase.battle"] end

-- Screen pixels (from the bottom-left) of the things the tests touch, as the scene lays them out.
local DRONE, HYDRA = { 224, 1292 }, { 856, 1292 }
local SKILLS = { Fire = { 210, 295 }, Ice = { 430, 295 }, Bolt = { 650, 295 }, Heal = { 870, 295 } }

-- The texts of the damage popups on screen now.
local function popupTexts()
    local texts = {}
    local root = SceneObject.Find("/Canvas/Screens/Battle/Popups")
    local template = root:FindChild("PopupTemplate")
    for _, child in ipairs(root.children) do
        -- Copies of the template carry its name; the template itself stays inactive.
        if child.activeInHierarchy and child ~= template then
            texts[#texts + 1] = child:GetComponent(TextLabel).text
        end
    end
    return texts
end

describe("battle", function()
    before_each(function() frames(2) end)

    it("opens on the battle screen with every target at full health", function()
        expect(Showcase.state.tab).to_be("battle")
        expect(SceneObject.Find("/Canvas/Screens/Battle").activeInHierarchy).to_be(true)
        expect(battle().state.hp).to_equal({ 1, 1, 1 })
    end)

    it("a tap hits the target: its bar drops and a popup shows the damage over it", function()
        tap(DRONE[1], DRONE[2])
        local bar = SceneObject.Find("/Canvas/Screens/Battle/Targets/Target1/Bar/Fill"):GetComponent(Image)
        expect(battle().state.hits).to_be(1)
        expect(bar.fillAmount).to_be_near(0.88, 1e-6)
        expect(popupTexts()).to_contain("504")
    end)

    it("holding a target for 0.6 s lands a critical, and a short tap does not", function()
        press(HYDRA[1], HYDRA[2], 0.3)
        expect(battle().state.crits).to_be(0)
        press(HYDRA[1], HYDRA[2], 0.8)
        expect(battle().state.crits).to_be(1)
        expect(battle().state.hp[3]).to_be_near(0.66, 1e-6)
        expect(popupTexts()).to_contain("1428")
    end)

    it("a long press on the skill pad, then a slide across it, chains the skills it crosses", function()
        Input.InjectTouch(0, "began", SKILLS.Fire[1], SKILLS.Fire[2])
        wait(0.75)
        for _, name in ipairs({ "Ice", "Bolt", "Heal" }) do
            Input.InjectTouch(0, "moved", SKILLS[name][1], SKILLS[name][2])
            frames(2)
        end
        Input.InjectTouch(0, "ended", SKILLS.Heal[1], SKILLS.Heal[2])
        frames(2)
        expect(battle().state.chain).to_equal({ "Fire", "Ice", "Bolt", "Heal" })
        expect(battle().state.casts).to_be(1)
        expect(popupTexts()).to_contain("+840")
    end)
end)
