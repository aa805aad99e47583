-- Hot reload, on the game's side: the player (run --watch) calls modules() with the changed Lua files, reloads a
-- changed scene file itself, then calls finish(), which hands everything to the game's hook:
--
--   lbind_quarn.OnReload(changes)
--     changes.modules  { [module name] = { old = <old module value>, new = <new module value> } }
--     changes.files    the changed Lua files, relative to the game directory
--     changes.scenes   the changed scene files, relative to the game directory; the first scene has been loaded
--                      again already (objects found before are gone: find them again)
--     changes.skipped  changed Lua files that no loaded module came from (bootstrap scripts): not run again
--
-- The hook decides what survives: copy state from `old` to `new`, rebind callbacks, find scene objects again.
local M = {}

local pending

local function normalise(path)
    path = string.gsub(path, "\\", "/")
    while string.sub(path, 1, 2) == "./" do path = string.sub(path, 3) end
    return path
end

-- The file each loaded module came from, as package.path finds it now.
local function moduleFiles()
    local files = {}
    for name in pairs(package.loaded) do
        if type(name) == "string" and not string.find(name, "[^%w_%.%-]") then
            local relative = string.gsub(name, "%.", "/")
            for template in string.gmatch(package.path, "[^;]+") do
                local candidate = string.gsub(template, "%?", relative)
                local f = io and io.open(candidate, "r")
                if f then
                    f:close()
                    files[normalise(candidate)] = name
                    break
                elseif not io then
                    -- A sandboxed VM cannot look at files: any place the module may have come from counts.
                    files[normalise(candidate)] = name
                end
            end
        end
    end
    return files
end

-- Requires again every loaded module that came from one of `files`. On an error every old module is put back
-- and false and the error are returned; the game runs on with what it had.
function M.modules(files)
    local byFile = moduleFiles()
    local names, skipped = {}, {}
    for _, file in ipairs(files) do
        local name = byFile[normalise(file)]
        if name then names[#names + 1] = name else skipped[#skipped + 1] = file end
    end
    local old = {}
    for _, name in ipairs(names) do
        old[name] = package.loaded[name]
        package.loaded[name] = nil
    end
    local ok, err = pcall(function()
        for _, name in ipairs(names) do
            if package.loaded[name] == nil then require(name) end
        end
    end)
    if not ok then
        for _, name in ipairs(names) do package.loaded[name] = old[name] end
        pending = nil
        return false, tostring(err)
    end
    local modules = {}
    for _, name in ipairs(names) do modules[name] = { old = old[name], new = package.loaded[name] } end
    pending = { modules = modules, files = files, skipped = skipped }
    return true, table.concat(names, ", "), table.concat(skipped, ", ")
end

-- Runs the game's hook with what modules() reloaded and the changed scene files. Returns false and the error
-- when the hook raised one.
function M.finish(scenes)
    local changes = pending or { modules = {}, files = {}, skipped = {} }
    pending = nil
    changes.scenes = scenes or {}
    local hook = type(lbind_quarn) == "table" and rawget(lbind_quarn, "OnReload") or nil
    if hook == nil then return true end
    local ok, err = pcall(hook, changes)
    if not ok then return false, tostring(err) end
    return true
end

return M
