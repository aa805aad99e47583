// The text widgets as scripts see them: the fields with their initial values and access, the methods driven
// from Lua on real labels, and errors that name the member.
#include <gtest/gtest.h>

#include <string>

#include "UiTextScriptSupport.h"
#include "UiTextTestSupport.h"
#include "runtime/core/Log.h"

namespace quarn::test {
namespace {

// Runs Lua code against the text widgets and checks what a script can reach: which classes exist,
// how fields start and which are closed to it, what the methods do to real labels, and how errors
// read. Some checks are asserts inside the Lua text, others are made in C++ on results that a
// chunk left in globals. The Lua state lives in the fixture beside the engine, so a global set by
// one chunk can be used by a later one after frames have run.
class TextScriptTest : public TextWidgetTest {
protected:
    // Built after the base fixture's engine and destroyed before it, as a derived class's members
    // are.
    TextScriptHost host;
    void run(const std::string& code) { host.run(code); }
};

TEST_F(TextScriptTest, TheMarqueeBaseAndTheSceneOnlySpacingAreNotScriptClasses) {
    // An undefined global reads as nil in Lua, so binding either class to scripts would fail this
    // assert. TextSpacing can still be placed by a scene file.
    run("assert(TextSpacing == nil and MarqueeScroller == nil)");
}

TEST_F(TextScriptTest, FieldsStartWithTheirInitialValuesAndKeepTheirAccess) {
    // An unset reference such as s.text1 reads as nil, while a name closed to scripts raises an
    // error, so those reads go through pcall and have to fail. The constant is read again after
    // the refused write to show that it kept its value. 12.5 and 0.25 are exact in binary, so they
    // still compare equal if stored as float.
    run(R"LUA(
        local o = SceneObject.New('widgets', nil)
        local s, h = o:AddComponent(TextScroller), o:AddComponent(TextHorizonScroller)
        assert(s.deltaLength == 200 and s.scrollSpeed == 1 and s.text1 == nil and s.text2 == nil)
        assert(h.deltaLength == 100 and h.scrollSpeed == 1 and h.isRich == false)
        s.deltaLength = 12.5; s.scrollSpeed = 0.25; h.isRich = true
        assert(s.deltaLength == 12.5 and s.scrollSpeed == 0.25 and h.isRich)
        for _, private in ipairs({'needScroll', 'textLength', 'mask'}) do
            assert(not pcall(function() return s[private] end), private)
        end
        local p = o:AddComponent(PopVerticalAdaptive)
        assert(p.textMaxWidth == 0 and p.textMinWidth == 0)
        assert(p.offset == Vector2.New(0, 0) and p.bgOffset == Vector2.New(0, 0))
        p.textMaxWidth = 300; p.offset = Vector2.New(8, 4)
        assert(p.textMaxWidth == 300 and p.offset.x == 8)
        assert(not pcall(function() return p.text1 end) and not pcall(function() return p.bg end))  -- scene values
        assert(NonBreakingSpaceTextComponent.no_breaking_space == '\194\160')
        assert(not pcall(function() NonBreakingSpaceTextComponent.no_breaking_space = ' ' end))
        assert(NonBreakingSpaceTextComponent.no_breaking_space == '\194\160')
        assert(s == o:GetComponent(TextScroller) and s ~= h)
    )LUA");
}

TEST_F(TextScriptTest, ScriptsDriveTheWidgetsOnRealLabels) {
    // Locals end with the chunk, so what is needed later goes into globals: the moving label's
    // rect, the two measurements and the cut caption. The mask is added before SetText, which
    // fails on a scroller without one. The popup has no label, and its SetText then returns a zero
    // size instead of raising an error.
    run(R"LUA(
        local function label(name, parent, w, h)
            local o = SceneObject.New(name, parent)
            local r = o:AddComponent(UiRect)
            r.sizeDelta = Vector2.New(w, h)
            local t = o:AddComponent(TextLabel)
            t.fontSize = 20
            return t, r
        end
        -- A ticker: 80 units of mask, a longer text scrolls.
        local ticker = SceneObject.New('Ticker', nil)
        ticker:AddComponent(UiRect).sizeDelta = Vector2.New(80, 30)
        ticker:AddComponent(RectMask)
        local c1, r1 = label('c1', ticker, 10, 30)
        local c2 = label('c2', ticker, 10, 30)
        c1.horizontalOverflow = HorizontalWrapMode.Overflow
        local s = ticker:AddComponent(TextScroller)
        s.text1, s.text2 = c1, c2
        s:SetText('A headline far wider than the mask')
        assert(c2.text == c1.text and r1.sizeDelta.x > 80)
        _G.scrolled = r1

        -- Measuring, ellipsis and the popup.
        local m = label('Measured', nil, 200, 30)
        m.text = 'Gold 1250'
        local length = m.sceneObject:AddComponent(TextLength)
        _G.measured = length:CalculateLengthOfText()
        _G.endX = length:CalculateTextEndX()

        local caption = label('Caption', nil, 60, 30)
        caption.sceneObject:AddComponent(BeyondBoxEllipsis):SetTextWithEllipsis('Overflowing words here')
        _G.caption = caption.text

        local nb = label('Name', nil, 300, 30)
        nb.text = 'Sir Lancelot'
        nb.sceneObject:AddComponent(NonBreakingSpaceTextComponent):SetMyText()
        assert(nb.text == 'Sir' .. NonBreakingSpaceTextComponent.no_breaking_space .. 'Lancelot')

        local pop = SceneObject.New('Pop', nil):AddComponent(PopVerticalAdaptive)
        local size = pop:SetText('no label set')
        assert(size == Vector2.New(0, 0))
    )LUA");
    // The scroller keeps its initial speed of 1, so ten frames bring the first label from 0 to
    // -10.
    frames(10);
    run("assert(scrolled.anchoredPosition.x == -10, tostring(scrolled.anchoredPosition.x))");
    lua_State* L = host.raw();
    lua_getglobal(L, "measured");
    EXPECT_EQ(lua_tointeger(L, -1), widths.width("Gold 1250", 20));
    lua_getglobal(L, "endX");
    // The text starts at the left edge of a label 200 units wide, which is 100 left of its centre,
    // so its end lies at the text width minus 100.
    EXPECT_EQ(lua_tonumber(L, -1), widths.width("Gold 1250", 20) - 100.0);
    lua_getglobal(L, "caption");
    // The string belongs to the Lua state, so it is copied before the pop takes the three globals
    // off the stack.
    const std::string caption = lua_tostring(L, -1);
    lua_pop(L, 3);
    EXPECT_EQ(caption.substr(caption.size() - 3), "...");
    // The whole text with three dots has 25 characters; a shorter caption proves that letters were
    // cut, not just dots appended.
    EXPECT_LT(caption.size(), std::string("Overflowing words here...").size());
}

TEST_F(TextScriptTest, ErrorsNameTheMember) {
    struct Case {
        const char* code;
        const char* fragment;
    };
    // The first three widgets sit on objects without a label, and their fragments end after the
    // colon, so the rest of the wording is left open. With the colon call the table is still
    // argument #1, because self is not counted. The last case sets both labels, so that the
    // missing mask is what fails, and its message has to name the object as well.
    const Case cases[] = {
        {"SceneObject.New('x', nil):AddComponent(BeyondBoxEllipsis):SetTextWithEllipsis('a')",
         "BeyondBoxEllipsis.SetTextWithEllipsis: "},
        {"SceneObject.New('x', nil):AddComponent(TextLength):CalculateLengthOfText()",
         "TextLength.CalculateLengthOfText: "},
        {"SceneObject.New('x', nil):AddComponent(NonBreakingSpaceTextComponent):SetMyText()",
         "NonBreakingSpaceTextComponent.SetMyText: "},
        {"SceneObject.New('x', nil):AddComponent(TextScroller):SetText({})", "bad argument #1 to 'SetText' (string expected, got table)"},
        {"SceneObject.New('x', nil):AddComponent(TextHorizonScroller).isRich = 'yes'", "isRich"},
        {"SceneObject.New('x', nil):AddComponent(PopVerticalAdaptive).textMaxWidth = 'wide'", "textMaxWidth"},
        {"local o = SceneObject.New('x', nil) local s = o:AddComponent(TextScroller) "
         "s.text1 = o:AddComponent(TextLabel) s.text2 = SceneObject.New('y', o):AddComponent(TextLabel) "
         "s:SetText('needs a mask')",
         "TextScroller.SetText: the object \"x\" has no clipping mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string message = host.errorOf(c.code);
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace quarn::test
