/*
 * Draws the active root canvases into the current framebuffer, grouped into few draw calls.
 * render() orders the canvases; for each, collect() walks the object tree and addGraphic()
 * compares what it finds with the canvas's cache, rebuilding from the first difference on. A
 * changed canvas is reordered by overlap depth and render state, merge() joins equal neighbours,
 * and flush() uploads and draws. Vertices are cached in world space, so a camera that moves alone
 * costs only a new matrix. The GL context must be current throughout.
 */
#include "runtime/render/UiRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "runtime/core/Engine.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/core/SceneObject.h"
#include "runtime/text/Font.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiService.h"

namespace quarn::rt {

namespace {

// Attribute locations 0, 1 and 2 must match the VertexAttribPointer calls in flush(). Positions
// arrive in world space and are also taken into canvas space, where the clip rectangle is given.
// The #version line must come first in the source, so the raw string opens straight into it.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
uniform mat4 uWorldToCanvas;
out vec4 vColour;
out vec2 vUv;
out vec2 vCanvas;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vCanvas = (uWorldToCanvas * vec4(aPosition, 1.0)).xy;
    vColour = aColour;
    vUv = aUv;
}
)";

// The clip rectangle keeps its minimum edges and drops its maximum edges, so two rectangles
// sharing an edge do not both draw there. A discarded fragment leaves the stencil alone too, so a
// clipped mask shape marks only its visible part. For glyph textures the red channel becomes alpha
// over white, and the vertex colour gives the text its colour.
const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec4 vColour;
in vec2 vUv;
in vec2 vCanvas;
uniform sampler2D uTexture;
uniform int uAlphaTexture;
uniform int uUseClip;
uniform vec4 uClip;
out vec4 fragColour;
void main() {
    if (uUseClip == 1 && (vCanvas.x < uClip.x || vCanvas.y < uClip.y || vCanvas.x >= uClip.z || vCanvas.y >= uClip.w))
        discard;
    vec4 t = texture(uTexture, vUv);
    if (uAlphaTexture == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColour = t * vColour;
}
)";

// Glyph textures not drawn for this many frames are given back (fonts are not engine objects, so their
// lifetime cannot be checked).
constexpr std::uint64_t kFontIdleFrames = 600;

GLuint compile(const GlApi& gl, GLenum kind, const char* source) {
    GLuint s = gl.CreateShader(kind);
    gl.ShaderSource(s, 1, &source, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
        gl.DeleteShader(s);
        throw RenderUnavailable(std::string("the UI shader does not compile on this driver: ") + log);
    }
    return s;
}

Matrix4x4 cameraViewProjection(const Camera& cam) {
    const SceneObject* o = cam.sceneObject();
    // The scale is fixed at 1, so a scaled camera object does not stretch the view. A point 5
    // units in front of the camera has z = 5 after the inverse and -5 after the flip below.
    Matrix4x4 cameraToWorld = Matrix4x4::trs(o->position(), o->rotation(), Vector3(1, 1, 1));
    // The camera looks along its +z; GL's projections look along -z.
    Matrix4x4 view = Matrix4x4::scale(Vector3(1, 1, -1)) * cameraToWorld.inverse();
    Matrix4x4 projection;
    if (cam.orthographic()) {
        float halfH = cam.orthographicSize();
        float halfW = halfH * cam.aspect();
        projection = Matrix4x4::ortho(-halfW, halfW, -halfH, halfH, cam.nearClipPlane(), cam.farClipPlane());
    } else {
        projection = Matrix4x4::perspective(cam.fieldOfView(), cam.aspect(), cam.nearClipPlane(), cam.farClipPlane());
    }
    return projection * view;
}

// The camera a root canvas is seen through; null for overlay drawing.
const Camera* cameraFor(const Canvas& c) {
    switch (c.renderMode()) {
        case CanvasRenderMode::ScreenSpaceOverlay: return nullptr;
        case CanvasRenderMode::ScreenSpaceCamera: {
            Camera* cam = c.worldCamera();
            return cam && cam->isActiveAndEnabled() ? cam : nullptr;
        }
        case CanvasRenderMode::WorldSpace: {
            Camera* cam = c.worldCamera();
            if (cam && cam->isActiveAndEnabled()) return cam;
            // The main camera steps in for a missing or inactive one. If it is null as well,
            // render() leaves the canvas out, while a ScreenSpaceCamera canvas without a camera is
            // drawn as an overlay.
            return Camera::main();
        }
    }
    return nullptr;
}

// Rounds to nearest and clamps, since a tint above 1 or below 0 gives values that do not fit a
// byte: 255 at 0.5 is 127.5 and becomes 128, 200 at 1.5 is 300 and becomes 255.
std::uint8_t scale8(std::uint8_t v, float f) {
    float x = static_cast<float>(v) * f;
    if (x <= 0.0f) return 0;
    if (x >= 255.0f) return 255;
    return static_cast<std::uint8_t>(x + 0.5f);
}

}  // namespace

