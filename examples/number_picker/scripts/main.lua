-- A three-digit number picker made of three UIControlScrollFlow wheels (scenes/main.json). Each wheel's object
-- name tells Init which digit of the number it starts at; a wheel is dragged up or down, glides on with inertia
-- and then centres the digit nearest the middle.
--
-- To show it working without a person at the screen, the game plays a user: it moves the ones wheel up by two
-- digits, the hundreds wheel down by one and flings the tens wheel; after each it checks that every wheel has
-- come to rest with a digit exactly in the middle and its numbers in ring order, and logs the number picked.

NumberPicker = {}

-- No script-bound components here, but the script host expects the dispatcher.
function __quarn_behaviour__event__(_code, _id) end

local function wheelAt(path) return SceneObject.Find("/Canvas/Picker/" .. path):GetComponent(UIControlScrollFlow) end
local wheels = {
    hundreds = wheelAt("select_hundreds_place"),
    tens = wheelAt("select_tens_place"),
    ones = wheelAt("select_ones_place"),
}

local START = 472
local rested = {}
for name, wheel in pairs(wheels) do
    wheel:Init(START)
    wheel.onScrollEndEvent:AddListener(function() rested[name] = (rested[name] or 0) + 1 end)
end

local function picked()
    return wheels.hundreds:GetCurrentSellectNum() * 100 + wheels.tens:GetCurrentSellectNum() * 10
        + wheels.ones:GetCurrentSellectNum()
end

-- Every wheel at rest: its current digit exactly at the middle, and going down the wheel (smaller v) the digits
-- count up by one, wrapping from 9 to 0.
local function check(what, expected)
    for name, wheel in pairs(wheels) do
        local current = wheel.CurrentItem
        if wheel._anim or current == nil or current.v ~= wheel.middleV then
            Log.Error(string.format("%s: the %s wheel is not at rest on a digit", what, name))
            return
        end
        local items = {}
        for _, item in ipairs(wheel.Items) do items[#items + 1] = item end
        table.sort(items, function(a, b) return a.v > b.v end)
        for i = 2, #items do
            if items[i]:GetNum() ~= (items[i - 1]:GetNum() + 1) % wheel.ItemCount then
                Log.Error(string.format("%s: the %s wheel's digits are out of order", what, name))
                return
            end
        end
    end
    local n = picked()
    if expected and n ~= expected then
        Log.Error(string.format("%s: picked %03d, expected %03d", what, n, expected))
        return
    end
    Log.Info(string.format("%s: picked %03d", what, n))
end

-- The scripted user: one touch event per frame, as a finger would give them. A drag step of d pixels moves a
-- wheel by d * 100 / Width (900) position units, truncated; neighbouring digits are 20 units apart.
local steps = {}
local function at(frame, fn) steps[frame] = fn end
local function touch(phase, x, y) return function() Input.InjectTouch(0, phase, x, y) end end

at(5, function() check("at start", START) end)
-- The ones wheel up by two digits: 20 moves of 18 pixels (2 units each), then a last pixel (0 units) so that
-- the release leaves no inertia and the wheel only centres the digit it is on.
at(10, touch("began", 840, 900))
for i = 1, 20 do at(10 + i, touch("moved", 840, 900 + 18 * i)) end
at(31, touch("moved", 840, 1261))
at(32, touch("ended", 840, 1261))
at(45, function() check("after the ones wheel went up by two", START + 2) end)
-- The hundreds wheel down by one digit.
at(50, touch("began", 240, 1100))
for i = 1, 10 do at(50 + i, touch("moved", 240, 1100 - 18 * i)) end
at(61, touch("moved", 240, 919))
at(62, touch("ended", 240, 919))
at(75, function() check("after the hundreds wheel went down by one", START + 2 - 100) end)
-- A fling of the tens wheel: let go while moving fast; it slides on and then glides onto a digit.
at(80, touch("began", 540, 700))
for i = 1, 6 do at(80 + i, touch("moved", 540, 700 + 60 * i)) end
at(87, touch("ended", 540, 1060))
at(400, function()
    if wheels.tens:GetCurrentSellectNum() == 7 then Log.Error("the fling did not turn the tens wheel") end
    check("after a fling of the tens wheel")
    Log.Info(string.format("number picker finished: the tens wheel came to rest %d time(s), %d movement steps",
        rested.tens or 0, wheels.tens.changeI))
    Application.Quit(0)
end)

function NumberPicker.Tick(frame)
    local step = steps[frame]
    if step then step() end
end
