-- Prints the screen the player was given and what a canvas scaler and a safe-area rect make of it.
Game = {}
local canvas, safe
function Game.Tick(frame)
    if frame == 1 then
        local root = SceneObject.New("Canvas", nil)
        canvas = root:AddComponent(Canvas)
        local scaler = root:AddComponent(CanvasScaler)
        scaler.scaleMode = CanvasScaleMode.ScaleWithScreenSize
        scaler.referenceResolution = Vector2.New(720, 1280)
        scaler.matchWidthOrHeight = 0
        local o = SceneObject.New("Safe", root)
        o:AddComponent(UiRect)
        o:AddComponent(SafeAreaRect)
        safe = o:GetComponent(UiRect)
    elseif frame == 3 then
        local a = Screen.safeArea
        print(string.format("screen %dx%d safe %g,%g %gx%g", Screen.width, Screen.height, a.x, a.y, a.width, a.height))
        local r = safe.rect
        print(string.format("scale %.4f safe rect %gx%g", canvas.scaleFactor, r.width, r.height))
        Application.Quit(0)
    end
end
