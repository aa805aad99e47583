/*
 * Checks the object tree through its public calls: sibling order, re-parenting, turning order,
 * component and object lookups, scene loads, and very deep chains. Each tree test makes its own
 * Engine, which the objects are created in and which destroys what is left when the test ends. Two
 * further tests write real files to the temporary folder and load them through the engine's
 * resources, to pin which paths are accepted and which refused. The last one covers the rounding
 * and comparison helpers and needs no engine.
 */
#include <gtest/gtest.h>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/Scene.h"
#include "runtime/math/MathUtil.h"
#include "tests/runtime/core/Recorder.h"

#include <filesystem>
#include <fstream>

using namespace quarn::rt;
using test::Journal;
using test::Recorder;

namespace {
// `eps` is an absolute limit per axis, and the checks are separate, so a failure shows each axis
// that is off.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Empty on purpose: the lookups below care about the type alone.
class Marker : public Component {
    QUARN_OBJECT(Marker, Component)
};
// Derived from Marker so that a search for the base can be seen to find it.
class SubMarker : public Marker {
    QUARN_OBJECT(SubMarker, Marker)
};
}  // namespace

TEST(SceneTree, SiblingIndexMovesAndClamps) {
    Engine engine;
    SceneObject* p = SceneObject::create("p");
    SceneObject* a = SceneObject::create("a", p);
    SceneObject* b = SceneObject::create("b", p);
    SceneObject* c = SceneObject::create("c", p);
    EXPECT_EQ(b->siblingIndex(), 1);
    // From a, b, c the order goes to b, c, a; then c at -5 is clamped to the front for c, b, a;
    // then b at 99 is clamped to the end for c, a, b.
    a->setAsLastSibling();
    EXPECT_EQ(p->child(0), b);
    EXPECT_EQ(p->child(2), a);
    c->setSiblingIndex(-5);
    EXPECT_EQ(p->child(0), c);
    b->setSiblingIndex(99);
    EXPECT_EQ(p->child(2), b);
    EXPECT_EQ(p->find("a"), a);
    EXPECT_EQ(a->path(), "/p/a");
}

TEST(SceneTree, ParentingKeepsOrResetsWorldPlacement) {
    Engine engine;
    SceneObject* p = SceneObject::create("p");
    p->setLocalPosition(Vector3(10, 0, 0));
    p->setLocalEulerAngles(Vector3(0, 0, 90));
    p->setLocalScale(Vector3(2, 2, 2));
    SceneObject* o = SceneObject::create("o");
    o->setLocalPosition(Vector3(10, 2, 0));

    // Keeping the world placement means new local values: the parent's scale of 2 has to be met by
    // a local scale of 0.5 for the world scale to stay 1.
    o->setParent(p, true);
    expectNear(o->position(), Vector3(10, 2, 0));
    expectNear(o->localPosition(), Vector3(1, 0, 0));  // (0,2) rotated -90 and halved
    expectNear(o->lossyScale(), Vector3(1, 1, 1));

    SceneObject* q = SceneObject::create("q");
    q->setLocalPosition(Vector3(1, 0, 0));
    // Here the local values stay and the world position follows: (1, 0, 0) doubled is (2, 0, 0),
    // turned by 90 about Z is (0, 2, 0), and moved by the parent is (10, 2, 0).
    q->setParent(p, false);
    expectNear(q->localPosition(), Vector3(1, 0, 0));
    expectNear(q->position(), Vector3(10, 2, 0));
    expectNear(p->inverseTransformPoint(q->position()), Vector3(1, 0, 0));
}

TEST(SceneTree, ParentingIntoOwnSubtreeIsRefusedWithMessage) {
    Engine engine;
    SceneObject* a = SceneObject::create("a");
    SceneObject* b = SceneObject::create("b", a);
    try {
        // Allowing this would close a loop of a under b under a, and a walk up the parents would
        // not end.
        a->setParent(b);
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("own descendant"), std::string::npos);
    }
    // The refusal has to come before anything is changed, so the old link is still in place.
    EXPECT_EQ(b->parent(), a);
}

TEST(SceneTree, EulerAnglesApplyZThenXThenY) {
    Engine engine;
    SceneObject* o = SceneObject::create("o");
    // The order matters for this result: with Y applied first, +Y would stay as it is and X would
    // then take it to +Z.
    o->setLocalEulerAngles(Vector3(90, 90, 0));
    // x about X first takes +Y to +Z, then y about Y takes +Z to +X.
    expectNear(o->transformDirection(Vector3(0, 1, 0)), Vector3(1, 0, 0));
    // Likewise, with Y first, +X would go to -Z and the turn about Z would leave it there.
    o->setLocalEulerAngles(Vector3(0, 90, 90));
    // z about Z takes +X to +Y; y about Y leaves +Y alone.
    expectNear(o->transformDirection(Vector3(1, 0, 0)), Vector3(0, 1, 0));
}

