/*
 * Gets and sets a scene object's position and local position directly from binding userdata,
 * without using the Lua stack. Each function resolves its arguments inside fast::run and touches
 * the object only when all of them resolve, answering 0 for done. On 1, which also covers a dead
 * object or an exception, the caller has to fall back to the member's C API function, which can
 * raise the error.
 */
#include "runtime/script/EngineFastPaths.h"

#include "runtime/core/SceneObject.h"
#include "runtime/math/Math.h"
#include "runtime/script/FastPath.h"

using namespace quarn::rt;

extern "C" {

int quarn_scene_object_position(void* calls, const void* self, void* result) {
    return fast::run(calls, [&] {
        SceneObject* o = fast::object<SceneObject>(self);
        // The box behind result must already be a Vector3 userdata, since it is written unchecked;
        // with no live object it stays untouched.
        if (o) fast::result<Vector3>(result) = o->position();
        return o != nullptr;
    });
}

int quarn_scene_object_set_position(void* calls, const void* self, const void* value) {
    return fast::run(calls, [&] {
        SceneObject* o = fast::object<SceneObject>(self);
        const Vector3* v = fast::value<Vector3>(value);
        if (o && v) o->setPosition(*v);
        return o && v;
    });
}

int quarn_scene_object_local_position(void* calls, const void* self, void* result) {
    return fast::run(calls, [&] {
        SceneObject* o = fast::object<SceneObject>(self);
        if (o) fast::result<Vector3>(result) = o->localPosition();
        return o != nullptr;
    });
}

int quarn_scene_object_set_local_position(void* calls, const void* self, const void* value) {
    return fast::run(calls, [&] {
        SceneObject* o = fast::object<SceneObject>(self);
        const Vector3* v = fast::value<Vector3>(value);
        if (o && v) o->setLocalPosition(*v);
        return o && v;
    });
}

}  // extern "C"
