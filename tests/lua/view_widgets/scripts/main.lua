-- The view components placed by scenes/main.json, driven the way a game would: the ship panel animates into its
-- viewing pose, is zoomed and animates back; the camera sways with the gyroscope turns that --input gyro.input
-- plays and springs back; the character's cape takes a texture with the mirror shader; a tap on the model's head
-- reaches hitaction. It quits with 0 when every check passed and with 1 at the first failure.
ViewWidgets = {}

local finished = false
local function finish(code, message)
    if finished then return end
    finished = true
    if code == 0 then Log.Info("view_widgets: " .. message) else Log.Error("view_widgets: " .. message) end
    Application.Quit(code)
end
local function check(condition, message)
    if not condition and not finished then finish(1, "check failed: " .. message) end
    return condition
end
local function near(a, b, tolerance) return math.abs(a - b) <= (tolerance or 1e-3) end

local shipObject = SceneObject.Find("/Canvas/Ship")
local ship = shipObject:GetComponent(ShipViewAnimator)
local shipRect = shipObject:GetComponent(UiRect)
local cam = SceneObject.Find("/Cam")
local hero = SceneObject.Find("/Hero")
local renderer = hero:GetComponent(SkeletonRenderer)
local touch = SceneObject.Find("/ModelCanvas/ModelView"):GetComponent(TouchModelController)

local heard = {}
touch.hitaction = function(area) heard[#heard + 1] = area end

-- The cape: a whole texture, mirrored, on the winter skin's mesh.
local portrait = Resources.Load("chars/portrait", Texture)
check(portrait ~= nil and portrait.width == 6, "the portrait texture loads")
check(renderer:GetAttachmentTexture("cape") == Resources.Load("chars/hero.png", Texture), "the cape starts on hero.png")
hero:GetComponent(ChangeSkeletonSlot):ChangeSlotWithSpriteName("winter", "cape", portrait, true)
check(renderer.skinName == "winter", "the winter skin is selected")
check(renderer:GetAttachmentShader("cape") == "Sprites/Mirror", "the cape is drawn mirrored")
check(renderer:GetAttachmentTexture("cape") == portrait, "the cape shows the portrait")
check(renderer:GetAttachmentShader("head") == "Sprites/Default", "the head keeps its picture")
check(renderer.triangleCount == 3, "winter's one-triangle cape and the head's quad")

local frame = 0
local largestTurn = 0
function ViewWidgets.Tick()
    frame = frame + 1
    local q = cam.localRotation
    largestTurn = math.max(largestTurn, math.abs(q.x))
    check(q.x <= 0.0501, "the sway stays within xRange, x = " .. q.x)
    if frame == 1 then
        ship:PlayViewAni()
        -- A tap on the head: 96 pixels per unit about the screen's centre.
        Input.InjectMouseDown(0, 540 + 96 * 0.25, 960 + 96 * 2.75)
    elseif frame == 2 then
        Input.InjectMouseUp(0, 540 + 96 * 0.25, 960 + 96 * 2.75)
    elseif frame == 3 then
        check(#heard == 1 and heard[1] == "Head", "the tap reached hitaction with the head, heard " .. #heard)
        Input.InjectMouseDown(0, 540 + 96 * 3.5, 960)  -- beside the model
    elseif frame == 4 then
        Input.InjectMouseUp(0, 540 + 96 * 3.5, 960)
    elseif frame == 30 then
        local p = shipRect.anchoredPosition
        check(near(p.x, 200) and near(p.y, -100), "the panel reached its viewing position, at " .. p.x .. ", " .. p.y)
        check(near(shipObject.localScale.x, 1.2, 1e-5), "the panel grew to 1.2")
        check(#heard == 1, "a tap beside the model calls nothing")
        check(largestTurn > 0.02, "the gyroscope turned the camera, x reached " .. largestTurn)
    elseif frame == 70 then
        ship:SetScale(1)
        check(near(shipObject.localScale.x, 2.5, 1e-5), "zoomed to 2.5")
        ship:PlayReverseAni()
    elseif frame == 100 then
        local p = shipRect.anchoredPosition
        check(near(p.x, 0) and near(p.y, -100), "the panel came back, at " .. p.x .. ", " .. p.y)
        check(near(shipObject.localScale.x, 1, 1e-5), "and shrank back to 1")
        check(math.abs(cam.localRotation.x) < 1e-3, "the camera sprang back once the device rested")
        finish(0, "every check passed after " .. frame .. " frames")
    end
end
