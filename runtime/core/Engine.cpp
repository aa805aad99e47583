/*
 * Runs a scene-based program frame by frame: tick advances the clocks, takes component hooks,
 * services and routines through a fixed series of phases, and ends by destroying what was queued.
 * Components pass from a start queue into three per-frame hook lists and leave them as null slots,
 * so a running pass keeps its indices. Destroyed objects, components and scenes go to retired
 * lists first, which lets code still on the call stack finish with them before
 * runDeferredDestruction frees them. Services come from module declarations or are added singly,
 * and run by phase and order. Engines nest through a current pointer, so they must be destroyed in
 * reverse order of construction.
 */
#include "runtime/core/Engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>

#include "runtime/core/Component.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/Module.h"
#include "runtime/core/Resources.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

namespace {
// The engine made last and not yet destroyed. The constructor saves the old value in
// Impl::previous and the destructor puts it back.
Engine* g_current = nullptr;
// Bounds the catch-up work of one frame; without a bound, slow fixed steps would lengthen the
// frame and so ask for still more steps in the next one.
constexpr int kMaxFixedStepsPerFrame = 50;
// Component::frameSlot_[k]: >= 0 a slot of hook list k, kNotListed none, <= kPendingBase a pending slot.
constexpr int kNotListed = -1;
// Pending slots count downwards from here: index 0 is stored as -2, index 3 as -5, and
// kPendingBase - slot gives the index back. That leaves -1 free for kNotListed.
constexpr int kPendingBase = -2;
// The per-frame hook lists, in the order of Component::frameSlot_.
constexpr std::size_t kFixedList = 0, kUpdateList = 1, kLateList = 2;
// Indexed by the same k as hookLists and frameSlot_, so the three orders must change together.
constexpr unsigned kListHook[3] = {kFixedUpdateHook, kUpdateHook, kLateUpdateHook};

// Turns a wait kind into one bit, so that resumeRoutines can serve several kinds in a single pass
// over the routines.
int kindBit(RoutineWait::Kind k) { return 1 << static_cast<int>(k); }

// Must cover the highest FramePhase bit, since phaseIndex of a phase is used unchecked as an index
// into the schedule array.
constexpr std::size_t kPhaseCount = 6;
// Expects exactly one bit to be set: the value 8 has three trailing zeros and gives index 3. A
// zero value would give 32, far outside the schedule.
std::size_t phaseIndex(FramePhase phase) { return static_cast<std::size_t>(std::countr_zero(std::uint32_t(phase))); }
// Services that no module places run after the placed ones of their phases, in the order they were made.
constexpr int kUnplacedOrder = INT_MAX;
}  // namespace

// One started routine. An entry is stopped by marking it dead, and it stays in the vector until
// resumeRoutines can erase it with no body on the call stack, so a routine may stop itself while
// it runs.
struct Engine::RoutineEntry {
    // Held as an id and resolved before each later resume, so a routine whose component has gone
    // is dropped instead of following a stale pointer.
    ObjectId owner;
    unsigned id = 0;
    std::unique_ptr<RoutineBody> body;
    RoutineWait::Kind kind = RoutineWait::Kind::NextFrame;
    // Measured on the game clock for GameSeconds and on the real clock for RealSeconds; the other
    // kinds don't read it.
    double wakeAt = 0;
    // The earliest frame number in which the entry may resume; 0 puts no limit on it.
    std::uint64_t readyFrame = 0;
    bool dead = false;
};

// State that the header keeps out of sight. The vectors here may grow while hooks, services or
// routines run, so code that calls out holds indices, ids or heap pointers across the call instead
// of references to elements.
struct Engine::Impl {
    // Construction order matters: lookups scan it, onShutdown follows it, and destruction goes
    // through it backwards.
    std::vector<std::pair<const std::type_info*, std::unique_ptr<EngineService>>> services;  // in the order made
    struct Placement {
        FramePhase phase;
        int order;
        std::size_t made;  // position in `services`, which breaks ties between unplaced services
        EngineService* service;
    };
    // The unsorted source of the schedule. A service that runs in three phases has three entries
    // here.
    std::vector<Placement> placements;
    std::array<std::vector<EngineService*>, kPhaseCount> schedule;  // per phase, in running order
    // Set by addService and cleared by rebuildServiceSchedule, so that several services added in a
    // row cost one sort.
    bool scheduleDirty = false;
    struct Declared {
        const ServiceDeclaration* declaration;
        const ModuleDescriptor* module;
    };
    // Points into the module descriptors, and addService and declaredService read it after
    // construction too, so the descriptors must outlive the engine.
    std::vector<Declared> declared;  // empty for a bare engine
    // Tells an engine built from modules, where asking for an undeclared service is an error, from
    // a bare one, where declaredService just returns null.
    bool fromModules = false;
    std::string moduleNames;
    // One per per-frame hook: the started, enabled components on active objects whose class implements the hook.
    struct HookList {
        std::vector<Component*> list;     // null slots await compaction
        std::vector<Component*> pending;  // enabled while a pass ran; merged into the list after it
        bool dirty = false;
    };
    std::array<HookList, 3> hookLists;
    // Depth of the passes now running over the hook lists. While it is above zero the lists may
    // neither grow nor be compacted.
    int iterating = 0;
    // Counts a component once, whether it sits in none, one or three of the hook lists.
    std::size_t activeCount = 0;

    // Enabled components whose first frame hook has yet to run. Ids are used because a component
    // may be destroyed before its turn comes.
    std::vector<ObjectId> startQueue;
    std::vector<RoutineEntry> routines;
    unsigned nextRoutineId = 1;
    // Depth of routine bodies on the call stack. While it is above zero, dead entries are not
    // erased and retired objects are not freed.
    int routinesRunning = 0;
    bool routinesDirty = false;

