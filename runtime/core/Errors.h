#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/core/ObjectId.h"

namespace quarn::rt {

struct TypeInfo;

// Raised when code reaches through a reference whose object is gone (or was never set). The script binding turns
// it into a Lua error with the same text.
class DestroyedObjectError : public std::runtime_error {
public:
    explicit DestroyedObjectError(const TypeInfo& type);
    explicit DestroyedObjectError(const std::string& typeName);
    // A reference to `id`: "the GroupFader was never set" for none, "the GroupFader 'Fade' has been destroyed"
    // (its last name, when known) for a destroyed object.
    DestroyedObjectError(const TypeInfo& type, ObjectId id);
    // A message of its own (an unset reference field of a component, see throwMissingReference).
    struct Text {
        std::string text;
    };
    explicit DestroyedObjectError(Text message);
};

// "the Counter 'holder' has been destroyed", or without the name when it is no longer known.
std::string destroyedObjectText(std::string_view typeName, ObjectId id);

// The reference field `field` of a `ownerType` was needed but is empty: "UIGroupFadeTweener has no target", or
// "UIGroupFadeTweener's target 'Fade' (GroupFader) has been destroyed". Throws DestroyedObjectError.
[[noreturn]] void throwMissingReference(std::string_view ownerType, std::string_view field, const TypeInfo& type,
                                        ObjectId id);

// Raised for misuse of the engine API that the caller can fix (a tree change that would make a cycle, and so on).
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quarn::rt

namespace quarn::rt {

// An error that carries the stack trace of where it was raised (a script error carries the Lua traceback).
// The engine log prints the trace beside the message.
class ErrorWithTrace : public std::runtime_error {
public:
    ErrorWithTrace(const std::string& message, std::string trace)
        : std::runtime_error(message), trace_(std::move(trace)) {}
    const std::string& trace() const noexcept { return trace_; }

private:
    std::string trace_;
};

// The trace an exception carries (empty for one without), for logging it beside the message.
inline std::string_view traceOf(const std::exception& e) noexcept {
    if (const auto* traced = dynamic_cast<const ErrorWithTrace*>(&e)) return traced->trace();
    return {};
}

}  // namespace quarn::rt
