-- A game for the hot-reload test: every frame it asks its module for a value and names the first object under
-- /Board. The reload hook hands the new module the old one's count, which the value carries.
Probe = { module = require("probe"), value = "", scene = "" }
function __quarn_behaviour__event__(_code, _id) end

function Probe.Tick()
    Probe.value = Probe.module.value()
    local board = SceneObject.Find("/Board")
    Probe.scene = board and board.childCount > 0 and board:GetChild(0).name or ""
end

lbind_quarn.OnReload = function(changes)
    local change = changes.modules.probe
    if change then
        change.new.count = change.old.count
        Probe.module = change.new
    end
end
