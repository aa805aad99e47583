-- Drives the pointer from the script itself and checks what the next frames report.
Game = {}
local frame = 0
local failures = 0
local function check(ok, what)
    if not ok then
        failures = failures + 1
        Log.Error("input check failed: " .. what)
    end
end

function Game.Tick()
    frame = frame + 1
    if frame == 1 then
        Input.InjectMouseDown(0, 100, 200)
    elseif frame == 2 then
        check(Input.GetMouseButtonDown(0), "button 0 went down")
        check(Input.GetMouseButton(0), "button 0 held")
        local p = Input.mousePosition
        check(p.x == 100 and p.y == 200, "mouse at the injected point")
        Input.PlayScript("0.0 move 300 400\n+0.05 up 300 400")
    elseif frame == 8 then
        check(not Input.GetMouseButton(0), "button 0 released by the script")
        check(Input.mousePosition.x == 300, "script moved the mouse")
        local ok, err = pcall(Input.InjectTouch, 1, "sideways", 0, 0)
        check(not ok and tostring(err):find("unknown phase", 1, true) ~= nil, "bad phase names the problem")
        ok, err = pcall(Input.PlayScript, "0.1 dwn 1 2")
        check(not ok and tostring(err):find("Input.PlayScript:1", 1, true) ~= nil, "script errors name the line")
        Log.Info("input game: " .. failures .. " failure(s)")
        Application.Quit(failures)
    end
end
