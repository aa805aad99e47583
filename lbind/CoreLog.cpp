#include "lbind/CoreLog.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace quarn::lbind {
namespace {

// Atomic so that a host may swap the handler from another thread while the core logs on the main thread.
std::atomic<CoreLog::Handler> g_handler{nullptr};

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "error";
}

}  // namespace

void CoreLog::setHandler(Handler handler) { g_handler.store(handler, std::memory_order_release); }

void CoreLog::write(LogLevel level, std::string_view message) {
    if (Handler handler = g_handler.load(std::memory_order_acquire)) {
        // The handler wants a NUL-terminated string; logging is off the per-frame path, so a copy is fine.
        std::string text(message);
        handler(static_cast<int>(level), text.c_str());
        return;
    }
    std::fprintf(stderr, "lbind [%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
}

}  // namespace quarn::lbind
