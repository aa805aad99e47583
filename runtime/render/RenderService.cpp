/*
 * Turns the engine's Render phase into pictures of the UI. GL is started late: drawing goes
 * through ensureContext(), which makes the context and its renderer the first time and afterwards
 * makes the context current and fits it to the screen size. runPhase() draws once through
 * renderNow(), writes that one picture to each requested file and empties the request list. On
 * teardown the renderer is released before the context its GL names belong to.
 */
#include "runtime/render/RenderService.h"

#include <cmath>
#include <exception>

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/render/GlContext.h"
#include "runtime/ui/Canvas.h"

namespace quarn::rt {

namespace {
void screenPixels(int& w, int& h) {
    Vector2 s = Canvas::screenSize();
    // Rounds to whole pixels and keeps at least 1, so a screen 0 wide gives a framebuffer 1 pixel
    // wide.
    w = std::max(1, static_cast<int>(std::lround(s.x)));
    h = std::max(1, static_cast<int>(std::lround(s.y)));
}
}  // namespace

RenderService::RenderService(Engine&) { captures_.reserve(4); }

RenderService::~RenderService() {
    renderer_.reset();  // GL objects go before their context
    context_.reset();
}

RenderService* RenderService::current() {
    Engine* e = Engine::tryCurrent();
    return e ? e->tryService<RenderService>() : nullptr;
}

std::uint32_t RenderService::phases() const { return static_cast<std::uint32_t>(FramePhase::Render); }

void RenderService::runPhase(FramePhase phase) {
    if (phase != FramePhase::Render || (captures_.empty() && !drawEveryFrame_)) return;
    try {
        const Texture& picture = renderNow();
        for (const std::string& file : captures_) {
            // Caught per file, so one path that cannot be written is logged and the rest still get
            // their picture.
            try {
                picture.writePng(file);
            } catch (const std::exception& e) {
                Log::error(std::string("screen capture: ") + e.what());
            }
        }
    } catch (const std::exception& e) {
        Log::error(std::string("screen capture: ") + e.what());
    }
    // Cleared after a failure too: a request gets one attempt and is not repeated next frame.
    captures_.clear();
}

void RenderService::onShutdown() {
    captures_.clear();
    renderer_.reset();
    context_.reset();
}

void RenderService::ensureContext() {
    int w, h;
    screenPixels(w, h);
    if (!context_) {
        context_ = std::make_unique<GlContext>(w, h);
        renderer_ = std::make_unique<UiRenderer>(context_->gl());
    } else {
        context_->makeCurrent();
        context_->resize(w, h);
    }
}

void RenderService::requestCapture(std::string file) { captures_.push_back(std::move(file)); }

void RenderService::drawOnly() {
    ensureContext();
    renderer_->render(context_->width(), context_->height());
}

void RenderService::waitForDrawing() {
    if (context_) context_->gl().Finish();
}

const Texture& RenderService::renderNow() {
    drawOnly();
    context_->readPixels(picture_);
    return picture_;
}

const UiRenderer::Stats& RenderService::lastStats() const { return renderer_ ? renderer_->lastStats() : noStats_; }

}  // namespace quarn::rt
