#include "runtime/math/MathUtil.h"

#include <gtest/gtest.h>

namespace quarn::rt {
namespace {

TEST(MathUtil, RoundToIntSendsHalvesToTheEvenNeighbour) {
  EXPECT_EQ(roundToInt(2.5f), 2);
  EXPECT_EQ(roundToInt(3.5f), 4);
  EXPECT_EQ(roundToInt(-2.5f), -2);
}

}  // namespace
}  // namespace quarn::rt
