#include "layer/ui/tween/FontJump.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "runtime/tween/TweenService.h"
#include "runtime/ui/TextLabel.h"

namespace quarn {

void FontJump::anim(int num) { count(0, num); }

void FontJump::increaseAnim(int currValue, int targetValue) { count(currValue, targetValue); }

void FontJump::count(int from, int to) {
    // The tween runs the fraction of the way and the value is worked out in doubles: a float value could not
    // hold every int, and the last text must be the end value itself.
    rt::Ref<FontJump> self(this);
    rt::TweenService& service = rt::TweenService::current();
    rt::TweenSequence group = service.sequence();
    group.append(service.toValue(0, 1, kDuration, [self, from, to](float progress) {
        // A destroyed counter has nothing to write to any more.
        if (FontJump* jump = self.get()) jump->show(from + (double(to) - double(from)) * progress);
    }));
}

void FontJump::show(double value) {
    rt::TextLabel& label = *text;  // fails the tween (logged) when there is no label
    char buffer[24];
    char* p = buffer;
    if (style == 1) *p++ = '+';
    const auto n = static_cast<std::int64_t>(std::floor(value));
    p = std::to_chars(p, buffer + sizeof buffer, n).ptr;
    label.setText(std::string_view(buffer, static_cast<std::size_t>(p - buffer)));
}

}  // namespace quarn
