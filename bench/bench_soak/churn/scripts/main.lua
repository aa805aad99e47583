-- Screen churn: every frame the screen of the frame before is destroyed and a new one is made, with buttons
-- and their click listeners, tweeners that play, and a scrolling list of rows. A game's menus do this in
-- bursts; doing it every frame shows any leak or slowdown quickly.
Churn = { clicks = 0 }

function __quarn_behaviour__event__(code, id) end

local canvas = SceneObject.Find("/Canvas")
local screen

local function makeScreen(frame)
    local s = SceneObject.New("screen", canvas)
    s:AddComponent(UiRect).sizeDelta = Vector2.New(1080, 1920)
    for i = 1, 8 do
        local b = SceneObject.New("button" .. i, s)
        local rect = b:AddComponent(UiRect)
        rect.sizeDelta = Vector2.New(200, 80)
        rect.anchoredPosition = Vector2.New(0, -100 * i)
        b:AddComponent(Image)
        local button = b:AddComponent(Button)
        button.onClick:AddListener(function() Churn.clicks = Churn.clicks + i end)
        if i == frame % 8 + 1 then button.onClick:Invoke() end
        local scale = b:AddComponent(UIScaleTweener)
        scale.target = b
        scale.from = Vector3.New(0.5, 0.5, 1)
        scale.to = Vector3.New(1, 1, 1)
        scale:Init()
        scale:Play(0.25)
    end
    local list = SceneObject.New("list", s)
    list:AddComponent(UiRect).sizeDelta = Vector2.New(600, 400)
    local view = list:AddComponent(ScrollView)
    local content = SceneObject.New("content", list)
    local contentRect = content:AddComponent(UiRect)
    contentRect.sizeDelta = Vector2.New(600, 1200)
    view.content = contentRect
    view.horizontal = false
    view.onValueChanged:AddListener(function(v) Churn.scrolled = v.y end)
    for r = 1, 12 do
        local row = SceneObject.New("row" .. r, content)
        row:AddComponent(UiRect).anchoredPosition = Vector2.New(0, -100 * r)
        row:AddComponent(TextLabel).text = "row " .. r .. " of frame " .. frame
    end
    view.verticalNormalizedPosition = (frame % 10) / 10
    return s
end

function Churn.Tick(frame)
    if screen then Object.Destroy(screen) end
    screen = makeScreen(frame)
end