    std::vector<ObjectId> pendingDestroy;
    // The three retired lists own what has already been torn down and detached, until the end of a
    // frame or of the engine.
    std::vector<std::unique_ptr<SceneObject>> retiredObjects;
    std::vector<std::unique_ptr<Component>> retiredComponents;
    std::vector<std::unique_ptr<Scene>> retiredScenes;
    Engine* previous = nullptr;

    // Buffers of the tree walks, one pair per nesting level (a hook may switch another tree on or off), kept so
    // that switching objects on and off allocates nothing once they have grown.
    struct TreeWalk {
        std::vector<Ref<SceneObject>> objects;
        std::vector<Ref<Component>> comps;
        std::vector<SceneObject*> stack;  // collectPreorder's scratch
    };
    // Held by pointer so that a nested walk which grows this vector doesn't move the buffers an
    // outer walk is still using.
    std::vector<std::unique_ptr<TreeWalk>> treeWalks;
    std::size_t treeDepth = 0;

    // The walk buffers of one nesting level, emptied and handed back when the walk ends.
    class TreeWalkLease {
    public:
        explicit TreeWalkLease(Impl& impl) : impl_(impl) {
            // Depth 0 uses the first pair, a walk started from one of its hooks the second, and so
            // on. A pair is allocated just the first time its depth is reached.
            if (impl_.treeWalks.size() <= impl_.treeDepth) impl_.treeWalks.push_back(std::make_unique<TreeWalk>());
            walk_ = impl_.treeWalks[impl_.treeDepth++].get();
        }
        ~TreeWalkLease() {
            // Clearing drops the handles but keeps the capacity for the next walk at this depth.
            walk_->objects.clear();
            walk_->comps.clear();
            walk_->stack.clear();
            --impl_.treeDepth;
        }
        TreeWalkLease(const TreeWalkLease&) = delete;
        TreeWalkLease& operator=(const TreeWalkLease&) = delete;
        TreeWalk& operator*() const noexcept { return *walk_; }

    private:
        Impl& impl_;
        TreeWalk* walk_;
    };
};

Engine::Engine() : Engine(RuntimeSettings{}) {}

Engine::Engine(const ModuleSet& modules) : Engine(RuntimeSettings{}, modules) {}

// The delegated constructor has finished, so a throw from here runs the destructor, which undoes everything.
Engine::Engine(const RuntimeSettings& settings, const ModuleSet& modules) : Engine(settings) {
    // The services are created after the base constructor has set g_current and made both scenes,
    // so their constructors can already use the engine.
    makeDeclaredServices(modules);
}

Engine::Engine(const RuntimeSettings& settings)
    : settings_(std::make_unique<RuntimeSettings>(settings)),
      resources_(std::make_unique<Resources>(settings.resourceRoot)),
      impl_(std::make_unique<Impl>()) {
    impl_->previous = g_current;
    g_current = this;
    // The persistent scene goes in first and unloadScene refuses it, so it stays at index 0, where
    // persistentScene looks for it.
    scenes_.push_back(std::make_unique<Scene>("Persistent", true));
    scenes_.push_back(std::make_unique<Scene>("Untitled"));
    activeScene_ = scenes_.back().get();
    // Room for 1024 components per list up front, which spares the early frames repeated
    // reallocation.
    for (Impl::HookList& h : impl_->hookLists) h.list.reserve(1024);
}

// Takes things down in order of dependence: scene contents, service shutdown calls, retired memory
// and routine bodies, scenes, and finally the services. Hooks and destructors run on the way may
// still reach services, so moving the services earlier would break them.
Engine::~Engine() {
    shuttingDown_ = true;
    // Tear scenes down while services still exist: components reach them from their destruction hooks.
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        Scene& s = **it;
        while (!s.roots_.empty()) destroyNow(s.roots_.back().get());
    }
    for (auto& [type, service] : impl_->services) {
        // Caught one by one, so that a service failing in its shutdown doesn't keep the later ones
        // from getting their call, nor let an exception leave the destructor.
        try {
            service->onShutdown();
        } catch (const std::exception& e) {
            Log::exception(std::string("service shutdown: ") + e.what(), traceOf(e));
        }
    }
    // Holds everything the scene teardown above has just retired; it is released while the
    // services still exist.
    impl_->retiredComponents.clear();
    impl_->retiredObjects.clear();
    impl_->routines.clear();
    scenes_.clear();
    impl_->retiredScenes.clear();
    // Services go last, newest first: later services may depend on earlier ones.
    for (auto& list : impl_->schedule) list.clear();
    while (!impl_->services.empty()) impl_->services.pop_back();
    g_current = impl_->previous;
}

Engine& Engine::current() {
    if (!g_current) throw EngineError("no engine is running");
    return *g_current;
}

Engine* Engine::tryCurrent() noexcept { return g_current; }

// --- services --------------------------------------------------------------------------------------------------

EngineService* Engine::findService(const std::type_info& type) const {
    // A linear search for the exact type: a service stored under a derived type isn't found by its
    // base.
    for (const auto& [t, s] : impl_->services) {
        if (*t == type) return s.get();
    }
    return nullptr;
}

