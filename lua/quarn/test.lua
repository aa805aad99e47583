-- The test harness of `quarn-player test`: describe/it/before_each/after_each, expect(x) assertions, and
-- frames(n)/wait(s)/tap/drag/press that let real engine frames run inside a test. Each test runs as a coroutine;
-- the player ticks the engine whenever the test yields and calls step() after every frame.
local M = {}

-- Where a failure happened: the "file:line" an error message starts with, when there is one.
local function splitWhere(message)
    local where, rest = string.match(message, "^([^:\n]+:%d+): (.*)$")
    if where then return where, rest end
    return nil, message
end

-- A value as a failure message shows it: strings quoted, tables with their first entries.
local function show(value, depth)
    if type(value) == "string" then return string.format("%q", value) end
    if type(value) ~= "table" or (depth or 0) > 1 then return tostring(value) end
    local parts, n = {}, 0
    for i, v in ipairs(value) do
        n = i
        if i > 8 then parts[#parts + 1] = "..." break end
        parts[#parts + 1] = show(v, (depth or 0) + 1)
    end
    local extra = 0
    for k, v in pairs(value) do
        if type(k) ~= "number" or k < 1 or k > n or k % 1 ~= 0 then
            extra = extra + 1
            if extra > 8 then parts[#parts + 1] = "..." break end
            parts[#parts + 1] = tostring(k) .. " = " .. show(v, (depth or 0) + 1)
        end
    end
    return "{ " .. table.concat(parts, ", ") .. " }"
end

-- Deep equality for tables (same keys, equal values), == for everything else.
local function equal(a, b, seen)
    if a == b then return true end
    if type(a) ~= "table" or type(b) ~= "table" then return false end
    seen = seen or {}
    if seen[a] == b then return true end
    seen[a] = b
    for k, v in pairs(a) do
        if not equal(v, b[k], seen) then return false end
    end
    for k in pairs(b) do
        if a[k] == nil then return false end
    end
    return true
end

-- The first key path where two tables differ, for the failure message.
local function firstDifference(a, b, path)
    if type(a) ~= "table" or type(b) ~= "table" then
        if a ~= b then return path, a, b end
        return nil
    end
    for k, v in pairs(a) do
        local p, x, y = firstDifference(v, b[k], path .. "[" .. show(k) .. "]")
        if p then return p, x, y end
    end
    for k, v in pairs(b) do
        if a[k] == nil then return path .. "[" .. show(k) .. "]", nil, v end
    end
    return nil
end

-- Set when an assertion raised the error, which then needs no traceback: its message names the line.
local asserting = false

-- Assertion failures are raised at the caller of the matcher, so the message starts with the test's file:line.
local function fail(message)
    asserting = true
    error(message, 3)
end

local function expect(actual)
    local negated = false
    local matchers = {}
    local function check(ok, message, negatedMessage)
        if negated then ok, message = not ok, negatedMessage end
        if not ok then
            asserting = true
            error(message, 3)
        end
    end
    function matchers.to_be(expected)
        check(actual == expected, "expected " .. show(expected) .. ", got " .. show(actual),
            "expected anything but " .. show(expected))
    end
    function matchers.to_equal(expected)
        local ok = equal(actual, expected)
        local message = "expected " .. show(expected) .. ", got " .. show(actual)
        if not ok and type(actual) == "table" and type(expected) == "table" then
            local path, a, e = firstDifference(actual, expected, "")
            message = "tables differ at " .. (path or "?") .. ": expected " .. show(e) .. ", got " .. show(a)
        end
        check(ok, message, "expected the tables to differ")
    end
    function matchers.to_be_near(expected, tolerance)
        tolerance = tolerance or 1e-6
        if type(actual) ~= "number" or type(expected) ~= "number" then
            fail("to_be_near compares numbers, got " .. show(actual) .. " and " .. show(expected))
        end
        check(math.abs(actual - expected) <= tolerance,
            string.format("expected %.9g within %.3g, got %.9g (off by %.3g)", expected, tolerance, actual,
                math.abs(actual - expected)),
            string.format("expected a value farther than %.3g from %.9g, got %.9g", tolerance, expected, actual))
    end
    function matchers.to_be_truthy()
        check(actual ~= nil and actual ~= false, "expected a true value, got " .. show(actual),
            "expected false or nil, got " .. show(actual))
    end
    function matchers.to_be_falsy()
        check(actual == nil or actual == false, "expected false or nil, got " .. show(actual),
            "expected a true value, got " .. show(actual))
    end
    function matchers.to_be_nil()
        check(actual == nil, "expected nil, got " .. show(actual), "expected a value, got nil")
    end
    function matchers.to_be_greater_than(limit)
        check(type(actual) == "number" and actual > limit,
            "expected more than " .. show(limit) .. ", got " .. show(actual),
            "expected at most " .. show(limit) .. ", got " .. show(actual))
    end
    function matchers.to_be_less_than(limit)
        check(type(actual) == "number" and actual < limit,
            "expected less than " .. show(limit) .. ", got " .. show(actual),
            "expected at least " .. show(limit) .. ", got " .. show(actual))
    end
    function matchers.to_contain(part)
        local ok
        if type(actual) == "string" then
            ok = string.find(actual, part, 1, true) ~= nil
        elseif type(actual) == "table" then
            ok = false
            for _, v in pairs(actual) do
                if equal(v, part) then ok = true break end
            end
        else
            fail("to_contain looks into a string or a table, got " .. show(actual))
        end
        check(ok, "expected " .. show(actual) .. " to contain " .. show(part),
            "expected " .. show(actual) .. " not to contain " .. show(part))
    end
    -- actual is a function; it must raise an error (whose message contains `pattern`, a plain text, if given).
    function matchers.to_fail(pattern)
        if type(actual) ~= "function" then fail("to_fail needs a function, got " .. show(actual)) end
        local ok, err = pcall(actual)
        local message = tostring(err)
        if negated then
            if not ok then
                asserting = true
                error("expected no error, got: " .. message, 2)
            end
            return
        end
        asserting = true
        if ok then error("expected an error, but the function returned", 2) end
        if pattern and not string.find(message, pattern, 1, true) then
            error("expected an error containing " .. show(pattern) .. ", got: " .. message, 2)
        end
        asserting = false
    end
    matchers.to_error = matchers.to_fail
    local proxy = setmetatable({}, {
        __index = function(_, key)
            if key == "never" or key == "not_" then
                negated = not negated
                return matchers
            end
            return matchers[key]
        end,
    })
    matchers.never = proxy
    return proxy
end

-- The suite being collected, then run.
local tests = {}
local scopes = { { name = nil, before = {}, after = {} } }
local results = {}
local current -- { test, co, frames, untilTime, started }
local nextIndex = 1

local TIMEOUT = 60 -- real seconds a test may run, frames included

local function fullName(name)
    local parts = {}
    for _, scope in ipairs(scopes) do
        if scope.name then parts[#parts + 1] = scope.name end
    end
    parts[#parts + 1] = name
    return table.concat(parts, " > ")
end

local function definitionLine(level)
    if debug and debug.getinfo then
        local info = debug.getinfo(level + 1, "Sl")
        if info then return info.short_src .. ":" .. info.currentline end
    end
    return nil
end

local function describe(name, body)
    scopes[#scopes + 1] = { name = tostring(name), before = {}, after = {} }
    local ok, err = pcall(body)
    table.remove(scopes)
    if not ok then error(err, 0) end
end

local function it(name, body)
    local before, after = {}, {}
    for _, scope in ipairs(scopes) do
        for _, fn in ipairs(scope.before) do before[#before + 1] = fn end
    end
    for i = #scopes, 1, -1 do
        for _, fn in ipairs(scopes[i].after) do after[#after + 1] = fn end
    end
    tests[#tests + 1] = { name = fullName(tostring(name)), body = body, before = before, after = after,
        where = definitionLine(2) }
end

local function before_each(fn) local s = scopes[#scopes].before s[#s + 1] = fn end
local function after_each(fn) local s = scopes[#scopes].after s[#s + 1] = fn end

local function inTest()
    if not coroutine.running() then error("frames, wait and the input helpers run inside a test (it)", 3) end
end

-- Lets n engine frames run (n >= 1) before the test goes on.
local function frames(n)
    inTest()
    n = n or 1
    if n >= 1 then coroutine.yield("frames", math.floor(n)) end
end

-- Lets frames run until `seconds` of game time have passed.
local function wait(seconds)
    inTest()
    coroutine.yield("until", Time.time + seconds)
end

-- Runs frames until condition() is true; fails after `seconds` of game time (default 5).
local function wait_until(condition, seconds)
    inTest()
    local deadline = Time.time + (seconds or 5)
    while not condition() do
        if Time.time > deadline then error("the condition did not come true within " .. (seconds or 5) .. " s", 2) end
        coroutine.yield("frames", 1)
    end
end

-- Input helpers: a finger on the screen (pixels from the bottom-left), each event delivered in its own frame.
local function tap(x, y)
    inTest()
    Input.InjectTouch(0, "began", x, y)
    coroutine.yield("frames", 1)
    Input.InjectTouch(0, "ended", x, y)
    coroutine.yield("frames", 2)
end

local function drag(x1, y1, x2, y2, steps)
    inTest()
    steps = steps or 10
    Input.InjectTouch(0, "began", x1, y1)
    coroutine.yield("frames", 1)
    for i = 1, steps do
        local t = i / steps
        Input.InjectTouch(0, "moved", x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)
        coroutine.yield("frames", 1)
    end
    Input.InjectTouch(0, "ended", x2, y2)
    coroutine.yield("frames", 2)
end

local function press(x, y, seconds)
    inTest()
    Input.InjectTouch(0, "began", x, y)
    coroutine.yield("frames", 1)
    local deadline = Time.unscaledTime + (seconds or 1)
    while Time.unscaledTime < deadline do
        Input.InjectTouch(0, "stationary", x, y)
        coroutine.yield("frames", 1)
    end
    Input.InjectTouch(0, "ended", x, y)
    coroutine.yield("frames", 2)
end

-- The globals a test file sees, over the game's own.
function M.environment()
    local env = {
        describe = describe, it = it, before_each = before_each, after_each = after_each, expect = expect,
        frames = frames, wait = wait, wait_until = wait_until, tap = tap, drag = drag, press = press,
    }
    return setmetatable(env, { __index = _G })
end

-- Runs the test file's chunk to collect its tests. Returns nil, or the error text when the file fails.
function M.load(chunk)
    setfenv(chunk, M.environment())
    local ok, err = pcall(chunk)
    if not ok then return tostring(err) end
    return nil
end

local function record(test, ok, message, seconds)
    local where, text = nil, message
    if not ok then
        where, text = splitWhere(message or "")
        -- A failure inside the game's code or a bound function: point at the test that met it.
        where = where or test.where
    end
    results[#results + 1] = { name = test.name, ok = ok, message = text, where = where or test.where or "?",
        seconds = seconds }
end

-- The traceback of an error that is no assertion, without the harness's own frames.
local function traceback(co, err)
    if type(err) ~= "string" then err = show(err) end
    if asserting or not (debug and debug.traceback) then return err, nil end
    local lines = {}
    for line in string.gmatch(debug.traceback(co, "", 0), "[^\n]+") do
        if not string.find(line, "quarn/test.lua", 1, true) and line ~= "stack traceback:" then
            lines[#lines + 1] = line
        end
    end
    if #lines == 0 then return err, nil end
    return err, "stack traceback:\n" .. table.concat(lines, "\n")
end

local function runHooks(list)
    for _, fn in ipairs(list) do fn() end
end

local function startNext()
    local test = tests[nextIndex]
    if not test then return false end
    nextIndex = nextIndex + 1
    asserting = false
    current = {
        test = test,
        co = coroutine.create(function()
            runHooks(test.before)
            test.body()
        end),
        frames = 0, untilTime = nil, started = Time.realtimeSinceStartup,
    }
    return true
end

local function finishCurrent(ok, message, trace)
    local test = current.test
    -- after_each runs whatever the outcome; its own failure fails a test that had passed.
    local afterOk, afterErr = pcall(runHooks, test.after)
    if ok and not afterOk then ok, message = false, tostring(afterErr) end
    record(test, ok, message, Time.realtimeSinceStartup - current.started)
    if trace then results[#results].trace = trace end
    current = nil
end

-- Called once before the first frame and after every frame. Returns true when every test has run.
function M.step()
    while true do
        if not current then
            if not startNext() then return true end
        end
        if current.frames > 0 then
            current.frames = current.frames - 1
            if current.frames > 0 then return false end
        elseif current.untilTime and Time.time + 1e-9 < current.untilTime then
            if Time.realtimeSinceStartup - current.started > TIMEOUT then
                finishCurrent(false, "the test timed out after " .. TIMEOUT .. " s")
            end
            return false
        end
        if current then
            current.untilTime = nil
            if Time.realtimeSinceStartup - current.started > TIMEOUT then
                finishCurrent(false, "the test timed out after " .. TIMEOUT .. " s")
            else
                local ok, kind, value = coroutine.resume(current.co)
                if not ok then
                    local err, trace = traceback(current.co, kind)
                    finishCurrent(false, err, trace)
                elseif coroutine.status(current.co) == "dead" then
                    finishCurrent(true, nil)
                elseif kind == "frames" then
                    current.frames = value
                    return false
                elseif kind == "until" then
                    current.untilTime = value
                    return false
                else
                    finishCurrent(false, "the test yielded " .. show(kind) .. "; use frames(n) or wait(s)")
                end
            end
        end
    end
end

-- Every result so far: { name, ok, message, where, seconds, trace }.
function M.results() return results end

-- Called when the game quits or stops the host in the middle: the tests left fail with the reason.
function M.abort(reason)
    if current then finishCurrent(false, reason) end
    while startNext() do finishCurrent(false, reason) end
end

M.expect = expect
return M
