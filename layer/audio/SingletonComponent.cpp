/*
 * Holds the parts of the singleton lookup that do not depend on the concrete type: building the
 * type's name, searching the current engine and checking membership in it. The two engine helpers
 * ask for the current engine on each call and keep nothing, so without one they answer null or
 * false.
 */
#include "layer/audio/SingletonComponent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/core/Scene.h"
#include "runtime/core/SceneObject.h"

namespace quarn::detail {

const char* singletonTypeName(const std::type_info& type) {
    static std::deque<std::string> names;  // one entry per concrete type; each TypeInfo keeps its pointer
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Cuts after the last "::", so "a::b::Name" ends up as "SingletonComponent<Name>".
    std::size_t colon = full.rfind("::");
    if (colon != std::string::npos) full.erase(0, colon + 2);
    // A deque does not move its elements on push_back, so pointers handed out earlier stay valid;
    // a growing vector could move short strings and leave them dangling.
    names.push_back("SingletonComponent<" + full + ">");
    return names.back().c_str();
}

rt::Component* findFirstActiveInCurrentEngine(const rt::TypeInfo& type) {
    rt::Engine* engine = rt::Engine::tryCurrent();
    return engine ? engine->findFirstActive(type) : nullptr;
}

bool inCurrentEngine(const rt::SceneObject* object) {
    rt::Engine* engine = rt::Engine::tryCurrent();
    if (!engine || !object || !object->alive()) return false;
    const rt::Scene* scene = object->scene();
    for (int i = 0; i < engine->sceneCount(); ++i) {
        if (&engine->sceneAt(i) == scene) return true;
    }
    return false;
}

}  // namespace quarn::detail
