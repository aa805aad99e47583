#pragma once
#include <string>

#include "runtime/core/Errors.h"

namespace quarn::rt {

// A Lua error seen from C++: what() is the Lua error message (for non-string error values, a description of
// the value), trace() the Lua traceback taken where the error was raised. Thrown by LuaState's calls and by
// ScriptEvent / ScriptCallback invocations; engine hooks let it propagate and the engine logs both parts.
class LuaError : public ErrorWithTrace {
public:
    LuaError(const std::string& message, std::string traceback) : ErrorWithTrace(message, std::move(traceback)) {}
};

}  // namespace quarn::rt