// Needs a current context. The vertex array only gets its three attributes switched on here; where
// they read from is set per canvas in flush(). The reserved sizes are starting capacities, not
// limits.
UiRenderer::UiRenderer(const GlApi& gl) : gl_(gl) {
    makeProgram();
    gl_.GenVertexArrays(1, &vao_);
    gl_.BindVertexArray(vao_);
    gl_.EnableVertexAttribArray(0);
    gl_.EnableVertexAttribArray(1);
    gl_.EnableVertexAttribArray(2);
    // One white texel stands in where a graphic has no texture, so the shader can multiply in
    // every case and the vertex colour comes through unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &white_);
    gl_.BindTexture(GL_TEXTURE_2D, white_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    tailEntries_.reserve(64);
    keptEntries_.reserve(512);
    seen_.reserve(512);
    caches_.reserve(8);
    walk_.reserve(128);
    drawList_.reserve(512);
    visited_.reserve(1024);
    canvases_.reserve(16);
    textures_.reserve(32);
}

UiRenderer::~UiRenderer() {
    for (TextureSlot& s : textures_) gl_.DeleteTextures(1, &s.name);
    gl_.DeleteTextures(1, &white_);
    for (auto& c : caches_) freeBuffers(*c);
    gl_.DeleteVertexArrays(1, &vao_);
    gl_.DeleteProgram(program_);
}

void UiRenderer::makeProgram() {
    GLuint vs = compile(gl_, GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = compile(gl_, GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = gl_.CreateProgram();
    gl_.AttachShader(program_, vs);
    gl_.AttachShader(program_, fs);
    gl_.LinkProgram(program_);
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(program_, sizeof log, nullptr, log);
        throw RenderUnavailable(std::string("the UI shader does not link on this driver: ") + log);
    }
    uViewProjection_ = gl_.GetUniformLocation(program_, "uViewProjection");
    uWorldToCanvas_ = gl_.GetUniformLocation(program_, "uWorldToCanvas");
    uClip_ = gl_.GetUniformLocation(program_, "uClip");
    uUseClip_ = gl_.GetUniformLocation(program_, "uUseClip");
    uAlphaTexture_ = gl_.GetUniformLocation(program_, "uAlphaTexture");
    uTexture_ = gl_.GetUniformLocation(program_, "uTexture");
}

void UiRenderer::render(int width, int height) {
    stats_ = Stats{};
    ++frame_;
    gl_.Viewport(0, 0, width, height);
    // Clearing obeys the write masks, so both must be fully open first; with colour writes off the
    // old picture would stay.
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.StencilMask(0xff);
    gl_.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl_.ClearStencil(0);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    // The source alpha has a factor of 1 so that the picture stays opaque: alpha 0.5 over the
    // cleared 1 gives 0.5 + 1 * 0.5 = 1. With GL_SRC_ALPHA there as well it would sink to 0.25 +
    // 0.5 = 0.75.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Enable(GL_STENCIL_TEST);
    gl_.UseProgram(program_);
    gl_.Uniform1i(uTexture_, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindVertexArray(vao_);

    UiService* ui = UiService::existing();
    if (ui) {
        // Looked up once a frame rather than once a graphic.
        defaultMaterial_ = &ui->defaultMaterial();
        canvases_.clear();
        for (ObjectId id : ui->canvases()) {
            auto* c = objectCast<Canvas>(ObjectTable::resolve(id));
            // Nested canvases are left out because the walk from their root reaches their graphics
            // anyway; taking them here as well would draw them twice.
            if (c && c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
        }
        // What cameras see first, the screen overlays on top; each group by sorting order, then enabling order.
        // An insertion sort: stable, and unlike std::stable_sort it needs no scratch memory.
        auto before = [](const Canvas* a, const Canvas* b) {
            bool overlayA = cameraFor(*a) == nullptr, overlayB = cameraFor(*b) == nullptr;
            // Sorting orders count only within a group: a camera canvas of order 9 still goes
            // before an overlay of order 0.
            if (overlayA != overlayB) return overlayB;
            return a->sortingOrder() < b->sortingOrder();
        };
        for (std::size_t i = 1; i < canvases_.size(); ++i) {
            const Canvas* c = canvases_[i];
            std::size_t j = i;
            for (; j > 0 && before(c, canvases_[j - 1]); --j) canvases_[j] = canvases_[j - 1];
            canvases_[j] = c;
        }
        for (const Canvas* c : canvases_) {
            if (c->renderMode() == CanvasRenderMode::WorldSpace && !cameraFor(*c)) continue;  // nobody sees it
            renderCanvas(*c, width, height);
        }
    }
    // The last cache moves into the gap of a freed one, so i stays put and the moved cache is
    // checked next.
    for (std::size_t i = 0; i < caches_.size();) {
        if (ObjectTable::resolve(caches_[i]->canvas)) {
            ++i;
            continue;
        }
        freeBuffers(*caches_[i]);
        caches_[i] = std::move(caches_.back());
        caches_.pop_back();
    }
    defaultFont_.reset();
    pruneTextures();
}

UiRenderer::CanvasCache& UiRenderer::cacheFor(const Canvas& canvas) {
    for (auto& c : caches_) {
        if (c->canvas == canvas.id()) return *c;
    }
    auto cache = std::make_unique<CanvasCache>();
    cache->canvas = canvas.id();
    gl_.GenBuffers(1, &cache->vbo);
    gl_.GenBuffers(1, &cache->ibo);
    cache->vertices.reserve(1024);
    cache->indices.reserve(2048);
    cache->items.reserve(128);
    cache->keys.reserve(128);
    cache->clipsBefore.reserve(128);
    cache->draws.reserve(32);
    cache->drawIndices.reserve(2048);
    cache->drawOrder.reserve(128);
    cache->visited.reserve(256);
    cache->segmentEntries.reserve(128);
    cache->grid.heads.reserve(128);
    cache->grid.nodes.reserve(512);
    cache->grid.boxes.reserve(128);
    cache->grid.large.reserve(16);
    caches_.push_back(std::move(cache));
    return *caches_.back();
}

// Prepares one canvas and draws it. Sorting and merging run only when collect() found a difference
// or the canvas has not been drawn before; otherwise the kept draws and buffers are used again
// with this frame's matrices.
void UiRenderer::renderCanvas(const Canvas& canvas, int width, int height) {
    const SceneObject* root = canvas.sceneObject();
    if (!root) return;
    Matrix4x4 worldToCanvas = root->worldToLocalMatrix();
    const Camera* cam = cameraFor(canvas);
    // An overlay takes one world unit as one pixel with (0, 0) at the bottom left: at 800 by 600
    // the point (400, 300) lands in the centre. The wide depth range keeps graphics shifted along
    // z from being cut off.
    Matrix4x4 viewProjection = cam ? cameraViewProjection(*cam)
                                   : Matrix4x4::ortho(0.0f, static_cast<float>(width), 0.0f,
                                                      static_cast<float>(height), -100000.0f, 100000.0f);
    const auto started = std::chrono::steady_clock::now();
    CanvasCache& cache = cacheFor(canvas);
    cache_ = &cache;
    // unchanged_ holds while each graphic matches the cached one at its place in the walk;
    // firstChanged_ is the index where that stopped.
    walked_ = 0;
    unchanged_ = true;
    firstChanged_ = 0;
    collect(canvas, worldToCanvas);
    // The walk matched as far as it went but ended early. With 10 cached graphics and 8 walked,
    // items 8 and 9 go with their vertices, indices and clips, and firstChanged_ becomes 8.
    if (walked_ < cache.items.size()) {
        // Graphics at the end went away.
        if (unchanged_) firstChanged_ = walked_;
        unchanged_ = false;
        cache.vertices.resize(cache.items[walked_].firstVertex);
        cache.indices.resize(cache.items[walked_].firstIndex);
        cache.clips.resize(cache.clipsBefore[walked_]);
        cache.items.resize(walked_);
        cache.keys.resize(walked_);
        cache.clipsBefore.resize(walked_);
    }
    stats_.graphics += static_cast<int>(walked_);
    if (!unchanged_ || !cache.drawn) {
        cache.uploaded = false;
        // Returns false before touching anything, so the full sort below can start from the same
        // items.
        if (!resortTail(cache, firstChanged_)) {
            std::vector<Item>& items = cache.items;
            cache.drawOrder.clear();
            // Stencil changes keep their place; the graphics between them are reordered for batching.
            std::size_t begin = 0;
            // i runs one past the end so that the last segment is closed too. Test, Test, Push,
            // Test, Pop sorts 0 to 1, places 2, sorts 3, places 4 and ends with an empty segment,
            // which leaves no grid to reuse.
            for (std::size_t i = 0; i <= items.size(); ++i) {
                if (i == items.size() || items[i].stencilOp != StencilOp::Test) {
                    sortSegment(cache, begin, i);
                    if (i < items.size()) cache.drawOrder.push_back(static_cast<std::uint32_t>(i));
                    begin = i + 1;
                }
            }
        }
        merge(cache);
        cache.drawn = true;
        ++stats_.canvasesBatched;
    }
    cache_ = nullptr;
    stats_.prepareNanos +=
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - started).count();
    flush(cache, viewProjection, worldToCanvas);
}

// Fills drawList_ in drawing order by a depth-first walk on an explicit stack. Each frame is met
// twice: first to list the object's graphics and push its children, then, once its subtree is
// done, to close its mask. A mask A with a child B gives Push A, Test B, Pop A.
void UiRenderer::collect(const Canvas& canvas, const Matrix4x4& worldToCanvas) {
    // First the walk, which only finds what is drawn and in which order; then the graphics one by one. Memory is
    // asked for ahead so the work does not wait for one object after another: the walk follows the objects and
    // components the last walk of this canvas met, some steps before reaching them (a stale address is only a
    // wasted request), and asks for each graphic's memory for the second pass.
    CanvasCache& cache = *cache_;
    const std::vector<const void*>& history = cache.visited;
    visited_.clear();
    std::size_t requested = 0;
    auto visit = [&](const void* address) {
        visited_.push_back(address);
        const std::size_t until = std::min(history.size(), visited_.size() + kLookahead);
        for (; requested < until; ++requested) __builtin_prefetch(history[requested]);
    };
    drawList_.clear();
    walk_.clear();
    walk_.push_back(Frame{canvas.sceneObject(), nullptr, false});
    while (!walk_.empty()) {
        Frame& top = walk_.back();
        if (top.entered) {
            if (top.maskShape) drawList_.push_back(Drawn{top.maskShape, StencilOp::Pop});
            walk_.pop_back();
            continue;
        }
        top.entered = true;
        SceneObject* o = top.object;
        visit(o);
        const Graphic* shape = nullptr;
        for (int i = 0, n = o->componentCount(); i < n; ++i) {
            Component* component = o->componentAt(i);
            visit(component);
            auto* g = objectCast<Graphic>(component);
            if (!g || !g->isActiveAndEnabled()) continue;
            const auto* bytes = reinterpret_cast<const char*>(g);
            for (int line = 1; line < kPrefetchLines; ++line) __builtin_prefetch(bytes + 64 * line);
            // Only the first mask shape on an object opens a mask; its further graphics are plain
            // tests, so one Push meets one Pop.
            bool isShape = g->state().isMaskShape && !shape;
            drawList_.push_back(Drawn{g, isShape ? StencilOp::Push : StencilOp::Test});
            if (isShape) shape = g;
        }
        // Must be stored before the children are pushed, while this frame is still the top of the
        // stack. A push may also move the frames in memory and leave the reference top dangling.
        walk_.back().maskShape = shape;
        // Children pushed in reverse so the first child is drawn first.
        for (int c = o->childCount() - 1; c >= 0; --c) {
            SceneObject* child = o->child(c);
            if (child->activeSelf()) walk_.push_back(Frame{child, nullptr, false});
        }
    }
    cache.visited.assign(visited_.begin(), visited_.end());
    for (const Drawn& d : drawList_) addGraphic(*d.graphic, worldToCanvas, d.op);
}

// Turns one listed graphic into a cached item or confirms the cached one. The key must hold
// whatever shapes the item's vertices or draw state, because an equal key means none of it is
// computed again. Mesh and placement enter it as counters, which are cheaper to compare than
// vertices and matrices.
void UiRenderer::addGraphic(const Graphic& g, const Matrix4x4& worldToCanvas, StencilOp op) {
    const UiMesh& mesh = g.mesh();
    // A mask shape with an empty mesh loses both its Push and its Pop here, so the stencil stays
    // balanced.
    if (mesh.indices.empty()) return;
    const GraphicState& st = g.state();
    Key key;
    key.graphic = g.id();
    key.stencilOp = op;
    key.stencilRef = st.stencilDepth;
    // Push raises the stencil where it matches, so Pop has to look for the raised value. A mask at
    // depth 0 tests 0 and writes 1, contents at depth 1 test 1, and the Pop tests 1 and writes 0.
    if (op == StencilOp::Pop) key.stencilRef = st.stencilDepth + 1;
    if (op != StencilOp::Test) {
        const Mask* mask = g.sceneObject()->getComponent<Mask>();
        key.colourWrite = op == StencilOp::Push && (!mask || mask->showMaskGraphic());
    } else if (st.inheritedAlpha <= 0.0f) {
        return;  // invisible, and it changes no stencil
    }
    key.hasClip = st.hasClipRect;
    if (st.hasClipRect) key.clipRect = st.clipRect;
    // Runs for unchanged graphics too: it marks the texture as used this frame and uploads changed
    // pixels. The texture name stays the same then, so new pixels alone cause no rebuild.
    key.texture = textureFor(g, key.alphaTexture);
    const Material& material = materialOf(g);
    key.tint = material.color();
    key.alpha = key.tint.a * st.inheritedAlpha;
    key.rebuilds = g.rebuildCount();
    key.placement = g.sceneObject()->placementVersion();

    CanvasCache& cache = *cache_;
    // Skipped graphics do not get this far, so one that fades out shifts those after it, and the
    // next comparison sees a change.
    const std::size_t index = walked_++;
    if (unchanged_) {
        if (index < cache.keys.size() && cache.keys[index] == key) return;  // drawn as it was
        // From here on everything is collected again.
        unchanged_ = false;
        firstChanged_ = index;
        // The arrays are packed one graphic after another, so later offsets would be wrong if the
        // changed mesh has another size. A change at index 3 of 10 keeps 0 to 2, cuts where 3
        // began and appends 3 to 9 anew.
        if (index < cache.items.size()) {
            cache.vertices.resize(cache.items[index].firstVertex);
            cache.indices.resize(cache.items[index].firstIndex);
            cache.clips.resize(cache.clipsBefore[index]);
            cache.items.resize(index);
            cache.keys.resize(index);
            cache.clipsBefore.resize(index);
        }
    }

    Item item;
    item.stencilOp = op;
    item.stencilRef = key.stencilRef;
    item.colourWrite = key.colourWrite;
    item.texture = key.texture;
    item.alphaTexture = key.alphaTexture;
    cache.clipsBefore.push_back(static_cast<std::uint32_t>(cache.clips.size()));
    if (st.hasClipRect) {
        // Neighbours with the same rectangle share one entry, since sameState() compares clip
        // indices and could not join them otherwise.
        if (cache.clips.empty() || !(cache.clips.back() == st.clipRect)) cache.clips.push_back(st.clipRect);
        item.clip = static_cast<int>(cache.clips.size()) - 1;
    }

    const Matrix4x4& toWorld = g.sceneObject()->localToWorldMatrix();
    const Matrix4x4 toCanvas = worldToCanvas * toWorld;
    const Color& tint = key.tint;
    const float alpha = key.alpha;
    const auto base = static_cast<std::uint32_t>(cache.vertices.size());
    item.firstVertex = base;
    item.minX = item.minY = 3.4e38f;
    item.maxX = item.maxY = -3.4e38f;
    for (const UiVertex& v : mesh.vertices) {
        // World positions go to the GPU. Canvas positions only measure the bounds that decide
        // overlap, so batching does not depend on the camera.
        Vector3 w = toWorld.multiplyPoint3x4(v.position);
        Vector3 c = toCanvas.multiplyPoint3x4(v.position);
        item.minX = std::min(item.minX, c.x);
        item.minY = std::min(item.minY, c.y);
        item.maxX = std::max(item.maxX, c.x);
        item.maxY = std::max(item.maxY, c.y);
        cache.vertices.push_back(GpuVertex{w.x, w.y, w.z, scale8(v.color.r, tint.r), scale8(v.color.g, tint.g),
                                           scale8(v.color.b, tint.b), scale8(v.color.a, alpha), v.uv0.x, v.uv0.y});
    }
    item.firstIndex = static_cast<std::uint32_t>(cache.indices.size());
    item.indexCount = static_cast<std::uint32_t>(mesh.indices.size());
    // Mesh indices count from the graphic's own first vertex. With 12 vertices already in the
    // array, 0, 1, 2 become 12, 13, 14.
    for (std::uint32_t i : mesh.indices) cache.indices.push_back(base + i);
    item.order = static_cast<int>(index);
    cache.items.push_back(item);
    cache.keys.push_back(key);
    ++stats_.graphicsTransformed;
}

bool UiRenderer::sameState(const Item& a, const Item& b) const {
    return a.texture == b.texture && a.alphaTexture == b.alphaTexture && a.clip == b.clip &&
           a.stencilOp == b.stencilOp && a.stencilRef == b.stencilRef && a.colourWrite == b.colourWrite;
}

namespace {
// A bound that is infinite or NaN would spoil the grid's origin and cell size, so startGrid()
// leaves such graphics out of its measuring.
bool finiteBounds(float minX, float minY, float maxX, float maxY) {
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
}
// Monotonic and clamped, so boxes that overlap always share a cell, even boxes outside the grid's bounds.
int cellOf(float v, float origin, float inverseSize, int cells) {
    // With 8 cells over a width of 400, inverseSize is 0.02: 130 gives 2.6 and cell 2, 400 gives 8
    // and is held to cell 7.
    float c = (v - origin) * inverseSize;
    if (!(c >= 0.0f)) return 0;
    if (c >= static_cast<float>(cells - 1)) return cells - 1;
    return static_cast<int>(c);
}
}  // namespace

// Adding 1 to the clip turns "no clip" (-1) into 0. Texture 5, clip 2 and reference 1 give 5 in
// the upper half and 3 * 256 + 1 = 769 in the lower.
std::uint64_t UiRenderer::stateKey(const Item& it) {
    // Within a segment every item tests the stencil and writes colour, and a texture is either a glyph texture
    // or a picture, so texture, clip and stencil reference tell the states apart. Clip indices stay below the
    // number of items and stencil references below 256 (an 8-bit stencil buffer).
    return (static_cast<std::uint64_t>(it.texture) << 32) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(it.clip + 1) & 0xffffffu) << 8) |
           static_cast<std::uint8_t>(it.stencilRef);
}

// Packs the sorting criteria by weight into two numbers: depth and texture, then clip, stencil
// reference and index. Depth leads because it keeps differing graphics that overlap in order. The
// index settles ties, so overlapping graphics of equal state stay in walk order, and it is read
// back from the low 32 bits.
UiRenderer::SortEntry UiRenderer::sortEntry(const Item& it, std::size_t index) {
    return SortEntry{(static_cast<std::uint64_t>(static_cast<std::uint32_t>(it.depth)) << 32) | it.texture,
                     (static_cast<std::uint64_t>(static_cast<std::uint32_t>(it.clip + 1) & 0xffffffu) << 40) |
                         (static_cast<std::uint64_t>(static_cast<std::uint8_t>(it.stencilRef)) << 32) |
                         static_cast<std::uint32_t>(index)};
}

// Measures the segment and lays an empty grid over it. For 100 graphics in an area 400 by 100,
// columns is sqrt(100 * 4) = 20 and rows is 100 / 20 = 5, if kMaxCells allows 20; graphics
// covering more than 100 / 8 = 12 cells then count as large.
void UiRenderer::startGrid(SegmentGrid& grid, const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    const std::size_t n = end - begin;
    float minX = 3.4e38f, minY = 3.4e38f, maxX = -3.4e38f, maxY = -3.4e38f;
    for (std::size_t i = begin; i < end; ++i) {
        const Item& it = items[i];
        if (!finiteBounds(it.minX, it.minY, it.maxX, it.maxY)) continue;
        minX = std::min(minX, it.minX);
        minY = std::min(minY, it.minY);
        maxX = std::max(maxX, it.maxX);
        maxY = std::max(maxY, it.maxY);
    }
    if (minX > maxX) minX = maxX = minY = maxY = 0.0f;  // nothing finite
    const float width = std::max(maxX - minX, 1e-3f), height = std::max(maxY - minY, 1e-3f);
    // About one cell per graphic, roughly square, at most kMaxCells a side.
    const float cells = static_cast<float>(std::min<std::size_t>(n, kMaxCells * kMaxCells));
    grid.columns = std::clamp(static_cast<int>(std::lround(std::sqrt(cells * width / height))), 1, kMaxCells);
    grid.rows = std::clamp(static_cast<int>(std::lround(cells / static_cast<float>(grid.columns))), 1, kMaxCells);
    grid.originX = minX;
    grid.originY = minY;
    grid.inverseW = static_cast<float>(grid.columns) / width;
    grid.inverseH = static_cast<float>(grid.rows) / height;
    grid.largeCells = std::max(4, grid.columns * grid.rows / 8);
    grid.begin = begin;
    grid.maxDepth = 0;
    grid.heads.assign(static_cast<std::size_t>(grid.columns * grid.rows), -1);
    grid.nodes.clear();
    grid.large.clear();
    grid.boxes.clear();
    grid.valid = true;
}

// Finds the depth of graphic i, then adds it to the grid. Graphics must come in index order,
// because boxes are addressed by position in the segment, and seen_ must start at -1 for the whole
// segment. On a background of depth 0, two separate icons of another texture both get 1 and can
// share a draw; a label with its own texture over one of them gets 2.
void UiRenderer::placeInGrid(SegmentGrid& grid, std::vector<Item>& items, std::size_t i) {
    Item& it = items[i];
    const int self = static_cast<int>(i - grid.begin);
    Box box{it.minX, it.minY, it.maxX, it.maxY, 0, stateKey(it)};
    const bool finite = finiteBounds(box.minX, box.minY, box.maxX, box.maxY);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (finite) {
        x0 = cellOf(box.minX, grid.originX, grid.inverseW, grid.columns);
        x1 = cellOf(box.maxX, grid.originX, grid.inverseW, grid.columns);
        y0 = cellOf(box.minY, grid.originY, grid.inverseH, grid.rows);
        y1 = cellOf(box.maxY, grid.originY, grid.inverseH, grid.rows);
    }
    // Each earlier graphic overlapping this one raises its depth to its own (same state) or one above it.
    // Once the depth is one above the highest so far, nothing else can raise it.
    int depth = 0;
    const int maxDepth = grid.maxDepth;
    auto test = [&](int other) {
        int& seen = seen_[static_cast<std::size_t>(other)];
        if (seen == self) return false;
        seen = self;
        const Box& o = grid.boxes[static_cast<std::size_t>(other)];
        // Boxes that only touch along an edge do not count as overlapping, so neighbouring tiles
        // can share a depth.
        if (box.minX < o.maxX && o.minX < box.maxX && box.minY < o.maxY && o.minY < box.maxY)
            depth = std::max(depth, o.depth + (o.state == box.state ? 0 : 1));
        return depth > maxDepth;
    };
    bool done = false;
    for (std::size_t l = grid.large.size(); l-- > 0 && !done;) done = test(grid.large[l]);
    if (finite) {
        for (int y = y0; y <= y1 && !done; ++y) {
            for (int x = x0; x <= x1 && !done; ++x) {
                for (int node = grid.heads[static_cast<std::size_t>(y * grid.columns + x)]; node >= 0 && !done;
                     node = grid.nodes[static_cast<std::size_t>(node)].next)
                    done = test(grid.nodes[static_cast<std::size_t>(node)].item);
            }
        }
    }
    it.depth = depth;
    box.depth = depth;
    grid.maxDepth = std::max(grid.maxDepth, depth);
    grid.boxes.push_back(box);
    // Graphics covering a large part of the grid (backgrounds, panels) go into one list every graphic tests
    // once, so inserting them stays cheap and nothing is tested again through many cells.
    if (!finite || (x1 - x0 + 1) * (y1 - y0 + 1) > grid.largeCells) {
        grid.large.push_back(self);
        return;
    }
    // Newest first in every cell, so the nearest graphics (a child on its parent) are tested first.
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const int cell = y * grid.columns + x;
            int& head = grid.heads[static_cast<std::size_t>(cell)];
            // The new node points at the cell's old head and remembers its cell, which lets
            // resortTail() undo insertions from the end.
            grid.nodes.push_back(CellNode{self, head, cell});
            head = static_cast<int>(grid.nodes.size()) - 1;
        }
    }
}

