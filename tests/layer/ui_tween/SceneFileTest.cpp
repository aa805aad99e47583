// Tween components placed by scene files: a sequence whose authoring reset a file asks for gets its lists
// filled from the tweeners below it, steps can be written in the file, and the tweeners that scripts cannot
// see can still be placed (their own resets find their targets).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layer/ui/tween/UIDelayTurnOnTweener.h"
#include "layer/ui/tween/UIScaleTweener.h"
#include "layer/ui/tween/UiTweenModule.h"
#include "layer/ui/tween/UITweenSequence.h"
#include "layer/ui/tween/UITweenSequencePanelSelect.h"
#include "runtime/scene/SceneLoader.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/layer/ui_tween/UiTweenTestSupport.h"

namespace quarn {
namespace {

std::shared_ptr<const rt::ClassRegistry> sceneRegistry() { return rt::registryFor({&layerUiTweenModule}); }

// Fixture that builds objects from JSON text with the tween module's classes registered. The file
// name handed to the loader is only a label here, as the text comes from the test itself.
class TweenScenes : public quarn::test::UiTweenTest {
protected:
    TweenScenes() : loader(*sceneRegistry()) {}
    rt::SceneObject* load(const std::string& json) {
        std::vector<rt::SceneObject*> roots = loader.instantiateText(json, "panel.json");
        // Yields null when the text made no object, so tests check the result before using it.
        return roots.empty() ? nullptr : roots.front();
    }
    rt::SceneLoader loader;
};

TEST_F(TweenScenes, AResetAskedForInTheFileFillsTheListsFromTheTweenersBelow) {
    // The sequence stands before the children in the text and still has to find their tweeners, so
    // its reset can only work once the whole tree has been built.
    rt::SceneObject* panel = load(R"({
        "object": { "name": "Panel",
            "components": [ { "class": "UITweenSequence", "reset": true } ],
            "children": [
                { "name": "Title", "components": [ { "class": "UIScaleTweener", "reset": true } ] },
                { "name": "Badge", "active": false,
                  "components": [ { "class": "UIDelayTurnOnTweener", "reset": true } ] } ] } })");
    ASSERT_NE(panel, nullptr);
    auto* seq = panel->getComponent<UITweenSequence>();
    auto* scale = panel->find("Title")->getComponent<UIScaleTweener>();
    // Badge is inactive in the file, and its tweener has to be collected all the same.
    auto* turnOn = panel->find("Badge")->getComponent<UIDelayTurnOnTweener>();
    EXPECT_EQ(scale->target.get(), panel->find("Title"));
    EXPECT_EQ(turnOn->target.get(), panel->find("Badge"));
    ASSERT_EQ(seq->playList.size(), 1u);
    ASSERT_EQ(seq->playList[0].list.size(), 2u);
    // The parts come in the order of the children, Title before Badge, together in a single step.
    EXPECT_EQ(seq->playList[0].list[0].tweener.get(), scale);
    EXPECT_EQ(seq->playList[0].list[1].tweener.get(), turnOn);
    EXPECT_EQ(seq->playList[0].list[1].duration, 0.2f);
    ASSERT_EQ(seq->reversePlayList.size(), 1u);
    // The reset adds one step to the reverse list as well, but puts no tweeners into it.
    EXPECT_TRUE(seq->reversePlayList[0].list.empty());
}

TEST_F(TweenScenes, StepsAndPartsCanBeWrittenInTheFile) {
    // Both steps refer to an object that appears later in the text, so references have to be
    // resolved after all objects exist. The path names an object, while the field receives the
    // tweener on it. One tweener may serve in several steps.
    rt::SceneObject* panel = load(R"({
        "object": { "name": "Panel",
            "components": [ { "class": "UITweenSequence", "fields": {
                "playList": [ { "list": [ { "tweener": { "ref": "/Panel/Title" }, "duration": 0.3 } ] },
                              { "delay": 0.4, "list": [ { "tweener": { "ref": "/Panel/Title" }, "duration": 0.2 } ] } ],
                "reversePlayList": [ { "delay": 0.1, "list": [] } ] } } ],
            "children": [
                { "name": "Title", "scale": [0, 0, 0], "components": [ { "class": "UIScaleTweener", "reset": true,
                  "fields": { "direction": "Both", "from": [0, 0, 0], "to": [1, 1, 1], "easeType": 1 } } ] } ] } })");
    ASSERT_NE(panel, nullptr);
    auto* seq = panel->getComponent<UITweenSequence>();
    auto* scale = panel->find("Title")->getComponent<UIScaleTweener>();
    // The file writes the enum value by its name, not as a number.
    EXPECT_EQ(scale->direction, UIScaleTweener::eDirection::Both);
    ASSERT_EQ(seq->playList.size(), 2u);
    EXPECT_EQ(seq->playList[1].delay, 0.4f);
    EXPECT_EQ(seq->playList[1].list[0].tweener.get(), scale);
    EXPECT_EQ(seq->reversePlayList[0].delay, 0.1f);
    int done = 0;
    // Delays count from the start of the sequence: the second step ends at 0.4 + 0.2 = 0.6 s. Were
    // the steps chained one after the other, the length would be 0.3 + 0.4 + 0.2 = 0.9 s.
    EXPECT_FLOAT_EQ(seq->play(rt::ScriptCallback<>([&] { ++done; })), 0.6f);
    startTweens();
    runTo(0.62);
    EXPECT_EQ(done, 1);
    // The title starts at scale 0 in the file, so a scale of 1 proves that the tween ran to its
    // end.
    EXPECT_EQ(panel->find("Title")->localScale().x, 1.0f);
}

TEST_F(TweenScenes, TweenersHiddenFromScriptsCanBePlacedWithTheirResetAndBaseFields) {
    // The panel component asks for no reset and names no fields, so being placed is all that is
    // tested of it; the reset and the field belong to the tab's tweener.
    rt::SceneObject* panel = load(R"({
        "object": { "name": "Tabs", "components": [ { "class": "UITweenSequencePanelSelect" } ],
            "children": [ { "name": "Tab", "components": [ { "class": "UIDelayTurnOnTweener", "reset": true,
                            "fields": { "keepAlive": true } } ] } ] } })");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getComponent<UITweenSequencePanelSelect>(), nullptr);
    auto* turnOn = panel->find("Tab")->getComponent<UIDelayTurnOnTweener>();
    // The file gives no target, so it can only come from the tweener's own reset.
    EXPECT_EQ(turnOn->target.get(), panel->find("Tab"));
    EXPECT_TRUE(turnOn->keepAlive);  // fields of the registered base are reachable
}

}  // namespace
}  // namespace quarn
