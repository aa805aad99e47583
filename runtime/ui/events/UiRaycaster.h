#pragma once
// Finds every UI graphic under a screen point, topmost first, over all root canvases of the loaded scenes.
//
// What counts as a hit: an active, enabled graphic with raycastTarget set, under an enabled root canvas, whose
// rect contains the point where the pointer's ray meets the rect's plane, with every enabled clipping mask
// (Mask, RectMask) at or above it letting the point through and no enabled group fader at or above it that
// blocks raycasts (faders above one that ignores parent groups do not count). The graphic's own raycast() then
// has the last word, so graphic types that narrow their hit area are honoured.
//
// The ray: overlay canvases (and camera canvases without a camera) cast straight along +z through the pixel,
// whose world units are pixels; camera and world-space canvases cast the canvas camera's ray through the pixel
// (world-space canvases without a camera use the main camera; with none they are skipped) and only hit in front
// of the camera.
//
// Order, topmost first: overlay canvases above camera and world-space ones; then higher root-canvas
// sortingOrder first; within one root canvas, draw order reversed (later siblings above earlier ones, children
// above their parent; nested canvases take part in their root canvas's order); between different canvases of
// the same order, the nearer hit first, then the canvas that comes later in the scene.
//
// Speed: the raycaster keeps a flat list of every graphic of every root canvas in draw order, with the chain of
// masks and faders above each, and each graphic's plane in world space cached by its object's placement
// version. It checks the scene structure against a compact record of the last build (objects, order, activity,
// component lists: one comparison pass, no allocation) at the frame's first raycast, but only when one of the
// change counters of the tree or the UI moved since the last check (version()), and rebuilds only when the
// structure changed. So objects added, re-parented or re-ordered during a frame take part from the next frame on
// (or at once after invalidate() or refresh()), the way a drawn UI only knows a new graphic's place once it has
// been drawn; everything else is read live at every raycast: a destroyed or deactivated object, enabled and
// raycastTarget flags, mask and fader settings, canvas settings, placement and rect sizes. Masks and faders are
// tested once per raycast however many graphics they cover.
//
// Each root canvas files its graphics in a grid of screen cells by the screen bounding box of their rects, so a
// raycast tests only the graphics filed in the point's cell (and the few too large, or seen from too close to
// the camera, to file, which it always tests): its cost follows what lies near the point. The boxes are brought
// up to date when something moved or changed (version()), for the graphics whose placement or rect changed.

#include <cstdint>
#include <vector>

#include "runtime/core/ObjectId.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
#include "runtime/ui/events/RaycastResult.h"
#include "runtime/ui/events/RaycastVersion.h"

namespace quarn::rt {

class Engine;
class SceneObject;
class Canvas;
class Camera;
class Graphic;
class UiRect;

class UiRaycaster {
public:
    explicit UiRaycaster(Engine& engine);
    ~UiRaycaster();
    UiRaycaster(const UiRaycaster&) = delete;
    UiRaycaster& operator=(const UiRaycaster&) = delete;

    // Everything under `screen`, topmost first, replacing the contents of `out`. Allocates nothing once `out`
    // and the caches have grown to the UI's size.
    void raycast(Vector2 screen, std::vector<RaycastResult>& out);

    // The camera events on `canvas` are seen through (its root canvas's): null for overlay canvases and camera
    // canvases without a camera; the world camera, or the main camera, for world-space canvases.
    static Camera* eventCameraFor(const Canvas& canvas);

    // Checks the scene structure now and rebuilds the cached lists if it changed (raycasts do this by themselves
    // once per frame).
    void refresh();
    // Forces a rebuild of the cached lists at the next raycast.
    void invalidate() noexcept {
        built_ = false;
        ++invalidations_;
    }
    // With the grids off every graphic is tested at every point (tests compare the two ways).
    void setIndexed(bool on) noexcept { indexed_ = on; }
    bool indexed() const noexcept { return indexed_; }
    // The change counters a raycast's result depends on, besides the point.
    RaycastVersion version() const;

