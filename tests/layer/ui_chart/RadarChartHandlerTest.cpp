// A radar chart handler's operations act on its own object: re-parenting keeps the world placement, styling
// goes to the object's image, placing to its rectangle; an object without them fails naming the operation.
#include <gtest/gtest.h>

#include <string>

#include "ChartTestSupport.h"
#include "layer/ui/chart/RadarChartHandler.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"

namespace quarn::test {
namespace {

// Gives each test its own overlay canvas. The objects under test are created by the tests
// themselves, because one of them needs a handler on an object that has neither image nor
// rectangle.
class RadarChartHandlerTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        canvas = &makeCanvas("canvas", rt::CanvasRenderMode::ScreenSpaceOverlay);
    }
    rt::Canvas* canvas = nullptr;
};

// The two parents differ in both position and scale, so a re-parenting that kept the local values
// would visibly move and resize the object.
TEST_F(RadarChartHandlerTest, EachOperationChangesTheHandlersOwnObject) {
    rt::SceneObject& from = rt::UiRect::of(*rt::SceneObject::create("from", &canvas->owner())).owner();
    from.setLocalPosition({-120.5f, 33.25f, 0});
    from.setLocalScale({2, 2, 1});
    rt::SceneObject& to = rt::UiRect::of(*rt::SceneObject::create("to", &canvas->owner())).owner();
    to.setLocalPosition({64, -18.75f, 0});
    to.setLocalScale({0.5f, 0.5f, 1});

    rt::SceneObject* o = rt::SceneObject::create("h", &from);
    rt::UiRect::of(*o).setAnchoredPosition({10.5f, -4});
    rt::Image* image = o->addComponent<rt::Image>();
    auto* h = o->addComponent<RadarChartHandler>();

    // Read before the move, because the position is worked out through the current parent and the
    // old one can't be recovered afterwards.
    const rt::Vector3 world = o->position();
    h->setParent(&to);
    EXPECT_EQ(o->parent(), &to);
    EXPECT_TRUE(near3(o->position(), world, 1e-3f));
    // With the parent's scale going from 2 to 0.5, keeping a world scale of 2 means the local
    // scale has to become 2 / 0.5 = 4.
    EXPECT_TRUE(near3(o->lossyScale(), {2, 2, 1}, 1e-6f));

    rt::Texture texture(2, 2, rt::Color32(255, 255, 255, 255));
    rt::Sprite sprite(&texture, rt::Rect{});
    h->changeSprite(&sprite);
    EXPECT_EQ(image->sprite(), &sprite);
    // Null is a valid argument that clears the image's sprite. It also ends the image's use of a
    // local that goes out of scope before the engine does.
    h->changeSprite(nullptr);
    EXPECT_EQ(image->sprite(), nullptr);
    h->changeColor(rt::Color(0.25f, 0.5f, 0.75f, 0.125f));
    EXPECT_EQ(image->color(), rt::Color(0.25f, 0.5f, 0.75f, 0.125f));
    h->setPos({-7.25f, 19.5f});
    EXPECT_EQ(o->getComponent<rt::UiRect>()->anchoredPosition(), rt::Vector2(-7.25f, 19.5f));
    h->setSize({31, 6.5f});
    EXPECT_EQ(o->getComponent<rt::UiRect>()->sizeDelta(), rt::Vector2(31, 6.5f));
    h->setScale({1.5f, 0.75f, 3});
    // Scale is checked as the local value: under a parent scaled 0.5 the world scale would be
    // 0.75, 0.375 and 3.
    EXPECT_EQ(o->localScale(), rt::Vector3(1.5f, 0.75f, 3));
    EXPECT_EQ(h->image.get(), image);  // found on first use and kept
    EXPECT_EQ(h->rect.get(), o->getComponent<rt::UiRect>());
}

// The error text has to carry three things: what is missing, which operation was called and the
// quoted name of the object.
TEST_F(RadarChartHandlerTest, AnObjectWithoutAnImageOrARectCannotBeStyledOrPlaced) {
    rt::SceneObject* bare = rt::SceneObject::create("bare");
    auto* h = bare->addComponent<RadarChartHandler>();
    struct Case {
        const char* operation;
        // A plain function pointer is enough because the lambdas below capture nothing; the
        // handler is passed in.
        void (*call)(RadarChartHandler&);
        const char* needs;
    };
    const Case cases[] = {
        {"ChangeSprite", [](RadarChartHandler& x) { x.changeSprite(nullptr); }, "no Image"},
        {"ChangeColor", [](RadarChartHandler& x) { x.changeColor(rt::Color::white()); }, "no Image"},
        {"SetPos", [](RadarChartHandler& x) { x.setPos({1, 2}); }, "no UiRect"},
        {"SetSize", [](RadarChartHandler& x) { x.setSize({1, 2}); }, "no UiRect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        try {
            c.call(*h);
            // Records a failure without leaving the test, so the remaining operations are still
            // tried when one of them doesn't throw.
            ADD_FAILURE() << "no error";
        } catch (const rt::EngineError& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.needs), std::string::npos) << m;
            EXPECT_NE(m.find(c.operation), std::string::npos) << m;
            EXPECT_NE(m.find("'bare'"), std::string::npos) << m;
        }
    }
    // A cached image that was destroyed is looked up again.
    rt::Image* image = rt::SceneObject::create("styled", &canvas->owner())->addComponent<rt::Image>();
    auto* styled = image->owner().addComponent<RadarChartHandler>();
    // This first call makes the handler keep a reference to the image, which the next line then
    // invalidates.
    styled->changeColor(rt::Color(1, 0, 0, 1));
    // Destroyed at once, so the replacement added next is the only image on the object when the
    // handler looks again.
    engine.destroyNow(image);
    rt::Image* again = styled->owner().addComponent<rt::Image>();
    styled->changeColor(rt::Color(0, 1, 0, 1));
    EXPECT_EQ(again->color(), rt::Color(0, 1, 0, 1));
}

}  // namespace
}  // namespace quarn::test
