-- Raises an error in the third frame and quits cleanly in the fifth: the error is logged and the game goes on.
Game = { ticks = 0 }
function Game.Tick(frame)
    Game.ticks = Game.ticks + 1
    if frame == 3 then error("deliberate failure in frame 3") end
    if frame == 5 then
        Log.Info("tick_error reached frame 5 after the failure")
        Application.Quit(0)
    end
end
