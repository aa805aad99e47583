// Classes registered scene-only: scene files place them and set their own fields, while scripts, the API
// reference and the annotation file do not see them. Objects of such a class reach scripts as their nearest
// script-visible base.
#include <gtest/gtest.h>

#include <sstream>

#include "UiSceneSupport.h"
#include "layer/ui/input/ClickPoint.h"
#include "layer/ui/tween/UIDeltaSizeTweener.h"
#include "layer/ui/tween/UIFadeTweener.h"
#include "layer/ui/tween/UITweenSequencePanelSelect.h"
#include "runtime/script/ApiReference.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/UiRect.h"

namespace quarn::test {
namespace {

// Names as registered, kept as text because the tests look them up in the registry, in Lua's
// globals and in the generated reference. A class added here is covered by both loops over the
// list.
const char* const kSceneOnly[] = {"UIRotateTweener",      "UIFadeTweener",       "UIGroupFadeTweener",
                                  "UIFilledImageTweener", "UIDeltaSizeTweener",  "UIBlinkTweener",
                                  "UIDelayTurnOnTweener", "UITweenSequencePanelSelect", "ClickPoint",
                                  "TextSpacing"};

// The classes must be known to the registry and marked scene-only, yet be unreachable from a
// script both as a global and by name through AddComponent.
TEST_F(UiSceneTest, SceneOnlyClassesAreNotInLua) {
    bindLua();
    for (const char* name : kSceneOnly) {
        SCOPED_TRACE(name);
        // Stops the test on an unknown name, since the next line uses the result without a check.
        ASSERT_NE(layerRegistry()->find(name), nullptr);
        EXPECT_TRUE(layerRegistry()->find(name)->sceneOnly());
        run(std::string("assert(_G['") + name + "'] == nil)");
        // The error has to read as if the class did not exist, so a script cannot tell a hidden
        // class from a misspelt one.
        std::string message = errorOf(std::string("SceneObject.New('x'):AddComponent('") + name + "')");
        EXPECT_NE(message.find(std::string("no class is named '") + name + "'"), std::string::npos) << message;
    }
    run("assert(UITweenSequencePanelSelect == nil and UIDeltaSizeTweener == nil)");
    // Without this the nil checks above would also pass if binding had put no class at all into
    // the Lua state.
    run("assert(UIMoveTweener ~= nil and UITweenerBase ~= nil)");  // their visible neighbours stay
}

// One panel covers the kinds of value a file can hold for these classes: numbers, flags, an
// enumeration by name, vectors, references and nested lists.
TEST_F(UiSceneTest, SceneOnlyClassesGetTheirOwnFieldsFromTheFile) {
    rt::SceneObject* panel = load(R"({
      "object": { "name": "Panel",
        "components": [ { "class": "UiRect" }, { "class": "Image" }, { "class": "Mask" },
          { "class": "UIFadeTweener", "fields": { "from": 0.2, "to": 0.9, "isReverse": true, "easeType": 5,
                                                  "target": { "ref": "/Panel" }, "mask": { "ref": "/Panel" } } },
          { "class": "UIDeltaSizeTweener", "fields": { "direction": "CenterStretch", "originSize": [10, 20],
                                                       "targetSize": [30, 40], "target": { "ref": "/Panel" } } },
          { "class": "UITweenSequencePanelSelect", "fields": {
              "playList": [ { "list": [ { "tweener": { "ref": "/Panel", "component": "UIFadeTweener" },
                                          "duration": 0.4 } ] } ],
              "reversePlayList": [ { "list": [] }, { "list": [] } ] } },
          { "class": "ClickPoint", "fields": { "factor": 2.5, "correctionVector": [1, 2, 3] } } ] } })");
    ASSERT_NE(panel, nullptr);
    auto* fade = panel->getComponent<UIFadeTweener>();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->from, 0.2f);
    EXPECT_FLOAT_EQ(fade->to, 0.9f);
    EXPECT_TRUE(fade->isReverse);
    EXPECT_EQ(fade->easeType, 5);
    // The same reference, /Panel, gives the Image here, the Mask for the mask and the UiRect for
    // the size tweener: it names an object, and the type of the field picks the component.
    EXPECT_EQ(fade->target.get(), panel->getComponent<rt::Image>());
    EXPECT_EQ(fade->mask.get(), panel->getComponent<rt::Mask>());

