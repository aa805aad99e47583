/*
 * Owns an OpenGL ES 3 context without a window and the framebuffer it draws into, and copies the
 * finished picture into a Texture. The constructor goes from display to context to framebuffer,
 * each step needing the one before. A change of size replaces the framebuffer but keeps the
 * context. GL calls act on whichever context is current on the thread, so this one must be current
 * before drawing or reading pixels.
 */
#include "runtime/render/GlContext.h"

#include <cstring>
#include <string>

#include "runtime/ui/Texture.h"

namespace quarn::rt {

GlContext::GlContext(int width, int height) : gl_(&GlApi::get()), width_(width), height_(height) {
    // The GL table is fetched in the initializer list, so missing libraries are reported before a
    // bad size.
    if (width <= 0 || height <= 0) throw std::invalid_argument("the render size must be positive");
    const GlApi& a = *gl_;
    display_ = a.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display_ == EGL_NO_DISPLAY || !a.initialize(display_, &major, &minor))
        throw RenderUnavailable(
            "rendering needs Mesa's EGL drivers for the surfaceless platform (Debian package libgl1-mesa-dri)");
    if (!a.bindApi(EGL_OPENGL_ES_API)) {
        a.terminate(display_);
        throw RenderUnavailable("rendering needs OpenGL ES through EGL (Debian package libgles2)");
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    // No config: the context draws only into framebuffer objects of its own.
    context_ = a.createContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context_ == EGL_NO_CONTEXT) {
        a.terminate(display_);
        throw RenderUnavailable("rendering needs an OpenGL ES 3 context (Debian package libgl1-mesa-dri)");
    }
    // The framebuffer calls need a current context, so this comes first.
    makeCurrent();
    makeFramebuffer();
}

GlContext::~GlContext() {
    if (context_ != EGL_NO_CONTEXT) {
        makeCurrent();
        freeFramebuffer();
        // EGL puts off destroying a context while it is current, so it is released first.
        gl_->makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        gl_->destroyContext(display_, context_);
    }
    // The display is shared by every context in the process; terminating it would end the others.
}

void GlContext::makeCurrent() {
    // No surfaces are bound; drawing goes to the framebuffer object.
    if (!gl_->makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        throw RenderUnavailable("cannot make the OpenGL ES context current");
}

// Creates the colour and stencil storage at width_ by height_, and leaves the framebuffer bound
// with the viewport covering it.
void GlContext::makeFramebuffer() {
    const GlApi& a = *gl_;
    a.GenFramebuffers(1, &framebuffer_);
    a.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    a.GenRenderbuffers(1, &colour_);
    a.BindRenderbuffer(GL_RENDERBUFFER, colour_);
    a.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    a.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    a.GenRenderbuffers(1, &stencil_);
    a.BindRenderbuffer(GL_RENDERBUFFER, stencil_);
    a.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    // The packed format holds depth and stencil together, so one renderbuffer serves both
    // attachments.
    a.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil_);
    if (a.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw RenderUnavailable("the OpenGL ES driver cannot make a " + std::to_string(width_) + "x" +
                                std::to_string(height_) + " framebuffer with a stencil buffer");
    a.Viewport(0, 0, width_, height_);
}

void GlContext::freeFramebuffer() {
    const GlApi& a = *gl_;
    if (framebuffer_) a.DeleteFramebuffers(1, &framebuffer_);
    if (colour_) a.DeleteRenderbuffers(1, &colour_);
    if (stencil_) a.DeleteRenderbuffers(1, &stencil_);
    // Zero marks a name as freed, so a second call deletes nothing.
    framebuffer_ = colour_ = stencil_ = 0;
}

void GlContext::resize(int width, int height) {
    // The stored size is already positive, so an equal one needs no check.
    if (width == width_ && height == height_) return;
    if (width <= 0 || height <= 0) throw std::invalid_argument("the render size must be positive");
    // Deleting must happen in the context that owns these names.
    makeCurrent();
    freeFramebuffer();
    width_ = width;
    height_ = height;
    makeFramebuffer();
}

void GlContext::readPixels(Texture& out) {
    const GlApi& a = *gl_;
    // Four bytes per pixel, widened before multiplying so that large sizes do not overflow int.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    scratch_.resize(row * static_cast<std::size_t>(height_));
    a.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Rows are packed without padding, as the copy below assumes.
    a.PixelStorei(GL_PACK_ALIGNMENT, 1);
    a.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
    // A texture that already has the right size is reused.
    if (out.width() != width_ || out.height() != height_) out.reset(width_, height_);
    std::vector<std::uint8_t>& dst = out.pixels();
    // GL's first row is the bottom one; the texture's is the top one.
    for (int y = 0; y < height_; ++y) {
        // With height 3, row 0 is copied from GL row 2, row 1 from row 1 and row 2 from row 0.
        std::memcpy(dst.data() + static_cast<std::size_t>(y) * row,
                    scratch_.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    }
    // Bytes 3, 7, 11 and so on are alpha; the picture comes out opaque whatever blending left
    // there.
    for (std::size_t i = 3; i < dst.size(); i += 4) dst[i] = 255;
    // Comes last, once the pixels are final.
    out.markChanged();
}

}  // namespace quarn::rt
