#pragma once
// Send-message by method name: SceneObject::sendMessage(method, argument) reaches, on each component, the
// registered method of that name when it takes one string (it receives the argument) or nothing.
#include <memory>
#include <string_view>

namespace quarn::rt {

class ClassRegistry;
class Component;
class Engine;

// Calls `method` on `component` through the registry; false when its class has no such method of a fitting
// shape. Exceptions from the method propagate.
bool sendScriptMessage(const ClassRegistry& registry, Component& component, std::string_view method,
                       std::string_view argument);
// Installs sendScriptMessage as the engine's message dispatcher (the registry is kept alive).
void installMessageDispatcher(Engine& engine, std::shared_ptr<const ClassRegistry> registry);

}  // namespace quarn::rt
