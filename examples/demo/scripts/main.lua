-- The Quarn demo: two ships flown by Lua objects through script-bound components. It logs once per second and
-- quits by itself after RUN_SECONDS of game time (or earlier when the player is given --seconds/--frames).
local RUN_SECONDS = 3

Demo = { elapsed = 0, nextReport = 1, lateTicks = 0 }

-- Script objects by id; every QuarnBehaviour event arrives here as (code, id).
local objects = {}
local nextId = 1
local EVENT_NAMES = { "Awake", "Start", "Update", "LateUpdate", "FixedUpdate", "OnEnable", "OnDisable", "OnDestroy" }

function __quarn_behaviour__event__(code, id)
    local object = objects[id]
    if not object then return end
    local handler = object[EVENT_NAMES[code]]
    if handler then handler(object) end
    if code == 8 then objects[id] = nil end
end

-- Binds a new script object of `class` to a QuarnBehaviour on a new scene object.
local function spawn(class, name, parent, fields)
    local object = setmetatable(fields or {}, { __index = class })
    object.id = nextId
    nextId = nextId + 1
    objects[object.id] = object
    object.sceneObject = SceneObject.New(name, parent)
    object.behaviour = object.sceneObject:AddComponent(quarn.QuarnBehaviour)
    object.behaviour:BindClass(class.name, object.id)
    return object
end

local Ship = { name = "Ship" }

function Ship:Awake()
    Log.Info(string.format("%s awake (id %d)", self.sceneObject.name, self.id))
end

function Ship:Start()
    self.travelled = 0
end

function Ship:Update()
    local step = self.speed * Time.deltaTime
    self.travelled = self.travelled + step
    local p = self.sceneObject.localPosition
    self.sceneObject.localPosition = Vector3.New(p.x + step, p.y, p.z)
end

local pad = SceneObject.Find("/Hangar/Pad")
local ships = {
    spawn(Ship, "Scout", pad, { speed = 4 }),
    spawn(Ship, "Hauler", pad, { speed = 1.5 }),
}

-- The HUD's ship markers follow the ships along the lane (one world unit is 60 canvas units).
local markers = {
    SceneObject.Find("/Canvas/Lane/Scout"):GetComponent(UiRect),
    SceneObject.Find("/Canvas/Lane/Hauler"):GetComponent(UiRect),
}
local cooldown = SceneObject.Find("/Canvas/Skill/Cooldown"):GetComponent(Image)

lbind_quarn.LateTick = function() Demo.lateTicks = Demo.lateTicks + 1 end

function Demo.Tick(frame)
    Demo.elapsed = Demo.elapsed + Time.deltaTime
    for i, ship in ipairs(ships) do
        local p = markers[i].anchoredPosition
        markers[i].anchoredPosition = Vector2.New(ship.sceneObject.position.x * 60 - 480, p.y)
    end
    cooldown.fillAmount = (Demo.elapsed / RUN_SECONDS) % 1
    if Demo.elapsed + 1e-9 >= Demo.nextReport then
        local scout = ships[1].sceneObject.position
        local hauler = ships[2].sceneObject.position
        local info = lbind_quarn.get_object_info()
        Log.Info(string.format(
            "tick %ds (frame %d): scout at x=%.1f, hauler at x=%.1f, %d late ticks, %d objects seen by scripts",
            Demo.nextReport, frame, scout.x, hauler.x, Demo.lateTicks, info.objectsBackMap))
        Demo.nextReport = Demo.nextReport + 1
    end
    if Demo.elapsed + 1e-9 >= RUN_SECONDS then
        Log.Info("demo finished after " .. RUN_SECONDS .. " seconds")
        Application.Quit(0)
    end
end
