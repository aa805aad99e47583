// A core library with only two of the entry points and no log-handler setter.
#include <cstring>

struct lua_State;

extern "C" __attribute__((visibility("default"))) int core_engine_init(const char* os_type, int, const char*,
                                                                       const char*, const char*,
                                                                       int (*)(lua_State*), int) {
    // A recognisable result, so a test can tell this library answered.
    return os_type != nullptr && std::strcmp(os_type, "partial") == 0 ? 7 : 0;
}

extern "C" __attribute__((visibility("default"))) void core_engine_destroy(void) {}
