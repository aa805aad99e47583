/*
 * Builds the message from the file and element before both strings are moved into their fields.
 */
#include "runtime/anim/AnimFileError.h"

namespace quarn::rt {

AnimFileError::AnimFileError(std::string file, std::string element, const std::string& reason)
    : EngineError(file + ": " + element + ": " + reason), file_(std::move(file)), element_(std::move(element)) {}

}  // namespace quarn::rt
