-- Logs in through the account SDK's Java side (the tests' stand-in, run with --java-classpath): the SDK
-- reports the login on a thread of its own and the result reaches loginSuccess on a later frame.
Game = {}
local token, loginFrame

function Game.Tick(frame)
    if frame == 1 then
        SceneObject.New("SDK", nil):AddComponent(QelSDKManager)
        local sdk = QelSDKManager.Instance
        sdk.loginSuccess = function(t) token, loginFrame = t, frame end
        sdk:InitLoginSDK()
        sdk:Login()
        Log.Info("platform game: os version " .. DeviceInfo.GetOperateSystemVer() .. ", device " .. DeviceInfo.GetDeviceID())
    elseif token then
        Log.Info("platform game: login token " .. token .. " after frame 1")
        Application.Quit(0)
    elseif frame > 600 then
        Log.Info("platform game: no login result")
        Application.Quit(5)
    end
end
