/*
 * Formats the message while source is intact: the base is constructed before source_ takes the
 * string.
 */
#include "runtime/input/InputScriptError.h"

namespace quarn::rt {

InputScriptError::InputScriptError(std::string source, int line, const std::string& problem)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + problem), source_(std::move(source)),
      line_(line) {}

}  // namespace quarn::rt
