-- A radar chart and a health bar from scenes/main.json, driven from Lua: the chart's axes and handlers are laid
-- out and fed six values, the bar follows its unit every frame and freezes with StopFloat. Quits with 0 when
-- every check held and 1 at the first failure.
ChartGame = {}

local finished = false
local function finish(code, message)
    if finished then return end
    finished = true
    if code == 0 then Log.Info("chart game: " .. message) else Log.Error("chart game: " .. message) end
    Application.Quit(code)
end
local function check(condition, message)
    if not condition and not finished then finish(1, "check failed: " .. message) end
    return condition
end
local function near(a, b) return math.abs(a - b) < 1e-3 end

local stats = SceneObject.Find("/Hud/Stats")
local chart = stats:GetComponent(RadarChart)
local unit = SceneObject.Find("/Unit")
local bar = SceneObject.Find("/Hud/HealthBar"):GetComponent(FilledBarFollowHelper)

chart:InitPoint()
chart:SetRadarData(1, 0.5, 0.25, 1, 0, 0.75)
local function handler(i) return stats:FindChild("Handler" .. i):GetComponent(UiRect).anchoredPosition end
local function point(i) return stats:FindChild("Point" .. i):GetComponent(UiRect).anchoredPosition end
check(near(point(0).x, 0) and near(point(0).y, 100), "axis 0 ends straight up at radius 100")
for i, value in ipairs({1, 0.5, 0.25, 1, 0, 0.75}) do
    local h, p = handler(i - 1), point(i - 1)
    check(near(h.x, p.x * value) and near(h.y, p.y * value), "handler " .. (i - 1) .. " at its value's fraction")
end
check(near(stats:FindChild("Handler4"):GetComponent(Image).color.g, 0.8), "handlers take the scene's point colour")
check(not pcall(function() return chart._pointCount + 0 end), "the scene-only axis count is hidden from scripts")

check(bar.rect == bar.sceneObject:GetComponent(UiRect), "the authoring reset took the bar's own rect")
bar:StartTrace()
check(bar.targetCamera == Camera.main, "StartTrace takes the main camera")

local frame = 0
local frozenAt
local function barIsOver(world)
    local s = Camera.main:WorldToScreenPoint(world)
    local p = bar.sceneObject.position
    return near(p.x, s.x) and near(p.y, s.y + 40) and p.z == 0
end

function ChartGame.Tick()
    if finished then return end
    frame = frame + 1
    -- Two frames between a move and its check: the bar's frame may come before or after this tick.
    if frame == 2 then
        check(barIsOver(unit.position), "the bar is over the unit")
        unit.position = Vector3.New(-2, 1.5, 20)
    elseif frame == 4 then
        check(barIsOver(unit.position), "the bar followed the unit")
        frozenAt = unit.position
        bar:StopFloat()
        unit.position = Vector3.New(4, -3, 30)
    elseif frame == 6 then
        check(barIsOver(frozenAt), "after StopFloat the bar stays over the frozen point")
        finish(0, "every check passed")
    end
end
