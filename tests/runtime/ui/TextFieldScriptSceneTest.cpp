// The text field as scripts and scene files see it: a field placed by a scene file, focused and listened to
// from Lua while typed text arrives through the input service; bad values and a destroyed field are Lua errors
// naming the member.
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/input/InputService.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/controls/TextField.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/script/UiModule.h"
#include "tests/support/ScriptHost.h"

namespace quarn::test {
namespace {

// Members are built in the order written and torn down in reverse, so the script host goes before
// the engine whose objects its globals refer to.
class TextFieldScriptSceneTest : public ::testing::Test {
protected:
    rt::Engine engine;
    ScriptHost host{&rt::uiModule};
    void frame() { engine.tick(1.0 / 60.0); }
    rt::InputService& input() { return engine.service<rt::InputService>(); }

    // Returns the one root object, or null with the failure already recorded when the text gave
    // none, so a caller must check the result before walking down. The field's references are
    // paths from the root, to labels that come later in the text than the field itself.
    rt::SceneObject* loadForm() {
        engine.service<rt::EventSystem>();
        rt::SceneLoader loader(*rt::registryFor({&rt::uiModule}));
        auto roots = loader.instantiateText(R"({
          "objects": [
            { "name": "Canvas", "components": [ { "class": "UiRect" }, { "class": "Canvas" } ],
              "children": [
                { "name": "Pin", "components": [
                    { "class": "UiRect", "fields": { "sizeDelta": [300, 40] } },
                    { "class": "Image" },
                    { "class": "TextField", "fields": {
                        "textComponent": { "ref": "/Canvas/Pin/Text" },
                        "placeholder": { "ref": "/Canvas/Pin/Hint" },
                        "characterLimit": 4, "contentType": "Password", "asteriskChar": "#",
                        "caretBlinkRate": 0, "caretWidth": 2, "caretColor": [1, 0, 0, 1], "text": "12345" } } ],
                  "children": [
                    { "name": "Text", "components": [ { "class": "UiRect" },
                        { "class": "TextLabel", "fields": { "fontSize": 18 } } ] },
                    { "name": "Hint", "components": [ { "class": "UiRect" },
                        { "class": "TextLabel", "fields": { "text": "PIN" } } ] } ] } ] } ]
        })", "scenes/form.json");
        EXPECT_EQ(roots.size(), 1u);
        return roots.empty() ? nullptr : roots[0];
    }
};

TEST_F(TextFieldScriptSceneTest, ASceneFilePlacesAFieldThatScriptsFocusAndListenTo) {
    rt::SceneObject* canvas = loadForm();
    ASSERT_NE(canvas, nullptr);
    rt::SceneObject* pin = canvas->child(0);
    auto* field = pin->getComponent<rt::TextField>();
    ASSERT_NE(field, nullptr);
    // The limit set before the text cuts it; the password shows masks.
    EXPECT_EQ(field->text(), "1234");
    // Children keep the order of the scene text: 0 is the label showing the field's text, 1 the
    // placeholder. Four characters are left, so four masks are drawn, and the placeholder is
    // disabled because there is text.
    EXPECT_EQ(pin->child(0)->getComponent<rt::TextLabel>()->text(), "####");
    EXPECT_FALSE(pin->child(1)->getComponent<rt::TextLabel>()->enabled());
    EXPECT_FLOAT_EQ(field->caretWidth(), 2.0f);
    EXPECT_EQ(field->caretColor(), rt::Color(1, 0, 0, 1));

    host.setGlobal("pin", pin);
    // Names without "local" are global in Lua, so the later chunks still find field, changed and
    // submitted. The listener is added before the text is emptied, which is why the first recorded
    // change is the empty string.
    host.run(R"LUA(
        field = pin:GetComponent(TextField)
        assert(field.contentType == TextFieldContentType.Password and field.characterLimit == 4)
        changed, submitted = {}, {}
        field.onValueChanged:AddListener(function(t) changed[#changed + 1] = t end)
        field.onSubmit:AddListener(function(t) submitted[#submitted + 1] = t end)
        field.text = ""
        field.contentType = TextFieldContentType.Integer
        field:ActivateInputField()
        assert(field.isFocused and field.caretPosition == 0)
    )LUA");
    // An Integer field drops the letter, so "4a2" becomes "42". The characters come in one frame
    // and are reported as one change, the second entry after the earlier empty one.
    input().injectText("4a2");
    frame();
    host.run(R"LUA(
        assert(field.text == "42", field.text)
        assert(#changed == 2 and changed[1] == "" and changed[2] == "42")
        field.selectionAnchorPosition = 0
        assert(field.selectedText == "42")
    )LUA");
    // Typed from the script side as well: seen in the next frame.
    host.run("Input.InjectText('7') Input.InjectKey('enter')");
    // The anchor was left at 0 with the caret behind the 2, so "42" is selected and the 7 replaces
    // it instead of being appended. Enter, in the same frame, then submits "7" once and ends the
    // focus.
    frame();
    host.run(R"LUA(
        assert(field.text == "7" and not field.isFocused)
        assert(#submitted == 1 and submitted[1] == "7")
        field:ActivateInputField()
        field:DeactivateInputField()
        assert(not field.isFocused)
    )LUA");
}

TEST_F(TextFieldScriptSceneTest, BadValuesAndADestroyedFieldAreLuaErrorsNamingTheMember) {
    host.run(R"LUA(
        local o = SceneObject.New('field', nil)
        o:AddComponent(UiRect)
        field = o:AddComponent(TextField)
    )LUA");
    struct Case {
        const char* code;
        const char* member;
    };
    // A negative count, a number that is no content type, a mask of two characters or of none, a
    // negative rate, NaN from 0/0, and an object of the wrong class. The last row looks for the
    // bare member name, without the class in front.
    const Case cases[] = {
        {"field.characterLimit = -1", "TextField.characterLimit"},
        {"field.contentType = 9", "TextField.contentType"},
        {"field.asteriskChar = 'ab'", "TextField.asteriskChar"},
        {"field.asteriskChar = ''", "TextField.asteriskChar"},
        {"field.caretBlinkRate = -1", "TextField.caretBlinkRate"},
        {"field.caretWidth = 0/0", "TextField.caretWidth"},
        {"field.textComponent = field", "textComponent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string error = host.errorOf(c.code);
        EXPECT_NE(error.find(c.member), std::string::npos) << error;
    }
    // The Lua global outlives the object it stands for; the frame lets the destruction finish
    // before the handle is used again.
    host.run("Object.Destroy(field.sceneObject)");
    frame();
    // A write, a method call, a read and a subscription, so that different ways of touching the
    // dead object are tried.
    for (const char* code : {"field.text = 'x'", "field:ActivateInputField()", "local t = field.caretPosition",
                             "field.onValueChanged:AddListener(function() end)"}) {
        SCOPED_TRACE(code);
        const std::string error = host.errorOf(code);
        EXPECT_NE(error.find("TextField"), std::string::npos) << error;
        EXPECT_NE(error.find("destroyed"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quarn::test
