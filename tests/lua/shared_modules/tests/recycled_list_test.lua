-- luacheck: globals describe it before_each expect frames wait wait_until tap drag press
local RecycledList = require("quarn.recycled_list")

local function view() return SceneObject.Find("/Canvas/List/Content"):GetComponent(EndlessScrollView) end

-- A list whose bind records what each cell shows.
local function make(count)
    local bound = {}
    local list = RecycledList.new(view(), {
        count = count,
        make = function(object) return { label = object:GetComponent(TextLabel) } end,
        bind = function(cell, index)
            cell.label.text = "entry " .. index
            bound[#bound + 1] = index
        end,
    })
    return list, bound
end

-- Every entry of the window is shown by its cell, active, with its text.
local function expectWindowShown(list)
    local first = list:first_visible()
    for index = first, math.min(first + 8, list.count) do
        local cell = list:cell_for(index)
        expect(cell ~= nil).to_be(true)
        expect(cell.object.active).to_be(true)
        expect(cell.label.text).to_be("entry " .. index)
    end
end

describe("recycled list", function()
    -- The tests share one game: each starts with the view at the top and without the cells of the one before.
    before_each(function()
        local content = view().sceneObject
        for _, child in ipairs(content.children) do Object.Destroy(child) end
        view().items = {}
        local scroll = SceneObject.Find("/Canvas/List"):GetComponent(ScrollView)
        scroll.normalizedPosition = Vector2.New(0, 1)
        scroll:StopMovement()
        frames(2)
    end)

    it("binds the first window once per cell and makes no cell after that", function()
        local list, bound = make(1000)
        -- 400 high, rows 100 apart: 5 rows in view, plus the pool's spare rows, 3 columns.
        expect(list.pool % 3).to_be(0)
        expect(#bound).to_be(list.pool)
        expect(bound[1]).to_be(1)
        expect(list:first_visible()).to_be(1)
        expectWindowShown(list)
        expect(view().sceneObject.childCount).to_be(list.pool)
        expect(list:cell_for(list.pool + 1)).to_be_nil()
    end)

    it("moving the view by one row binds one row of cells again", function()
        local list, bound = make(1000)
        local content = view().sceneObject:GetComponent(UiRect)
        local at = content.anchoredPosition
        local before = #bound
        content.anchoredPosition = Vector2.New(at.x, at.y + 100) -- one row: 90 high, 10 apart
        list:update()
        expect(#bound - before).to_be(3)
        expect(list:first_visible()).to_be(4)
        expect({ bound[#bound - 2], bound[#bound - 1], bound[#bound] }).to_equal({ 16, 17, 18 })
        expectWindowShown(list)
    end)

    it("follows drags and reaches the last entry without making cells", function()
        local list = make(1000)
        local cells = view().sceneObject.childCount
        local scroll = SceneObject.Find("/Canvas/List"):GetComponent(ScrollView)
        for _ = 1, 2 do
            drag(130, 120, 130, 470, 10)
            list:update()
        end
        frames(1)
        list:update()
        expect(list:first_visible()).to_be_greater_than(3)
        expectWindowShown(list)
        scroll.normalizedPosition = Vector2.New(0, 0)
        scroll:StopMovement()
        frames(2)
        list:update()
        expect(list:cell_for(1000) ~= nil).to_be(true)
        expect(list:cell_for(1000).label.text).to_be("entry 1000")
        expect(view().sceneObject.childCount).to_be(cells)
    end)

    it("hides the cells no entry needs and shows them again when the count grows", function()
        local list = make(4)
        local shown = 0
        for slot = 0, list.pool - 1 do
            if list.cells[slot].object.active then shown = shown + 1 end
        end
        expect(shown).to_be(4)
        list:set_count(7)
        expect(list:cell_for(7).label.text).to_be("entry 7")
        expect(list:cell_for(7).object.active).to_be(true)
    end)

    it("names what is missing", function()
        expect(function() RecycledList.new(nil, { bind = print }) end).to_fail("needs an EndlessScrollView")
        expect(function() RecycledList.new(view(), {}) end).to_fail("needs options.bind(cell, index)")
    end)
end)
