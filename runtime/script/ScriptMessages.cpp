/*
 * Delivers a named message to a component by finding its class in the registry and calling the
 * matching method's message entry; the installer binds this to the engine.
 */
#include "runtime/script/ScriptMessages.h"

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/script/ClassRegistry.h"

namespace quarn::rt {

bool sendScriptMessage(const ClassRegistry& registry, Component& component, std::string_view method,
                       std::string_view argument) {
    const ClassInfo* cls = registry.findForType(component.type());
    if (!cls) return false;
    const MethodInfo* m = cls->findMethod(method);
    // A method without a message entry cannot be called this way, so it counts as not found.
    if (!m || m->kind != MemberKind::Method || !m->message) return false;
    m->message(*m, component, argument);
    return true;
}

void installMessageDispatcher(Engine& engine, std::shared_ptr<const ClassRegistry> registry) {
    engine.setMessageDispatcher(
        [registry = std::move(registry)](Component& c, std::string_view method, std::string_view argument) {
            return sendScriptMessage(*registry, c, method, argument);
        });
}

}  // namespace quarn::rt
