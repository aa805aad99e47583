-- Draws what the input does, so that a picture of the last frame shows the whole play-through: a red dot at the
-- mouse, a mark where each click went down (its colour counts the clicks; the right button paints it yellow),
-- a green square at the first touch, the text typed (backspace deletes, enter starts a new line), a blue block
-- moved by the arrow keys (the wheel reaches scroll views, not scripts). The frames in which buttons, fingers
-- and keys went down are listed at the bottom, so that an event a frame early or late changes the picture.
Game = {}

local function rect(path) return SceneObject.Find(path):GetComponent(UiRect) end
local function image(path) return SceneObject.Find(path):GetComponent(Image) end

local cursor, mark, finger, block = rect("/Canvas/Cursor"), rect("/Canvas/Mark"), rect("/Canvas/Finger"),
    rect("/Canvas/Block")
local markImage = image("/Canvas/Mark")
local label = SceneObject.Find("/Canvas/Label"):GetComponent(TextLabel)
local frames = SceneObject.Find("/Canvas/Frames"):GetComponent(TextLabel)
local seen, touching = "", false
local clicks, typed = 0, ""
local steps = { left = { -10, 0 }, right = { 10, 0 }, up = { 0, 10 }, down = { 0, -10 } }

function Game.Tick(frame)
    local p = Input.mousePosition
    cursor.anchoredPosition = Vector2.New(p.x, p.y)
    if Input.GetMouseButtonDown(0) then
        clicks = clicks + 1
        mark.anchoredPosition = Vector2.New(p.x, p.y)
        markImage.color = Color.New(0.3 + 0.2 * (clicks % 4), 0.2, 1 - 0.2 * (clicks % 4), 1)
    end
    if Input.GetMouseButtonDown(1) then markImage.color = Color.New(1, 0.9, 0.1, 1) end
    if Input.touchCount > 0 then
        local t = Input.GetTouchPosition(0)
        finger.anchoredPosition = Vector2.New(t.x, t.y)
    end
    typed = typed .. Input.inputString
    if Input.GetKeyDown("backspace") and #typed > 0 then typed = typed:sub(1, -2) end
    if Input.GetKeyDown("enter") then typed = typed .. "\n" end
    label.text = typed
    local down = Input.GetMouseButtonDown(0) or Input.GetMouseButtonDown(1) or Input.GetKeyDown("up")
        or Input.GetKeyDown("left") or Input.GetKeyDown("enter") or Input.GetKeyDown("backspace")
        or Input.inputString ~= ""
    if Input.touchCount > 0 and not touching then down = true end
    touching = Input.touchCount > 0
    if down then
        seen = seen .. frame .. " "
        frames.text = seen
    end
    for key, step in pairs(steps) do
        if Input.GetKeyDown(key) then
            local b = block.anchoredPosition
            block.anchoredPosition = Vector2.New(b.x + step[1], b.y + step[2])
        end
    end
end
