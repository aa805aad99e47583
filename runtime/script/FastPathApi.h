/* The C contract of the fast paths: plain C functions that LuaJIT's FFI calls straight from compiled script code
 * for the hottest members (a scene object's position, a UI rect's anchored position and size, a tween made on a
 * UI rect). The binding hands their addresses to its FFI wrappers when it binds the classes, so they need no
 * symbol lookup; they keep C linkage and default visibility so their ABI is the C one on every compiler.
 *
 * Every function answers 0 when it did the member's work and nonzero when it did not (a destroyed object, an
 * argument of another type, list tables waiting to be written back, an exception): the wrapper then calls the
 * member's C API function, which does the work or raises the member's own error.
 *
 * Pointers: `calls` is the state's call bookkeeping; `self`, `object`, `value` and `result` are the userdata of
 * the binding as the FFI passes them (the address of their contents). A result is written into a fresh value
 * userdata of the result's class that the wrapper provides. None of them may call back into Lua. */
#ifndef QUARN_RUNTIME_SCRIPT_FAST_PATH_API_H
#define QUARN_RUNTIME_SCRIPT_FAST_PATH_API_H

#if defined(_WIN32)
#  define QUARN_FAST_API __declspec(dllexport)
#else
#  define QUARN_FAST_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A property read: writes the value into `result`. */
typedef int (*quarn_fast_get)(void* calls, const void* self, void* result);
/* A property write: the value is the binding's userdata `value`. */
typedef int (*quarn_fast_set)(void* calls, const void* self, const void* value);
/* A static method (object, value, number, flag) -> result; `flag` is 0 or 1 (an absent optional is 0). */
typedef int (*quarn_fast_object_value_call)(void* calls, const void* object, const void* value, double number,
                                            int flag, void* result);

#ifdef __cplusplus
}
#endif

#endif
