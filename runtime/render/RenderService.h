#pragma once
// The engine's optional drawing (Render phase). Nothing touches GL until a picture is asked for: then a headless
// GL context is made at the screen size (Canvas::screenSize) and the frame's UI is drawn and read back. Captures
// asked for during a frame are written as PNG files in that frame's Render phase.

#include <memory>
#include <string>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/render/UiRenderer.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt {

class Engine;
class GlContext;

class RenderService final : public EngineService {
public:
    explicit RenderService(Engine& engine);
    ~RenderService() override;

    // The current engine's render service, or null when there is no engine or the engine runs without one.
    static RenderService* current();

    std::uint32_t phases() const override;
    void runPhase(FramePhase phase) override;
    void onShutdown() override;

    // Makes the GL context now; throws RenderUnavailable naming what is missing. Later calls do nothing.
    void ensureContext();
    bool hasContext() const noexcept { return context_ != nullptr; }
    // Writes a PNG of this frame to `file` (a file-system path) in the frame's Render phase.
    void requestCapture(std::string file);
    std::size_t pendingCaptures() const noexcept { return captures_.size(); }
    // Draws every frame in its Render phase, captures or not, for a window that shows each frame; the picture is
    // then framePicture(). Off by default: a run that asks for no picture never opens GL.
    void setDrawEveryFrame(bool on) noexcept { drawEveryFrame_ = on; }
    bool drawsEveryFrame() const noexcept { return drawEveryFrame_; }
    // The picture drawn in the latest Render phase (empty before the first), valid until the next draw.
    const Texture& framePicture() const noexcept { return picture_; }
    // Draws the UI as it stands now and returns the picture (valid until the next draw).
    const Texture& renderNow();
    // Draws into the context without reading back (benchmarks); waitForDrawing() then waits until the driver
    // has finished the pixels.
    void drawOnly();
    void waitForDrawing();
    const UiRenderer::Stats& lastStats() const;

private:
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<UiRenderer> renderer_;
    std::vector<std::string> captures_;
    Texture picture_;
    UiRenderer::Stats noStats_;
    bool drawEveryFrame_ = false;
};

}  // namespace quarn::rt
