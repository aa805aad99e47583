/*
 * Narrows float colours to bytes through one per-channel helper that settles NaN and out-of-range
 * values before rounding.
 */
#include "runtime/math/Color.h"

namespace quarn::rt {

namespace {
uint8_t toByte(float v) {
  if (!(v > 0.0f)) return 0;  // also catches NaN
  if (v >= 1.0f) return 255;
  return static_cast<uint8_t>(roundToInt(v * 255.0f));
}
}  // namespace

Color32 toColor32(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace quarn::rt