// Takes ownership and works out where the service runs. A declared service gets the places of its
// declaration; another gets one place at the end of each phase its phases() mask names. The
// service joins the schedule at the next runServices call.
void Engine::addService(const std::type_info& type, std::unique_ptr<EngineService> service) {
    const ServiceDeclaration* declaration = nullptr;
    for (const Impl::Declared& d : impl_->declared) {
        if (*d.declaration->type == type) declaration = d.declaration;
    }
    EngineService* s = service.get();
    std::size_t made = impl_->services.size();
    if (declaration) {
        // Checked before anything is stored, so a mismatch throws with the lists unchanged and the
        // service is destroyed with its unique_ptr.
        if (declaration->phaseMask() != s->phases())
            throw EngineError(declaration->typeName() + " is declared for other frame phases than the ones it runs in");
        for (const ServicePlace& p : declaration->places)
            impl_->placements.push_back({p.phase, p.order, made, s});
    } else {
        for (std::size_t i = 0; i < kPhaseCount; ++i) {
            auto phase = static_cast<FramePhase>(1u << i);
            if (s->phases() & std::uint32_t(phase)) impl_->placements.push_back({phase, kUnplacedOrder, made, s});
        }
    }
    impl_->services.emplace_back(&type, std::move(service));
    impl_->scheduleDirty = true;
}

// Creates a service on demand. If A's constructor asks for B, B is created and added before A's
// constructor returns, so B stands ahead of A in the list and is destroyed after it.
// makeDeclaredServices later finds B present and skips it.
EngineService* Engine::declaredService(const std::type_info& type) {
    if (!impl_->fromModules) return nullptr;
    for (const Impl::Declared& d : impl_->declared) {
        if (*d.declaration->type != type) continue;
        // Made ahead of its turn because another service's constructor asked for it.
        std::unique_ptr<EngineService> made = d.declaration->create(*this);
        EngineService* s = made.get();
        addService(type, std::move(made));
        return s;
    }
    // A throwaway declaration, built just to get the readable type name for the message.
    ServiceDeclaration unknown{&type, nullptr, {}};
    throw EngineError("no module of this engine (" + impl_->moduleNames + ") declares the service " +
                      unknown.typeName() + ": declare it in the descriptor of the module that runs it");
}

// Works in two passes. The first checks and records every declaration, the second creates the
// services; a constructor can therefore ask for a service that a later module declares. Any
// conflict throws before the first service exists.
void Engine::makeDeclaredServices(const ModuleSet& modules) {
    impl_->fromModules = true;
    impl_->moduleNames = modules.names();
    for (const ModuleDescriptor* module : modules.modules()) {
        for (const ServiceDeclaration& declaration : module->services) {
            if (!declaration.type || !declaration.create)
                throw EngineError("module " + module->name + " declares a service without a type");
            // Compares with all declarations recorded so far, which covers each pair once. Two
            // services that both claim order 10 of one phase are refused, since their running
            // order would otherwise hang on construction order.
            for (const Impl::Declared& d : impl_->declared) {
                if (*d.declaration->type == *declaration.type)
                    throw EngineError(declaration.typeName() + " is declared by both " + d.module->name + " and " +
                                      module->name + "; one module runs each service");
                for (const ServicePlace& mine : declaration.places) {
                    for (const ServicePlace& theirs : d.declaration->places) {
                        if (mine.phase == theirs.phase && mine.order == theirs.order)
                            throw EngineError(declaration.typeName() + " (" + module->name + ") and " +
                                              d.declaration->typeName() + " (" + d.module->name +
                                              ") both claim place " + std::to_string(mine.order) + " of the " +
                                              framePhaseName(mine.phase) + " phase");
                    }
                }
            }
            // A single service may run in several phases but once in each, so two of its own
            // places in one phase are an error even when their orders differ.
            for (std::size_t i = 0; i < declaration.places.size(); ++i) {
                for (std::size_t j = 0; j < i; ++j) {
                    if (declaration.places[i].phase == declaration.places[j].phase)
                        throw EngineError(declaration.typeName() + " (" + module->name + ") has two places in the " +
                                          framePhaseName(declaration.places[i].phase) + " phase");
                }
            }
            impl_->declared.push_back({&declaration, module});
        }
    }
    for (const Impl::Declared& d : impl_->declared) {
        if (!findService(*d.declaration->type)) addService(*d.declaration->type, d.declaration->create(*this));
    }
}

// Sorts by order and then by construction position. Orders 20, 5 and two unplaced services come
// out as 5, 20, then the unplaced ones as they were made, because those carry INT_MAX. One sorted
// run over all phases is enough: splitting it by phase keeps the order.
void Engine::rebuildServiceSchedule() {
    std::vector<Impl::Placement> sorted = impl_->placements;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Impl::Placement& a, const Impl::Placement& b) {
        return a.order != b.order ? a.order < b.order : a.made < b.made;
    });
    for (auto& list : impl_->schedule) list.clear();
    for (const Impl::Placement& p : sorted) impl_->schedule[phaseIndex(p.phase)].push_back(p.service);
    impl_->scheduleDirty = false;
}

void Engine::runServices(FramePhase phase) {
    // Rebuilt only here, between phases: a service made while a phase runs joins from the next phase on.
    if (impl_->scheduleDirty) rebuildServiceSchedule();
    const std::vector<EngineService*>& services = impl_->schedule[phaseIndex(phase)];
    for (std::size_t i = 0, n = services.size(); i < n; ++i) {
        EngineService* s = services[i];
        // A failing service is logged and the remaining services of the phase still run.
        // ErrorWithTrace is caught first because the general handler has no trace to pass on.
        try {
            s->runPhase(phase);
        } catch (const ErrorWithTrace& e) {
            Log::exception(e.what(), e.trace());
        } catch (const std::exception& e) {
            Log::exception(e.what());
        }
    }
}

// --- frame -----------------------------------------------------------------------------------------------------

