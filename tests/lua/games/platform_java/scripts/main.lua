-- Logs in through the account SDK's Java side (the tests' stand-in, run with --java-classpath): the SDK
-- reports the login on a thread of its own and the result reaches loginSuccess on a later frame.
Game = {}
local token, loginFrame, startedAt

function Game.Tick(frame)
    if frame == 1 then
        startedAt = os.time()
        SceneObject.New("SDK", nil):AddComponent(QelSDKManager)
        local sdk = QelSDKManager.Instance
        sdk.loginSuccess = function(t) token, loginFrame = t, frame end
        sdk:InitLoginSDK()
        sdk:Login()
        Log.Info("platform game: os version " .. DeviceInfo.GetOperateSystemVer() .. ", device " .. DeviceInfo.GetDeviceID())
    elseif token then
        Log.Info("platform game: login token " .. token .. " after frame 1")
        Application.Quit(0)
    elseif os.time() - startedAt > 60 then
        -- A wall-clock limit: headless frames run as fast as they can, so a frame count says nothing about how
        -- long a loaded machine's JVM thread has had.
        Log.Info("platform game: no login result")
        Application.Quit(5)
    end
end
