-- Scenes and prefabs loaded while the game runs: pooled popups copied from a prefab resource, a scene added to
-- the running one, a scene that replaces it, and the loader's errors reaching the script as Lua errors.
SceneLoading = {}

local failures = 0
local function check(condition, message)
    if not condition then
        failures = failures + 1
        Log.Error("scene_loading: check failed: " .. message)
    end
end
local function failsWith(f, fragment)
    local ok, err = pcall(f)
    check(not ok, "expected an error with '" .. fragment .. "'")
    if not ok then check(tostring(err):find(fragment, 1, true) ~= nil, "'" .. fragment .. "' in: " .. tostring(err)) end
end

local frame = 0
function SceneLoading.Tick()
    frame = frame + 1
    if frame == 1 then
        local canvas = SceneObject.Find("/Canvas")
        local prefab = Resources.Load("prefabs/popup", Prefab)
        check(prefab ~= nil, "the prefab loads as a resource")
        local pool = {}
        for i = 1, 3 do pool[i] = prefab:Instantiate(canvas) end
        check(canvas.childCount == 3, "three copies under the canvas, got " .. canvas.childCount)
        check(pool[1] ~= pool[2], "each Instantiate makes a new copy")
        check(not pool[1].active, "a copy keeps the file's active flag")
        check(pool[1]:GetComponent(UiRect).sizeDelta == Vector2.New(300, 120), "the file's fields are set")
        check(pool[3]:FindChild("Label"):GetComponent(TextLabel) ~= nil, "children come with the copy")
        local loose = prefab:Instantiate(nil)
        check(loose.parent == nil, "without a parent the copy is a root of the active scene")

        failsWith(function() Resources.Load("prefabs/wrong_field", Prefab):Instantiate(canvas) end, "fillAmount")
        check(canvas.childCount == 3, "a copy that fails leaves nothing behind")
        check(Resources.Load("prefabs/not_json", Prefab) == nil, "a file that is not JSON does not load")
        check(Resources.Load("prefabs/none", Prefab) == nil, "a missing prefab is nil")

        local added = SceneManager.AddScene("scenes/extra.json")
        check(#added == 1 and added[1].name == "Banner", "AddScene returns the added roots")
        check(SceneObject.Find("/Canvas") ~= nil, "AddScene keeps the running scene")
        failsWith(function() SceneManager.LoadScene("scenes/broken.json") end, "scenes/broken.json")
        failsWith(function() SceneManager.LoadScene("scenes/missing.json") end, "missing.json")
        failsWith(function() SceneManager.LoadScene("../elsewhere.json") end, "refused")
        check(SceneObject.Find("/Canvas") ~= nil, "a scene that fails to load leaves the running one")
        SceneManager.LoadScene("scenes/battle.json")
        check(SceneObject.Find("/Arena") ~= nil, "the new scene is there at once")
    elseif frame == 3 then
        check(SceneObject.Find("/Canvas") == nil and SceneObject.Find("/Banner") == nil, "the old scenes are gone")
        check(SceneObject.Find("/Arena"):GetComponent(UiRect).sizeDelta == Vector2.New(640, 480), "the new scene")
        Log.Info("scene_loading: " .. failures .. " failure(s)")
        Application.Quit(failures == 0 and 0 or 1)
    end
end
