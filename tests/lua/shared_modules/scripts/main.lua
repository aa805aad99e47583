-- The shared modules (quarn.recycled_list, quarn.screens) are what is tested here; the game only holds the scene.
function __quarn_behaviour__event__(_code, _id) end
