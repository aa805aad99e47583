/* The C entry points of the native core library "lbind" (liblbind.so). The host loads the library by name at
 * run time and resolves these symbols; nothing else is exported. Plain C so that any host can declare them. */
#ifndef QUARN_LBIND_CORE_ENGINE_API_H
#define QUARN_LBIND_CORE_ENGINE_API_H

#if defined(_WIN32)
#  if defined(LBIND_BUILDING_LIBRARY)
#    define LBIND_API __declspec(dllexport)
#  else
#    define LBIND_API __declspec(dllimport)
#  endif
#else
#  define LBIND_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct lua_State;

/* The host's start callback, in the form of a Lua native function. It receives the core's main Lua state. */
typedef int (*lbind_start_callback)(struct lua_State* L);

/* Receives every message the core logs; level is one of the LBIND_LOG_* values. */
typedef void (*lbind_log_handler)(int level, const char* message);

enum { LBIND_LOG_INFO = 0, LBIND_LOG_WARNING = 1, LBIND_LOG_ERROR = 2 };

/* Starts the core: creates the Lua VM, reads the bootstrap file, calls passive_container_extend_func once with
 * the main Lua state on the calling thread, loads the bootstrap scripts and resolves the tick function.
 * Every string is copied. Returns nonzero on success; on failure the VM is closed and the reason logged. */
LBIND_API int core_engine_init(const char* os_type, int pc_encrypt_confg, const char* write_path,
                               const char* readonly_path, const char* bootstrap_config,
                               lbind_start_callback passive_container_extend_func, int use_packet);

/* Runs one frame: calls the bootstrap's tick function with the frame number (1, 2, ...). A Lua error in the
 * tick is logged with its traceback; the next frame runs normally. Does nothing when the core is not running. */
LBIND_API void core_engine_on_frame_run(void);

/* Closes the Lua VM. Safe to call when the core is not running. */
LBIND_API void core_engine_destroy(void);

/* Routes the core's log into the host; NULL restores the default (stderr). */
LBIND_API void core_engine_set_log_handler(lbind_log_handler handler);

#ifdef __cplusplus
}
#endif

#endif
