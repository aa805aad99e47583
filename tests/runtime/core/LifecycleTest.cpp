/*
 * Checks when component hooks run as scene objects are created, activated, copied, destroyed and
 * shut down, and which per-frame hooks the engine calls for a class. In the lifecycle tests
 * Recorder components append "tag:hook" lines to a Journal; take() returns and empties it, so each
 * comparison covers just what happened since the previous one. Some hooks run at once inside the
 * call that causes them, others wait for Engine::tick, and the place of take() relative to tick
 * tells the two apart. The later tests use small component classes that add to a shared HookCounts
 * instead.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "tests/runtime/core/Recorder.h"

using namespace quarn::rt;
using test::Journal;
using test::Recorder;
using Lines = std::vector<std::string>;

namespace {
// Shorter than the default fixed step of 0.02 s, so a given tick may or may not contain a fixed
// step. That is why many tests filter out "fixed" lines before comparing.
constexpr double kFrame = 1.0 / 60;

// Keeps only the lifecycle lines a test is about (update/late/fixed repeat every frame).
Lines without(const Lines& in, std::initializer_list<const char*> drop) {
    Lines out;
    for (const auto& l : in) {
        bool skip = false;
        // The colon is part of the match, so the hook name is compared and the tag is left alone:
        // dropping "late" removes "a:late" but keeps "late:update".
        for (const char* d : drop) skip |= l.size() > std::strlen(d) && l.ends_with(std::string(":") + d);
        if (!skip) out.push_back(l);
    }
    return out;
}
}  // namespace

TEST(Lifecycle, AddToActiveObjectRunsCreateAndEnableInsideAddThenFirstFrameBeforeFirstUpdate) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* o = SceneObject::create("o");
    o->addComponent<Recorder>(&j, "a");
    // Read before any tick, which proves that both hooks ran inside addComponent.
    EXPECT_EQ(j.take(), (Lines{"a:create", "a:enable"}));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}), (Lines{"a:first", "a:update", "a:late"}));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}), (Lines{"a:update", "a:late"}));
}

TEST(Lifecycle, AddToInactiveObjectRunsNothingUntilActivatedThenParentFirstInComponentOrder) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* parent = SceneObject::create("parent");
    SceneObject* child = SceneObject::create("child", parent);
    parent->setActive(false);
    child->addComponent<Recorder>(&j, "c1");
    parent->addComponent<Recorder>(&j, "p");
    child->addComponent<Recorder>(&j, "c2");
    engine.tick(kFrame);
    EXPECT_TRUE(j.take().empty());

    parent->setActive(true);
    // The components were added in the order c1, p, c2, yet p comes first: activation goes through
    // the parent's components before the child's, and within one object follows the order of
    // adding.
    EXPECT_EQ(j.take(), (Lines{"p:create", "p:enable", "c1:create", "c1:enable", "c2:create", "c2:enable"}));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed", "late", "update"}), (Lines{"p:first", "c1:first", "c2:first"}));
}

TEST(Lifecycle, DeactivateAndReactivateSendDisableThenEnableOnlyNeverCreateAgain) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* parent = SceneObject::create("parent");
    SceneObject* child = SceneObject::create("child", parent);
    child->addComponent<Recorder>(&j, "c");
    engine.tick(kFrame);
    j.take();
    parent->setActive(false);
    EXPECT_EQ(j.take(), (Lines{"c:disable"}));
    // The child's own flag is untouched by the parent's change; only the combined state turns
    // false. This is what lets the child come back by itself when the parent is reactivated.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    engine.tick(kFrame);
    EXPECT_TRUE(j.take().empty()) << "an inactive component gets no updates";
    parent->setActive(true);
    EXPECT_EQ(j.take(), (Lines{"c:enable"}));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}), (Lines{"c:update", "c:late"})) << "first frame runs once only";
}

TEST(Lifecycle, EnabledFlagFollowsActiveStateAndFirstFrameWaitsForEnable) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* o = SceneObject::create("o");
    o->setActive(false);
    auto* r = o->addComponent<Recorder>(&j, "r");
    // On an inactive object these calls change only the stored flag. The last value, false, is the
    // one that counts on activation.
    r->setEnabled(false);
    r->setEnabled(true);
    r->setEnabled(false);
    EXPECT_TRUE(j.take().empty()) << "nothing happens on an inactive object";
    o->setActive(true);
    // Creation depends on the object being active alone, while enabling also needs the component's
    // own flag.
    EXPECT_EQ(j.take(), (Lines{"r:create"})) << "created, but not enabled";
    engine.tick(kFrame);
    engine.tick(kFrame);
    EXPECT_TRUE(j.take().empty()) << "first frame waits while disabled";
    r->setEnabled(true);
    EXPECT_EQ(j.take(), (Lines{"r:enable"}));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}), (Lines{"r:first", "r:update", "r:late"}));
    r->setEnabled(false);
    r->setEnabled(false);
    EXPECT_EQ(j.take(), (Lines{"r:disable"})) << "a repeated set changes nothing";
}

TEST(Lifecycle, DestroyAtEndOfFrameDisablesThenDestroysAndReferencesReadEmpty) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* o = SceneObject::create("o");
    auto* r = o->addComponent<Recorder>(&j, "r");
    Ref<Recorder> ref(r);
    Ref<SceneObject> objRef(o);
    engine.tick(kFrame);
    j.take();
    engine.destroy(o);
    EXPECT_TRUE(ref) << "deferred: still there until the end of the frame";
    engine.tick(kFrame);
    // The object still gets its update and late update in its last frame; disable and destroy
    // follow after them.
    EXPECT_EQ(without(j.take(), {"fixed"}), (Lines{"r:update", "r:late", "r:disable", "r:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(ref == nullptr) << "a destroyed object equals an absent reference";
    // Even reading a plain field through the reference is checked, so a stale access throws
    // instead of touching freed memory.
    EXPECT_THROW(ref->updates, DestroyedObjectError);
    try {
        (void)objRef->name();
        FAIL();
    } catch (const DestroyedObjectError& e) {
        // The message still gives the type and the name although the object itself is gone.
        EXPECT_STREQ(e.what(), "the SceneObject 'o' has been destroyed");
    }
}

// Create and destroy hooks come in pairs: a component whose object was never active has set
// nothing up, so its removal is silent.
TEST(Lifecycle, DestructionHookRunsOnlyIfCreationRan) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* o = SceneObject::create("o");
    o->setActive(false);
    o->addComponent<Recorder>(&j, "never-active");
    engine.destroyNow(o);
    EXPECT_TRUE(j.take().empty());
}

TEST(Lifecycle, DestroyInsideHookIsSafeAndOtherComponentsStillRun) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* a = SceneObject::create("a");
    SceneObject* b = SceneObject::create("b");
    // Updates run in the order of enabling: killer, victim, self. The killer therefore removes the
    // victim before its turn, and self, which comes after the removed entry, shows that the pass
    // goes on correctly.
    auto* killer = a->addComponent<Recorder>(&j, "killer");
    b->addComponent<Recorder>(&j, "victim");
    auto* self = a->addComponent<Recorder>(&j, "self");
    engine.tick(kFrame);
    j.take();
    bool once = false;
    killer->onHook = [&](Recorder&, const char* what) {
        // Teardown calls this hook again with other names, when `once` has already left scope. The
        // name is compared first so that `once` is not read then.
        if (std::string(what) == "update" && !once) {
            once = true;
            engine.destroyNow(b);  // another object, at once, mid-iteration
            SceneObject::create("spawned")->addComponent<Recorder>(&j, "spawned");
        }
    };
    self->onHook = [&](Recorder& me, const char* what) {
        if (std::string(what) == "update") engine.destroyNow(&me);  // itself, at once
    };
    // The victim goes straight to disable and destroy with no update. The spawned component is
    // created and enabled inside the killer's hook but gets neither update nor late update in this
    // tick, and self has no late update because it is gone by then.
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}),
              (Lines{"killer:update", "victim:disable", "victim:destroy", "spawned:create", "spawned:enable",
                     "self:update", "self:disable", "self:destroy", "killer:late"}))
        << "objects created during a phase get their update from the next frame on";
    // First-frame hooks run as a step of their own ahead of the updates, so spawned:first precedes
    // killer:update. In the updates spawned comes last, having been enabled last.
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed"}),
              (Lines{"spawned:first", "killer:update", "spawned:update", "killer:late", "spawned:late"}));
    EXPECT_EQ(a->componentCount(), 1);
}

TEST(Lifecycle, HookThatThrowsIsLoggedAndOtherHooksOfThePhaseRun) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    LogCapture log;
    SceneObject* o = SceneObject::create("o");
    auto* bad = o->addComponent<Recorder>(&j, "bad");
    o->addComponent<Recorder>(&j, "good");
    bad->onHook = [](Recorder&, const char* what) {
        if (std::string(what) == "update") throw std::runtime_error("boom");
    };
    engine.tick(kFrame);
    // The journal was not emptied before the tick, so the create and enable lines have to be
    // filtered out too.
    Lines got = without(j.take(), {"fixed", "late", "first", "create", "enable"});
    EXPECT_EQ(got, (Lines{"bad:update", "good:update"}));
    // The logged text joins the component's type name and the exception's message. A throw does
    // not disable the component: it is called again in the next frame.
    EXPECT_TRUE(log.contains("Recorder: boom"));
    engine.tick(kFrame);
    EXPECT_EQ(without(j.take(), {"fixed", "late"}), (Lines{"bad:update", "good:update"})) << "next frame runs";
}

TEST(Lifecycle, ApplicationQuitRunsQuitHookThenTeardown) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject::create("o")->addComponent<Recorder>(&j, "r");
    engine.tick(kFrame);
    j.take();
    engine.applicationQuit();
    // Teardown happens inside applicationQuit itself, not later in the engine's destructor, so the
    // lines are already there while the engine object still exists.
    EXPECT_EQ(j.take(), (Lines{"r:quit", "r:disable", "r:destroy"}));
    engine.applicationQuit();
    EXPECT_TRUE(j.take().empty()) << "quit runs once";
}

TEST(Lifecycle, TemplateCopyRunsHooksInsideCopyAndRemapsInnerReferences) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* tmpl = SceneObject::create("tmpl");
    SceneObject* inner = SceneObject::create("inner", tmpl);
    SceneObject* outside = SceneObject::create("outside");
    auto* rootRec = tmpl->addComponent<Recorder>(&j, "root");
    auto* innerRec = inner->addComponent<Recorder>(&j, "inner");
    rootRec->linkedObject = inner;             // inside the tree: must point at the copy's child
    rootRec->linkedComponent = innerRec;       // inside the tree: the copy's component
    innerRec->linkedObject = outside;          // outside the tree: stays
    innerRec->linkedComponent = rootRec;       // back up to the root: the copy's root component
    // Disabled before the copy is made, so that the copy's inner component should report create
    // without enable.
    innerRec->setEnabled(false);
    tmpl->setLocalPosition(Vector3(1, 2, 3));
    j.take();

    SceneObject* parent = SceneObject::create("parent");
    SceneObject* copy = SceneObject::copy(*tmpl, parent);
    // The copied recorders write to the same journal under the same tags. The lines must come from
    // the copy, because the template's own were taken just before.
    EXPECT_EQ(j.take(), (Lines{"root:create", "root:enable", "inner:create"})) << "disabled flag copied";

    ASSERT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->name(), "tmpl");
    EXPECT_EQ(copy->localPosition(), Vector3(1, 2, 3));
    SceneObject* copyInner = copy->find("inner");
    ASSERT_NE(copyInner, nullptr);
    EXPECT_NE(copyInner, inner);
    auto* copyRoot = copy->getComponent<Recorder>();
    auto* copyInnerRec = copyInner->getComponent<Recorder>();
    ASSERT_NE(copyRoot, rootRec);
    // References inside the tree are compared with the copy's own objects; the one leading outside
    // must still be the original pointer. A copy without remapping would keep driving the
    // template's child.
    EXPECT_EQ(copyRoot->linkedObject.get(), copyInner);
    EXPECT_EQ(copyRoot->linkedComponent.get(), copyInnerRec);
    EXPECT_EQ(copyInnerRec->linkedObject.get(), outside);
    EXPECT_EQ(copyInnerRec->linkedComponent.get(), copyRoot);
    EXPECT_FALSE(copyInnerRec->enabled());
    // The template is untouched.
    EXPECT_EQ(rootRec->linkedObject.get(), inner);
}

TEST(Lifecycle, CopyOfInactiveTemplateStaysQuietUntilActivated) {
    Journal j;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    SceneObject* tmpl = SceneObject::create("tmpl");
    tmpl->addComponent<Recorder>(&j, "r");
    tmpl->setActive(false);
    j.take();
    // The copy takes over the template's inactive state, so no hook runs yet.
    SceneObject* copy = SceneObject::copy(*tmpl);
    EXPECT_TRUE(j.take().empty());
    copy->setActive(true);
    // The create line belongs to the copy: the template's component was created earlier and its
    // object is still inactive.
    EXPECT_EQ(j.take(), (Lines{"r:create", "r:enable"}));
}

TEST(Lifecycle, CreatingObjectsDuringShutdownIsRefusedInsteadOfLoopingForever) {
    Journal j;
    LogCapture log;
    {
        // The inner scope makes the engine's destructor run before the log is checked. The journal
        // and the capture are declared outside it to outlive the teardown.
        Engine engine;
        auto* r = SceneObject::create("o")->addComponent<Recorder>(&j, "r");
        r->onHook = [](Recorder&, const char* what) {
            // Asks for a new object while the teardown is under way. If such requests were
            // granted, destroy hooks could keep giving the teardown more objects to remove.
            if (std::string(what) == "destroy") SceneObject::create("spawned-in-destroy");
        };
    }
    EXPECT_TRUE(log.contains("the engine is shutting down"));
}

namespace {
// Per-frame hook lists: classes that implement some of the three hooks, declared in the ways component classes
// are declared.
struct HookCounts {
    // Several components point to one instance, so the numbers are sums over all of them, and
    // `order` lists the tags in the order the updates ran.
    int fixed = 0, update = 0, late = 0;
    std::vector<std::string> order;
};

class UpdateOnly : public Component {
    QUARN_OBJECT(UpdateOnly, Component)
public:
    HookCounts* counts = nullptr;
    std::string tag;

protected:
    void onUpdate() override {
        // The pointer is set only after the component has been added, so until then an update has
        // nowhere to count.
        if (!counts) return;
        ++counts->update;
        counts->order.push_back(tag);
    }
};

// Adds a late update to a class that has an update; no hook of its own besides.
class UpdateAndLate : public UpdateOnly {
    QUARN_OBJECT(UpdateAndLate, UpdateOnly)

private:
    // Private here, protected in the base: a hook has to be found whatever its access level. The
    // update and the `counts` pointer are inherited.
    void onLateUpdate() override {
        if (counts) ++counts->late;
    }
};

// Without QUARN_OBJECT: its type() is its base's, yet its own hook must run.
class FixedWithoutDeclaration : public UpdateOnly {
    // The type it reports is that of UpdateOnly, whose hook mask lists the update alone. An engine
    // relying on that mask for this class would miss the fixed update.
    void onFixedUpdate() override {
        if (counts) ++counts->fixed;
    }
};

// The control case: it belongs to no per-frame list but is still enabled and counted as active.
class NoFrameHooks : public Component {
    QUARN_OBJECT(NoFrameHooks, Component)
public:
    void onEnable() override { ++enables; }
    int enables = 0;
};
}  // namespace

TEST(FrameHookLists, ATypeNamesExactlyThePerFrameHooksItsClassImplements) {
    EXPECT_EQ(UpdateOnly::staticType().frameHooks, unsigned(kUpdateHook));
    // The mask includes hooks inherited from a base class, not just those the class overrides
    // itself.
    EXPECT_EQ(UpdateAndLate::staticType().frameHooks, unsigned(kUpdateHook | kLateUpdateHook));
    EXPECT_EQ(NoFrameHooks::staticType().frameHooks, 0u);
    EXPECT_EQ(Recorder::staticType().frameHooks, unsigned(kAllFrameHooks));
}

TEST(FrameHookLists, EveryImplementedHookRunsWhicheverWayTheComponentWasMade) {
    Engine engine;
    // Makes the fixed step as long as the frame, so that each tick holds one step and the fixed
    // count can be compared exactly.
    engine.clocks().setFixedDeltaTime(kFrame);
    HookCounts counts;
    SceneObject* o = SceneObject::create("o");
    o->addComponent<UpdateOnly>()->counts = &counts;
    o->addComponent<UpdateAndLate>()->counts = &counts;
    auto* quiet = o->addComponent<NoFrameHooks>();
    // Made by its type's factory, as scene files and scripts make components.
    auto* made = static_cast<UpdateAndLate*>(o->addComponent(
        std::unique_ptr<Component>(static_cast<Component*>(UpdateAndLate::staticType().create()))));
    made->counts = &counts;
    SceneObject::create("undeclared")->addComponent<FixedWithoutDeclaration>()->counts = &counts;
    engine.tick(kFrame);  // first frames: the fixed step of this frame ran before them
    // Clears the struct in place; the components keep their pointers to it.
    counts = {};
    engine.tick(kFrame);
    // Updates come from UpdateOnly, the two UpdateAndLate and FixedWithoutDeclaration, which makes
    // 4. Late updates come from the two UpdateAndLate, and the fixed one from the undeclared
    // class.
    EXPECT_EQ(counts.update, 4);
    EXPECT_EQ(counts.late, 2);
    EXPECT_EQ(counts.fixed, 1);
    EXPECT_EQ(quiet->enables, 1);
    // The four counting components plus the quiet one.
    EXPECT_EQ(engine.activeComponentCount(), 5u) << "a component without per-frame hooks still counts as running";

    // A copy runs the same hooks as the original.
    SceneObject* copy = SceneObject::copy(*o);
    for (int i = 0; i < copy->componentCount(); ++i) {
        // The cast also accepts classes derived from UpdateOnly and gives null for the
        // NoFrameHooks component, which is skipped.
        if (auto* u = objectCast<UpdateOnly>(copy->componentAt(i))) u->counts = &counts;
    }
    engine.tick(kFrame);  // the copy's first frame
    counts = {};
    engine.tick(kFrame);
    // The copy of `o` adds three updates and two late updates. The undeclared component sits on
    // another object that was not copied, so the fixed count stays at 1.
    EXPECT_EQ(counts.update, 4 + 3);
    EXPECT_EQ(counts.late, 2 + 2);
    EXPECT_EQ(counts.fixed, 1);
}

TEST(FrameHookLists, DisablingAndEnablingDuringAPassKeepsTheOrderOfEnabling) {
    Engine engine;
    HookCounts counts;
    SceneObject* o = SceneObject::create("o");
    std::vector<UpdateOnly*> parts;
    for (const char* tag : {"a", "b", "c"}) {
        auto* u = o->addComponent<UpdateOnly>();
        u->counts = &counts;
        u->tag = tag;
        parts.push_back(u);
        o->addComponent<NoFrameHooks>();  // interleaved with components of no list
    }
    engine.tick(kFrame);
    counts.order.clear();
    parts[1]->setEnabled(false);
    engine.tick(kFrame);
    EXPECT_EQ(counts.order, (Lines{"a", "c"}));
    // Enabling appends to the end of the list. After b was disabled it held a, c; enabling b gives
    // a, c, b, disabling a leaves c, b, and enabling a again gives c, b, a. Being first among the
    // object's components does not bring a back to the front.
    parts[1]->setEnabled(true);
    parts[0]->setEnabled(false);
    parts[0]->setEnabled(true);
    counts.order.clear();
    engine.tick(kFrame);
    EXPECT_EQ(counts.order, (Lines{"c", "b", "a"})) << "the lists run in the order components were enabled";
    o->setActive(false);
    counts.order.clear();
    engine.tick(kFrame);
    EXPECT_TRUE(counts.order.empty());
    // The three NoFrameHooks components drop out of the count along with the three that update.
    EXPECT_EQ(engine.activeComponentCount(), 0u);
}
