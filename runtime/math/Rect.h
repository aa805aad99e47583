#pragma once
// An axis-aligned rectangle given by its minimum corner (x, y) and size, in the y-up local units of UI layout.

#include "runtime/math/Vector2.h"

namespace quarn::rt {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(Vector2 position_, Vector2 size_) : x(position_.x), y(position_.y), width(size_.x), height(size_.y) {}

  static constexpr Rect minMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }
  static constexpr Rect zero() { return {}; }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr Vector2 position() const { return {x, y}; }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }

  // Edge setters keep the opposite edge where it is (the size changes).
  constexpr void setXMin(float v) { float keep = xMax(); x = v; width = keep - v; }
  constexpr void setYMin(float v) { float keep = yMax(); y = v; height = keep - v; }
  constexpr void setXMax(float v) { width = v - x; }
  constexpr void setYMax(float v) { height = v - y; }
  constexpr void setMin(Vector2 v) { setXMin(v.x); setYMin(v.y); }
  constexpr void setMax(Vector2 v) { setXMax(v.x); setYMax(v.y); }
  // These keep the size (the rect moves).
  constexpr void setPosition(Vector2 v) { x = v.x; y = v.y; }
  constexpr void setCenter(Vector2 v) { x = v.x - width * 0.5f; y = v.y - height * 0.5f; }
  // Keeps the minimum corner.
  constexpr void setSize(Vector2 v) { width = v.x; height = v.y; }

  // Min edges inclusive, max edges exclusive, so rects that tile a plane claim each point once.
  // A rect with negative width or height contains nothing.
  constexpr bool contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  // True when the interiors intersect; rects that only touch along an edge do not overlap.
  constexpr bool overlaps(Rect o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  friend constexpr bool operator==(Rect a, Rect b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend constexpr bool operator!=(Rect a, Rect b) { return !(a == b); }
};

}  // namespace quarn::rt
