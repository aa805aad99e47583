/* The fast paths of a UI rect's placement (FastPathApi.h): `anchoredPosition` and `sizeDelta`, read and written
 * as Vector2. */
#ifndef QUARN_RUNTIME_UI_SCRIPT_UI_FAST_PATHS_H
#define QUARN_RUNTIME_UI_SCRIPT_UI_FAST_PATHS_H

#include "runtime/script/FastPathApi.h"

#ifdef __cplusplus
extern "C" {
#endif

QUARN_FAST_API int quarn_ui_rect_anchored_position(void* calls, const void* self, void* result);
QUARN_FAST_API int quarn_ui_rect_set_anchored_position(void* calls, const void* self, const void* value);
QUARN_FAST_API int quarn_ui_rect_size_delta(void* calls, const void* self, void* result);
QUARN_FAST_API int quarn_ui_rect_set_size_delta(void* calls, const void* self, const void* value);

#ifdef __cplusplus
}
#endif

#endif
