/*
 * Collects changes to UI components in queues and works them off in one layout pass. Entries are
 * ids resolved only when processed, so objects destroyed in between are skipped. updateLayout runs
 * the steps in a fixed order: wake-ups, screen, canvases, rects and layouts, then masks, subtrees,
 * meshes and states, since each step can add work for the ones after it. A standard exception from
 * one component is logged and the pass goes on with the next.
 */
#include "runtime/ui/UiService.h"

#include <algorithm>
#include <exception>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/LayoutController.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiResourceLoaders.h"
#include "runtime/ui/UiWakeable.h"

namespace quarn::rt {

namespace {
template <class T>
T* resolve(ObjectId id) {
    return objectCast<T>(ObjectTable::resolve(id));
}

// Erasing keeps the order of the rest, which canvases() and cameras() promise to their callers. An
// id that is not listed is ignored.
void removeId(std::vector<ObjectId>& list, ObjectId id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

// A repeated add keeps the first position. The search is linear, which suits registries changed
// when components are switched on or off.
void addId(std::vector<ObjectId>& list, ObjectId id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

void logFailure(const char* what, const Object& o, const std::exception& e) {
    Log::exception(std::string(what) + " of " + o.type().name + " '" + o.name() + "': " + e.what(), traceOf(e));
}
}  // namespace

UiService::UiService(Engine& engine) : engine_(engine) {
    registerUiResourceLoaders(engine.resources());
    defaultMaterial_ = std::make_unique<Material>(Material::kDefaultShader);
    defaultMaterial_->setName("Default UI Material");
    // First frames grow these once; afterwards they keep their capacity.
    rectQueue_.reserve(256);
    graphicQueue_.reserve(256);
    graphicWork_.reserve(256);
    stateQueue_.reserve(64);
    stateWork_.reserve(64);
    subtreeQueue_.reserve(16);
    layoutQueue_.reserve(64);
    layoutWork_.reserve(64);
    walkStack_.reserve(64);
    wakeQueue_.reserve(16);
    timedWakes_.reserve(16);
    wakeWork_.reserve(16);
    objectWakes_.reserve(64);
    objectWakeWork_.reserve(64);
}

UiService::~UiService() = default;

// The result can be null even with a current engine: during shutdown it is only what already
// exists.
UiService* UiService::current() {
    Engine* e = Engine::tryCurrent();
    if (!e) return nullptr;
    // Teardown hooks reach here too; a UI that never existed is not made for them.
    if (e->shuttingDown()) return e->tryService<UiService>();
    return &e->service<UiService>();
}

UiService* UiService::existing() {
    Engine* e = Engine::tryCurrent();
    return e ? e->tryService<UiService>() : nullptr;
}

// The phase named here must match the one runPhase tests; work for a further phase needs adding in
// both.
std::uint32_t UiService::phases() const { return static_cast<std::uint32_t>(FramePhase::Layout); }

void UiService::runPhase(FramePhase phase) {
    if (phase == FramePhase::Layout) updateLayout();
}

// Drops the ids and also the raw pointers to fonts and wakeables. The default material is kept, so
// references from defaultMaterial() stay valid until the service is destroyed.
void UiService::onShutdown() {
    rectQueue_.clear();
    graphicQueue_.clear();
    stateQueue_.clear();
    subtreeQueue_.clear();
    layoutQueue_.clear();
    screenWatchers_.clear();
    canvases_.clear();
    cameras_.clear();
    masks_.clear();
    textLabels_.clear();
    fonts_.clear();
    wakeQueue_.clear();
    timedWakes_.clear();
    objectWakes_.clear();
    faderWatchers_.clear();
}

Material& UiService::defaultMaterial() { return *defaultMaterial_; }

// Neither looks for duplicates nor sets the rect's queued_ flag. processRects clears that flag
// once it has handled the entry.
void UiService::queueRect(const UiRect& rect) {
    noteChange();
    rectQueue_.push_back(rect.id());
}
void UiService::queueGraphicRebuild(const Graphic& graphic) {
    noteChange();
    graphicQueue_.push_back(graphic.id());
}
void UiService::queueGraphicState(const Graphic& graphic) {
    noteChange();
    stateQueue_.push_back(graphic.id());
}
void UiService::queueSubtreeState(const SceneObject& root) {
    noteChange();
    // False makes processSubtrees mark graphics for new state only; true, as in
    // queueSubtreeRebuild, sends them onRectSizeChanged.
    subtreeQueue_.push_back(SubtreeWork{root.id(), false});
}
void UiService::queueSubtreeRebuild(const SceneObject& root) {
    noteChange();
    subtreeQueue_.push_back(SubtreeWork{root.id(), true});
}

// --- wake-ups ----------------------------------------------------------------------------------------------------

void UiService::queueWake(const Component& c, UiWakeable& w) { wakeQueue_.push_back(Wake{c.id(), &w, 0}); }

// Entries are unsorted and may repeat, and each fires once. A time already past fires in the next
// processWakes.
void UiService::wakeAt(const Component& c, UiWakeable& w, double seconds) {
    timedWakes_.push_back(Wake{c.id(), &w, seconds});
}

// Only the last entry is compared, so A, A, B, A is stored as A, B, A and wakes A twice, which
// onUiWake must tolerate.
void UiService::queueObjectWake(const SceneObject& object) {
    // Consecutive graphics of one object (or one added twice in a frame) need one wake.
    if (!objectWakes_.empty() && objectWakes_.back() == object.id()) return;
    objectWakes_.push_back(object.id());
}

// The slot stored in the wakeable is its index plus one, so the first watcher gets 1 and 0 can
// mean "not watching". It makes a second add a no-op and removal possible without a search.
void UiService::addFaderWatcher(const Component& c, UiWakeable& w) {
    if (w.faderWatchSlot_.value != 0) return;
    faderWatchers_.push_back(Wake{c.id(), &w, 0});
    w.faderWatchSlot_ = int(faderWatchers_.size());
}

void UiService::removeFaderWatcher(UiWakeable& w) {
    const int slot = w.faderWatchSlot_.value - 1;
    // The slot may be stale, for instance after onShutdown emptied the list, so the entry must
    // still point to this wakeable before anything is removed.
    if (slot < 0 || std::size_t(slot) >= faderWatchers_.size() || faderWatchers_[std::size_t(slot)].wakeable != &w) {
        w.faderWatchSlot_ = 0;
        return;
    }
    // The last entry fills the gap. With three watchers, removing slot 1 moves the one at index 2
    // to index 0 and changes its slot from 3 to 1. When w is itself the last, the line that
    // updates the moved slot writes to w, so resetting w to 0 has to come afterwards.
    faderWatchers_[std::size_t(slot)] = faderWatchers_.back();
    faderWatchers_[std::size_t(slot)].wakeable->faderWatchSlot_ = slot + 1;
    faderWatchers_.pop_back();
    w.faderWatchSlot_ = 0;
}

// The id and the pointer must belong to the same component: the pointer is used only after the id
// has resolved, which guards against a destroyed component. A wake for an inactive or disabled
// component is dropped, not postponed.
void UiService::wake(const Wake& w) {
    auto* c = static_cast<Component*>(ObjectTable::resolve(w.component));
    if (!c || !c->isActiveAndEnabled()) return;
    try {
        w.wakeable->onUiWake();
    } catch (const std::exception& e) {
        logFailure("wake-up", *c, e);
    }
}

void UiService::processWakes() {
    if (GroupFader::interactionGeneration() != seenFaderInteraction_) {
        // Stored before waking, so a fader change made by a woken component is noticed in the next
        // pass.
        seenFaderInteraction_ = GroupFader::interactionGeneration();
        // Copied first: a woken component may stop watching, which moves the list.
        wakeWork_.assign(faderWatchers_.begin(), faderWatchers_.end());
        for (const Wake& w : wakeWork_) wake(w);
        wakeWork_.clear();
    }
    if (!timedWakes_.empty()) {
        const double now = engine_.clocks().unscaledTime();
        // Due entries are moved out before any is woken, so onUiWake may call wakeAt without
        // disturbing this loop. The last entry replaces the removed one and i stays put to test
        // it: with times 5, 1, 9 at now 6, 5 leaves, 9 moves to the front and stays, then 1
        // leaves. Wakes therefore need not fire in time order.
        for (std::size_t i = 0; i < timedWakes_.size();) {
            if (timedWakes_[i].at <= now) {
                wakeWork_.push_back(timedWakes_[i]);
                timedWakes_[i] = timedWakes_.back();
                timedWakes_.pop_back();
            } else {
                ++i;
            }
        }
        for (const Wake& w : wakeWork_) wake(w);
        wakeWork_.clear();
    }
    if (!wakeQueue_.empty()) {
        // Swapping leaves an empty queue for calls made during these wakes, which wait for the
        // next pass. A queueWake made by a fader or timed wake above still runs in this one.
        wakeWork_.swap(wakeQueue_);
        for (const Wake& w : wakeWork_) wake(w);
        wakeWork_.clear();
    }
    if (!objectWakes_.empty()) {
        objectWakeWork_.swap(objectWakes_);
        for (ObjectId id : objectWakeWork_) {
            auto* o = resolve<SceneObject>(id);
            if (!o) continue;
            // The count is read again on each turn because a woken component may add or remove
            // components.
            for (int i = 0; i < o->componentCount(); ++i) {
                Component* c = o->componentAt(i);
                if (auto* w = dynamic_cast<UiWakeable*>(c)) wake(Wake{c->id(), w, 0});
            }
        }
        objectWakeWork_.clear();
    }
}

void UiService::queueLayoutController(const LayoutController& controller) {
    layoutQueue_.push_back(controller.id());
}

void UiService::addScreenWatcher(const LayoutController& controller) { addId(screenWatchers_, controller.id()); }
void UiService::removeScreenWatcher(const LayoutController& controller) {
    removeId(screenWatchers_, controller.id());
}

void UiService::checkScreen() {
    const RuntimeSettings& s = engine_.settings();
    ScreenSeen now{s.screenWidth, s.screenHeight, s.safeAreaLeft, s.safeAreaTop, s.safeAreaRight, s.safeAreaBottom};
    // The remembered size starts at -1 by -1, so the first check with a real screen size lays out
    // the watchers. After that, an unchanged screen and safe area end here.
    if (now == screenSeen_) return;
    screenSeen_ = now;
    noteChange();
    for (std::size_t i = 0; i < screenWatchers_.size(); ++i) {
        auto* c = resolve<LayoutController>(screenWatchers_[i]);
        if (!c) continue;
        try {
            c->layoutNow();
        } catch (const std::exception& e) {
            logFailure("layout", *c, e);
        }
    }
}

void UiService::addTextLabel(const TextLabel& label) { addId(textLabels_, label.id()); }
void UiService::removeTextLabel(const TextLabel& label) { removeId(textLabels_, label.id()); }

// A font seen for the first time is only recorded. If version 3 is on record and a label reports
// 4, the other labels using that font are told to lay out again; when they report 4 in turn, the
// equal version returns at once. The version must be stored before the loop for that to hold. The
// reporting label is passed as the exception because it is already laid out.
void UiService::noteFontAtlas(const Font& font, std::uint64_t layoutVersion, const TextLabel* except) {
    for (FontWatch& w : fonts_) {
        if (w.font != &font) continue;
        if (w.layoutVersion == layoutVersion) return;
        w.layoutVersion = layoutVersion;
        for (ObjectId id : textLabels_) {
            TextLabel* l = resolve<TextLabel>(id);
            if (l && l != except && l->fontForRendering().get() == &font) l->layoutChanged();
        }
        return;
    }
    fonts_.push_back(FontWatch{&font, layoutVersion});
}

void UiService::addCanvas(const Canvas& canvas) {
    noteChange();
    addId(canvases_, canvas.id());
}
void UiService::removeCanvas(const Canvas& canvas) {
    noteChange();
    removeId(canvases_, canvas.id());
}
void UiService::addCamera(const Camera& camera) {
    noteChange();
    addId(cameras_, camera.id());
}
void UiService::removeCamera(const Camera& camera) {
    noteChange();
    removeId(cameras_, camera.id());
}

void UiService::addMask(const Component& mask) {
    noteChange();
    for (const MaskWatch& w : masks_) {
        if (w.mask == mask.id()) return;
    }
    // With both versions at 0, the next checkMasks queues the mask's subtree as soon as either
    // current version is non-zero.
    masks_.push_back(MaskWatch{mask.id(), 0, 0});
}

void UiService::removeMask(const Component& mask) {
    noteChange();
    masks_.erase(std::remove_if(masks_.begin(), masks_.end(), [&](const MaskWatch& w) { return w.mask == mask.id(); }),
                 masks_.end());
}

void UiService::updateLayout() {
    // A component called during the pass may call updateLayout again. That inner call returns
    // without work, which protects the queues and work lists in use.
    if (updating_) return;
    updating_ = true;
    stats_ = Stats{};
    try {
        processWakes();
        checkScreen();
        // Root canvases first: a changed screen resizes their rects, which queues the children.
        for (std::size_t i = 0; i < canvases_.size(); ++i) {
            if (Canvas* c = resolve<Canvas>(canvases_[i])) {
                try {
                    c->refreshPlacement();
                } catch (const std::exception& e) {
                    logFailure("placement", *c, e);
                }
            }
        }
        processRects();
        // Layouts resize rects, which can mark nested layouts: a few rounds settle any tree whose controllers
        // agree; controllers that keep undoing each other are left for the next frame.
        for (int round = 0; round < 8 && !layoutQueue_.empty(); ++round) {
            processLayouts();
            processRects();
        }
        // Masks are compared after rects and layouts have settled, so they see this frame's final
        // versions. Subtrees follow because masks add to that queue, and the graphics they mark
        // are then handled by the last two steps.
        checkMasks();
        processSubtrees();
        processGraphics();
        processStates();
    } catch (...) {
        // Without this reset, an escaping exception would make later calls return at the guard
        // above.
        updating_ = false;
        throw;
    }
    updating_ = false;
}

void UiService::processRects() {
    // Parents come before the children they queue, so each rect is brought up to date once per pass.
    for (std::size_t i = 0; i < rectQueue_.size(); ++i) {
        UiRect* r = resolve<UiRect>(rectQueue_[i]);
        if (!r) continue;
        try {
            r->update();  // still marked queued, so a change found here does not queue it twice
        } catch (const std::exception& e) {
            // A flag left set would keep the parent's pass from queueing this rect again. Its
            // children are not visited after a failure.
            r->queued_ = false;
            logFailure("layout", *r, e);
            continue;
        }
        r->queued_ = false;
        ++stats_.rectsUpdated;
        // Children follow only when the version moved since it was last passed on, so an update
        // that changed nothing stops here.
        if (r->version_ == r->propagatedVersion_.value) continue;
        r->propagatedVersion_ = r->version_;
        SceneObject* o = r->sceneObject();
        if (!o) continue;
        for (int c = 0, n = o->childCount(); c < n; ++c) {
            // Only direct children are looked at, so an object without a UiRect ends the
            // propagation on its branch.
            UiRect* child = o->child(c)->getComponent<UiRect>();
            if (child && !child->queued_.value) {
                child->queued_ = true;
                rectQueue_.push_back(child->id());
            }
        }
    }
    rectQueue_.clear();
}

void UiService::processLayouts() {
    layoutWork_.clear();
    for (ObjectId id : layoutQueue_) {
        auto* c = resolve<LayoutController>(id);
        if (!c || !c->sceneObject()) continue;
        int depth = 0;
        for (SceneObject* p = c->sceneObject()->parent(); p; p = p->parent()) ++depth;
        layoutWork_.push_back(LayoutWork{depth, c->layoutOrder(), id});
    }
    // Emptied before any layout runs, so controllers marked from here on form the next round in
    // updateLayout.
    layoutQueue_.clear();
    // Parents before children: a parent's layout sizes the rects its children's layouts fill.
    std::sort(layoutWork_.begin(), layoutWork_.end(), [](const LayoutWork& a, const LayoutWork& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });
    for (const LayoutWork& w : layoutWork_) {
        auto* c = resolve<LayoutController>(w.controller);
        // The controller is resolved again because an earlier layout may have destroyed it, and a
        // cleared flag means its layout is no longer wanted.
        if (!c || !c->queued_.value) continue;
        try {
            c->layoutNow();
        } catch (const std::exception& e) {
            c->queued_ = false;
            logFailure("layout", *c, e);
            continue;
        }
        ++stats_.layoutsApplied;
    }
}

void UiService::checkMasks() {
    for (std::size_t i = 0; i < masks_.size();) {
        MaskWatch& w = masks_[i];
        auto* c = objectCast<Component>(ObjectTable::resolve(w.mask));
        SceneObject* o = c ? c->sceneObject() : nullptr;
        if (!o) {
            // The index is not advanced, since the next mask has moved into this place.
            masks_.erase(masks_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A mask whose rect moved or resized clips its subtree differently.
        std::uint64_t pv = o->placementVersion();
        UiRect* r = o->getComponent<UiRect>();
        // A mask without a rect counts as version 0, leaving its placement alone to trigger an
        // update.
        std::uint64_t rv = r ? r->version_ : 0;
        if (pv != w.placementVersion || rv != w.rectVersion) {
            w.placementVersion = pv;
            w.rectVersion = rv;
            subtreeQueue_.push_back(SubtreeWork{o->id(), false});
        }
        ++i;
    }
}

void UiService::processSubtrees() {
    for (std::size_t i = 0; i < subtreeQueue_.size(); ++i) {
        auto* root = resolve<SceneObject>(subtreeQueue_[i].root);
        bool rebuild = subtreeQueue_[i].rebuild;
        if (!root) continue;
        // An explicit stack replaces recursion, so deep trees do not use up the call stack. The
        // root's own graphics are included, and a subtree queued under two roots is walked twice.
        walkStack_.clear();
        walkStack_.push_back(root);
        while (!walkStack_.empty()) {
            SceneObject* o = walkStack_.back();
            walkStack_.pop_back();
            for (int c = 0, n = o->componentCount(); c < n; ++c) {
                auto* g = objectCast<Graphic>(o->componentAt(c));
                if (!g) continue;
                if (rebuild) {
                    g->onRectSizeChanged();
                } else {
                    g->setStateDirty();
                }
            }
            for (int c = 0, n = o->childCount(); c < n; ++c) walkStack_.push_back(o->child(c));
        }
    }
    subtreeQueue_.clear();
}

void UiService::processGraphics() {
    // Graphics marked dirty while rebuilding (or by a mesh effect) wait for the next pass.
    graphicWork_.swap(graphicQueue_);
    for (ObjectId id : graphicWork_) {
        Graphic* g = resolve<Graphic>(id);
        if (!g) continue;
        // Cleared before the rebuild, so a graphic that becomes dirty while rebuilding can be
        // queued again.
        g->rebuildQueued_ = false;
        if (!g->verticesDirty_.value || !g->isActiveAndEnabled()) continue;  // enabling queues it again
        try {
            g->rebuild();
            ++stats_.graphicsRebuilt;
        } catch (const std::exception& e) {
            logFailure("mesh rebuild", *g, e);
        }
    }
    graphicWork_.clear();
}

void UiService::processStates() {
    stateWork_.swap(stateQueue_);
    for (ObjectId id : stateWork_) {
        Graphic* g = resolve<Graphic>(id);
        if (!g) continue;
        // Cleared first for the same reason as in processGraphics. The swap above sends such
        // requests to the next pass, so a graphic that keeps marking itself cannot loop here.
        g->stateQueued_ = false;
        if (!g->isActiveAndEnabled()) continue;
        try {
            g->refreshState();
            ++stats_.statesUpdated;
        } catch (const std::exception& e) {
            logFailure("state", *g, e);
        }
    }
    stateWork_.clear();
}

}  // namespace quarn::rt
