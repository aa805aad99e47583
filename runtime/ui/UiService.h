#pragma once
// The UI's part of the frame. In the layout phase it updates root canvases to the screen and their cameras,
// lets children follow rects whose size changed, recomputes the clipping and fading state of graphics under
// masks and group faders that changed, and rebuilds the meshes of graphics marked dirty. Everything it does is
// driven by queues that changes fill, so a UI at rest costs a handful of comparisons and allocates nothing.
//
// Created on first use (engine.service<UiService>()); creating it registers the loaders of the UI's assets
// (textures, sprites, materials, fonts) with the engine's resources.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/core/ObjectId.h"

namespace quarn::rt {

class Engine;
class SceneObject;
class UiRect;
class Graphic;
class Canvas;
class Camera;
class Material;
class Component;
class TextLabel;
class Font;
class LayoutController;
class UiWakeable;

class UiService final : public EngineService {
public:
    explicit UiService(Engine& engine);
    ~UiService() override;

    // The current engine's UI service, created if needed; null when no engine is current.
    static UiService* current();
    // The current engine's UI service if it has been created (teardown paths use this so as not to make one).
    static UiService* existing();

    std::uint32_t phases() const override;
    void runPhase(FramePhase phase) override;
    void onShutdown() override;

    // Runs the layout phase's work now (the frame does this after the late-update hooks).
    void updateLayout();

    // --- queues filled by changes
    void queueRect(const UiRect& rect);
    void queueGraphicRebuild(const Graphic& graphic);
    void queueGraphicState(const Graphic& graphic);
    // A fader or mask at `root` changed: every graphic below it recomputes its state in the layout phase.
    void queueSubtreeState(const SceneObject& root);
    // Something every graphic below `root` draws with changed (a canvas's scale factor): all of them rebuild.
    void queueSubtreeRebuild(const SceneObject& root);
    // A layout group or fitter marked for layout (see LayoutController).
    void queueLayoutController(const LayoutController& controller);
    // Controllers that depend on the screen's size or safe area (canvas scalers, safe-area rects): the layout
    // phase lays them out when either changed, before it places the root canvases.
    void addScreenWatcher(const LayoutController& controller);
    void removeScreenWatcher(const LayoutController& controller);

    // --- what a raycast finds
    // Bumped by every change that can alter what a raycast under a still pointer finds, apart from placement and
    // the order of the tree (SceneObject counts those): graphics, rects, canvases, cameras, masks and faders
    // changed, switched on or off, and everything queued above.
    static std::uint64_t changeEpoch() noexcept { return changeEpoch_; }
    static void noteChange() noexcept { ++changeEpoch_; }

    // --- wake-ups (see UiWakeable): all run at the start of the layout phase
    // Wakes `w` (the component `c`) once in the next layout phase.
    void queueWake(const Component& c, UiWakeable& w);
    // Wakes it in the first layout phase at or after the unscaled time `seconds`.
    void wakeAt(const Component& c, UiWakeable& w, double seconds);
    // Wakes every UiWakeable component on `object` in the next layout phase (a graphic on it came or went).
    void queueObjectWake(const SceneObject& object);
    // Wakes `w` in each layout phase after a fader's interactable verdict may have changed anywhere.
    void addFaderWatcher(const Component& c, UiWakeable& w);
    void removeFaderWatcher(UiWakeable& w);
    std::size_t pendingWakes() const noexcept { return wakeQueue_.size() + timedWakes_.size() + objectWakes_.size(); }

    // --- registries (enabled components of these kinds)
    void addCanvas(const Canvas& canvas);
    void removeCanvas(const Canvas& canvas);
    void addCamera(const Camera& camera);
    void removeCamera(const Camera& camera);
    void addMask(const Component& mask);
    void removeMask(const Component& mask);
    void addTextLabel(const TextLabel& label);
    void removeTextLabel(const TextLabel& label);
    // A label laid out with `font`, whose glyph texture now has `layoutVersion`. When the texture was rearranged
    // since the last note, every other enabled label using the font rebuilds (its texture coordinates moved).
    void noteFontAtlas(const Font& font, std::uint64_t layoutVersion, const TextLabel* except);
    // Enabled canvases in the order they were enabled (root and nested ones).
    const std::vector<ObjectId>& canvases() const noexcept { return canvases_; }
    // Enabled cameras in the order they were enabled.
    const std::vector<ObjectId>& cameras() const noexcept { return cameras_; }

    // The material graphics draw with when they name none (shader "UI/Default", white).
    Material& defaultMaterial();

    // Work done by the last updateLayout (for tests and benchmarks).
    struct Stats {
        int rectsUpdated = 0;
        int graphicsRebuilt = 0;
        int statesUpdated = 0;
        int layoutsApplied = 0;
    };
    const Stats& lastStats() const noexcept { return stats_; }
    // Entries waiting for the next layout phase.
    std::size_t pendingRects() const noexcept { return rectQueue_.size(); }
    std::size_t pendingGraphics() const noexcept { return graphicQueue_.size(); }
    std::size_t pendingLayouts() const noexcept { return layoutQueue_.size(); }

private:
    struct SubtreeWork {
        ObjectId root;
        bool rebuild = false;
    };
    struct FontWatch {
        const Font* font = nullptr;
        std::uint64_t layoutVersion = 0;
    };
    struct MaskWatch {
        ObjectId mask;
        std::uint64_t placementVersion = 0;
        std::uint64_t rectVersion = 0;
    };

    struct Wake {
        ObjectId component;
        UiWakeable* wakeable = nullptr;
        double at = 0;
    };
    static void wake(const Wake& w);
    void processWakes();
    void processRects();
    void processLayouts();
    void processSubtrees();
    void processGraphics();
    void processStates();
    void checkMasks();

    Engine& engine_;
    std::vector<ObjectId> rectQueue_;
    std::vector<ObjectId> graphicQueue_;
    std::vector<ObjectId> graphicWork_;
    std::vector<ObjectId> stateQueue_;
    std::vector<ObjectId> stateWork_;
    std::vector<SubtreeWork> subtreeQueue_;
    struct LayoutWork {
        int depth = 0;
        int order = 0;
        ObjectId controller;
    };
    std::vector<ObjectId> layoutQueue_;
    std::vector<ObjectId> screenWatchers_;
    struct ScreenSeen {
        int width = -1, height = -1, left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const ScreenSeen&) const = default;
    };
    ScreenSeen screenSeen_;
    void checkScreen();
    std::vector<LayoutWork> layoutWork_;
    std::vector<SceneObject*> walkStack_;
    std::vector<ObjectId> canvases_;
    std::vector<ObjectId> cameras_;
    std::vector<MaskWatch> masks_;
    std::vector<ObjectId> textLabels_;
    std::vector<FontWatch> fonts_;
    std::vector<Wake> wakeQueue_;
    std::vector<Wake> timedWakes_;
    std::vector<Wake> wakeWork_;
    std::vector<ObjectId> objectWakes_;
    std::vector<ObjectId> objectWakeWork_;
    std::vector<Wake> faderWatchers_;
    std::uint64_t seenFaderInteraction_ = 0;
    static inline std::uint64_t changeEpoch_ = 1;
    std::unique_ptr<Material> defaultMaterial_;
    Stats stats_;
    bool updating_ = false;
};

}  // namespace quarn::rt
