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
        check(Input.gyroSupported and not Input.gyroEnabled, "a headless phone has a gyroscope, off at start")
        Input.gyroEnabled = true
        check(Input.gyroEnabled, "scripts switch the gyroscope on")
        Input.InjectGyroAttitude(0, 0, 3, 4)
        Input.InjectGyroRotationRate(0.5, -0.25, 0.125)
        Input.InjectText("h\u{00e9}\u{1F600}")
        Input.InjectKey("enter")
        local ok, err = pcall(Input.InjectText, "bad\255")
        check(not ok and tostring(err):find("InjectText", 1, true) ~= nil, "malformed text names the member")
        ok, err = pcall(Input.GetKey, "f13")
        check(not ok and tostring(err):find("Input.GetKey: unknown key", 1, true) ~= nil, "an unknown key is named")
    elseif frame == 2 then
        check(Input.inputString == "h\u{00e9}\u{1F600}", "typed text arrives whole: " .. Input.inputString)
        check(Input.GetKeyDown("enter") and Input.GetKeyUp("enter") and not Input.GetKey("enter"),
            "a key press is down and up within the frame")
        check(Input.GetMouseButtonDown(0), "button 0 went down")
        check(Input.GetMouseButton(0), "button 0 held")
        local p = Input.mousePosition
        check(p.x == 100 and p.y == 200, "mouse at the injected point")
        Input.PlayScript("0.0 move 300 400\n+0.05 up 300 400\n+0.0 gyro unbiased 1.5 0 -2")
        local q = Input.gyroAttitude
        check(math.abs(q.z - 0.6) < 1e-6 and math.abs(q.w - 0.8) < 1e-6, "injected attitude, normalised")
        local r = Input.gyroRotationRateUnbiased
        check(r.x == 0.5 and r.y == -0.25 and r.z == 0.125, "a rate sets the unbiased rate too")
        local ok, err = pcall(Input.InjectGyroAttitude, 0, 0, 0, 0)
        check(not ok and tostring(err):find("InjectGyroAttitude", 1, true) ~= nil, "a zero attitude is refused")
    elseif frame == 3 then
        check(Input.inputString == "" and not Input.GetKeyDown("enter"), "typed text lasts one frame")
    elseif frame == 8 then
        check(not Input.GetMouseButton(0), "button 0 released by the script")
        check(Input.mousePosition.x == 300, "script moved the mouse")
        local u = Input.gyroRotationRateUnbiased
        check(u.x == 1.5 and u.z == -2, "the input script set the unbiased rate")
        check(Input.gyroRotationRate.x == 0.5, "the biased rate kept its value")
        local ok, err = pcall(Input.InjectTouch, 1, "sideways", 0, 0)
        check(not ok and tostring(err):find("unknown phase", 1, true) ~= nil, "bad phase names the problem")
        ok, err = pcall(Input.PlayScript, "0.1 dwn 1 2")
        check(not ok and tostring(err):find("Input.PlayScript:1", 1, true) ~= nil, "script errors name the line")
        Log.Info("input game: " .. failures .. " failure(s)")
        Application.Quit(failures)
    end
end
