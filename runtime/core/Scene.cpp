/*
 * Looks up objects and components in a scene by trying its roots in order and descending into
 * each; results are borrowed pointers, null when nothing matches.
 */
#include "runtime/core/Scene.h"

#include "runtime/core/Component.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

// Defined here because destroying the roots needs the complete SceneObject type, which the header
// only declares.
Scene::~Scene() = default;

SceneObject* Scene::root(int index) const {
    if (index < 0 || index >= rootCount()) return nullptr;
    return roots_[static_cast<std::size_t>(index)].get();
}

SceneObject* Scene::findByPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        // Roots may share a name: if the first "a" has no "b", "a/b" goes on to the next root "a".
        if (SceneObject* found = r->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

namespace {
SceneObject* findNameIn(SceneObject& o, std::string_view name, bool activeOnly) {
    // An inactive object hides its whole subtree from the search.
    if (activeOnly && !o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (int i = 0; i < o.childCount(); ++i) {
        if (SceneObject* f = findNameIn(*o.child(i), name, activeOnly)) return f;
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::findByName(std::string_view name, bool activeOnly) const {
    for (const auto& r : roots_) {
        if (SceneObject* f = findNameIn(*r, name, activeOnly)) return f;
    }
    return nullptr;
}

Component* Scene::findFirstComponent(const TypeInfo& type, bool activeOnly) const {
    for (const auto& r : roots_) {
        // getComponentInChildren takes includeInactive, the opposite flag.
        if (Component* c = r->getComponentInChildren(type, !activeOnly)) return c;
    }
    return nullptr;
}

}  // namespace quarn::rt
