#pragma once
// Colours: Color holds linear 0..1 floats (values outside are kept until converted), Color32 holds 8-bit channels.

#include "runtime/math/MathUtil.h"

namespace quarn::rt {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }

  // Every channel (alpha included) blended; t clamped to 0..1.
  static constexpr Color lerp(Color x, Color y, float t) { return lerpUnclamped(x, y, clamp01(t)); }
  static constexpr Color lerpUnclamped(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }

  constexpr Color& operator+=(Color o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
  constexpr Color& operator-=(Color o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
  constexpr Color& operator*=(Color o) { r *= o.r; g *= o.g; b *= o.b; a *= o.a; return *this; }
  constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
  constexpr Color& operator/=(float s) { r /= s; g /= s; b /= s; a /= s; return *this; }

  friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
  // Component-wise product: tinting one colour by another.
  friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend constexpr Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  friend constexpr Color operator*(float s, Color c) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  friend constexpr Color operator/(Color c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
  // Exact comparison.
  friend constexpr bool operator==(Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend constexpr bool operator!=(Color x, Color y) { return !(x == y); }
};

// A colour with 8-bit channels, as stored in images and vertex colours.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

  friend constexpr bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend constexpr bool operator!=(Color32 x, Color32 y) { return !(x == y); }
};

// Each channel clamped to 0..1, times 255, rounded to the nearest integer (halves to even); NaN reads as 0.
Color32 toColor32(Color c);
// Each channel divided by 255.
constexpr Color fromColor32(Color32 c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Per-channel approximately().
inline bool approximately(Color x, Color y) {
  return approximately(x.r, y.r) && approximately(x.g, y.g) && approximately(x.b, y.b) && approximately(x.a, y.a);
}

}  // namespace quarn::rt
