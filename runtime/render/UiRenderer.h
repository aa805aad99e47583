#pragma once
// Draws the UI of the current engine with OpenGL ES 3: every enabled root canvas (cameras' canvases first,
// screen overlays last, each group by sorting order), the graphics of each canvas in hierarchy order with their
// group alpha, rectangle-mask clipping (in the shader, in canvas units, so rotated and world canvases clip
// right) and stencil masks (a mask's shape increments the stencil, its subtree tests for its depth, and the
// shape drawn again afterwards decrements it).
//
// Batching: within a canvas, between stencil changes, each graphic gets a depth one above the highest depth of
// the earlier graphics it overlaps that draw with other state (the same depth as those with the same state;
// a uniform grid over the graphics' bounds finds the earlier ones that can overlap);
// graphics sorted by (depth, state) and merged into one draw call per run of equal state keep every
// overlapping pair in order. Textures are uploaded on first use and again only when their revision changes.
//
// Each canvas keeps what it drew last: graphics are compared in drawing order with what they were (mesh
// rebuild, placement, tint, alpha, clipping, stencil, texture), the unchanged run from the start keeps its
// transformed vertices, and a canvas where nothing changed keeps its batches and its GL buffers too.
// All per-frame buffers keep their capacity, so a steady frame allocates nothing.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/core/ObjectId.h"
#include "runtime/math/Color.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Rect.h"
#include "runtime/render/GlApi.h"

namespace quarn::rt {

class Canvas;
class Font;
class Graphic;
class Material;
class SceneObject;
class Texture;

class UiRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int graphics = 0;
        int triangles = 0;
        int textureUploads = 0;
        // Graphics whose vertices were worked out again, and canvases batched again, this frame (the rest kept
        // what they had).
        int graphicsTransformed = 0;
        int canvasesBatched = 0;
        int canvasesUploaded = 0;  // canvases whose vertex and index buffers were filled again
        // Time spent on the CPU side of the renderer's own work (walking, transforming, batching), GL calls
        // excluded.
        double prepareNanos = 0;
    };

    // Needs a current GL context (GlContext) that outlives the renderer.
    explicit UiRenderer(const GlApi& gl);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Clears the bound framebuffer (width x height pixels) and draws every canvas of the current engine.
    void render(int width, int height);
    const Stats& lastStats() const noexcept { return stats_; }