void UiRenderer::sortSegment(CanvasCache& cache, std::size_t begin, std::size_t end) {
    std::vector<Item>& items = cache.items;
    const std::size_t n = end - begin;
    cache.segmentOrderStart = cache.drawOrder.size();
    // A segment of fewer than two graphics builds no grid, and the one left from an earlier
    // segment must not pass for its own in resortTail().
    cache.grid.valid = false;
    cache.segmentEntries.clear();
    if (n < 2) {
        if (n == 1) cache.drawOrder.push_back(static_cast<std::uint32_t>(begin));
        return;
    }
    // A uniform grid over the segment's bounds: each graphic is tested only against the earlier graphics that
    // share a cell with it.
    SegmentGrid& grid = cache.grid;
    startGrid(grid, items, begin, end);
    seen_.assign(n, -1);
    for (std::size_t i = begin; i < end; ++i) placeInGrid(grid, items, i);
    // Equal depth and different state never overlap, so any order among them draws the same picture. The keys
    // are sorted rather than the items, which are several times larger.
    for (std::size_t i = begin; i < end; ++i) cache.segmentEntries.push_back(sortEntry(items[i], i));
    std::sort(cache.segmentEntries.begin(), cache.segmentEntries.end(), entryBefore);
    for (const SortEntry& e : cache.segmentEntries) cache.drawOrder.push_back(static_cast<std::uint32_t>(e.minor));
}

