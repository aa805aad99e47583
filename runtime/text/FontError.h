#pragma once
// Raised when a font file cannot be opened or used, or the glyph texture has no room left.

#include <stdexcept>
#include <string>

namespace quarn::rt {

class FontError : public std::runtime_error {
public:
  explicit FontError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quarn::rt
