/* The fast paths of a scene object's placement (FastPathApi.h): `position` and `localPosition`, read and written
 * as Vector3. */
#ifndef QUARN_RUNTIME_SCRIPT_ENGINE_FAST_PATHS_H
#define QUARN_RUNTIME_SCRIPT_ENGINE_FAST_PATHS_H

#include "runtime/script/FastPathApi.h"

#ifdef __cplusplus
extern "C" {
#endif

QUARN_FAST_API int quarn_scene_object_position(void* calls, const void* self, void* result);
QUARN_FAST_API int quarn_scene_object_set_position(void* calls, const void* self, const void* value);
QUARN_FAST_API int quarn_scene_object_local_position(void* calls, const void* self, void* result);
QUARN_FAST_API int quarn_scene_object_set_local_position(void* calls, const void* self, const void* value);

#ifdef __cplusplus
}
#endif

#endif