bool UiRenderer::resortTail(CanvasCache& cache, std::size_t first) {
    // Depths depend only on earlier graphics, so when the graphics from `first` on are the only ones that
    // changed and they all lie in the last segment, the earlier ones keep their depths and their order: only
    // the new ones are placed in the kept grid and merged into the kept order.
    SegmentGrid& grid = cache.grid;
    std::vector<Item>& items = cache.items;
    const std::size_t end = items.size();
    // At least one graphic of the last segment must stay in place, and its grid must exist. A
    // change further forward, or a canvas not drawn before, takes the full path.
    if (!cache.drawn || !grid.valid || first < grid.begin + 1 || first > end) return false;
    const std::size_t kept = first - grid.begin;
    // In a segment of 100, a tail of 20 is patched (40 is within 100), while one of 60 is not (120
    // is above it).
    if (kept > grid.boxes.size() || (end - first) * 2 > end - grid.begin) return false;  // rebuild a grid gone stale
    for (std::size_t i = first; i < end; ++i) {
        if (items[i].stencilOp != StencilOp::Test) return false;
    }
    // Take the grid back to the kept graphics: their nodes come first, in order, so the others pop off the end.
    while (!grid.nodes.empty() && static_cast<std::size_t>(grid.nodes.back().item) >= kept) {
        const CellNode& node = grid.nodes.back();
        // Nodes are undone in reverse order of insertion, so next is the head the cell had before
        // this node.
        grid.heads[static_cast<std::size_t>(node.cell)] = node.next;
        grid.nodes.pop_back();
    }
    while (!grid.large.empty() && static_cast<std::size_t>(grid.large.back()) >= kept) grid.large.pop_back();
    grid.boxes.resize(kept);
    // The highest depth may have belonged to a removed graphic, and the early stop in
    // placeInGrid() depends on it, so it is found again from the kept ones.
    grid.maxDepth = 0;
    for (const Box& b : grid.boxes) grid.maxDepth = std::max(grid.maxDepth, b.depth);
    seen_.assign(end - grid.begin, -1);
    tailEntries_.clear();
    for (std::size_t i = first; i < end; ++i) {
        placeInGrid(grid, items, i);
        tailEntries_.push_back(sortEntry(items[i], i));
    }
    std::sort(tailEntries_.begin(), tailEntries_.end(), entryBefore);
    // The kept entries, still in order, merged with the new ones.
    keptEntries_.clear();
    // The entries lie in sorted order, not index order, so removed graphics are scattered among
    // them and are filtered out by index. What remains keeps the order std::merge needs.
    for (const SortEntry& e : cache.segmentEntries) {
        if (static_cast<std::uint32_t>(e.minor) < first) keptEntries_.push_back(e);
    }
    cache.segmentEntries.resize(keptEntries_.size() + tailEntries_.size());
    std::merge(keptEntries_.begin(), keptEntries_.end(), tailEntries_.begin(), tailEntries_.end(),
               cache.segmentEntries.begin(), entryBefore);
    cache.drawOrder.resize(cache.segmentOrderStart);
    for (const SortEntry& e : cache.segmentEntries) cache.drawOrder.push_back(static_cast<std::uint32_t>(e.minor));
    return true;
}