    auto* size = panel->getComponent<UIDeltaSizeTweener>();
    EXPECT_EQ(size->direction, UIDeltaSizeTweener::eDirection::CenterStretch);
    EXPECT_EQ(size->originSize, rt::Vector2(10, 20));
    EXPECT_EQ(size->targetSize, rt::Vector2(30, 40));
    EXPECT_EQ(size->target.get(), panel->getComponent<rt::UiRect>());

    auto* select = panel->getComponent<UITweenSequencePanelSelect>();
    ASSERT_EQ(select->playList.size(), 1u);
    ASSERT_EQ(select->playList[0].list.size(), 1u);
    // The panel carries more than one tweener, so this reference names the component as well as
    // the object.
    EXPECT_EQ(select->playList[0].list[0].tweener.get(), fade);
    EXPECT_FLOAT_EQ(select->playList[0].list[0].duration, 0.4f);
    // Empty inner lists are kept as entries and not dropped.
    EXPECT_EQ(select->reversePlayList.size(), 2u);

    auto* click = panel->getComponent<ClickPoint>();
    EXPECT_FLOAT_EQ(click->factor, 2.5f);
    EXPECT_EQ(click->correctionVector, rt::Vector3(1, 2, 3));
}

// The script asks for the base class and gets the fade tweener through it. It may use what the
// base declares, while the fields of the hidden class stay out of reach.
TEST_F(UiSceneTest, ScriptsSeeASceneOnlyComponentAsItsVisibleBase) {
    rt::SceneObject* panel = load(R"({
      "object": { "name": "Panel", "components": [ { "class": "Image" },
          { "class": "UIFadeTweener", "fields": { "from": 0.2, "keepAlive": true } } ] } })");
    ASSERT_NE(panel, nullptr);
    bindLua();
    setGlobal("panel", panel);
    // keepAlive comes from the file and is read through the base. Reading from may either raise an
    // error or give nil: pcall's second result is the error text on failure and the value on
    // success, so a success with 0.2 fails the assertion.
    run(R"(
        local t = panel:GetComponent(UITweenerBase)
        assert(t ~= nil and t.keepAlive == true)
        t.easeType = 7
        local ok, message = pcall(function() return t.from end)
        assert(not ok or message == nil)
    )");
    // The script's write has gone to the real component and not to a copy.
    EXPECT_EQ(panel->getComponent<UIFadeTweener>()->easeType, 7);
}

// Scripts never see the scene-only classes: the script reference and the annotations leave them out, and the
// section for scene authors lists each with the fields a scene file sets.
TEST_F(UiSceneTest, TheApiReferenceListsSceneOnlyClassesOnlyInTheSectionForSceneAuthors) {
    std::ostringstream markdown, annotations;
    // Both documents are written to memory from one registry, so they can be searched as text
    // without touching a file.
    rt::writeApiReference(*layerRegistry(), markdown, annotations);
    const std::string md = markdown.str();
    const std::size_t section = md.find("## Scene-only classes");
    ASSERT_NE(section, std::string::npos);
    // The heading splits the reference in two: everything before it is for scripts, everything
    // from it on is for scene authors.
    const std::string scriptPart = md.substr(0, section);
    const std::string scenePart = md.substr(section);
    for (const char* name : kSceneOnly) {
        SCOPED_TRACE(name);
        // A plain text search, so even a passing mention of the class in another entry's
        // description counts as a failure.
        EXPECT_EQ(scriptPart.find(name), std::string::npos);
        EXPECT_EQ(annotations.str().find(name), std::string::npos);
        // The line break ends the match at the full name, so a longer class name with the same
        // beginning does not satisfy it.
        EXPECT_NE(scenePart.find(std::string("### ") + name + "\n"), std::string::npos);
    }
    EXPECT_NE(scenePart.find("| `easeType` | integer |"), std::string::npos) << "a tweener's fields are listed";
    // The UI classes are documented.
    for (const char* name : {"## UiRect", "## TextLabel", "## Image", "## Canvas", "## ScrollView"}) {
        EXPECT_NE(markdown.str().find(name), std::string::npos) << name;
    }
    // The annotation carries the base class too, not just the name.
    EXPECT_NE(annotations.str().find("---@class TextLabel : Graphic"), std::string::npos);
}

}  // namespace
}  // namespace quarn::test
