-- Checks the generated LuaLS annotation file (run by luajit from CheckApi.cmake): it loads without error, it
-- covers the host's globals, and every function it declares documents each of its parameters.
local annotations = assert(arg[1], "usage: luajit check_api.lua quarn-api.lua")
dofile(annotations)

local problems = {}
local function problem(text) problems[#problems + 1] = text end

for _, name in ipairs({ "Routine", "lbind_quarn", "platform_task", "__quarn_behaviour__event__", "SceneManager" }) do
    if _G[name] == nil then problem("the annotations define no global " .. name) end
end
for _, fn in ipairs({ "collect", "step_collect", "get_object_info" }) do
    if type(lbind_quarn[fn]) ~= "function" then problem("lbind_quarn." .. fn .. " is not declared") end
end

local lines = {}
for line in io.lines(annotations) do lines[#lines + 1] = line end
local functions = 0
for i, line in ipairs(lines) do
    local name, params = line:match("^function ([^%(]+)%((.*)%) end$")
    if name then
        functions = functions + 1
        local docs = {}
        local j = i - 1
        while j >= 1 and lines[j]:sub(1, 3) == "---" do
            docs[#docs + 1] = lines[j]
            j = j - 1
        end
        for param in params:gmatch("[^,%s]+") do
            local found = false
            for _, d in ipairs(docs) do
                if d:find("^%-%-%-@param " .. param:gsub("%.", "%%.") .. "%??%s") then found = true end
            end
            if not found then problem(name .. ": no ---@param for " .. param) end
        end
    end
end
if functions < 100 then problem("only " .. functions .. " functions are declared") end

if #problems > 0 then
    io.stderr:write(table.concat(problems, "\n") .. "\n")
    os.exit(1)
end
print("check_api: " .. functions .. " functions, every parameter documented")