// Copies the indices in drawing order so that neighbours of equal state lie side by side: two
// quads of 6 indices become one draw of 12. The vertices stay where they are, since indices can
// reach them in any order.
void UiRenderer::merge(CanvasCache& cache) {
    cache.drawIndices.clear();
    cache.draws.clear();
    // Runs of equal state become one draw over consecutive indices.
    for (std::uint32_t index : cache.drawOrder) {
        const Item& it = cache.items[index];
        Item merged = it;
        merged.firstIndex = static_cast<std::uint32_t>(cache.drawIndices.size());
        cache.drawIndices.insert(cache.drawIndices.end(), cache.indices.begin() + it.firstIndex,
                                 cache.indices.begin() + it.firstIndex + it.indexCount);
        // Push and Pop stay draws of their own, as each changes the stencil the next draw compares
        // with.
        if (!cache.draws.empty() && sameState(cache.draws.back(), it) && it.stencilOp == StencilOp::Test)
            cache.draws.back().indexCount += it.indexCount;
        else
            cache.draws.push_back(merged);
    }
}

void UiRenderer::freeBuffers(CanvasCache& cache) {
    gl_.DeleteBuffers(1, &cache.vbo);
    gl_.DeleteBuffers(1, &cache.ibo);
    cache.vbo = cache.ibo = 0;
}

