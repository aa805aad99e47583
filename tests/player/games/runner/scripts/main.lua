-- A game for the test runner's own tests: it counts its ticks and the clicks of its one button.
Game = { ticks = 0, clicks = 0 }
function __quarn_behaviour__event__(_code, _id) end
function Game.Tick() Game.ticks = Game.ticks + 1 end
function Game.explode() error("the game's own failure") end
SceneObject.Find("/Canvas/Button"):GetComponent(Button).onClick:AddListener(function() Game.clicks = Game.clicks + 1 end)
