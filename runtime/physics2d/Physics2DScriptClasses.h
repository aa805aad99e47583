#pragma once
// The 2D physics classes for scripts and scene files: Collider2D, BoxCollider2D, CircleCollider2D and the
// one-collider event type ScriptEvent_Collider2D that trigger relays hand to scripts.

namespace quarn::rt {

class ClassRegistry;

void registerPhysics2DClasses(ClassRegistry& registry);

}  // namespace quarn::rt
