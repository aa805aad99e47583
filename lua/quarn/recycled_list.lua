-- A recycled list over EndlessScrollView: a long vertical grid shown by a fixed pool of cells that are filled
-- again as the view scrolls. The component does the layout; this does the recycling every game rewrites.
--
--   local RecycledList = require("quarn.recycled_list")
--   local list = RecycledList.new(content:GetComponent(EndlessScrollView), {
--       count = #players,
--       make = function(object, slot) return { label = object:FindChild("Label"):GetComponent(TextLabel) } end,
--       bind = function(cell, index) cell.label.text = players[index].name end,
--   })
--   -- every frame (a Tick, an Update):
--   list:update()
--
-- Entry `index` (1-based) is always shown by pool cell (index - 1) % pool, so when the window moves only the
-- cells whose entry changed are bound again, and no cell is made or destroyed after new().
local RecycledList = {}
RecycledList.__index = RecycledList

-- view: an EndlessScrollView (Direction Vertical) whose itemPrefab is the cell template.
-- options.count: the number of entries; options.bind(cell, index): fills a cell for entry index (1-based);
-- options.make(object, slot) (optional): returns the table that stands for a new pool cell (object and rect are
-- added to it); options.unbind(cell) (optional): called when a cell is hidden because no entry needs it.
function RecycledList.new(view, options)
    if view == nil then error("RecycledList.new needs an EndlessScrollView", 2) end
    if type(options) ~= "table" or type(options.bind) ~= "function" then
        error("RecycledList.new needs options.bind(cell, index)", 2)
    end
    if view.Direction ~= ScrollDirection.Vertical then error("RecycledList lays out vertical grids only", 2) end
    if view.itemPrefab == nil then error("the EndlessScrollView has no itemPrefab (the cell template)", 2) end
    local self = setmetatable({ view = view, bind = options.bind, unbind = options.unbind, cells = {},
        count = options.count or 0, binds = 0 }, RecycledList)
    view:Init()
    view:SetContentSize(self.count)
    self.pool = view.maxCount
    self.perLine = math.max(1, view.ColumnCount)
    self.stride = view.CellSize.y + view.SpacingSize.y
    local content = view.sceneObject
    local items = view.items
    for slot = 0, self.pool - 1 do
        local object = SceneObject.Copy(view.itemPrefab, content)
        object.name = "Cell" .. slot
        object:SetActive(false)
        items[#items + 1] = object:GetComponent(ItemBase)
        local cell = options.make and options.make(object, slot) or {}
        cell.object, cell.rect, cell.slot, cell.index = object, object:GetComponent(UiRect), slot, nil
        self.cells[slot] = cell
    end
    view.isInit = true
    self:refresh(true)
    return self
end

-- The first entry (1-based) of the visible window.
function RecycledList:first_visible()
    local mask = self.view.maskRect
    local line = math.floor(-(mask.y + mask.height) / self.stride)
    if line < 0 then line = 0 end
    return line * self.perLine + 1
end

-- Binds every pool cell whose entry changed (all of them when `force`); returns how many were bound.
function RecycledList:refresh(force)
    local first = self:first_visible() - 1
    local pool, changed = self.pool, 0
    for slot = 0, pool - 1 do
        local entry = first + (slot - first) % pool
        local index = entry < self.count and entry + 1 or nil
        local cell = self.cells[slot]
        if force or cell.index ~= index then
            cell.index = index
            changed = changed + 1
            if index == nil then
                if self.unbind then self.unbind(cell) end
                cell.object:SetActive(false)
            else
                self.view:UpdateCellPosition(cell.object, entry)
                cell.object:SetActive(true)
                self.bind(cell, index)
            end
        end
    end
    self.binds = self.binds + changed
    return changed
end

-- Call once per frame: binds the cells again when the view has moved.
function RecycledList:update()
    if self.view:CheckSetMaskRect() then self:refresh(false) end
end

-- A new number of entries: the content is sized again and every cell bound again.
function RecycledList:set_count(count)
    self.count = count
    self.view:SetContentSize(count)
    self:refresh(true)
end

-- The cell showing entry `index`, or nil when it is outside the window.
function RecycledList:cell_for(index)
    local cell = self.cells[(index - 1) % self.pool]
    if cell and cell.index == index then return cell end
    return nil
end

return RecycledList
