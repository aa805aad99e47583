#pragma once
// The engine's own classes for scripts: Object, SceneObject, Component, TextAsset, the math value types
// (Vector2, Vector3, Vector4, Quaternion, Color, Rect), the typed ScriptEvent classes of the common shapes, and
// the static classes Time, Log, Resources and Application. docs/scripting.md shows them with examples.
namespace quarn::rt {

class ClassRegistry;

void registerEngineClasses(ClassRegistry& registry);

}  // namespace quarn::rt