void UiRenderer::flush(CanvasCache& cache, const Matrix4x4& viewProjection, const Matrix4x4& worldToCanvas) {
    if (cache.draws.empty()) return;
    // Each canvas has buffers of its own, filled again only when what it draws changed.
    gl_.BindBuffer(GL_ARRAY_BUFFER, cache.vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, cache.ibo);
    if (!cache.uploaded) {
        const std::size_t vbytes = cache.vertices.size() * sizeof(GpuVertex);
        if (vbytes > cache.vboCapacity) {
            // Growing to at least double saves a reallocation for each small addition: from 1000
            // bytes, a need for 1200 makes 2000. BufferData with a null pointer only reserves the
            // space.
            cache.vboCapacity = std::max(vbytes, cache.vboCapacity * 2);
            gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cache.vboCapacity), nullptr, GL_DYNAMIC_DRAW);
        }
        gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), cache.vertices.data());
        const std::size_t ibytes = cache.drawIndices.size() * sizeof(std::uint32_t);
        if (ibytes > cache.iboCapacity) {
            cache.iboCapacity = std::max(ibytes, cache.iboCapacity * 2);
            gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cache.iboCapacity), nullptr,
                           GL_DYNAMIC_DRAW);
        }
        gl_.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), cache.drawIndices.data());
        cache.uploaded = true;
        ++stats_.canvasesUploaded;
    }
    // Set again for each canvas, as a pointer remembers the buffer bound at that moment and the
    // canvases share one vertex array. Colour bytes are normalised, so 255 reaches the shader as
    // 1.0.
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    gl_.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, u)));

    gl_.UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    gl_.UniformMatrix4fv(uWorldToCanvas_, 1, GL_FALSE, worldToCanvas.m);
    for (const Item& d : cache.draws) {
        gl_.BindTexture(GL_TEXTURE_2D, d.texture);
        gl_.Uniform1i(uAlphaTexture_, d.alphaTexture ? 1 : 0);
        if (d.clip >= 0) {
            const Rect& r = cache.clips[static_cast<std::size_t>(d.clip)];
            gl_.Uniform1i(uUseClip_, 1);
            gl_.Uniform4f(uClip_, r.xMin(), r.yMin(), r.xMax(), r.yMax());
        } else {
            gl_.Uniform1i(uUseClip_, 0);
        }
        // Fragments pass only where the stencil equals the reference. Since Push raises just the
        // pixels that pass, a mask inside a mask marks only the area common to both.
        gl_.StencilFunc(GL_EQUAL, d.stencilRef, 0xff);
        switch (d.stencilOp) {
            case StencilOp::Test: gl_.StencilOp(GL_KEEP, GL_KEEP, GL_KEEP); break;
            case StencilOp::Push: gl_.StencilOp(GL_KEEP, GL_KEEP, GL_INCR); break;
            case StencilOp::Pop: gl_.StencilOp(GL_KEEP, GL_KEEP, GL_DECR); break;
        }
        GLboolean c = d.colourWrite ? GL_TRUE : GL_FALSE;
        // The stencil is written even with colour off, so a mask whose graphic is hidden still
        // masks.
        gl_.ColorMask(c, c, c, c);
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(d.firstIndex) * sizeof(std::uint32_t)));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(d.indexCount / 3);
    }
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Relies on render() having set defaultMaterial_ for this frame.
const Material& UiRenderer::materialOf(const Graphic& g) const {
    const Material* m = g.material();
    return m ? *m : *defaultMaterial_;
}