namespace {
// Kept out of line so that the string building of the rare error path doesn't swell the loop in
// runActiveList.
[[gnu::noinline]] void logHookError(Component& c, const std::exception& e) {
    if (auto* traced = dynamic_cast<const ErrorWithTrace*>(&e)) {
        Log::exception(std::string(c.type().name) + ": " + e.what(), traced->trace());
    } else {
        Log::exception(std::string(c.type().name) + ": " + e.what());
    }
}
}  // namespace

// The per-frame hot loop: the hook is a template argument so each call is one plain virtual call.
template <void (Component::*Hook)(), std::size_t k>
void Engine::runActiveList() {
    // Components enabled during the pass wait in the pending list, so the list cannot reallocate under us and
    // the data pointer can stay in a register.
    Component* const* list = impl_->hookLists[k].list.data();
    const std::size_t n = impl_->hookLists[k].list.size();
    // From here addToActiveList sends newcomers to the pending list, and compactActiveList returns
    // at once even if a hook leads to a nested pass.
    ++impl_->iterating;
    for (std::size_t i = 0; i < n; ++i) {
        // Only started components are in the list, so the loop reads nothing of a component but its vtable.
        Component* c = list[i];
        if (c) {
            try {
                (c->*Hook)();
            } catch (const std::exception& e) {
                logHookError(*c, e);
            }
        }
    }
    --impl_->iterating;
    // Merges the pending components and closes the gaps, unless an outer pass is still running.
    compactActiveList();
}

// Runs one frame. Fixed steps come before input and updates, and destruction comes last, so
// objects queued with destroy at any point of the frame stay usable through its later phases.
void Engine::tick(double realDeltaSeconds) {
    Log::deliverPosted();  // messages other threads posted since the last frame
    // The negated comparison is true for negative values and for NaN. Such a frame still runs,
    // with no time passing, and the clocks stay finite.
    if (!(realDeltaSeconds >= 0) || !std::isfinite(realDeltaSeconds)) realDeltaSeconds = 0;  // NaN and inf too
    Clocks& c = clocks_;
    ++c.frameCount_;
    c.unscaledDeltaTime_ = realDeltaSeconds;
    c.unscaledTime_ += realDeltaSeconds;
    c.realtime_ += realDeltaSeconds;
    // The cap applies before scaling and to game time alone. With a maximum of 0.1 and a scale of
    // 0.5, a real delta of 0.5 gives 0.05 game seconds, while the unscaled and real clocks advance
    // by the full 0.5.
    double gameDelta = std::min(realDeltaSeconds, c.maximumDeltaTime_) * c.timeScale_;
    c.deltaTime_ = gameDelta;
    // Moves a fifth of the way to the new delta: from 0.010 with a new delta of 0.020 it becomes
    // 0.012. The first frame sets it directly, as there is no earlier value to blend with.
    c.smoothDeltaTime_ = c.frameCount_ == 1 ? gameDelta : c.smoothDeltaTime_ + (gameDelta - c.smoothDeltaTime_) * 0.2;
    c.time_ += gameDelta;

    phase_ = Phase::FixedUpdate;
    c.fixedAccumulator_ += gameDelta;
    int steps = 0;
    // Spends game time in whole fixed steps. With a step of 0.02, an accumulator of 0.05 runs two
    // steps and carries 0.01 to the next frame. The small tolerance keeps rounding from delaying a
    // step that is due.
    while (c.fixedAccumulator_ + 1e-9 >= c.fixedDeltaTime_) {
        c.fixedAccumulator_ -= c.fixedDeltaTime_;
        // Fifty steps run; on the fifty-first round the rest of the backlog is thrown away, so
        // game objects fall behind the clock instead of the frame growing without end.
        if (++steps > kMaxFixedStepsPerFrame) {
            c.fixedAccumulator_ = 0;  // too far behind: drop the backlog rather than stall
            break;
        }
        c.inFixedStep_ = true;
        c.fixedTime_ += c.fixedDeltaTime_;
        runActiveList<&Component::onFixedUpdate, kFixedList>();
        runServices(FramePhase::PhysicsStep);
        resumeRoutines(kindBit(RoutineWait::Kind::FixedStep));
        c.inFixedStep_ = false;
    }

    phase_ = Phase::Input;
    runServices(FramePhase::Input);
    phase_ = Phase::FirstFrame;
    // Comes before the update pass, so a component started here gets its first onUpdate in the
    // same frame; its fixed updates begin with the next frame's steps.
    runFirstFrameHooks();
    phase_ = Phase::Update;
    runActiveList<&Component::onUpdate, kUpdateList>();
    phase_ = Phase::Routines;
    // These three kinds share one pass, so their routines resume in the order they were started,
    // whatever they wait for.
    resumeRoutines(kindBit(RoutineWait::Kind::NextFrame) | kindBit(RoutineWait::Kind::GameSeconds) |
                   kindBit(RoutineWait::Kind::RealSeconds));
    phase_ = Phase::Tween;
    runServices(FramePhase::Tween);
    phase_ = Phase::LateUpdate;
    runActiveList<&Component::onLateUpdate, kLateList>();
    phase_ = Phase::Layout;
    runServices(FramePhase::Layout);
    phase_ = Phase::Render;
    runServices(FramePhase::Render);
    phase_ = Phase::EndOfFrame;
    resumeRoutines(kindBit(RoutineWait::Kind::EndOfFrame));
    runServices(FramePhase::EndOfFrame);
    phase_ = Phase::Destruction;
    runDeferredDestruction();
    phase_ = Phase::Idle;
}

