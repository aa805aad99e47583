// Counts heap allocations in this test program so the steady state of layout can be checked to allocate nothing.
#include "runtime/text/TextGenerator.h"

#include "runtime/text/Font.h"
#include "tests/runtime/text/TextTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace quarn::rt {
namespace {

// Returns a signed count, so callers can compare it with a plain 0. The callable is built before
// counting starts, so its own creation is not included.
template <class Fn>
long allocationsOf(Fn&& fn) {
  ::quarn::test::startCountingAllocations();
  fn();
  return long(::quarn::test::stopCountingAllocations());
}

TEST(TextGeneratorAllocations, RepeatedLayoutAllocatesNothingOnceWarm) {
  // Without this check a counter that saw nothing would let the zero expected below pass.
  ASSERT_GT(allocationsOf([] {
    int* volatile probed = new int(1);  // volatile: an optimiser may not drop this allocation
    delete probed;
  }), 0) << "the counter sees this program's allocations";
  TextGenerator gen;
  TextSettings s;
  s.font = test::regularFamilyFont();
  s.fontSize = 18;
  s.generationExtents = {150.0f, 60.0f};
  s.alignment = TextAnchor::MiddleCenter;
  const std::u16string first = u"The <b>quick</b> brown <color=#ff0000>fox</color> jumps <size=30>over</size> the dog";
  const std::u16string second = u"A <i>different</i> text of about the same length, \U0001F600 wrapped";
  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f <b>dich</b>, mein Freund, wie geht es dir heute?";
  // One pass covers markup, a surrogate pair, UTF-8 input, measuring and best fit. The settings
  // are captured by reference, so the flag is put back to give the next pass the same start.
  auto all = [&] {
    gen.populate(first, s);
    gen.populate(second, s);
    gen.populate(utf8, s);
    gen.getPreferredWidth(first, s);
    gen.getPreferredHeight(second, s);
    s.resizeTextForBestFit = true;
    gen.populate(first, s);
    s.resizeTextForBestFit = false;
  };
  // The second warm-up pass starts from the state a full pass leaves behind, just as the counted
  // one does.
  all();
  all();
  EXPECT_EQ(allocationsOf(all), 0);

  // The default font, looked up on every populate, does not allocate either.
  TextSettings byDefault = s;
  byDefault.font.reset();
  // This uncounted call takes the one-time cost of the default font and its glyphs.
  gen.populate(first, byDefault);
  EXPECT_EQ(allocationsOf([&] { gen.populate(first, byDefault); }), 0);
}

TEST(TextGeneratorAllocations, MeasuringPreparedCharactersAllocatesNothing) {
  auto font = test::regularFamilyFont();
  const std::u16string text = u"Measured once, then read again \U0001F600";
  font->requestCharactersInTexture(text, 22);
  // 64 units take 128 bytes, too many for a string's internal buffer.
  ASSERT_GT(allocationsOf([] { std::u16string grown(64, u'x'); }), 0);
  long count = allocationsOf([&] {
    font->requestCharactersInTexture(text, 22);
    int sum = 0;
    for (char16_t unit : text) {
      CharacterInfo info;
      // Both halves of the emoji are looked up separately, as the loop walks code units.
      if (font->getCharacterInfo(unit, info, 22)) sum += info.advance;
    }
    EXPECT_GT(sum, 0);
  });
  EXPECT_EQ(count, 0);
}

}  // namespace
}  // namespace quarn::rt
