-- Asks for a picture of its screen, tries paths that leave the writable folder, and asks what a click hits.
Game = {}
function Game.Tick(frame)
    if frame == 2 then
        Screen.Capture("shots/frame2.png")
        for _, path in ipairs({ "../outside.png", "/tmp/outside.png" }) do
            local ok, err = pcall(Screen.Capture, path)
            print("capture " .. path .. ": " .. (ok and "accepted" or tostring(err)))
        end
    end
    if frame == 3 then print(EventSystem.Explain(540, 960)) end
    if frame == 4 then Application.Quit(0) end
end