// The wrapper for lifecycle hooks. A standard exception is logged and swallowed, so the caller
// goes on as if the hook had returned; callers set their state flags before the call for that
// reason.
void Engine::callHook(Component& c, void (Component::*hook)()) {
    try {
        (c.*hook)();
    } catch (const ErrorWithTrace& e) {
        Log::exception(std::string(c.type().name) + ": " + e.what(), e.trace());
    } catch (const std::exception& e) {
        Log::exception(std::string(c.type().name) + ": " + e.what());
    }
}

// Brings all three lists back to dense form. Pending components are appended first, so the gap
// closing below renumbers them along with the rest, and every frameSlot_ matches its position
// afterwards.
void Engine::compactActiveList() {
    if (impl_->iterating > 0) return;
    for (std::size_t k = 0; k < impl_->hookLists.size(); ++k) {
        Impl::HookList& h = impl_->hookLists[k];
        if (!h.pending.empty()) {
            for (Component* c : h.pending) {
                // A component disabled again during the pass has had its pending entry nulled, and
                // drops out here.
                if (c) {
                    c->frameSlot_[k] = static_cast<int>(h.list.size());
                    h.list.push_back(c);
                }
            }
            h.pending.clear();
        }
        if (!h.dirty) continue;
        // Shifts entries down in place and keeps their order: A, null, B becomes A, B, and B's
        // slot changes from 2 to 1.
        std::size_t out = 0;
        for (std::size_t i = 0; i < h.list.size(); ++i) {
            if (Component* c = h.list[i]) {
                c->frameSlot_[k] = static_cast<int>(out);
                h.list[out++] = c;
            }
        }
        h.list.resize(out);
        h.dirty = false;
    }
}

void Engine::runFirstFrameHooks() {
    auto& queue = impl_->startQueue;
    // The count is fixed before any hook runs, so components enabled by these hooks wait for the
    // next frame. They land behind the first n entries and survive the erase below.
    const std::size_t n = queue.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = objectCast<Component>(ObjectTable::resolve(queue[i]));
        if (!c) continue;
        // Cleared even if the component is disabled by now; enabling it later can then queue it
        // again.
        c->startQueued_ = false;
        if (c->enabledState_ && !c->started_) {
            // Marked and listed before the hook runs. If onFirstFrame disables the component,
            // disableComponent finds its slots and takes it out again.
            c->started_ = true;
            addToActiveList(*c);
            callHook(*c, &Component::onFirstFrame);
        }
    }
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
}

std::size_t Engine::activeComponentCount() const noexcept { return impl_->activeCount; }

// --- lifecycle -------------------------------------------------------------------------------------------------

