#pragma once
// The core's log. The core cannot reach the engine log, so messages go to stderr until the host installs a
// handler through core_engine_set_log_handler.
#include <string_view>

namespace quarn::lbind {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class CoreLog {
public:
    using Handler = void (*)(int level, const char* message);

    // nullptr restores the stderr default.
    static void setHandler(Handler handler);
    static void write(LogLevel level, std::string_view message);

    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
};

}  // namespace quarn::lbind
