// 2D models: drawables made from model data, and rays cast against them through the model object's placement,
// with the hit list in draw order, cut to the caller's array from the top.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelDrawable.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt::test {
namespace {

// Casts rays at a small three-part model and checks which parts they hit, in what order and how
// far away. The fixture places the model at z 10, and namesAt sends a ray along +z from z 0, so
// most tests reduce to asking which parts lie under a point (x, y). Hits come back in draw order
// with the topmost last, and a short array loses the lowest parts first. Other tests cover how
// drawables are made, dropped and copied, and the shapes that a drawable refuses.
class ModelTest : public ::testing::Test {
protected:
    Engine engine;
    // The fixture owns the data; the model is handed a plain pointer to it.
    std::unique_ptr<ModelData> data = ModelData::parse(modelFile().dump(), "girl.model.json");
    SceneObject* object = nullptr;
    Model2D* model = nullptr;
    ModelRaycaster* raycaster = nullptr;
    // One place more than the model has parts, so with the default capacity nothing is cut off.
    std::array<ModelHit, 4> hits;

    // The model 10 units in front of the origin, seen along +z.
    void SetUp() override {
        object = SceneObject::create("girl");
        object->setPosition({0, 0, 10});
        model = object->addComponent<Model2D>();
        // The drawables exist as soon as this returns; no frame has to run first.
        model->setModelData(data.get());
        raycaster = object->addComponent<ModelRaycaster>();
    }
    // The names hit by a ray along +z through (x, y), at most `capacity` of them.
    std::vector<std::string> namesAt(float x, float y, std::size_t capacity = 4, float maxDistance = ModelRaycaster::kNoLimit) {
        // The capacity must not exceed the four entries of the array behind the span.
        const int n = raycaster->raycast(Ray{{x, y, 0}, {0, 0, 1}}, maxDistance, std::span(hits.data(), capacity));
        std::vector<std::string> out;
        // Reads the first n entries only, since those after them may be left over from an earlier
        // ray.
        for (int i = 0; i < n; ++i) out.push_back(hits[static_cast<std::size_t>(i)].drawable->name());
        return out;
    }
};

using Names = std::vector<std::string>;

TEST_F(ModelTest, DrawablesAreMadeInDrawOrderWithTheirNamesAndShapes) {
    ASSERT_EQ(model->drawableCount(), 3);
    EXPECT_EQ(model->drawable(0)->name(), "Body");
    EXPECT_EQ(model->findDrawable("Head"), model->drawable(1));
    // An index outside the list, on either side, gives null and does not throw.
    EXPECT_EQ(model->drawable(3), nullptr);
    EXPECT_EQ(model->drawable(-1), nullptr);
    EXPECT_EQ(model->drawable(1)->vertices().size(), 3u);
    EXPECT_FALSE(model->findDrawable("Halo")->visible);

    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<ModelDrawable> head = model->drawable(1);
    model->setModelData(nullptr);
    EXPECT_EQ(model->drawableCount(), 0);
    EXPECT_FALSE(head) << "the old drawables are gone";
}

TEST_F(ModelTest, ARayHitsThePartsUnderItInDrawOrderSoTheLastIsThePartOnTop) {
    EXPECT_EQ(namesAt(3.5f, 0), Names{}) << "beside the body";
    EXPECT_EQ(namesAt(0.25f, -2.75f), Names{"Body"});
    // At y 2.75 the head reaches (4 - 2.75) / 3 = 0.42 to either side, so x 0.25 is inside. The
    // extra parentheses keep the macro from splitting its arguments at the comma in the braces.
    EXPECT_EQ(namesAt(0.25f, 2.75f), (Names{"Body", "Head"})) << "the head lies over the body's top";
    EXPECT_EQ(namesAt(0, 3.75f), Names{"Head"}) << "above the body, inside the head; the halo is hidden";
    EXPECT_EQ(namesAt(2, -3), Names{"Body"}) << "a corner counts";
    // At y 3.5 the head is just 0.17 wide on either side, and the body ends at y 3.
    EXPECT_EQ(namesAt(0.9f, 3.5f), Names{}) << "inside the head's bounds, outside its triangle";
}

TEST_F(ModelTest, TheCallersArrayTakesAtMostItsLengthOfTheTopmostHits) {
    // The body is hit too, but with room for one the list is cut from the bottom and the head
    // stays.
    EXPECT_EQ(namesAt(0.25f, 2.75f, 1), Names{"Head"});
    EXPECT_EQ(namesAt(0.25f, 2.75f, 0), Names{});
    // The flag is read when the ray is cast, so the change needs no other call.
    model->findDrawable("Halo")->visible = true;
    // Height 3 is the body's top edge and the halo's base edge, and both count as inside.
    EXPECT_EQ(namesAt(0.25f, 3), (Names{"Body", "Head", "Halo"}));
    EXPECT_EQ(namesAt(0.25f, 3, 2), (Names{"Head", "Halo"}));
}

TEST_F(ModelTest, HitsFollowTheObjectsPlacementAndTheRaysLimits) {
    const int n = raycaster->raycast(Ray{{0.25f, 2.75f, 4}, {0, 0, 1}}, ModelRaycaster::kNoLimit, hits);
    ASSERT_EQ(n, 2);
    // Entry 1 is the head, the topmost; the ray starts at z 4 and the model stands at z 10.
    EXPECT_FLOAT_EQ(hits[1].distance, 6.0f);
    EXPECT_FLOAT_EQ(hits[1].point.z, 10.0f);
    // The model is 10 away, beyond the limit of 9.5.
    EXPECT_EQ(namesAt(0.25f, 2.75f, 4, 9.5f), Names{}) << "farther than the limit";
    EXPECT_EQ(raycaster->raycast(Ray{{0.25f, 2.75f, 12}, {0, 0, 1}}, ModelRaycaster::kNoLimit, hits), 0)
        << "behind the ray";
    EXPECT_EQ(raycaster->raycast(Ray{{0, 0, 0}, {1, 0, 0}}, ModelRaycaster::kNoLimit, hits), 0) << "along the plane";

    // Turned 90 degrees about z and doubled: the model's (0.25, 2.75) is now at world (-5.5, 0.5).
    object->setEulerAngles({0, 0, 90});
    object->setLocalScale({2, 2, 2});
    EXPECT_EQ(namesAt(-5.5f, 0.5f), (Names{"Body", "Head"}));
    EXPECT_EQ(namesAt(0.25f, 2.75f), Names{"Body"}) << "world (0.25, 2.75) is the model's (1.375, -0.125)";

    // A slanted ray: from (0, 0, 0) towards the model's (0, 3.75) at z 10, 10.7 units away.
    object->setEulerAngles({0, 0, 0});
    object->setLocalScale({1, 1, 1});
    Vector3 towards(0, 3.75f, 10);
    // The direction has length 1, so the distance comes out in world units. The ray meets the
    // model above the body's top at y 3.
    ASSERT_EQ(raycaster->raycast(Ray{{0, 0, 0}, towards.normalized()}, ModelRaycaster::kNoLimit, hits), 1);
    EXPECT_NEAR(hits[0].distance, towards.magnitude(), 1e-4);
    EXPECT_EQ(hits[0].drawable->name(), "Head");

    // A scale of 0 cannot be undone, so no ray can be carried into the model's space. At full
    // scale (0, 0) would hit the body.
    object->setLocalScale({1, 0, 1});
    EXPECT_EQ(namesAt(0, 0), Names{}) << "flattened to nothing";
}

TEST_F(ModelTest, ACopyOfAModelMakesItsOwnDrawables) {
    SceneObject* copy = SceneObject::copy(*object);
    auto* copied = copy->getComponent<Model2D>();
    ASSERT_EQ(copied->drawableCount(), 3);
    EXPECT_NE(copied->drawable(0), model->drawable(0));
    std::array<ModelHit, 2> two;
    // The copy's raycaster finds the copy's body alone; the original's drawables are not counted.
    EXPECT_EQ(copy->getComponent<ModelRaycaster>()->raycast(Ray{{0, 0, 0}, {0, 0, 1}}, ModelRaycaster::kNoLimit, two), 1);
}

TEST_F(ModelTest, ADrawableRefusesAShapeWhoseTrianglesNameMissingVertices) {
    ModelDrawable d;
    d.setName("Arm");
    // Index 3 with three vertices, then one texture coordinate for three vertices, then two
    // indices that make no whole triangle.
    EXPECT_THROW(d.setShape({{0, 0}, {1, 0}, {0, 1}}, {}, {0, 1, 3}), EngineError);
    EXPECT_THROW(d.setShape({{0, 0}, {1, 0}, {0, 1}}, {{0, 0}}, {0, 1, 2}), EngineError);
    EXPECT_THROW(d.setShape({{0, 0}, {1, 0}, {0, 1}}, {}, {0, 1}), EngineError);
    // The first triangle has its corners in one line and no area. It is accepted, but must not
    // count as containing anything.
    d.setShape({{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {}, {0, 1, 2, 0, 1, 3});
    EXPECT_FALSE(d.contains({1.5f, 0.5f})) << "outside the real triangle";
    // For a point on that line all three edge tests give zero, so a plain same-side test would
    // call it inside.
    EXPECT_FALSE(d.contains({1.75f, 0})) << "on the line of the flat triangle only";
    EXPECT_TRUE(d.contains({0.5f, 0})) << "on an edge of the real triangle";
}

}  // namespace
}  // namespace quarn::rt::test