namespace {
// Without recursion: a hierarchy may be far deeper than the native stack allows frames. `stack` is scratch
// space, passed in so that a caller which keeps it allocates nothing once it has grown.
void collectPreorder(SceneObject& root, std::vector<Ref<SceneObject>>& out, std::vector<SceneObject*>& stack) {
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        out.emplace_back(o);
        // Pushed last to first, so the first child is popped next and its whole subtree is listed
        // before its siblings, which puts parents before children.
        for (int i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
}
void collectComponents(SceneObject& o, std::vector<Ref<Component>>& out) {
    out.clear();
    for (int i = 0; i < o.componentCount(); ++i) out.emplace_back(o.componentAt(i));
}
}  // namespace

// Expects the activeInHierarchy_ flags to be up to date already. Each component gets its creation
// and enable hooks before the next one is looked at, parents before children.
void Engine::activateTree(SceneObject& root) {
    // Snapshots of handles: hooks may add, move or destroy objects while we walk.
    Impl::TreeWalkLease walk(*impl_);
    std::vector<Ref<SceneObject>>& objects = (*walk).objects;
    std::vector<Ref<Component>>& comps = (*walk).comps;
    collectPreorder(root, objects, (*walk).stack);
    for (auto& ref : objects) {
        SceneObject* o = ref.get();
        // Checked again for every object and, below, for every component, because an earlier hook
        // may have destroyed it or switched the object off.
        if (!o || !o->activeInHierarchy_) continue;
        collectComponents(*o, comps);
        for (auto& cref : comps) {
            Component* c = cref.get();
            if (c && c->owner_ == o && o->activeInHierarchy_) activateComponent(*c);
        }
    }
}

void Engine::deactivateTree(SceneObject& root) {
    Impl::TreeWalkLease walk(*impl_);
    std::vector<Ref<SceneObject>>& objects = (*walk).objects;
    std::vector<Ref<Component>>& comps = (*walk).comps;
    collectPreorder(root, objects, (*walk).stack);
    for (auto& ref : objects) {
        SceneObject* o = ref.get();
        // Skips an object that a disable hook has switched back on since the walk began.
        if (!o || o->activeInHierarchy_) continue;
        collectComponents(*o, comps);
        for (auto& cref : comps) {
            if (Component* c = cref.get()) disableComponent(*c);
        }
    }
}

void Engine::activateComponent(Component& c) {
    if (c.destroying_) return;
    // The flag is set before the call, so onCreate runs once even if the hook leads back here.
    if (!c.created_) {
        c.created_ = true;
        callHook(c, &Component::onCreate);
    }
    // Every condition is tested after onCreate, since that hook may have destroyed, detached or
    // disabled the component, or enabled it by another route.
    if (c.alive() && !c.destroying_ && c.owner_ && c.owner_->activeInHierarchy_ && c.enabled_ && !c.enabledState_) {
        enableComponent(c);
    }
}

// Puts a started component into the list of each hook it implements. One that implements none is
// still marked listed and counted.
void Engine::addToActiveList(Component& c) {
    if (c.listed_) return;
    c.listed_ = true;
    ++impl_->activeCount;
    for (std::size_t k = 0; k < impl_->hookLists.size(); ++k) {
        if (!(c.frameHooks_ & kListHook[k])) continue;
        Impl::HookList& h = impl_->hookLists[k];
        // During a pass the list must not reallocate, so the component waits in pending under a
        // negative slot: with two already waiting it gets -4.
        if (impl_->iterating > 0) {
            c.frameSlot_[k] = kPendingBase - static_cast<int>(h.pending.size());
            h.pending.push_back(&c);
        } else {
            c.frameSlot_[k] = static_cast<int>(h.list.size());
            h.list.push_back(&c);
        }
    }
}

void Engine::enableComponent(Component& c) {
    c.enabledState_ = true;
    if (c.started_) {
        // Re-enabling before the first frame has run doesn't queue it twice, as startQueued_ stays
        // set until the queue reaches it.
        addToActiveList(c);
    } else if (!c.startQueued_) {
        // The per-frame lists take it once its first frame has run.
        c.startQueued_ = true;
        impl_->startQueue.push_back(c.id());
    }
    callHook(c, &Component::onEnable);
}

// Undoes enableComponent. The state flag falls first, so a nested call returns at once and
// onDisable can't start new routines on the component.
void Engine::disableComponent(Component& c) {
    if (!c.enabledState_) return;
    c.enabledState_ = false;
    if (c.listed_) {
        c.listed_ = false;
        --impl_->activeCount;
        for (std::size_t k = 0; k < impl_->hookLists.size(); ++k) {
            Impl::HookList& h = impl_->hookLists[k];
            const int slot = c.frameSlot_[k];
            if (slot >= 0) {
                // Nulled instead of erased: other components' slots remain right, and a pass in
                // progress just steps over the gap.
                h.list[static_cast<std::size_t>(slot)] = nullptr;
                h.dirty = true;
            } else if (slot <= kPendingBase) {
                h.pending[static_cast<std::size_t>(kPendingBase - slot)] = nullptr;
            }
            c.frameSlot_[k] = kNotListed;
        }
    }
    // Routines are stopped for good here; enabling the component again doesn't bring them back.
    stopAllRoutines(c);
    callHook(c, &Component::onDisable);
    // The null slot is compacted after the next pass over the list; compacting here would make tearing down
    // n components cost n².
}

// Final shutdown of one component; its memory stays until its owner or the retired list lets go.
// The destroying_ flag comes first, so hooks can neither re-enter this nor activate the component
// again.
void Engine::teardownComponent(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    disableComponent(c);
    stopAllRoutines(c);
    // A component that was never activated has had no onCreate, so it gets no onDestroy either.
    if (c.created_) callHook(c, &Component::onDestroy);
    // Comes last because the stop calls above match routines by the component's id.
    c.releaseId();
}

// Shuts down a whole subtree without freeing or detaching it; destroyNow does that afterwards. Ids
// are released in a last pass, after the destruction hooks have run.
void Engine::teardown(SceneObject& object) {
    std::vector<Ref<SceneObject>> objects;
    std::vector<SceneObject*> stack;
    collectPreorder(object, objects, stack);
    // The whole tree is marked before any hook runs, so a hook that destroys another object of the
    // tree returns early instead of tearing it down twice.
    for (auto& ref : objects) ref->destroying_ = true;
    std::vector<Ref<Component>> comps;
    // Disable everything first, then the destruction hooks, so no destruction hook sees a half-enabled tree.
    for (auto& ref : objects) {
        if (SceneObject* o = ref.get()) {
            collectComponents(*o, comps);
            for (auto& cref : comps) {
                if (Component* c = cref.get()) disableComponent(*c);
            }
        }
    }
    for (auto& ref : objects) {
        if (SceneObject* o = ref.get()) {
            collectComponents(*o, comps);
            for (auto& cref : comps) {
                if (Component* c = cref.get()) teardownComponent(*c);
            }
        }
    }
    for (auto& ref : objects) {
        if (SceneObject* o = ref.get()) o->releaseId();
    }
}

void Engine::retire(std::unique_ptr<SceneObject> object) { impl_->retiredObjects.push_back(std::move(object)); }
void Engine::retire(std::unique_ptr<Component> component) {
    impl_->retiredComponents.push_back(std::move(component));
}

// Queues the object for the end of the frame. The flags keep it from being queued twice, and the
// id lets a destroyNow in between make the queued entry resolve to nothing.
void Engine::destroy(Object* object) {
    if (!object || !object->alive()) return;
    if (auto* o = objectCast<SceneObject>(object)) {
        if (o->destroyQueued_ || o->destroying_) return;
        o->destroyQueued_ = true;
    } else if (auto* c = objectCast<Component>(object)) {
        if (c->destroyQueued_ || c->destroying_) return;
        c->destroyQueued_ = true;
    }
    impl_->pendingDestroy.push_back(object->id());
}

// Tears the object down at once, hooks included, but puts its memory on a retired list, because
// the caller may be one of its own methods. Objects that are neither scene objects nor components
// are left alone with a warning.
void Engine::destroyNow(Object* object) {
    if (!object || !object->alive()) return;
    if (auto* o = objectCast<SceneObject>(object)) {
        if (o->destroying_) return;
        teardown(*o);
        if (o->parent_ || o->scene_) {
            // Ownership leaves the parent or scene here and moves to the retired list. Until then
            // the hooks saw the object in its place in the hierarchy.
            std::unique_ptr<SceneObject> self = o->detach();
            self->scene_ = nullptr;
            retire(std::move(self));
        }
        return;
    }
    if (auto* c = objectCast<Component>(object)) {
        if (c->destroying_) return;
        teardownComponent(*c);
        if (SceneObject* owner = c->owner_) {
            // The component is moved out of its list before the erase, so erasing doesn't free it.
            auto& list = owner->components_;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (it->get() == c) {
                    std::unique_ptr<Component> self = std::move(*it);
                    list.erase(it);
                    ++owner->componentsVersion_;
                    ++SceneObject::componentsEpoch_;
                    retire(std::move(self));
                    break;
                }
            }
        }
        return;
    }
    Log::warning(std::string("a ") + object->type().name +
                 " is an asset; it stays loaded until its resources are unloaded");
}

