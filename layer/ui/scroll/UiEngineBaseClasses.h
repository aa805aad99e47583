#pragma once
// The engine's UI classes as scripts and scene files see them, as far as the scroll lists and their scenes
// need them: UiRect, Canvas, Graphic, Image, TextLabel, Selectable, Button, ScrollView, and the PointerEvent
// and RaycastResult data. Each class is registered only when the registry has no class of that C++ type or
// name yet, so a registration made before (by the UI runtime, or by another layer folder) stands.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerMissingUiEngineClasses(rt::ClassRegistry& registry);

}  // namespace quarn