// Picks a graphic's texture and brings it up to date on the GPU. A label uses its font's atlas;
// others use their own texture, then the material's, then white. alphaTexture is set only for an
// atlas, which holds coverage in its red channel.
GLuint UiRenderer::textureFor(const Graphic& g, bool& alphaTexture) {
    alphaTexture = false;
    if (const auto* label = objectCast<TextLabel>(&g)) {
        const Font* font = label->font().get();
        if (!font) {
            if (!defaultFont_) defaultFont_ = Font::defaultFont();
            font = defaultFont_.get();
        }
        if (!font) return white_;
        alphaTexture = true;
        for (TextureSlot& s : textures_) {
            if (s.font == font) return uploadAtlas(s, *font);
        }
        textures_.push_back(TextureSlot{ObjectId{}, font, 0, 0, frame_});
        return uploadAtlas(textures_.back(), *font);
    }
    Texture* t = g.mainTexture();
    if (!t) t = materialOf(g).texture();
    if (!t || t->width() == 0 || t->height() == 0) return white_;
    for (TextureSlot& s : textures_) {
        if (s.texture == t->id()) return uploadRgba(s, *t);
    }
    textures_.push_back(TextureSlot{t->id(), nullptr, 0, 0, frame_});
    return uploadRgba(textures_.back(), *t);
}