private:
    struct GpuVertex {
        float x, y, z;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    enum class StencilOp : std::uint8_t { Test, Push, Pop };
    struct Item {
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
        GLuint texture = 0;
        bool alphaTexture = false;
        bool colourWrite = true;
        StencilOp stencilOp = StencilOp::Test;
        int stencilRef = 0;
        int clip = -1;  // index into clips_, -1: none
        float minX = 0, minY = 0, maxX = 0, maxY = 0;  // bounds in canvas units
        int depth = 0;
        int order = 0;
        std::uint32_t firstVertex = 0;
    };
    // Everything a graphic's contribution depends on; equal keys draw the same.
    struct Key {
        ObjectId graphic;
        std::uint64_t rebuilds = 0;
        std::uint64_t placement = 0;
        Color tint;
        float alpha = 0;
        Rect clipRect;
        bool hasClip = false;
        bool alphaTexture = false;
        bool colourWrite = true;
        StencilOp stencilOp = StencilOp::Test;
        int stencilRef = 0;
        GLuint texture = 0;
        bool operator==(const Key&) const = default;
    };
    struct CellNode {
        int item;  // index within the segment
        int next;  // next node of the same cell, -1: none
        int cell;
    };
    static constexpr int kMaxCells = 64;  // grid cells a side, at most
    // What the overlap test reads of an item, packed.
    struct Box {
        float minX, minY, maxX, maxY;
        int depth;
        std::uint64_t state;
    };
    // The uniform grid over a segment's graphics that finds the earlier ones a graphic may overlap.
    struct SegmentGrid {
        float originX = 0, originY = 0, inverseW = 1, inverseH = 1;
        int columns = 1, rows = 1, largeCells = 4;
        std::size_t begin = 0;  // the segment's first item
        int maxDepth = 0;
        bool valid = false;
        std::vector<int> heads;  // per cell, the newest node, -1: none
        std::vector<CellNode> nodes;
        std::vector<int> large;  // graphics covering many cells, tested by every graphic
        std::vector<Box> boxes;  // per item of the segment so far
    };
    // Sort keys of a segment: depth and texture, then clip, stencil reference and item index.
    struct SortEntry {
        std::uint64_t major, minor;
    };
    struct CanvasCache {
        ObjectId canvas;
        std::vector<GpuVertex> vertices;
        std::vector<std::uint32_t> indices;  // in drawing order
        std::vector<Item> items;             // in drawing order
        std::vector<Key> keys;               // one per item
        std::vector<std::uint32_t> clipsBefore;  // clips in use before each item
        std::vector<Rect> clips;
        std::vector<std::uint32_t> drawOrder;    // items in batching order
        std::vector<const void*> visited;        // what the last walk met, in order
        // The last segment's grid and sorted keys, and where its items start in drawOrder: a change among its
        // last graphics re-sorts only those.
        SegmentGrid grid;
        std::vector<SortEntry> segmentEntries;
        std::size_t segmentOrderStart = 0;
        std::vector<Item> draws;                 // merged batches
        std::vector<std::uint32_t> drawIndices;  // indices in batch order
        bool drawn = false;  // draws match items
        GLuint vbo = 0, ibo = 0;
        std::size_t vboCapacity = 0, iboCapacity = 0;
        bool uploaded = false;  // the buffers hold vertices and drawIndices
    };
    struct TextureSlot {
        ObjectId texture;
        const Font* font = nullptr;
        std::uint64_t revision = 0;
        GLuint name = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Frame {
        SceneObject* object;
        const Graphic* maskShape;  // the shape to pop when leaving the object, or null
        bool entered;
    };

    void renderCanvas(const Canvas& canvas, int width, int height);
    void collect(const Canvas& canvas, const Matrix4x4& worldToCanvas);
    void addGraphic(const Graphic& g, const Matrix4x4& worldToCanvas, StencilOp op);
    static std::uint64_t stateKey(const Item& it);
    static SortEntry sortEntry(const Item& it, std::size_t index);
    static bool entryBefore(const SortEntry& a, const SortEntry& b) {
        return a.major != b.major ? a.major < b.major : a.minor < b.minor;
    }
    void startGrid(SegmentGrid& grid, const std::vector<Item>& items, std::size_t begin, std::size_t end);
    void placeInGrid(SegmentGrid& grid, std::vector<Item>& items, std::size_t i);
    void sortSegment(CanvasCache& cache, std::size_t begin, std::size_t end);
    bool resortTail(CanvasCache& cache, std::size_t first);
    void merge(CanvasCache& cache);
    CanvasCache& cacheFor(const Canvas& canvas);
    void flush(CanvasCache& cache, const Matrix4x4& viewProjection, const Matrix4x4& worldToCanvas);
    void freeBuffers(CanvasCache& cache);
    bool sameState(const Item& a, const Item& b) const;
    GLuint textureFor(const Graphic& g, bool& alphaTexture);
    const Material& materialOf(const Graphic& g) const;
    GLuint uploadRgba(TextureSlot& slot, const Texture& t);
    GLuint uploadAtlas(TextureSlot& slot, const Font& f);
    void pruneTextures();
    void makeProgram();

    const GlApi& gl_;
    GLuint program_ = 0;
    GLuint vao_ = 0;
    GLuint white_ = 0;
    GLint uViewProjection_ = -1, uWorldToCanvas_ = -1, uClip_ = -1, uUseClip_ = -1, uAlphaTexture_ = -1,
          uTexture_ = -1;

    std::vector<std::unique_ptr<CanvasCache>> caches_;
    CanvasCache* cache_ = nullptr;  // of the canvas being collected
    std::size_t walked_ = 0;        // graphics collected so far
    bool unchanged_ = true;         // every graphic so far matched its key
    std::size_t firstChanged_ = 0;  // the first graphic collected again
    std::vector<int> seen_;  // the graphic that last tested each one, so none is tested twice
    std::vector<SortEntry> tailEntries_, keptEntries_;
    std::vector<Frame> walk_;
    struct Drawn {
        const Graphic* graphic;
        StencilOp op;
    };
    std::vector<Drawn> drawList_;  // the canvas's graphics in drawing order
    std::vector<const void*> visited_;  // objects and components the walk meets, in order
    static constexpr std::size_t kLookahead = 24;  // addresses of the last walk asked for ahead
    static constexpr int kPrefetchLines = 8;  // of a graphic's memory asked for ahead
    std::vector<const Canvas*> canvases_;
    std::vector<TextureSlot> textures_;
    Stats stats_;
    std::uint64_t frame_ = 0;
    const Material* defaultMaterial_ = nullptr;  // the UI's, for graphics that name none
    std::shared_ptr<Font> defaultFont_;           // held while a frame is drawn, for labels that name none
};

}  // namespace quarn::rt
