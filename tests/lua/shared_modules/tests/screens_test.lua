-- luacheck: globals describe it before_each expect frames wait wait_until tap drag press
local Screens = require("quarn.screens")

local stack, events
local function object(name) return SceneObject.Find("/Canvas"):FindChild(name) end
local function x(name) return object(name):GetComponent(UiRect).anchoredPosition.x end
local function settle() wait_until(function() return not stack:busy() end, 2) end

describe("screen stack", function()
    before_each(function()
        events = {}
        stack = Screens.new({ width = 500, duration = 0.2 })
        for _, name in ipairs({ "A", "B", "C" }) do
            stack:add(name, object(name), {
                on_show = function(n) events[#events + 1] = "show " .. n end,
                on_hide = function(n) events[#events + 1] = "hide " .. n end,
            })
        end
    end)

    it("starts with every screen hidden; show slides one in from the right", function()
        expect(object("A").active or object("B").active or object("C").active).to_be(false)
        stack:show("A")
        frames(2)
        expect(object("A").active).to_be(true)
        expect(x("A")).to_be_greater_than(0)
        settle()
        expect(x("A")).to_be_near(0, 1e-3)
        expect(object("A").localScale.x).to_be_near(1, 1e-6)
        expect(events).to_equal({ "show A" })
    end)

    it("push covers the top, pop goes back the other way, and pop on the last screen refuses", function()
        stack:show("A")
        settle()
        stack:push("B")
        frames(2)
        expect(x("B")).to_be_greater_than(0)
        expect(x("A")).to_be_less_than(0)
        settle()
        expect(stack:top()).to_be("B")
        expect(object("A").active).to_be(false)
        expect(stack:pop()).to_be(true)
        frames(2)
        expect(x("A")).to_be_less_than(0)
        expect(x("B")).to_be_greater_than(0)
        settle()
        expect(stack:top()).to_be("A")
        expect(object("B").active).to_be(false)
        expect(x("A")).to_be_near(0, 1e-3)
        expect(stack:pop()).to_be(false)
        expect(events).to_equal({ "show A", "hide A", "show B", "hide B", "show A" })
    end)

    it("a new transition in the middle of one finishes the old one first", function()
        stack:show("A")
        frames(2)
        stack:show("C")
        settle()
        expect(stack:top()).to_be("C")
        expect(object("A").active).to_be(false)
        expect(object("C").active).to_be(true)
        expect(events).to_equal({ "show A", "hide A", "show C" })
    end)

    it("names the screen it does not know and refuses a second one of a name", function()
        expect(function() stack:push("D") end).to_fail("no screen named D")
        expect(function() stack:add("A", object("A")) end).to_fail("a screen named A was added already")
    end)
end)
