-- The text widgets placed by scenes/main.json, driven the way a game would: a ticker that scrolls, a caption
-- cut to its box, a price whose end is measured, a name kept on one line and a speech bubble sized to its text.
-- It quits with 0 when every check passed and with 1 at the first failure.
TextWidgets = {}

local FRAMES = 240

local finished = false
local function finish(code, message)
    if finished then return end
    finished = true
    if code == 0 then Log.Info("text_widgets: " .. message) else Log.Error("text_widgets: " .. message) end
    Application.Quit(code)
end
local function check(condition, message)
    if not condition and not finished then finish(1, "check failed: " .. message) end
    return condition
end

local ticker = SceneObject.Find("/Canvas/Ticker"):GetComponent(TextScroller)
local copy1 = SceneObject.Find("/Canvas/Ticker/Copy1"):GetComponent(UiRect)
local copy2 = SceneObject.Find("/Canvas/Ticker/Copy2"):GetComponent(UiRect)
local headline = "Headline: the text widgets scroll, cut, measure and fit their texts \240\159\152\128"
ticker:SetText(headline)
local width = copy1.sizeDelta.x
check(width > 160, "the headline is wider than the mask, measured " .. width)
check(copy2.anchoredPosition.x == width + 40, "the second copy starts one gap behind the first")

local caption = SceneObject.Find("/Canvas/Caption")
local long = "A caption far too long for its little box, which shows only its start"
caption:GetComponent(BeyondBoxEllipsis):SetTextWithEllipsis(long)
local shown = caption:GetComponent(TextLabel).text
check(shown:sub(-3) == "..." and #shown < #long, "the caption is cut and ends with ..., got " .. shown)
check(long:sub(1, #shown - 3) == shown:sub(1, -4), "the caption keeps the start of the text")

local price = SceneObject.Find("/Canvas/Price")
local length = price:GetComponent(TextLength)
local units = length:CalculateLengthOfText()
check(units > 0, "the price is measured")
check(length:CalculateTextEndX() == units + 20 - 100, "the price ends its width past the label's left edge")
price:GetComponent(NonBreakingSpaceTextComponent):SetMyText()
check(price:GetComponent(TextLabel).text == "Gold" .. NonBreakingSpaceTextComponent.no_breaking_space .. "1250",
      "the price keeps its words together")
check(length:CalculateLengthOfText() == units, "a no-break space is as wide as a space in this font")

local bubble = SceneObject.Find("/Canvas/Bubble"):GetComponent(PopVerticalAdaptive)
local bubbleText = SceneObject.Find("/Canvas/Bubble/Text"):GetComponent(TextLabel)
local size = bubble:SetText("Hi!")
check(size.x == 100 + 20, "a short text gets the minimum width plus the offset, got " .. size.x)
check(bubble.bgOffset == size, "bgOffset holds the background's size")
check(bubbleText.text == "Hi!", "the bubble shows the whole text")
local oneLine = size.y
size = bubble:SetText(string.rep("A much longer remark that needs more than one line. ", 4))
check(size.x == 300 + 20, "a long text gets the maximum width plus the offset, got " .. size.x)
check(math.abs((size.y - 12) - 2 * (oneLine - 12)) < 1e-3, "a long text gets two lines")

local frames = 0
function TextWidgets.Tick()
    if finished then return end
    frames = frames + 1
    local a, b = copy1.anchoredPosition.x, copy2.anchoredPosition.x
    local gap = math.abs(a - b)
    if frames > 1 then
        check(math.abs(gap - (width + 40)) < 1e-3 or math.abs(gap - (width + 40 + 1.5)) < 1e-3,
              "the copies stay one text and one gap apart, frame " .. frames .. ": " .. gap)
    end
    if frames == FRAMES then
        check(a < 0 or b < 0, "the ticker has moved")
        ticker:SetText("Short")
        check(copy1.anchoredPosition.x == 0 and copy2.anchoredPosition.x == 0, "a short text stops the ticker")
        finish(0, "every check passed after " .. frames .. " frames")
    end
end