void Engine::runDeferredDestruction() {
    auto& pending = impl_->pendingDestroy;
    // Destruction hooks may destroy more: keep going until nothing is pending.
    for (std::size_t i = 0; i < pending.size(); ++i) destroyNow(ObjectTable::resolve(pending[i]));
    pending.clear();
    compactActiveList();
    // A frame ticked from inside a routine leaves everything retired, as that routine's owner may
    // be among it. The next frame that ends with no routine running frees it.
    if (impl_->routinesRunning == 0) {
        impl_->retiredComponents.clear();
        impl_->retiredObjects.clear();
        impl_->retiredScenes.clear();
    }
}

// --- scenes ----------------------------------------------------------------------------------------------------

Scene& Engine::activeScene() { return *activeScene_; }
Scene& Engine::persistentScene() { return *scenes_.front(); }

// Index 0 is the persistent scene, so scenes that can be unloaded start at 1.
Scene& Engine::sceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) throw EngineError("scene index out of range");
    return *scenes_[static_cast<std::size_t>(index)];
}

// Appends without making the scene active. The reference stays good when more scenes are added,
// because the vector holds pointers.
Scene& Engine::addScene(std::string name) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name)));
    return *scenes_.back();
}

void Engine::setActiveScene(Scene& scene) {
    if (scene.persistent()) throw EngineError("the persistent scene cannot be the active scene");
    activeScene_ = &scene;
}

void Engine::unloadScene(Scene& scene) {
    if (scene.persistent()) throw EngineError("the persistent scene cannot be unloaded");
    while (!scene.roots_.empty()) destroyNow(scene.roots_.back().get());
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it) {
        if (it->get() == &scene) {
            // Retired instead of freed, since the caller may still hold the reference; the
            // comparison below uses it as well.
            impl_->retiredScenes.push_back(std::move(*it));
            scenes_.erase(it);
            break;
        }
    }
    if (activeScene_ == &scene) {
        activeScene_ = nullptr;
        for (auto& s : scenes_) {
            // There is no break, so the last ordinary scene, the one added most recently, becomes
            // active.
            if (!s->persistent()) activeScene_ = s.get();
        }
        // Keeps the rule that an active scene exists once unloading is over, even when the last
        // ordinary scene goes.
        if (!activeScene_) activeScene_ = &addScene("Untitled");
    }
}

Scene& Engine::loadEmptyScene(std::string name) {
    // Collected up front because unloadScene erases from scenes_, which would upset a loop over
    // it.
    std::vector<Scene*> old;
    for (auto& s : scenes_) {
        if (!s->persistent()) old.push_back(s.get());
    }
    Scene& fresh = addScene(std::move(name));
    // Active before the old scenes go, so their destruction hooks already see the new scene, and
    // unloadScene needn't choose another.
    activeScene_ = &fresh;
    for (Scene* s : old) unloadScene(*s);
    return fresh;
}

Component* Engine::findFirstActive(const TypeInfo& type) const {
    // The active scene first: that is where a scene's own singletons live.
    if (activeScene_) {
        if (Component* c = activeScene_->findFirstComponent(type, true)) return c;
    }
    for (const auto& s : scenes_) {
        if (s.get() == activeScene_) continue;
        if (Component* c = s->findFirstComponent(type, true)) return c;
    }
    return nullptr;
}

SceneObject* Engine::findObject(std::string_view nameOrPath) const {
    // A slash selects the path search, so a name that contains one is treated as a path.
    bool isPath = nameOrPath.find('/') != std::string_view::npos;
    for (const auto& s : scenes_) {
        SceneObject* found = isPath ? s->findByPath(nameOrPath) : s->findByName(nameOrPath, true);
        // An inactive match doesn't end the search; the next scene gets its turn, starting from
        // the persistent one.
        if (found && found->activeInHierarchy()) return found;
    }
    return nullptr;
}

// --- quitting --------------------------------------------------------------------------------------------------

void Engine::requestQuit(int exitCode) {
    // Just records the wish and the exit code; the current frame goes on and nothing is torn down
    // here.
    quitRequested_ = true;
    exitCode_ = exitCode;
}

// Sends the quit hook to the components of all scenes first, and destroys objects after that, so
// the hooks still find everything in place. A second call does nothing.
void Engine::applicationQuit() {
    if (quitDone_) return;
    quitDone_ = true;
    for (auto& s : scenes_) {
        std::vector<Component*> all;
        for (auto& r : s->roots_) r->getComponentsInChildren(Component::staticType(), all, true);
        // Turned into handles before the first call, because a quit hook may destroy components
        // further down the list.
        std::vector<Ref<Component>> refs(all.begin(), all.end());
        for (auto& ref : refs) {
            if (Component* c = ref.get()) callHook(*c, &Component::onApplicationQuit);
        }
    }
    // Raised after the quit hooks and before the destruction hooks. Scenes are then emptied newest
    // first, the persistent one last.
    shuttingDown_ = true;
    for (auto it = scenes_.rbegin(); it != scenes_.rend(); ++it) {
        Scene& s = **it;
        while (!s.roots_.empty()) destroyNow(s.roots_.back().get());
    }
}

