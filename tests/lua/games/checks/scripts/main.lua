-- Checks what a game sees through the script host, from Lua, and quits with the number of failed checks as
-- its exit code (0 when everything held). Run with --strict: a failed check is also logged as an error.
local failures = 0
local function check(condition, what)
    if not condition then
        failures = failures + 1
        Log.Error("check failed: " .. what)
    end
end

-- The bootstrap tables ----------------------------------------------------------------------------------------

check(type(lbind_quarn) == "table", "lbind_quarn is a table")
check(type(lbind_quarn.collect) == "function", "lbind_quarn.collect")
check(type(lbind_quarn.step_collect) == "function", "lbind_quarn.step_collect")
check(type(lbind_quarn.__event_func__) == "function", "lbind_quarn.__event_func__")
check(__lbind__collect__ == nil and __lbind__step_collect__ == nil and __lbind__objects_ref_info__ == nil,
      "the three natives are gone from the globals")
local info = lbind_quarn.get_object_info()
local fields = 0
for key, value in pairs(info) do
    fields = fields + 1
    check(type(value) == "number" and math.floor(value) == value, "get_object_info()." .. key .. " is an integer")
end
check(fields == 4, "get_object_info() has four fields, got " .. fields)
check(select("#", platform_task.set_callback(function() end)) == 0, "platform_task.set_callback returns nothing")
check(select("#", platform_task.execute("anything", 1, {})) == 0, "platform_task.execute returns nothing")
check(quarn.EditorResourceManager.IsEditor() == false, "IsEditor is false")
check(quarn.EditorResourceManager.LoadAssetAtPath("Assets/a.prefab", nil) == nil, "LoadAssetAtPath gives nil")

-- The platform row the player emulates ------------------------------------------------------------------------

local rows = {
    LinuxDesktop = { os = "linux", packet = false, write = "./write/", readonly = "./" },
    WindowsPlayer = { os = "win", packet = false, write = "./write/", readonly = "./" },
    MacPlayer = { os = "macOS", packet = false, write = "./write/", readonly = "./" },
    AndroidPlayer = { os = "android", packet = true, write = Application.persistentDataPath, readonly = Application.dataPath },
    IPhonePlayer = { os = "iOS", packet = true, write = Application.persistentDataPath, readonly = Application.streamingAssetsPath },
}
local row = rows[Application.platform]
check(row ~= nil, "a known platform: " .. tostring(Application.platform))
if row then
    check(lbind_core.os_type == row.os, "os_type " .. row.os .. ", got " .. tostring(lbind_core.os_type))
    check(lbind_core.use_packet == row.packet, "use_packet on " .. row.os)
    check(lbind_core.pc_encrypt_confg == false, "pc_encrypt_confg is false")
    check(lbind_core.bootstrap_config == "bootstrap.xml", "bootstrap_config")
    check(lbind_core.write_path == row.write, "write path " .. tostring(lbind_core.write_path))
    check(lbind_core.readonly_path == row.readonly, "read-only path " .. tostring(lbind_core.readonly_path))
    -- The test run puts a marker into the starter folder; only the Windows rows delete that folder.
    local marker = io.open("write/starter/marker.txt", "r")
    if marker then marker:close() end
    check((marker == nil) == (row.os == "win"), "the starter folder is deleted on Windows only")
end

-- The first scene came from scenes/main.json ------------------------------------------------------------------

local placed = SceneObject.Find("/Placed")
check(placed ~= nil, "the scene file's object /Placed exists")
if placed then
    local p = placed.localPosition
    check(p.x == 1 and p.y == 2 and p.z == 3, "the scene file's placement")
end

-- The script-bound component ----------------------------------------------------------------------------------

local events = {}
function __quarn_behaviour__event__(code, id)
    events[#events + 1] = code .. ":" .. id
end
local function take()
    local text = table.concat(events, ",")
    events = {}
    return text
end

local probe = SceneObject.New("probe", nil)
local behaviour = probe:AddComponent(quarn.QuarnBehaviour)
behaviour:BindClass("Probe", 3.9)
check(take() == "1:3,6:3", "bind right after attach: awake then enable, id truncated")
behaviour:BindClass("Other", 10)
check(take() == "", "a second BindClass sends nothing")
check(behaviour == probe:GetComponent(quarn.QuarnBehaviour), "the same component compares equal")

local sleeping = SceneObject.New("sleeping", nil)
sleeping.active = false
local late = sleeping:AddComponent(quarn.QuarnBehaviour)
late:BindClass("", -3.9)
check(take() == "", "nothing before the object is active")

local ok, message = pcall(function() behaviour:BindClass(nil, 1) end)
check(not ok and tostring(message):find("bad argument", 1, true) ~= nil, "BindClass(nil) is a Lua error")

local placedBound = SceneObject.Find("/Placed/Bound"):GetComponent(quarn.QuarnBehaviour)

-- Frames --------------------------------------------------------------------------------------------------------

local lateTicks, fixedTicks = 0, 0
lbind_quarn.LateTick = function() lateTicks = lateTicks + 1 end
lbind_quarn.FixedTick = function() fixedTicks = fixedTicks + 1 end

local routineSteps = 0
Routine.Start(function()
    routineSteps = 1
    coroutine.yield()
    routineSteps = 2
end)

Game = {}
function Game.Tick(frame)
    if frame == 2 then
        local seen = take()
        check(seen:sub(1, #"2:3,3:3,4:3") == "2:3,3:3,4:3", "start, update and late update follow: " .. seen)
        check(lateTicks == 1, "one late tick after the first frame, got " .. lateTicks)
        sleeping.active = true
        check(take() == "1:-3,6:-3", "activation sends awake and enable with the truncated id")
        placedBound:BindClass("Placed", 42)
        check(take() == "1:42,6:42,2:42,3:42", "binding after the first frame replays four events")
    elseif frame == 3 then
        take()
        behaviour.enabled = false
        behaviour.enabled = true
        check(take() == "7:3,6:3", "disable then enable")
    elseif frame == 30 then
        check(routineSteps == 2, "the routine ran to its end")
        check(fixedTicks > 0, "physics steps reached FixedTick")
        check(lateTicks == frame - 1, "one late tick per finished frame")
        Log.Info(string.format("checks game: %d failure(s), %d late and %d fixed ticks", failures, lateTicks, fixedTicks))
        Application.Quit(failures)
    end
end
