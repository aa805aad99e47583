#include "runtime/tween/script/TweenFastPaths.h"

#include "runtime/math/Vector2.h"
#include "runtime/script/FastPath.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/UiRect.h"

using namespace quarn::rt;

extern "C" {

int quarn_tweens_anchored_position(void* calls, const void* rect, const void* to, double duration, int snapping,
                                   void* result) {
    return fast::run(calls, [&] {
        UiRect* r = fast::object<UiRect>(rect);
        const Vector2* v = fast::value<Vector2>(to);
        if (!r || !v) return false;
        Tween& out = fast::result<Tween>(result);
        out = UiTweens::anchoredPosition(*r, *v, detail::numberToFloat<float>(duration), snapping != 0);
        out.holdRecord(true);  // as a Tween pushed through the C API: its box holds the record until collected
        return true;
    });
}

}  // extern "C"
