Game = {}
function Game.Tick() end
