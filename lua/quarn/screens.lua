-- A stack of screens that slide in and out with tween sequences: push shows a screen over the current one,
-- pop goes back, show replaces the whole stack (tabs). Every screen gets a UITweenSequence whose forward list
-- slides it in (and grows it from `scale`) and whose reverse list slides it out; the sequences switch the
-- screens' objects on and off.
--
--   local Screens = require("quarn.screens")
--   local stack = Screens.new({ width = 1080, duration = 0.35 })
--   stack:add("battle", SceneObject.Find("/Canvas/Screens/Battle"), { on_show = function() ... end })
--   stack:show("battle")
--   stack:push("settings") ... stack:pop()
local Screens = {}
Screens.__index = Screens

local EASE_OUT = 21 -- OutCirc, the tweeners' default

-- options.width: how far a screen slides (canvas units, default 1080); options.duration: seconds (0.3);
-- options.scale: the size a screen grows from (0.92); options.ease: the easing code (21).
function Screens.new(options)
    options = options or {}
    return setmetatable({ width = options.width or 1080, duration = options.duration or 0.3,
        scale = options.scale or 0.92, ease = options.ease or EASE_OUT, screens = {}, stack = {},
        transitions = 0 }, Screens)
end

local function step(parts)
    local s = UITweenSequence.ParamList.New()
    s.delay = 0
    s.list = parts
    return s
end

-- Registers a screen: `object` holds a UiRect; callbacks.on_show(name) after it has slid in,
-- callbacks.on_hide(name) after it has slid out. The screen starts hidden.
function Screens:add(name, object, callbacks)
    if self.screens[name] then error("a screen named " .. tostring(name) .. " was added already", 2) end
    local rect = object:GetComponent(UiRect)
    if rect == nil then error("the screen " .. tostring(name) .. " has no UiRect", 2) end
    local home = rect.anchoredPosition
    local moveIn = object:AddComponent(UIMoveTweener)
    moveIn.target, moveIn.easeType = rect, self.ease
    moveIn.from, moveIn.to = Vector2.New(home.x + self.width, home.y), home
    local grow = object:AddComponent(UIScaleTweener)
    grow.target, grow.easeType = object, self.ease
    grow.from, grow.to = Vector3.New(self.scale, self.scale, 1), Vector3.New(1, 1, 1)
    local moveOut = object:AddComponent(UIMoveTweener)
    moveOut.target, moveOut.easeType = rect, self.ease
    moveOut.from, moveOut.to = home, Vector2.New(home.x - self.width, home.y)
    moveOut.isReverse = true
    local sequence = object:AddComponent(UITweenSequence)
    local P = UITweenSequence.Param
    sequence.playList = { step({ P.New(moveIn, self.duration), P.New(grow, self.duration) }) }
    sequence.reversePlayList = { step({ P.New(moveOut, self.duration) }) }
    self.screens[name] = { name = name, object = object, rect = rect, home = home, sequence = sequence,
        moveIn = moveIn, moveOut = moveOut, callbacks = callbacks or {} }
    object:SetActive(false)
end

function Screens:get(name)
    local screen = self.screens[name]
    if not screen then error("no screen named " .. tostring(name), 3) end
    return screen
end

-- side 1: the new screen comes from the right and the old one leaves to the left; -1 the other way.
function Screens:slideIn(screen, side)
    screen.sequence:Kill()
    screen.moveIn.from = Vector2.New(screen.home.x + side * self.width, screen.home.y)
    self.transitions = self.transitions + 1
    screen.sequence:Play(function()
        self.transitions = self.transitions - 1
        if screen.callbacks.on_show then screen.callbacks.on_show(screen.name) end
    end)
end

function Screens:slideOut(screen, side)
    screen.sequence:Kill()
    screen.moveOut.from = screen.rect.anchoredPosition
    screen.moveOut.to = Vector2.New(screen.home.x - side * self.width, screen.home.y)
    self.transitions = self.transitions + 1
    screen.sequence:PlayReverse(function()
        self.transitions = self.transitions - 1
        if screen.callbacks.on_hide then screen.callbacks.on_hide(screen.name) end
    end)
end

-- The name of the screen on top, or nil.
function Screens:top()
    local top = self.stack[#self.stack]
    return top and top.name or nil
end

-- True while a screen is sliding.
function Screens:busy() return self.transitions > 0 end

function Screens:push(name)
    local screen = self:get(name)
    local top = self.stack[#self.stack]
    if top == screen then return end
    if top then self:slideOut(top, 1) end
    self.stack[#self.stack + 1] = screen
    self:slideIn(screen, 1)
end

-- Goes back to the screen below; returns false when there is none.
function Screens:pop()
    if #self.stack < 2 then return false end
    local top = table.remove(self.stack)
    self:slideOut(top, -1)
    self:slideIn(self.stack[#self.stack], -1)
    return true
end

-- Replaces the stack by one screen; `side` picks the slide direction (default: from the right).
function Screens:show(name, side)
    local screen = self:get(name)
    local top = self.stack[#self.stack]
    if top == screen and #self.stack == 1 then return end
    for i = #self.stack, 1, -1 do
        if self.stack[i] ~= screen then self:slideOut(self.stack[i], side or 1) end
    end
    self.stack = { screen }
    self:slideIn(screen, side or 1)
end

return Screens