// Uploads when the slot is new or the revision differs; otherwise it only marks the slot as used
// this frame.
GLuint UiRenderer::uploadRgba(TextureSlot& slot, const Texture& t) {
    slot.lastUsed = frame_;
    if (slot.name && slot.revision == t.revision()) return slot.name;
    if (!slot.name) gl_.GenTextures(1, &slot.name);
    gl_.BindTexture(GL_TEXTURE_2D, slot.name);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Texture rows are stored top first and GL's first row is t = 0, the bottom of the texture coordinates:
    // uploading each row into its mirrored place keeps (0, 0) at the bottom-left texel.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const std::size_t row = static_cast<std::size_t>(t.width()) * 4;
    // In a texture 4 rows high, row 0 goes to GL row 3 and row 3 to GL row 0.
    for (int y = 0; y < t.height(); ++y)
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, t.height() - 1 - y, t.width(), 1, GL_RGBA, GL_UNSIGNED_BYTE,
            t.pixels().data() + static_cast<std::size_t>(y) * row);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.revision = t.revision();
    ++stats_.textureUploads;
    return slot.name;
}

GLuint UiRenderer::uploadAtlas(TextureSlot& slot, const Font& f) {
    slot.lastUsed = frame_;
    if (slot.name && slot.revision == f.atlasRevision()) return slot.name;
    if (!slot.name) gl_.GenTextures(1, &slot.name);
    gl_.BindTexture(GL_TEXTURE_2D, slot.name);
    // Atlas rows have one byte per texel, so GL's default alignment of 4 would expect padding
    // after rows whose width is not a multiple of 4 and read the next ones shifted.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The atlas's first row is texture coordinate 0, which is also GL's first row.
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, f.atlasWidth(), f.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   f.atlasPixels());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    slot.revision = f.atlasRevision();
    ++stats_.textureUploads;
    return slot.name;
}

// Picture slots go when their object no longer resolves, font slots by age: one last used in frame
// 1000 is dropped in frame 1601. The last slot fills the gap, so i is not advanced and that slot
// is checked next.
void UiRenderer::pruneTextures() {
    for (std::size_t i = 0; i < textures_.size();) {
        TextureSlot& s = textures_[i];
        bool gone = s.font ? frame_ - s.lastUsed > kFontIdleFrames : ObjectTable::resolve(s.texture) == nullptr;
        if (gone) {
            gl_.DeleteTextures(1, &s.name);
            textures_[i] = textures_.back();
            textures_.pop_back();
            continue;
        }
        ++i;
    }
}

}  // namespace quarn::rt
