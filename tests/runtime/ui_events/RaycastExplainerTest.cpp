// What a click explanation says: the hits in raycast order, and for each graphic passed over, why.
#include <gtest/gtest.h>

#include <string>

#include "runtime/ui/Canvas.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/events/RaycastExplainer.h"
#include "tests/support/PointerUiTest.h"

namespace quarn::test {
namespace {

// Builds small scenes under one canvas and looks for phrases in the explanation text, so the tests
// depend on its wording but not on its full layout.
class RaycastExplainerTest : public PointerUiTest {
protected:
    rt::SceneObject* canvas = nullptr;
    void SetUp() override {
        PointerUiTest::SetUp();
        canvas = rt::SceneObject::create("Canvas");
        canvas->addComponent<rt::Canvas>();
    }
    // The frame comes first so that objects just built are laid out and known to the raycaster
    // before it is asked.
    std::string explain(float x, float y) {
        frame();
        return rt::RaycastExplainer::explain(events(), rt::Vector2(x, y));
    }
    static std::string lineOf(const std::string& text, const std::string& path) {
        // The " (" after the path keeps "/Canvas/Clip" from matching the line of
        // "/Canvas/Clip/Clipped". An unknown path gives an empty string, in which no phrase is
        // found, so the expectation fails and prints the whole text.
        std::size_t at = text.find(path + " (");
        if (at == std::string::npos) return "";
        std::size_t end = text.find('\n', at);
        return text.substr(at, end - at);
    }
};

TEST_F(RaycastExplainerTest, HitsComeTopmostFirstAndTheFirstReceivesThePointer) {
    makeImage("Back", *canvas, 0, 0, 200, 200);
    makeImage("Front", *canvas, 50, 50, 100, 100);
    std::string text = explain(100, 100);
    EXPECT_LT(text.find("1. /Canvas/Front (Image): receives the pointer"), text.find("2. /Canvas/Back (Image): under"))
        << text;
    // Both images contain the point, so none may be listed as passed over.
    EXPECT_EQ(text.find("skipped:"), std::string::npos) << text;
}

TEST_F(RaycastExplainerTest, EverySkippedGraphicSaysWhy) {
    makeImage("Off", *canvas, 0, 0, 200, 200).setActive(false);
    rt::SceneObject& decor = makeImage("Decor", *canvas, 0, 0, 200, 200);
    decor.getComponent<rt::Image>()->setRaycastTarget(false);
    // The clip box ends at 50, so the point (100, 100) is inside the clipped image but outside its
    // mask.
    rt::SceneObject& clip = makeBox("Clip", *canvas, 0, 0, 50, 50);
    clip.addComponent<rt::RectMask>();
    makeImage("Clipped", clip, 0, 0, 200, 200);
    rt::SceneObject& shape = makeImage("Shape", *canvas, 150, 150, 40, 40);
    shape.addComponent<rt::Mask>();
    // Shape starts at 150, so the offset of -150 puts this image back at 0 to 200: it covers the
    // point, while its mask, 150 to 190, does not.
    makeImage("InShape", shape, -150, -150, 200, 200);
    rt::SceneObject& ghost = makeBox("Ghost", *canvas, 0, 0, 200, 200);
    ghost.addComponent<rt::GroupFader>()->setBlocksRaycasts(false);
    makeImage("Faded", ghost, 0, 0, 200, 200);
    // A second canvas above the first.
    rt::SceneObject* top = rt::SceneObject::create("Top");
    top->addComponent<rt::Canvas>()->setSortingOrder(5);
    makeImage("Popup", *top, 80, 80, 40, 40);
    // Contains the point and blocks raycasts like any plain image; it loses only to the popup,
    // whose canvas has the higher sorting order.
    makeImage("Below", *canvas, 0, 0, 200, 200);

    std::string text = explain(100, 100);
    struct Case {
        const char* path;
        const char* says;
    };
    for (Case c : {Case{"/Canvas/Off", "inactive"}, Case{"/Canvas/Decor", "not a raycast target"},
                   Case{"/Canvas/Clip/Clipped", "masked: outside the rectangle mask /Canvas/Clip"},
                   Case{"/Canvas/Shape/InShape", "masked: outside the stencil mask /Canvas/Shape"},
                   Case{"/Canvas/Ghost/Faded", "group fader /Canvas/Ghost lets raycasts through"},
                   Case{"/Top/Popup", "receives the pointer"},
                   Case{"/Canvas/Below", "behind another canvas (/Top, sorting order 5)"}}) {
        // The phrase is searched in the graphic's own line, so a reason printed for another
        // graphic cannot satisfy it.
        EXPECT_NE(lineOf(text, c.path).find(c.says), std::string::npos) << c.path << " in\n" << text;
    }
}

TEST_F(RaycastExplainerTest, APointOverNothingSaysSo) {
    makeImage("Corner", *canvas, 0, 0, 10, 10);
    std::string text = explain(500, 500);
    EXPECT_NE(text.find("nothing receives the pointer"), std::string::npos) << text;
}

}  // namespace
}  // namespace quarn::test
