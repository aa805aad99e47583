#pragma once
// The pointer and trigger event components as scripts and scene files see them.

namespace quarn::rt {
class ClassRegistry;
}  // namespace quarn::rt

namespace quarn {

// Registers the long-press, press-and-drag and relay components and Trigger2DEvent.OnTrigger2DEvent_Collider,
// ClickPoint scene-only (scene files place and set it up, scripts cannot see it), and, unless something
// registered them before, the engine classes their members use (PointerEvent, RaycastResult, Graphic, Image,
// Selectable, Button, Collider2D and its shapes, ScriptEvent_Collider2D).
void registerUiInputClasses(rt::ClassRegistry& registry);

}  // namespace quarn
