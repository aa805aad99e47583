#include "runtime/math/MathUtil.h"

#include <stdexcept>
#include <string>

namespace quarn::rt {

void throwIndexOutOfRange(const char* typeName, int index, int count) {
  throw std::out_of_range(std::string(typeName) + " index " + std::to_string(index) + " is out of range; use 0 to " +
                          std::to_string(count - 1));
}

float roundHalfEven(float v) {
  if (!std::isfinite(v)) return v;
  float lower = std::floor(v);
  float diff = v - lower;  // exact for floats: v and floor(v) share the exponent range
  if (diff > 0.5f) return lower + 1.0f;
  if (diff < 0.5f) return lower;
  return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

namespace {
// Converts an already integral float to int without the undefined behaviour of an out-of-range cast.
int saturateToInt(float whole) {
  if (std::isnan(whole)) return 0;
  constexpr float kMax = 2147483648.0f;  // 2^31, the first float past INT_MAX
  if (whole >= kMax) return std::numeric_limits<int>::max();
  if (whole < -kMax) return std::numeric_limits<int>::min();
  return static_cast<int>(whole);
}
}  // namespace

int roundToInt(float v) { return saturateToInt(roundHalfEven(v)); }
int truncToInt(float v) { return saturateToInt(std::trunc(v)); }
int floorToInt(float v) { return saturateToInt(std::floor(v)); }
int ceilToInt(float v) { return saturateToInt(std::ceil(v)); }

}  // namespace quarn::rt
