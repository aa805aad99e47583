/*
 * Gives scripts the screen's size and safe area, read afresh from Canvas at each access, and a way
 * to ask for a picture of it. A capture call checks the path, finds the render service of the
 * current engine, prepares the target folder and leaves a request with the service. Each failed
 * step throws an EngineError and requests nothing.
 */
#include "runtime/render/script/RenderScriptClasses.h"

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Resources.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/render/RenderService.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Canvas.h"

namespace quarn::rt {

namespace {

// Captures land in the game's writable folder; a path that would leave it is refused.
void capture(std::string_view path) {
    if (!Resources::isSafeRelativePath(path))
        throw EngineError("\"" + std::string(path) +
                          "\" is not a relative path inside the writable folder (no \"..\", no leading \"/\")");
    Engine& engine = Engine::current();
    RenderService* render = engine.tryService<RenderService>();
    if (!render) throw EngineError("this engine runs without the render module");
    std::filesystem::path file = std::filesystem::path(engine.settings().persistentDataPath) / std::string(path);
    std::error_code error;
    // Creates missing parent folders too: "shots/day1/a.png" needs both "shots" and "day1".
    // Folders that already exist are no error, so error is set only when the path cannot be made.
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        throw EngineError("cannot create the folder " + file.parent_path().string() + ": " +
                          error.message());
    render->requestCapture(file.string());
}

}  // namespace

void registerRenderClasses(ClassRegistry& reg) {
    // The unary plus turns each captureless lambda into a plain function pointer.
    reg.addStatic("Screen")
        .doc("The game's screen: its size, its safe area and its picture.")
        .staticProperty("width", +[] { return static_cast<int>(Canvas::screenSize().x); }, "in pixels")
        .staticProperty("height", +[] { return static_cast<int>(Canvas::screenSize().y); }, "in pixels")
        .staticProperty("safeArea", +[] { return Canvas::safeArea(); },
                        "the screen without its notch and corner insets, in pixels from the lower-left corner")
        .staticMethod("Capture", +[](std::string_view path) { capture(path); },
                      "writes this frame as a PNG file at path, relative to the writable folder, when the frame "
                      "has been drawn",
                      {"path"});
}

}  // namespace quarn::rt
