// World placement through a parent chain: setting a world position under turned, unevenly scaled and deep parents
// lands where it was asked, and every change to an ancestor (move, turn, scale, re-parent) is seen by the next
// world-position write, which works from the parent's cached world-to-local transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"

using namespace quarn::rt;

namespace {
struct Placement {
    Vector3 position, euler, scale;
};

// Within `tol` of the larger of 1 and the biggest magnitude involved: world values here go up to a few hundred.
::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tol = 2e-5f) {
    // The scale is taken from `b`, the expected value. For (-41, 13.5, 260) the default tolerance
    // becomes 2e-5 * 260 = 0.0052; below a magnitude of 1 it stays at 2e-5. A NaN in `a` fails the
    // comparison and is reported.
    float m = std::max({1.0f, std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
    if (std::fabs(a.x - b.x) <= tol * m && std::fabs(a.y - b.y) <= tol * m && std::fabs(a.z - b.z) <= tol * m) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not near (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult near(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    // Here `tol` is an absolute limit for each element, so the caller has to fit it to the size of
    // the matrix values.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tol) {
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

// The chain top first; returns the last (innermost) object.
SceneObject* makeChain(const std::vector<Placement>& chain) {
    // With no parent yet, the first object becomes a root; each later one hangs under the one
    // before. An empty chain returns null.
    SceneObject* parent = nullptr;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        SceneObject* o = SceneObject::create("level" + std::to_string(i), parent);
        o->setLocalPosition(chain[i].position);
        o->setLocalEulerAngles(chain[i].euler);
        o->setLocalScale(chain[i].scale);
        parent = o;
    }
    return parent;
}

// Each level gets its own offset, turn and uneven scale, none of them zero, so the whole chain can
// be inverted. Level 0 has f = 1: position (0.75, -0.25, 2), angles (11, -14, 22) and scale (1.1,
// 0.9, 0.8); the z scale switches to 1.3 on every second level.
std::vector<Placement> deepChain(int levels) {
    std::vector<Placement> chain;
    for (int i = 0; i < levels; ++i) {
        float f = float(i + 1);
        chain.push_back({{0.75f * f, -1.25f + f, 2.5f - 0.5f * f},
                         {11.0f * f, -17.0f + 3.0f * f, 29.0f - 7.0f * f},
                         {1.0f + 0.1f * f, 0.9f, (i % 2) ? 1.3f : 0.8f}});
    }
    return chain;
}
}  // namespace

TEST(SceneObjectPlacement, WorldPositionSetUnderAParentChainReadsBackAsSet) {
    struct Case {
        const char* name;
        std::vector<Placement> chain;
        Vector3 world;
    };
    // Two cases are there for the inverse's edge cases. The mirrored parent has a negative
    // determinant, and the tiny scales multiply to 1e-3 * 2e-3 * 5e-4 = 1e-9, which is small but
    // must not be taken for a parent that has no inverse.
    const Case cases[] = {
        {"moved only", {{{3.0f, 4.0f, -1.5f}, {0, 0, 0}, {1, 1, 1}}}, {1.0f, 2.0f, 3.0f}},
        {"turned, scaled unevenly",
         {{{3.0f, 4.0f, -1.5f}, {20.0f, -35.0f, 10.0f}, {1.5f, 0.75f, 2.0f}}},
         {-6.125f, 0.3f, 17.75f}},
        {"mirrored on one axis",
         {{{-2.0f, 0.5f, 9.0f}, {0, 45.0f, 0}, {-1.0f, 2.0f, 0.5f}}},
         {0.1f, -0.2f, 0.3f}},
        {"three levels, mixed turns and scales",
         {{{10.0f, 0, 0}, {0, 0, 90.0f}, {2, 2, 2}},
          {{1.0f, -3.0f, 0.25f}, {-30.0f, 60.0f, 0}, {0.5f, 1.25f, 3.0f}},
          {{0.0f, 7.5f, -2.0f}, {5.0f, 5.0f, 5.0f}, {1.1f, 0.9f, 1.0f}}},
         {12.5f, -7.25f, 3.125f}},
        {"twelve levels", deepChain(12), {-41.0f, 13.5f, 260.0f}},
        {"tiny parent scale", {{{1.0f, 1.0f, 1.0f}, {0, 30.0f, 0}, {1e-3f, 2e-3f, 5e-4f}}}, {1.0005f, 0.9995f, 1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so no object or cached matrix carries over from the one
        // before.
        Engine engine;
        SceneObject* parent = makeChain(c.chain);
        SceneObject* child = SceneObject::create("child", parent);
        // The write turns the world point into a local one through the parent's inverse, and the
        // read goes back through the parent's matrix, so an error in either shows up here.
        child->setPosition(c.world);
        EXPECT_TRUE(near(child->position(), c.world));
        // The same local position the general 4x4 inverse of the parent's matrix gives.
        Matrix4x4 general = parent->localToWorldMatrix().inverse();
        EXPECT_TRUE(near(child->localPosition(), general.multiplyPoint3x4(c.world)));
        // The inverse of a tiny scale has large elements, over a thousand in the last case, and
        // their rounding error grows with them. The limit is therefore 1e-6 of the biggest element
        // and not a fixed number.
        float scaleOfInverse = 0;
        for (float v : general.m) scaleOfInverse = std::max(scaleOfInverse, std::fabs(v));
        EXPECT_TRUE(near(parent->worldToLocalMatrix(), general, 1e-6f * scaleOfInverse));
        EXPECT_TRUE(near(parent->inverseTransformPoint(parent->transformPoint({0.5f, -2.0f, 4.0f})),
                         {0.5f, -2.0f, 4.0f}, 1e-4f));
        // A second write, with the parent's inverse already worked out.
        child->setPosition(c.world * 0.5f);
        EXPECT_TRUE(near(child->position(), c.world * 0.5f));
    }
}

TEST(SceneObjectPlacement, SingularParentInvertsAsTheGeneralInverseDoes) {
    Engine engine;
    // The x scale of 0 flattens the parent, so its matrix has determinant 0 and no true inverse.
    SceneObject* parent = makeChain({{{1.0f, 2.0f, 3.0f}, {0, 0, 30.0f}, {0.0f, 1.0f, 1.0f}}});
    SceneObject* child = SceneObject::create("child", parent);
    child->setLocalPosition({5, 5, 5});
    // Compared exactly, not with `near`: for such a parent the result has to be the very one the
    // general inverse gives, whatever that is.
    EXPECT_EQ(parent->worldToLocalMatrix(), parent->localToWorldMatrix().inverse());
    child->setPosition({4, 5, 6});
    // World placement cannot be checked under a flattened parent, so the local position is
    // compared instead.
    EXPECT_EQ(child->localPosition(), parent->localToWorldMatrix().inverse().multiplyPoint3x4({4, 5, 6}));
    // Once the scale is usable again the inverse is too.
    parent->setLocalScale({2.0f, 1.0f, 1.0f});
    // Works only if the new scale has thrown away the inverse cached while the parent was
    // singular.
    child->setPosition({4, 5, 6});
    EXPECT_TRUE(near(child->position(), {4, 5, 6}));
}

TEST(SceneObjectPlacement, EveryChangeAboveIsSeenByTheNextWorldPositionWrite) {
    // `child` is the object written to, `parent` and `top` are the two levels above it, and
    // `other` is a separate root to move things under.
    struct World {
        SceneObject* top;
        SceneObject* parent;
        SceneObject* child;
        SceneObject* other;
    };
    struct Change {
        const char* name;
        std::function<void(World&)> apply;
    };
    // The list goes through the ways a cached inverse can go stale: the parent's local values, the
    // same values set through world space, a change one level higher, and a new or missing parent
    // for either the parent or the child. A new setter that affects placement belongs here too.
    const Change changes[] = {
        {"parent moved", [](World& w) { w.parent->setLocalPosition({-4.0f, 8.5f, 1.0f}); }},
        {"parent turned", [](World& w) { w.parent->setLocalRotation(Quaternion::euler({0, 0, 75.0f})); }},
        {"parent turned by world rotation", [](World& w) { w.parent->setEulerAngles({10.0f, 20.0f, 30.0f}); }},
        {"parent scaled", [](World& w) { w.parent->setLocalScale({0.25f, 3.0f, 1.5f}); }},
        {"parent moved by world position", [](World& w) { w.parent->setPosition({100.0f, -50.0f, 25.0f}); }},
        {"top moved", [](World& w) { w.top->setLocalPosition({30.0f, 0, -9.0f}); }},
        {"top turned", [](World& w) { w.top->setLocalEulerAngles({0, 90.0f, 0}); }},
        {"top scaled", [](World& w) { w.top->setLocalScale({2.0f, 2.0f, 0.5f}); }},
        {"parent moved under another, local placement kept", [](World& w) { w.parent->setParent(w.other, false); }},
        {"parent moved under another, world placement kept", [](World& w) { w.parent->setParent(w.other, true); }},
        {"parent made a root", [](World& w) { w.parent->setParent(nullptr, false); }},
        {"child moved under another", [](World& w) { w.child->setParent(w.other, false); }},
        {"child made a root", [](World& w) { w.child->setParent(nullptr, true); }},
    };
    // Two different points, so a second write that did nothing could not pass.
    const Vector3 before(1.5f, -2.25f, 6.0f), after(-7.0f, 3.5f, 0.75f);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Engine engine;
        // Built again for each change, so that each one starts from caches filled by the same
        // setup.
        World w{};
        w.top = makeChain({{{5.0f, -1.0f, 2.0f}, {0, 0, 40.0f}, {1.25f, 0.8f, 1.0f}}});
        w.parent = SceneObject::create("parent", w.top);
        w.parent->setLocalPosition({2.0f, 3.0f, -4.0f});
        w.parent->setLocalEulerAngles({-25.0f, 15.0f, 0});
        w.parent->setLocalScale({1.5f, 0.5f, 2.0f});
        w.child = SceneObject::create("child", w.parent);
        w.other = makeChain({{{-3.0f, 9.0f, 0.5f}, {60.0f, 0, -20.0f}, {0.6f, 1.7f, 1.1f}}});
        // Every inverse in use is worked out and cached before the change.
        w.child->setPosition(before);
        // An assertion that ends the test, because the checks after the change mean nothing if the
        // starting placement is already wrong.
        ASSERT_TRUE(near(w.child->position(), before));
        const Vector3 probe(0.25f, 0.5f, -1.0f);
        EXPECT_TRUE(near(w.parent->inverseTransformPoint(w.parent->transformPoint(probe)), probe, 1e-4f));

        change.apply(w);

        // The trip out and back uses both directions of the parent's transform, so it fails when
        // the matrix was refreshed and the cached inverse was not.
        EXPECT_TRUE(near(w.parent->inverseTransformPoint(w.parent->transformPoint(probe)), probe, 1e-4f));
        w.child->setPosition(after);
        EXPECT_TRUE(near(w.child->position(), after));
        // The parent is asked for after the change, since two of the changes give the child
        // another parent or none.
        if (SceneObject* p = w.child->parent()) {
            EXPECT_TRUE(near(w.child->localPosition(), p->localToWorldMatrix().inverse().multiplyPoint3x4(after)));
        } else {
            // For a root, world and local space are the same, so the value is stored without
            // arithmetic and compares exactly.
            EXPECT_EQ(w.child->localPosition(), after);
        }
    }
}
