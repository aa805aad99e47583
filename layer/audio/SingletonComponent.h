#pragma once
// Base of a component type that has one instance in play (the audio manager, the SDK result queue). instance()
// returns that instance: the cached one while it lives, otherwise the first active component of the type in the
// loaded scenes, found again and cached; it never creates one.

#include <typeinfo>

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn {

namespace detail {
// "SingletonComponent<Name>" for the class named by `type` (namespace left out); the text lives for the process.
const char* singletonTypeName(const std::type_info& type);
// The first component of `type` on an active object in the current engine's scenes, or null (also without an engine).
rt::Component* findFirstActiveInCurrentEngine(const rt::TypeInfo& type);
// True when `object` lives in one of the current engine's scenes (false for objects of an engine that is gone or
// not current, so statics kept across engines read as absent).
bool inCurrentEngine(const rt::SceneObject* object);
}  // namespace detail

template <class T>
class SingletonComponent : public rt::Component {
public:
    static const rt::TypeInfo& staticType() {
        // Built by hand rather than by QUARN_OBJECT so that each concrete T gets its own name.
        static const rt::TypeInfo info{detail::singletonTypeName(typeid(T)), &rt::Component::staticType(), nullptr};
        return info;
    }
    const rt::TypeInfo& type() const override { return staticType(); }

    // The cached instance when it is alive; otherwise the first active T in the loaded scenes (cached from now on),
    // or null when there is none.
    static T* instance() {
        T* cached = instance_.get();
        if (!cached || !detail::inCurrentEngine(cached->sceneObject())) {
            cached = static_cast<T*>(detail::findFirstActiveInCurrentEngine(T::staticType()));
            instance_ = cached;
        }
        return cached;
    }

protected:
    SingletonComponent() = default;
    SingletonComponent(const SingletonComponent& other) = default;

private:
    static inline rt::Ref<T> instance_;
};

}  // namespace quarn
