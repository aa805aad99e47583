#pragma once
// A headless OpenGL ES 3 context: EGL on Mesa's surfaceless platform (software rendering, no display), drawing
// into an offscreen framebuffer with colour and an 8-bit stencil buffer.

#include <cstdint>
#include <vector>

#include "runtime/render/GlApi.h"

namespace quarn::rt {

class Texture;

class GlContext {
public:
    // Throws RenderUnavailable naming what is missing.
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    const GlApi& gl() const noexcept { return *gl_; }
    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    // Makes the framebuffer the given size (no-op when it already is).
    void resize(int width, int height);
    void makeCurrent();
    // Reads the framebuffer into `out` (resized to fit, top row first, alpha forced opaque). `scratch` keeps
    // its capacity across calls, so repeated reads allocate nothing.
    void readPixels(Texture& out);

private:
    void makeFramebuffer();
    void freeFramebuffer();

    const GlApi* gl_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint stencil_ = 0;
    int width_;
    int height_;
    std::vector<std::uint8_t> scratch_;
};

}  // namespace quarn::rt
