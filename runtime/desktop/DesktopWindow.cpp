#include "runtime/desktop/DesktopWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/ui/Texture.h"

namespace quarn::rt {
namespace {

// The last SDL user shuts SDL down whole, which also lets go of its D-Bus connection.
void quitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// The channel of a pixel under an X visual's mask, scaled to 8 bits.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / max);
}

int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The window's pixels as the X server holds them; false when the window is not an X11 one or cannot be read (a
// window partly off the screen cannot: X refuses, and Xlib's default answer to that would end the process).
bool readFromXServer(SDL_Window* window, int width, int height, Texture& out) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(&ignoreXError);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr) return false;
    out.reset(width, height);
    std::uint8_t* p = out.pixels().data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, p += 4) {
            const unsigned long pixel = XGetPixel(image, x, y);
            p[0] = channel(pixel, image->red_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->blue_mask);
            p[3] = 255;
        }
    }
    XDestroyImage(image);
    out.markChanged();
    return true;
}

bool unset(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

// SDL's reason, plus what to do about the usual cause: a machine (or CI job) without a display.
[[noreturn]] void unavailable(const std::string& doing) {
    std::string message = "--window: " + doing + ": " + SDL_GetError();
    if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
        message =
            "--window: no display was found (neither DISPLAY nor WAYLAND_DISPLAY is set, so SDL has no video "
            "driver to open a window with; SDL says: " +
            std::string(SDL_GetError()) +
            "). Run on a desktop, or without one (CI) under a virtual X server: xvfb-run -a quarn-player ... "
            "(Debian package xvfb)";
    }
    if (!unset("DISPLAY"))
        message += std::string(" (DISPLAY is \"") + std::getenv("DISPLAY") +
                   "\": is an X server running there? Without a desktop, xvfb-run -a provides one)";
    throw WindowUnavailable(message);
}

}  // namespace

DesktopWindow::DesktopWindow(int screenWidth, int screenHeight, const std::string& title)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    // Touches reach the input service as touches, which moves the primary pointer itself: SDL's mouse events
    // made from touches would press the mouse a second time.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The window's own framebuffer (XShm on X11), never one drawn through GL: the engine's EGL context is
    // current on this thread, and SDL would make its own GL context current behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) unavailable("SDL could not start a video driver");
    // Without a display SDL falls back to drivers that show nothing; they are for those who ask for them.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && unset("SDL_VIDEODRIVER")) {
        quitVideo();
        SDL_SetError("only the \"%s\" video driver, which shows nothing, could start", driver.c_str());
        unavailable("no display could be opened");
    }
    SDL_Rect usable{0, 0, screenWidth, screenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    int width = screenWidth, height = screenHeight;
    WindowViewport::fitWindow(screenWidth, screenHeight, usable.w, usable.h, width, height);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        quitVideo();
        unavailable("SDL could not create the window");
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, screenWidth,
                                     screenHeight);
    if (texture_ == nullptr) {
        std::string reason = SDL_GetError();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        quitVideo();
        throw WindowUnavailable("--window: SDL could not make the window's renderer: " + reason);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

DesktopWindow::~DesktopWindow() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    quitVideo();
}

int DesktopWindow::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int DesktopWindow::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

WindowViewport DesktopWindow::viewport() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return WindowViewport(screenWidth_, screenHeight_, w, h);
}

unsigned DesktopWindow::windowId() const { return SDL_GetWindowID(window_); }

std::string DesktopWindow::videoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

void DesktopWindow::present(const Texture& picture) {
    if (picture.width() == screenWidth_ && picture.height() == screenHeight_)
        SDL_UpdateTexture(texture_, nullptr, picture.pixels().data(), screenWidth_ * 4);
    const WindowViewport v = viewport();
    const SDL_Rect target{v.x(), v.y(), v.width(), v.height()};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void DesktopWindow::readBack(Texture& out) const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (readFromXServer(window_, w, h, out)) return;
    out.reset(w, h);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels().data(), w * 4) != 0)
        throw std::runtime_error(std::string("reading back the window failed: ") + SDL_GetError());
    for (std::size_t i = 3; i < out.pixels().size(); i += 4) out.pixels()[i] = 255;
    out.markChanged();
}

}  // namespace quarn::rt