// --- routines --------------------------------------------------------------------------------------------------

RoutineHandle Engine::startRoutine(Component& owner, std::unique_ptr<RoutineBody> body) {
    if (!body) throw EngineError("startRoutine: no routine given");
    if (!owner.enabledState_) {
        throw EngineError(std::string("cannot start a routine on the ") + owner.type().name + " of '" +
                          (owner.owner_ ? owner.owner_->name() : std::string("?")) +
                          "': it is disabled or its object is inactive");
    }
    RoutineEntry entry;
    entry.owner = owner.id();
    entry.id = impl_->nextRoutineId++;
    // Skips 0 when the counter wraps, because 0 is the id of an entry that hasn't been given one.
    if (impl_->nextRoutineId == 0) impl_->nextRoutineId = 1;
    entry.body = std::move(body);
    RoutineBody* raw = entry.body.get();
    unsigned id = entry.id;
    impl_->routines.push_back(std::move(entry));
    // The body may start further routines and reallocate the vector, so the entry is found again
    // by index. The index holds because nothing is erased while routinesRunning is above zero.
    std::size_t index = impl_->routines.size() - 1;
    // The body runs up to its first wait inside this call.
    RoutineWait wait;
    ++impl_->routinesRunning;
    try {
        wait = raw->resume();
    } catch (...) {
        --impl_->routinesRunning;
        impl_->routines[index].dead = true;
        impl_->routinesDirty = true;
        throw;
    }
    --impl_->routinesRunning;
    RoutineEntry& e = impl_->routines[index];
    // The body may have stopped itself or disabled its owner, and scheduling must not disturb an
    // entry already marked dead.
    if (!e.dead) scheduleRoutine(e, wait);
    return RoutineHandle{id};
}

void Engine::scheduleRoutine(RoutineEntry& e, const RoutineWait& wait) {
    e.kind = wait.kind;
    // The default is the next frame at the earliest. A half-second game wait made in frame 7 at
    // time 2.0 gets wakeAt 2.5 and readyFrame 8, and even a wait of zero seconds skips the rest of
    // frame 7.
    e.readyFrame = clocks_.frameCount_ + 1;
    switch (wait.kind) {
        case RoutineWait::Kind::Done:
            e.dead = true;
            impl_->routinesDirty = true;
            break;
        case RoutineWait::Kind::GameSeconds: e.wakeAt = clocks_.time_ + wait.seconds; break;
        case RoutineWait::Kind::RealSeconds: e.wakeAt = clocks_.realtime_ + wait.seconds; break;
        case RoutineWait::Kind::FixedStep:
        case RoutineWait::Kind::EndOfFrame:
            e.readyFrame = 0;  // the next such point, even within this frame
            break;
        case RoutineWait::Kind::NextFrame: break;
    }
}

// Resumes the due routines of the given kinds once each, in starting order. The count is taken
// first, so routines started by a body are left for a later pass.
void Engine::resumeRoutines(int kindMask) {
    auto& list = impl_->routines;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = list[i];
        if (e.dead || !(kindMask & kindBit(e.kind))) continue;
        if (e.readyFrame > clocks_.frameCount_) continue;
        // The tolerance absorbs rounding in the summed clock, which could otherwise put off the
        // wake-up by a whole frame.
        if (e.kind == RoutineWait::Kind::GameSeconds && clocks_.time_ + 1e-9 < e.wakeAt) continue;
        if (e.kind == RoutineWait::Kind::RealSeconds && clocks_.realtime_ + 1e-9 < e.wakeAt) continue;
        Component* owner = objectCast<Component>(ObjectTable::resolve(e.owner));
        if (!owner || !owner->enabledState_) {
            e.dead = true;
            impl_->routinesDirty = true;
            continue;
        }
        RoutineBody* body = e.body.get();
        // Stays at done if the body throws, so scheduleRoutine then ends the routine after the
        // error is logged.
        RoutineWait wait = RoutineWait::done();
        ++impl_->routinesRunning;
        try {
            wait = body->resume();
        } catch (const ErrorWithTrace& ex) {
            // The owner can be named even if the body destroyed it, because retired components
            // aren't freed while routinesRunning is above zero.
            Log::exception(std::string("routine on ") + owner->type().name + ": " + ex.what(), ex.trace());
        } catch (const std::exception& ex) {
            Log::exception(std::string("routine on ") + owner->type().name + ": " + ex.what());
        }
        --impl_->routinesRunning;
        RoutineEntry& again = list[i];  // the list may have grown while the routine ran
        if (!again.dead) scheduleRoutine(again, wait);
    }
    // Erasing would shift the indices that outer calls rely on and could free a body that is still
    // executing, so it waits for the outermost pass.
    if (impl_->routinesDirty && impl_->routinesRunning == 0) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const RoutineEntry& r) { return r.dead; }),
                   list.end());
        impl_->routinesDirty = false;
    }
}

void Engine::stopRoutine(Component& owner, RoutineHandle handle) {
    for (RoutineEntry& e : impl_->routines) {
        // Both id and owner must match, so a handle used with another component stops nothing. The
        // entry is just marked, which lets a routine stop itself.
        if (e.id == handle.id && e.owner == owner.id()) {
            e.dead = true;
            impl_->routinesDirty = true;
        }
    }
}

void Engine::stopAllRoutines(Component& owner) {
    // Without an id there is nothing to match entries by, as is the case once teardownComponent
    // has released it.
    if (owner.id().isNone()) return;
    for (RoutineEntry& e : impl_->routines) {
        if (e.owner == owner.id() && !e.dead) {
            e.dead = true;
            impl_->routinesDirty = true;
        }
    }
}

}  // namespace quarn::rt
