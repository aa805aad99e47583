#pragma once
#include <cstdint>

namespace quarn::rt {

// The Java types a value crossing the bridge can have. Int is Java's 32-bit int, Long its 64-bit long.
enum class JavaType : std::uint8_t { Void, Boolean, Int, Long, Float, Double, String, Object };

const char* javaTypeName(JavaType type) noexcept;

}  // namespace quarn::rt
