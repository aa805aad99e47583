-- Quits with a code of its own on the second frame.
Game = {}
function Game.Tick(frame)
    if frame == 2 then Application.Quit(7) end
end
