/*
 * Fixes the exact arithmetic of colors and rectangles with small tables and worked values. Float
 * colors are converted to bytes and back, where the clamping and rounding rules matter, and are
 * blended channel by channel. Rectangles are half-open, with the min edges inside and the max
 * edges outside, and contains and overlaps both follow from that. The last test changes one
 * rectangle step by step, so the order of its calls matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/runtime/math/MathTestSupport.h"

namespace quarn::rt {
namespace {

// The channel is scaled by 255 and rounded: 0.5 gives 127.5 and so 128, 0.001 gives 0.255 and so
// 0. NaN needs a rule of its own, since it fails every comparison in a clamp; it becomes 0.
TEST(Color, ToColor32ClampsAndRoundsToNearest) {
  struct Case {
    float v;
    uint8_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},          {1.0f, 255},      {0.5f, 128},       {0.2f, 51},    {1.5f, 255},
      {-0.2f, 0},         {0.999f, 255},    {0.001f, 0},       {0.003f, 1},   // 0.765 rounds up
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 255},
      {127.4f / 255.0f, 127}, {127.6f / 255.0f, 128},
  };
  for (const auto& c : cases) {
    Color32 c32 = toColor32(Color(c.v, 0, 0, 1));
    EXPECT_EQ(c32.r, c.expected) << c.v;
  }
  EXPECT_EQ(toColor32(Color(0.2f, 0.4f, 0.6f, 0.8f)), Color32(51, 102, 153, 204));
}

// Neighboring channels hold i and 255 - i, which are never equal, so a swap between them shows up
// for every value.
TEST(Color, EveryByteSurvivesARoundTrip) {
  for (int i = 0; i < 256; ++i) {
    auto v = static_cast<uint8_t>(i);
    Color c = fromColor32(Color32(v, uint8_t(255 - i), v, uint8_t(255 - i)));
    EXPECT_EQ(toColor32(c), Color32(v, uint8_t(255 - i), v, uint8_t(255 - i))) << i;
  }
  EXPECT_EQ(fromColor32(Color32(255, 0, 51, 0)), Color(1, 0, 0.2f, 0));
}

// lerp limits the factor to 0..1, so 2.0 stops at the end color, while lerpUnclamped goes on to 2.
// Alpha is treated like the other channels: white minus red leaves alpha 1 - 1 = 0.
TEST(Color, LerpClampsAndArithmeticIsPerChannel) {
  EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::lerp(Color::clear(), Color::red(), 2.0f), Color::red());
  EXPECT_EQ(Color::lerp(Color::clear(), Color::red(), -1.0f), Color::clear());
  EXPECT_EQ(Color::lerpUnclamped(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 2.0f), Color(2, 2, 2, 2));
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.25f, 0.5f, 0.25f, 0.5f));
  EXPECT_EQ(Color(0.5f, 1, 0.25f, 1) * 2.0f, Color(1, 2, 0.5f, 2));
  EXPECT_EQ(2.0f * Color(0.5f, 1, 0.25f, 1), Color(1, 2, 0.5f, 2));
  EXPECT_EQ(Color(1, 2, 0.5f, 2) / 2.0f, Color(0.5f, 1, 0.25f, 1));
  EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.5f) + Color(0.25f, 0, 0, 0.5f), Color(0.75f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::white() - Color::red(), Color(0, 1, 1, 0));
  EXPECT_EQ(Color(1, 0, 0), Color::red());  // alpha defaults to 1
  EXPECT_EQ(Color::clear().a, 0.0f);
}

TEST(Rect, ContainsIncludesTheMinEdgesAndExcludesTheMaxEdges) {
  const Rect r(0, 0, 10, 5);
  struct Case {
    Vector2 p;
    bool inside;
  };
  const Case cases[] = {
      {{0, 0}, true},        {{5, 2.5f}, true},      {{9.999f, 4.999f}, true}, {{10, 0}, false},
      {{0, 5}, false},       {{10, 5}, false},       {{-0.001f, 1}, false},   {{1, -0.001f}, false},
      {{0, 4.999f}, true},   {{9.999f, 0}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p;
  // With no width or no height the min and max edges coincide, so not even the corner is inside. A
  // negative width puts xMax at 0, below x = 10, and no point can lie between them.
  EXPECT_FALSE(Rect(0, 0, 0, 0).contains({0, 0}));
  EXPECT_FALSE(Rect(10, 0, -10, 5).contains({5, 2}));
  // Two rects sharing an edge claim each point of that edge once.
  Rect left(0, 0, 5, 5), right(5, 0, 5, 5);
  EXPECT_FALSE(left.contains({5, 1}));
  EXPECT_TRUE(right.contains({5, 1}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
  const Rect r(0, 0, 10, 10);
  struct Case {
    Rect other;
    bool overlaps;
  };
  const Case cases[] = {
      {{5, 5, 10, 10}, true}, {{2, 2, 1, 1}, true}, {{-5, -5, 30, 30}, true},
      {{10, 0, 5, 5}, false},  // touching the right edge
      {{0, 10, 5, 5}, false},  // touching the top edge
      {{20, 20, 1, 1}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.overlaps(c.other), c.overlaps) << c.other.x << "," << c.other.y;
    // Asked both ways round, because the result must not depend on which rectangle is the
    // receiver.
    EXPECT_EQ(c.other.overlaps(r), c.overlaps) << "swapped";
  }
}

TEST(Rect, EdgesAndSettersKeepTheOppositeEdge) {
  Rect r = Rect::minMaxRect(1, 2, 5, 10);
  EXPECT_EQ(r, Rect(1, 2, 4, 8));
  EXPECT_EQ(r.xMax(), 5.0f);
  EXPECT_EQ(r.yMax(), 10.0f);
  EXPECT_EQ(r.center(), Vector2(3, 6));
  EXPECT_EQ(r.size(), Vector2(4, 8));
  EXPECT_EQ(r.position(), Vector2(1, 2));
  EXPECT_EQ(r.min(), Vector2(1, 2));
  EXPECT_EQ(r.max(), Vector2(5, 10));
  // Moving one edge changes the size and leaves the opposite edge alone: xMax stays 5, so the
  // width grows from 4 to 5.
  r.setXMin(0);
  EXPECT_EQ(r, Rect(0, 2, 5, 8));
  r.setYMin(4);
  EXPECT_EQ(r, Rect(0, 4, 5, 6));
  r.setXMax(3);
  r.setYMax(5);
  EXPECT_EQ(r, Rect(0, 4, 3, 1));
  // The size is kept and the position follows: 10 - 3 / 2 = 8.5 and 10 - 1 / 2 = 9.5.
  r.setCenter({10, 10});
  EXPECT_EQ(r, Rect(8.5f, 9.5f, 3, 1));
  // setSize keeps the min corner, which moves the max corner to (10.5, 11.5); setMin then keeps
  // that corner and stretches the rectangle.
  r.setSize({2, 2});
  EXPECT_EQ(r, Rect(8.5f, 9.5f, 2, 2));
  r.setMin({0, 0});
  EXPECT_EQ(r.max(), Vector2(10.5f, 11.5f));
  EXPECT_NE(r, Rect());
}

}  // namespace
}  // namespace quarn::rt
