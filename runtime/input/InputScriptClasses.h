#pragma once
// The input runtime's class for scripts: `Input`, the pointer, touch and gyroscope state of this frame, and headless
// injection so that a game directory run through quarn-player can drive its own UI.

namespace quarn::rt {

class ClassRegistry;

void registerInputClasses(ClassRegistry& registry);

}  // namespace quarn::rt
