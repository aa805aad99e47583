/* The fast path of a tween made on a UI rect (FastPathApi.h): Tweens.AnchoredPosition(rect, to, duration,
 * snapping?) -> Tween. */
#ifndef QUARN_RUNTIME_TWEEN_SCRIPT_TWEEN_FAST_PATHS_H
#define QUARN_RUNTIME_TWEEN_SCRIPT_TWEEN_FAST_PATHS_H

#include "runtime/script/FastPathApi.h"

#ifdef __cplusplus
extern "C" {
#endif

QUARN_FAST_API int quarn_tweens_anchored_position(void* calls, const void* rect, const void* to, double duration,
                                                  int snapping, void* result);

#ifdef __cplusplus
}
#endif

#endif
