-- A grid of 10,000 entries shown through EndlessScrollView with a fixed pool of cells.
--
-- The component only does the layout: it works out how many cells the pool needs (maxCount), sizes the content
-- (SetContentSize), places a cell for an entry (UpdateCellPosition) and says when the visible window moved
-- (CheckSetMaskRect). The recycling below is the game's own: entry e is always shown by pool cell e % maxCount,
-- so when the window moves only the cells whose entry changed are filled again, and no cell is ever made or
-- destroyed after start-up.
--
-- To show it working without a person at the screen, the game plays a user: a slow drag, a fling, a fling
-- back, and a jump to the end of the list; after each it checks every visible cell and logs what it saw.

local ENTRIES = 10000

RecyclingList = {}

-- No script-bound components here, but the script host expects the dispatcher.
function __quarn_behaviour__event__(_code, _id) end

local content = SceneObject.Find("/Canvas/List/Content")
local view = content:GetComponent(EndlessScrollView)
local scroll = view.ScrollRect

-- The data: any Lua values; the component keeps the table for the game and never reads it.
local data = {}
for i = 1, ENTRIES do
    data[i] = { title = "Entry " .. i, score = (i * 7919) % 1000 }
end
view.data = data

view:Init()
view:SetContentSize(#data)

local pool = view.maxCount
local perLine = view.ColumnCount
local cellSize, spacing = view.CellSize, view.SpacingSize
local stride = cellSize.y + spacing.y

-- The pool: maxCount copies of the template under the content, made once.
local cells = {}
local items = view.items  -- linked to the field: what is added to it reaches the view
for slot = 0, pool - 1 do
    local object = SceneObject.Copy(view.itemPrefab, content)
    object.name = "Cell" .. slot
    object:SetActive(false)
    items[#items + 1] = object:GetComponent(ItemBase)
    cells[slot] = {
        object = object,
        rect = object:GetComponent(UiRect),
        label = object:FindChild("Label"):GetComponent(TextLabel),
        entry = -1,
    }
end
view.isInit = true

-- The first entry of the visible window: the window's top edge is at -(content y).
local function firstVisible()
    local top = -(view.maskRect.y + view.maskRect.height)
    local line = math.floor(top / stride)
    if line < 0 then line = 0 end
    return line * perLine
end

local refills = 0

-- Gives every pool cell the entry of the window it stands for; returns how many cells changed.
local function refill()
    local first = firstVisible()
    local changed = 0
    for slot = 0, pool - 1 do
        -- The one entry of first .. first + pool - 1 with entry % pool == slot.
        local entry = first + (slot - first) % pool
        if entry >= #data then entry = -1 end
        local cell = cells[slot]
        if cell.entry ~= entry then
            cell.entry = entry
            changed = changed + 1
            if entry < 0 then
                cell.object:SetActive(false)
            else
                local d = data[entry + 1]
                cell.label.text = d.title .. "\nscore " .. d.score
                view:UpdateCellPosition(cell.object, entry)
                cell.object:SetActive(true)
            end
        end
    end
    refills = refills + changed
    return changed
end

-- Every entry of the window is shown by its cell, at its grid place, with its text.
local function check(what)
    local first = firstVisible()
    local shown = 0
    for entry = first, math.min(first + pool, #data) - 1 do
        local cell = cells[entry % pool]
        local column, row = entry % perLine, math.floor(entry / perLine)
        local at = cell.rect.anchoredPosition
        local x, y = column * (cellSize.x + spacing.x), -cellSize.y - row * stride
        if cell.entry ~= entry or not cell.object.active or math.abs(at.x - x) > 1e-3 or math.abs(at.y - y) > 1e-3
            or cell.label.text ~= data[entry + 1].title .. "\nscore " .. data[entry + 1].score then
            Log.Error(string.format("%s: entry %d is not shown right (cell has %d at %.1f, %.1f)",
                what, entry, cell.entry, at.x, at.y))
            return
        end
        shown = shown + 1
    end
    Log.Info(string.format("%s: window from entry %d, %d entries shown by a pool of %d cells, %d refills so far",
        what, first + 1, shown, pool, refills))
end

refill()
check("start")

-- The scripted user: one input event per frame, as a finger would give them.
local X = 540
local steps = {}
local function at(frame, fn) steps[frame] = fn end
-- A slow drag up by 400 pixels, held still before lifting so that it does not fling.
at(10, function() Input.InjectTouch(0, "began", X, 500) end)
for i = 1, 20 do at(10 + i, function() Input.InjectTouch(0, "moved", X, 500 + 20 * i) end) end
at(60, function() Input.InjectTouch(0, "ended", X, 900) end)
at(70, function() check("after a slow drag") end)
-- A fling: a quick stroke up, let go while moving.
at(80, function() Input.InjectTouch(0, "began", X, 300) end)
for i = 1, 6 do at(80 + i, function() Input.InjectTouch(0, "moved", X, 300 + 150 * i) end) end
at(87, function() Input.InjectTouch(0, "ended", X, 1200) end)
at(300, function() check("after a fling") end)
-- A fling back down.
at(310, function() Input.InjectTouch(0, "began", X, 1500) end)
for i = 1, 4 do at(310 + i, function() Input.InjectTouch(0, "moved", X, 1500 - 150 * i) end) end
at(315, function() Input.InjectTouch(0, "ended", X, 900) end)
at(500, function() check("after a fling back") end)
-- The end of the list: 0 is the bottom for a vertical scroll view.
at(510, function()
    scroll.normalizedPosition = Vector2.New(0, 0)
    scroll:StopMovement()
end)
at(520, function()
    check("at the end")
    Log.Info(string.format("recycling list finished: %d entries, %d cells, %d children under the content",
        #data, pool, content.childCount))
    Application.Quit(0)
end)

function RecyclingList.Tick(frame)
    if view:CheckSetMaskRect() then refill() end
    local step = steps[frame]
    if step then step() end
end
