-- The shop: pages of offers turned by a swipe or the arrow buttons (LatticeScrollRect).
local M = { state = { page = 0 } }

local OFFERS = { "Nebula Pack", "Fuel x500", "Hull Plating", "Crew Boost", "Warp Core", "Gold x1000", "Drone Bay",
    "Star Map", "Shield Mk II", "Ion Cannon", "Med Kit x5", "Scanner", "Cloak", "Tractor Beam", "Repair Bot",
    "Legend Crate" }
local PAGES = 4

local function live() return Showcase.modules["showcase.shop"] end

function M.adopt(old)
    M.state, M.pages, M.number = old.state, old.pages, old.number
end

function M.start(ui)
    local screen = ui.canvas:FindChild("Screens/Shop")
    M.pages = screen:FindChild("Pages"):GetComponent(LatticeScrollRect)
    local content = screen:FindChild("Pages/Content")
    for p = 1, PAGES do
        for k = 1, 4 do
            local offer = OFFERS[(p - 1) * 4 + k]
            content:FindChild("Page" .. p .. "/Card" .. k .. "/Label"):GetComponent(TextLabel).text = offer
        end
    end
    M.pages:InitItemWidth(content:FindChild("Page1"))
    M.pages:SetContentWidthWithMapCount(PAGES)
    M.pages:InitItemList()
    M.pages:SetTargetItemIndex(M.state.page)
    M.number = screen:FindChild("PageNumber"):GetComponent(TextLabel)
    M.pages.onSuccessShowNextItem:AddListener(function(index) live().turned(index) end)
    M.pages.onSuccessShowLastItem:AddListener(function(index) live().turned(index) end)
    M.turned(M.state.page)
end

function M.turned(index)
    M.state.page = index
    M.number.text = string.format("Page %d of %d", index + 1, PAGES)
end

return M
