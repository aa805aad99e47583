/*
 * Lets callers outside C++ read and write a UI rect's placement through plain C functions, each
 * resolving its untyped pointers inside fast::run and then using the rect's own accessors.
 */
#include "runtime/ui/script/UiFastPaths.h"

#include "runtime/math/Vector2.h"
#include "runtime/script/FastPath.h"
#include "runtime/ui/UiRect.h"

using namespace quarn::rt;

extern "C" {

int quarn_ui_rect_anchored_position(void* calls, const void* self, void* result) {
    return fast::run(calls, [&] {
        UiRect* r = fast::object<UiRect>(self);
        // Without a rect, `result` stays unwritten and the false returned below tells fast::run
        // so.
        if (r) fast::result<Vector2>(result) = r->anchoredPosition();
        return r != nullptr;
    });
}

int quarn_ui_rect_set_anchored_position(void* calls, const void* self, const void* value) {
    return fast::run(calls, [&] {
        UiRect* r = fast::object<UiRect>(self);
        const Vector2* v = fast::value<Vector2>(value);
        // Both pointers must resolve before the setter runs, so a missing value leaves the rect
        // unchanged.
        if (r && v) r->setAnchoredPosition(*v);
        return r && v;
    });
}

int quarn_ui_rect_size_delta(void* calls, const void* self, void* result) {
    return fast::run(calls, [&] {
        UiRect* r = fast::object<UiRect>(self);
        if (r) fast::result<Vector2>(result) = r->sizeDelta();
        return r != nullptr;
    });
}

int quarn_ui_rect_set_size_delta(void* calls, const void* self, const void* value) {
    return fast::run(calls, [&] {
        UiRect* r = fast::object<UiRect>(self);
        const Vector2* v = fast::value<Vector2>(value);
        // As with the position, nothing is changed unless both resolve.
        if (r && v) r->setSizeDelta(*v);
        return r && v;
    });
}

}  // extern "C"
