-- The Quarn showcase: a small game screen with every widget family of the layer, in four tabs (battle, hangar,
-- roster, shop). This file only starts the game; the screens are modules under scripts/showcase/, so that
-- `quarn-player run examples/showcase --watch` can reload them while the game runs.
--
-- Events reach the live modules through Showcase.modules at the moment they fire, so a reloaded module takes
-- over the listeners its old copy registered; lbind_quarn.OnReload below hands each new module the state of
-- the old one.
Showcase = { modules = {}, state = { tab = "battle" } }

-- No script-bound behaviours here, but the script host expects the dispatcher.
function __quarn_behaviour__event__(_code, _id) end

local NAMES = { "showcase.app", "showcase.battle", "showcase.hangar", "showcase.roster", "showcase.shop" }
for _, name in ipairs(NAMES) do Showcase.modules[name] = require(name) end

function Showcase.Tick(frame)
    Showcase.modules["showcase.app"].tick(frame)
end

lbind_quarn.OnReload = function(changes)
    for name, change in pairs(changes.modules) do
        if Showcase.modules[name] then
            if type(change.new.adopt) == "function" then change.new.adopt(change.old) end
            Showcase.modules[name] = change.new
            Log.Info("showcase: reloaded " .. name)
        end
    end
    -- A scene loaded again has new objects: every screen finds its objects and registers its listeners again.
    if #changes.scenes > 0 then Showcase.modules["showcase.app"].start() end
end

Showcase.modules["showcase.app"].start()