TEST(SceneTree, ComponentLookupsFollowTypeBasesOrderAndActivity) {
    Engine engine;
    SceneObject* root = SceneObject::create("root");
    SceneObject* mid = SceneObject::create("mid", root);
    SceneObject* leaf = SceneObject::create("leaf", mid);
    auto* m1 = mid->addComponent<Marker>();
    auto* s1 = leaf->addComponent<SubMarker>();
    // Added after the SubMarker, so a search for Marker on this object meets the derived one
    // first.
    auto* m2 = leaf->addComponent<Marker>();
    EXPECT_EQ(root->getComponentInChildren<Marker>(), m1);
    EXPECT_EQ(leaf->getComponent<Marker>(), s1) << "a derived class matches its base, in component order";
    EXPECT_EQ(leaf->getComponent<SubMarker>(), s1);
    // The search upward starts at the object itself, so the leaf's own component wins over m1 on
    // `mid`.
    EXPECT_EQ(leaf->getComponentInParent<Marker>(), s1);
    EXPECT_EQ(root->getComponentsInChildren<Marker>(), (std::vector<Marker*>{m1, s1, m2}));

    // The leaf's own active flag is not touched, yet it counts as inactive because an ancestor is;
    // passing true makes a search include such objects.
    mid->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<Marker>(true), m1);
    EXPECT_EQ(leaf->getComponentInParent<Marker>(), nullptr);
    EXPECT_EQ(leaf->getComponentInParent<Marker>(true), s1);
    EXPECT_EQ(engine.findFirstActive<Marker>(), nullptr);
    mid->setActive(true);
    EXPECT_EQ(engine.findFirstActive<Marker>(), m1);
    // A bare name is looked for at any depth, while a leading slash makes it a path from a root,
    // in which each part has to match.
    EXPECT_EQ(engine.findObject("leaf"), leaf);
    EXPECT_EQ(engine.findObject("/root/mid/leaf"), leaf);
    EXPECT_EQ(engine.findObject("/root/nope"), nullptr);
}

TEST(SceneTree, LoadingASceneKeepsSurvivorsAndDestroysTheRest) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* keep = SceneObject::create("keep");
    SceneObject* child = SceneObject::create("child", keep);
    child->markSurviveSceneLoads();  // a child marks its root, with a warning
    SceneObject* gone = SceneObject::create("gone");
    gone->addComponent<Recorder>(&j, "gone");
    Ref<SceneObject> keepRef(keep), goneRef(gone);
    {
        LogCapture log;
        child->markSurviveSceneLoads();
    }
    // Throws away the lines written while the component was set up, so that the later check sees
    // those of the scene load alone.
    j.take();
    engine.loadEmptyScene("next");
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(keep->survivesSceneLoads());
    // A Ref turns false once its object is destroyed, so it can be asked here, where the raw
    // pointer `gone` may no longer be used.
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"gone:disable", "gone:destroy"}));
    EXPECT_EQ(engine.activeScene().name(), "next");
    EXPECT_EQ(engine.findObject("keep"), keep);
}

TEST(SceneTree, ResourcesLoadByPathAndRefuseToLeaveTheRoot) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "quarn_resources_test";
    fs::create_directories(root / "text");
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // load.
    std::ofstream(root / "text" / "hello.txt") << "hi";
    // Placed right next to the root, so the paths with ".." point at a file that exists and a null
    // result means refusal, not absence.
    std::ofstream(root.parent_path() / "secret.txt") << "no";
    RuntimeSettings settings;
    settings.resourceRoot = root.string();
    Engine engine(settings);
    LogCapture log;
    auto* asset = engine.resources().load<TextAsset>("text/hello");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->text(), "hi");
    EXPECT_EQ(asset->name(), "hello");
    // Compares pointers: loading a path again gives the same asset and not a second copy.
    EXPECT_EQ(engine.resources().load<TextAsset>("text/hello.txt"), engine.resources().load<TextAsset>("text/hello.txt"));
    EXPECT_EQ(engine.resources().load<TextAsset>("text/missing"), nullptr);
    // A step up, an absolute path, a step up hidden behind a valid folder, and a drive letter. In
    // the third, the first ".." only returns to the root and the second one leaves it.
    for (const char* bad : {"../secret.txt", "/etc/passwd", "text/../../secret.txt", "C:/x.txt"}) {
        EXPECT_EQ(engine.resources().load<TextAsset>(bad), nullptr) << bad;
    }
    fs::remove_all(root);
}

