-- luacheck: globals describe it before_each expect frames wait wait_until tap drag press
-- The tabs, the screen stack that slides the screens, and the widgets of the other three screens.
local TABS = { battle = { 135, 90 }, hangar = { 405, 90 }, roster = { 675, 90 }, shop = { 945, 90 } }
local function module(name) return Showcase.modules["showcase." .. name] end
-- FindChild reaches inactive objects too (SceneObject.Find only active ones).
local function screen(path) return SceneObject.Find("/Canvas/Screens"):FindChild(path) end
local function open(tab)
    tap(TABS[tab][1], TABS[tab][2])
    wait_until(function() return not module("app").stack:busy() end, 2)
end

describe("tabs", function()
    it("a tab slides its screen in and switches the one it leaves off", function()
        open("hangar")
        expect(Showcase.state.tab).to_be("hangar")
        expect(screen("Hangar").activeInHierarchy).to_be(true)
        expect(screen("Battle").active).to_be(false)
        local at = screen("Hangar"):GetComponent(UiRect).anchoredPosition
        expect(at.x).to_be_near(0, 1e-3)
        expect(screen("Hangar").localScale.x).to_be_near(1, 1e-6)
    end)

    it("going back to a tab on the left slides the screens the other way", function()
        open("shop")
        tap(TABS.roster[1], TABS.roster[2])
        frames(3)
        -- Mid-way the roster comes from the left, so it is still left of its place.
        expect(screen("Roster"):GetComponent(UiRect).anchoredPosition.x).to_be_less_than(0)
        wait_until(function() return not module("app").stack:busy() end, 2)
        expect(screen("Shop").active).to_be(false)
    end)
end)

describe("hangar", function()
    before_each(function() open("hangar") end)

    it("dragging the curved ship wheel settles on another ship", function()
        local before = module("hangar").state.ship
        drag(270, 400, 270, 760, 10)
        wait(1.5)
        expect(module("hangar").state.ship).never.to_be(before)
        local label = screen("Hangar/Bay/SelectedPill/Selected"):GetComponent(TextLabel)
        expect(label.text).to_contain("Selected: ")
    end)

    it("turning a picker wheel changes one digit of the fuel", function()
        expect(module("hangar").state.fuel).to_be(472)
        drag(940, 500, 940, 640, 8)
        wait(2)
        local fuel = module("hangar").state.fuel
        expect(math.floor(fuel / 10)).to_be(47)
        expect(fuel % 10).never.to_be(2)
        expect(screen("Hangar/Fuel/Value"):GetComponent(TextLabel).text).to_be(string.format("%03d t", fuel))
    end)
end)

describe("roster", function()
    before_each(function() open("roster") end)

    it("10,000 recruits are shown by a fixed pool of cells that follow a fling", function()
        local list = module("roster").list
        local content = screen("Roster/Grid/Content")
        local cells = content.childCount
        expect(cells).to_be(list.pool)
        expect(list:cell_for(1).label.text).to_contain("#1 ")
        drag(540, 700, 540, 1500, 6)
        wait(1)
        local first = list:first_visible()
        expect(first).to_be_greater_than(8)
        for index = first, first + 7 do
            local cell = list:cell_for(index)
            expect(cell ~= nil).to_be(true)
            expect(cell.label.text).to_contain("#" .. index .. " ")
        end
        expect(content.childCount).to_be(cells)
    end)

    it("dragging a team member sideways swaps it with its neighbours", function()
        drag(160, 365, 560, 365, 14)
        wait(0.5)
        local order = module("roster").state.order
        expect(order[1]).never.to_be("Ava")
        expect(order).to_contain("Ava")
        expect(module("roster").state.swaps).to_be_greater_than(0)
    end)
end)

describe("shop", function()
    before_each(function() open("shop") end)

    it("a swipe turns one page and the arrow button the next", function()
        drag(850, 1065, 250, 1065, 8)
        wait(1)
        expect(module("shop").state.page).to_be(1)
        tap(840, 405)
        wait(1)
        expect(module("shop").state.page).to_be(2)
        expect(screen("Shop/PageNumber"):GetComponent(TextLabel).text).to_be("Page 3 of 4")
    end)
end)