    // Statistics for tests and benchmarks.
    std::size_t targetCount() const noexcept { return targets_.size(); }
    std::size_t canvasCount() const noexcept { return sections_.size(); }
    std::uint64_t rebuildCount() const noexcept { return rebuilds_; }
    std::uint64_t raycastCount() const noexcept { return raycasts_; }
    // Graphics the last raycast tested in detail (those filed near the point).
    std::size_t lastCandidateCount() const noexcept { return candidates_; }

private:
    struct Stamp {
        const SceneObject* object = nullptr;
        ObjectId id;
        ObjectId lastComponent;
        std::uint32_t children = 0;
        std::uint32_t components = 0;
        bool active = false;
    };
    // The masks and faders of one object, linked to the nearest such object above.
    struct Filter {
        const SceneObject* object = nullptr;
        int parent = -1;
        std::uint32_t first = 0, count = 0;  // into filterComponents_
        // Memo of the current raycast (valid when stamp == queryStamp_).
        std::uint64_t stamp = 0;
        bool masksPass = true;
        bool fadersPass = true;
    };
    // Components are held by id: within a frame they may be destroyed before the next structure check.
    struct Target {
        ObjectId graphic;
        ObjectId rect;
        int filter = -1;
        int depth = 0;
        // The rect's plane, cached by the object's placement version.
        std::uint64_t placement = 0;
        bool degenerate = false;
        Vector3 origin, normal, uDual, vDual;
        // Where it is filed in its section's grid, and the placement and rect versions that was worked out for.
        std::uint64_t filedPlacement = 0, filedRect = 0;
        int cellX0 = 0, cellY0 = 0, cellX1 = -1, cellY1 = -1;  // an empty range: filed nowhere
        bool filedEverywhere = false;
    };
    // What the screen boxes of a section's graphics were worked out with.
    struct View {
        int mode = -1;
        ObjectId camera;
        std::uint64_t cameraPlacement = 0, cameraSettings = 0;
        float screenWidth = 0, screenHeight = 0;
        bool operator==(const View&) const = default;
    };
    struct Section {
        ObjectId canvas;
        std::uint32_t first = 0, count = 0;  // into targets_
        int order = 0;                       // place among root canvases in scene order
        // The grid over the screen: cells of cellWidth x cellHeight pixels, columns x rows of them; points and
        // boxes beyond the screen fall in the border cells.
        int columns = 1, rows = 1;
        float cellWidth = 1, cellHeight = 1;
        std::vector<std::uint32_t> cells;  // row by row, the head of each cell's list of targets (see CellNode)
        std::uint32_t everywhere = 0;      // the head of the list of targets tested at every point
        View view;
    };

    struct HitKey {
        bool overlay;
        int sorting;
        float sectionDistance;
        int section;
        int depth;
        std::uint32_t slot;
    };

    bool structureChanged();
    void rebuild();
    void layOutGrid(Section& s);
    void refileAll();
    void file(Section& s, std::uint32_t index, const Camera* cam, bool force);
    void unfile(Section& s, std::uint32_t index);
    void visit(SceneObject& object, int filter, int section, int& depth);
    bool filterPasses(int index, Vector2 screen, const Camera* cam);
    static void refreshPlane(Target& t, const SceneObject& object);
    static bool topmostFirst(const HitKey& a, const HitKey& b);

    Engine& engine_;
    std::vector<Stamp> stamps_;
    std::vector<Filter> filters_;
    std::vector<ObjectId> filterComponents_;
    std::vector<Target> targets_;
    std::vector<Section> sections_;
    std::vector<Section> spareSections_;  // grids of the last build, reused by the next
    // The cells' lists of targets share one pool of nodes with a free list, so filing never allocates once the
    // pool has held as many filings as the screen needs; heads and links are node index + 1, 0 ending a list.
    struct CellNode {
        std::uint32_t target;
        std::uint32_t next;
    };
    std::vector<CellNode> nodes_;
    std::uint32_t freeNodes_ = 0;
    void pushNode(std::uint32_t& head, std::uint32_t target);
    void dropNode(std::uint32_t& head, std::uint32_t target);
    std::vector<SceneObject*> walk_;
    std::vector<HitKey> keys_;        // scratch of the raycast in progress
    std::vector<RaycastResult> hits_;
    std::vector<std::uint32_t> candidateList_;
    std::size_t candidates_ = 0;
    RaycastVersion checkedVersion_;  // at the last structure check
    RaycastVersion filedVersion_;    // when the grids were last brought up to date
    std::uint64_t invalidations_ = 0;
    std::uint64_t queryStamp_ = 0;
    std::uint64_t rebuilds_ = 0;
    std::uint64_t raycasts_ = 0;
    std::uint64_t checkedFrame_ = 0;
    bool built_ = false;
    bool indexed_ = true;
};

}  // namespace quarn::rt