// Links inside the resource folder may lead anywhere; only where they resolve to counts.
TEST(SceneTree, ResourcesRefuseLinksThatLeaveTheRootAndFollowOnesThatStayInside) {
    namespace fs = std::filesystem;
    fs::path base = fs::temp_directory_path() / "quarn_resources_links_test";
    // Clears what an interrupted run may have left, because creating a link fails when its name is
    // already taken.
    fs::remove_all(base);
    fs::path root = base / "resources";
    fs::create_directories(root / "text");
    fs::create_directories(base / "outside");
    std::ofstream(base / "outside" / "secret.txt") << "no";
    std::ofstream(root / "text" / "inside.txt") << "yes";
    // Both this link and the folder link below have paths that look as if they stay inside the
    // root, so checking the text of a path would not catch them.
    fs::create_symlink(base / "outside" / "secret.txt", root / "text" / "leak.txt");
    fs::create_directory_symlink(base / "outside", root / "linked_dir");
    // A relative target counts from the link's own folder, so this leads to text/inside.txt.
    fs::create_symlink(fs::path("inside.txt"), root / "text" / "alias.txt");
    RuntimeSettings settings;
    settings.resourceRoot = root.string();
    Engine engine(settings);
    LogCapture log;
    for (const char* path : {"text/leak.txt", "text/leak", "linked_dir/secret.txt"}) {
        EXPECT_EQ(engine.resources().load<TextAsset>(path), nullptr) << path;
        // `resolve` is asked as well, so that a caller who wants just the file's path gets the
        // same refusal as one who loads it.
        EXPECT_FALSE(engine.resources().resolve(path, {".txt"})) << path;
    }
    // Has to hold before `back()` is called, which is undefined on an empty list.
    ASSERT_FALSE(log.entries().empty());
    EXPECT_NE(log.entries().back().message.find("outside the resource folder"), std::string::npos)
        << log.entries().back().message;
    auto* alias = engine.resources().load<TextAsset>("text/alias");
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(alias->text(), "yes");
    fs::remove_all(base);
}

// Far deeper than the native stack has room for one frame per level (a script can build such a chain).
TEST(SceneTree, AVeryDeepHierarchyCanBeMovedDeactivatedAndDestroyed) {
    constexpr int kDepth = 200000;
    Engine engine;
    // Declared after the engine and so destroyed before it, unlike in the scene load test. That
    // works because the one Recorder writing to it is destroyed within the test; the second chain
    // must not get one.
    Journal journal;
    SceneObject* root = SceneObject::create("root");
    SceneObject* leaf = root;
    // The new objects sit at their parent's origin, so moving the root moves the leaf by the same
    // amount.
    for (int i = 0; i < kDepth; ++i) leaf = SceneObject::create("n", leaf);
    leaf->addComponent<Recorder>(&journal, "leaf");
    root->setLocalPosition(Vector3(1, 2, 3));
    expectNear(leaf->position(), Vector3(1, 2, 3));
    // Moving the whole chain under another object tells every one of its objects about the new parent.
    SceneObject* holder = SceneObject::create("holder");
    holder->setLocalPosition(Vector3(10, 0, 0));
    root->setParent(holder, false);
    EXPECT_EQ(root->parent(), holder);
    expectNear(leaf->position(), Vector3(11, 2, 3));
    // With the world placement kept, the holder's offset of 10 goes into the root's own position,
    // and the leaf stays at (11, 2, 3).
    root->setParent(nullptr, true);
    expectNear(leaf->position(), Vector3(11, 2, 3));
    root->setActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    root->setActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
    Ref<SceneObject> leafRef(leaf);
    engine.destroy(root);
    // The tick carries out the destruction asked for above, so the leaf is checked after it.
    engine.tick(0.016);
    EXPECT_EQ(leafRef.get(), nullptr);
    EXPECT_EQ(journal.lines.back(), "leaf:destroy");

    // Left for the engine's own teardown as well.
    SceneObject* second = SceneObject::create("second");
    for (int i = 0; i < kDepth; ++i) second = SceneObject::create("n", second);
}

TEST(SceneTree, MathHelpersFollowTheWidgetArithmetic) {
    // Rounding takes halves to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Truncation
    // drops the fraction toward zero, so -3.9 gives -3 and not -4.
    struct Row { float in; int round; int trunc; };
    for (Row r : {Row{2.5f, 2, 2}, Row{3.5f, 4, 3}, Row{-2.5f, -2, -2}, Row{3.9f, 4, 3}, Row{-3.9f, -4, -3}}) {
        EXPECT_EQ(roundToInt(r.in), r.round) << r.in;
        EXPECT_EQ(truncToInt(r.in), r.trunc) << r.in;
    }
    // The factor 1.5 is clamped to 1, so the result stops at the end value instead of reaching 15.
    EXPECT_FLOAT_EQ(lerp(0, 10, 1.5f), 10);
    // The two checks hold the tolerance near 1 between 5e-7 and 2e-6.
    EXPECT_TRUE(approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(approximately(1.0f, 1.0f + 2e-6f));
}
