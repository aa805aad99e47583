-- The frame of the game: the top bar (marquee news, a pilot name fitted with an ellipsis, gold), the tab bar and
-- the screen stack that slides the four screens in and out; music, and the tick that drives the screens.
local Screens = require("quarn.screens")

local M = {}

local TABS = { "battle", "hangar", "roster", "shop" }
local PATHS = { battle = "Battle", hangar = "Hangar", roster = "Roster", shop = "Shop" }
local NEWS = "+++ Season 7 begins: double rewards in the Hydra raid +++ New ship: Kestrel Mk II in the hangar +++ "
    .. "Guild wars open on Friday +++"

local function module(name) return Showcase.modules["showcase." .. name] end

function M.adopt(old)
    M.ui, M.stack, M.marker, M.frame = old.ui, old.stack, old.marker, old.frame
end

-- Finds the objects, builds the screen stack and starts every screen. Runs again after a scene reload.
function M.start()
    local canvas = SceneObject.Find("/Canvas")
    local ui = { canvas = canvas }
    M.ui = ui
    M.frame = 0

    canvas:FindChild("TopBar/Ticker"):GetComponent(TextScroller):SetText(NEWS)
    canvas:FindChild("TopBar/Pilot"):GetComponent(BeyondBoxEllipsis)
        :SetTextWithEllipsis("Commander Aurelia Vantablack-Okonkwo of the Ninth Fleet")
    canvas:FindChild("TopBar/Gold/Value"):GetComponent(NonBreakingSpaceTextComponent):SetMyText()

    -- Music, sound effects and voices through the audio manager.
    local audio = AudioManager.Instance
    ui.audio = audio
    ui.clips = {
        music = Resources.Load("audio/music.wav", AudioClip),
        hit = Resources.Load("audio/hit.wav", AudioClip),
        crit = Resources.Load("audio/crit.wav", AudioClip),
        voice = Resources.Load("audio/voice.wav", AudioClip),
    }
    audio:SetBgmLoop(true)
    audio:SetBGMVolumScale(0.5)
    audio:PlayBGM(ui.clips.music)

    -- The screens find their objects while everything is still active (lists look for their rows' buttons).
    for _, tab in ipairs(TABS) do module(tab).start(ui) end
    local stack = Screens.new({ width = 1080, duration = 0.35 })
    M.stack = stack
    for _, tab in ipairs(TABS) do
        local object = canvas:FindChild("Screens/" .. PATHS[tab])
        stack:add(tab, object, { on_show = function(name)
            local screen = module(name)
            if screen.shown then screen.shown() end
        end })
    end
    M.marker = canvas:FindChild("TabBar/Marker"):GetComponent(UiRect)
    for i, tab in ipairs(TABS) do
        local button = canvas:FindChild("TabBar/" .. PATHS[tab]):GetComponent(Button)
        button.onClick:AddListener(function() module("app").open(tab, i) end)
    end
    local tab = Showcase.state.tab
    for i, name in ipairs(TABS) do
        if name == tab then M.open(tab, i, true) end
    end
end

-- Opens a tab: the screens slide towards the side of the new tab.
function M.open(tab, index, instant)
    local current = M.stack:top()
    local side = 1
    for i, name in ipairs(TABS) do
        if name == current and i > index then side = -1 end
    end
    Showcase.state.tab = tab
    M.stack:show(tab, side)
    local p = M.marker.anchoredPosition
    M.marker.anchoredPosition = Vector2.New(135 + 270 * (index - 1), p.y)
    if not instant then M.ui.audio:PlaySE(M.ui.clips.hit, "audio/hit.wav", false) end
end

function M.tick(frame)
    M.frame = frame
    for _, tab in ipairs(TABS) do
        local screen = module(tab)
        if screen.tick then screen.tick(frame) end
    end
end

return M
