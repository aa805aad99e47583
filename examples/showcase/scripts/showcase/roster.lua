-- The roster: 10,000 recruits in a grid shown by a small pool of cells (quarn.recycled_list over
-- EndlessScrollView), and the team row whose members are dragged to reorder them (RankableLayoutGroup).
local RecycledList = require("quarn.recycled_list")

local M = { state = { order = { "Ava", "Bo", "Cy", "Di", "Ed" }, swaps = 0 } }

local RECRUITS = 10000
local CLASSES = { "Pilot", "Gunner", "Medic", "Scout" }
local TINTS = {
    Color.New(1, 0.6, 0.5, 1), Color.New(0.6, 0.8, 1, 1), Color.New(0.7, 1, 0.6, 1), Color.New(1, 0.9, 0.5, 1),
}

local function live() return Showcase.modules["showcase.roster"] end

function M.adopt(old)
    M.state, M.list, M.row = old.state, old.list, old.row
end

function M.start(ui)
    local screen = ui.canvas:FindChild("Screens/Roster")
    local view = screen:FindChild("Grid/Content"):GetComponent(EndlessScrollView)
    M.list = RecycledList.new(view, {
        count = RECRUITS,
        make = function(object)
            return {
                label = object:FindChild("Label"):GetComponent(TextLabel),
                badge = object:FindChild("Badge"):GetComponent(Image),
            }
        end,
        bind = function(cell, index) live().bind(cell, index) end,
    })
    screen:FindChild("Caption"):GetComponent(TextLabel).text = string.format(
        "%s recruits, %d cells. Drag the team to reorder.", "10,000", M.list.pool)
    M.row = screen:FindChild("Team/Row"):GetComponent(RankableLayoutGroup)
    M.row:Init()
    M.row.onItemExchange:AddListener(function(from, to) live().exchanged(from, to) end)
end

function M.bind(cell, index)
    local class = (index * 7919) % #CLASSES + 1
    cell.label.text = string.format("#%d %s", index, CLASSES[class])
    cell.badge.color = TINTS[class]
end

function M.exchanged(from, to)
    local order = M.state.order
    order[from], order[to] = order[to], order[from]
    M.state.swaps = M.state.swaps + 1
end

function M.tick()
    if M.list then M.list:update() end
end

return M
