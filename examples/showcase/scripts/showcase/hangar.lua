-- The hangar: the ship panel plays its viewing animation when the screen opens and can be dragged
-- (ShipViewAnimator), a curved wheel of ships settles on one (CurveScrollRect) and three picker wheels choose
-- the fuel load (UIControlScrollFlow).
local M = { state = { ship = 1, fuel = 472 } }

local SHIPS = { "Falcon", "Nimbus", "Harrier", "Osprey", "Kestrel", "Condor", "Raven", "Petrel", "Tern", "Swift" }

local function live() return Showcase.modules["showcase.hangar"] end

function M.adopt(old)
    M.state, M.ship, M.list, M.wheels, M.fuelLabel, M.selected = old.state, old.ship, old.list, old.wheels,
        old.fuelLabel, old.selected
end

function M.start(ui)
    local screen = ui.canvas:FindChild("Screens/Hangar")
    M.ship = screen:FindChild("Ship"):GetComponent(ShipViewAnimator)
    M.list = screen:FindChild("ShipList"):GetComponent(CurveScrollRect)
    M.selected = screen:FindChild("Bay/SelectedPill/Selected"):GetComponent(TextLabel)
    M.list:Init(0, #SHIPS)
    M.list.onItemSelect:AddListener(function(row) live().select(row) end)
    M.wheels = {}
    for _, place in ipairs({ "hundreds", "tens", "ones" }) do
        local wheel = screen:FindChild("Fuel/Wheels/select_" .. place .. "_place"):GetComponent(UIControlScrollFlow)
        wheel:Init(M.state.fuel)
        wheel.onScrollEndEvent:AddListener(function() live().fuelChanged() end)
        M.wheels[#M.wheels + 1] = wheel
    end
    M.fuelLabel = screen:FindChild("Fuel/Value"):GetComponent(TextLabel)
    M.fuelLabel.text = string.format("%03d t", M.state.fuel)
    M.select(M.state.ship)
end

function M.shown()
    M.ship:PlayViewAni()
end

function M.select(row)
    M.state.ship = row
    M.selected.text = "Selected: " .. (SHIPS[row] or "?")
end

function M.fuelChanged()
    local n = 0
    for _, wheel in ipairs(M.wheels) do n = n * 10 + wheel:GetCurrentSellectNum() end
    M.state.fuel = n
    M.fuelLabel.text = string.format("%03d t", n)
end

return M
