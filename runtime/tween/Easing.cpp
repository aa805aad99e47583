/*
 * Maps easing codes to enum values and names, and passes curve evaluation on to detail::easeValue
 * with its arguments unchanged.
 */
#include "runtime/tween/Easing.h"

#include <stdexcept>
#include <string>

#include "runtime/tween/internal/EaseFunctions.h"

namespace quarn::rt {

namespace {
// Indexed by the enum's integer value, so the order must follow Ease. The assertion below checks
// only the number of names; two swapped entries would still compile.
constexpr std::string_view kNames[] = {
    "Unset",     "Linear",     "InSine",       "OutSine",   "InOutSine",  "InQuad",       "OutQuad",
    "InOutQuad", "InCubic",    "OutCubic",     "InOutCubic", "InQuart",   "OutQuart",     "InOutQuart",
    "InQuint",   "OutQuint",   "InOutQuint",   "InExpo",    "OutExpo",    "InOutExpo",    "InCirc",
    "OutCirc",   "InOutCirc",  "InElastic",    "OutElastic", "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",   "OutBounce",    "InOutBounce", "Flash",    "InFlash",      "OutFlash",
    "InOutFlash"};
static_assert(std::size(kNames) == Easing::kLastCode + 1);
}  // namespace

float Easing::evaluate(Ease ease, float t, float overshoot, float period) noexcept {
    return detail::easeValue(ease, t, overshoot, period);
}

Ease Easing::fromCode(int code) {
    // The range is checked before the cast because Ease is stored in eight bits: 256 would
    // otherwise wrap to 0, Unset.
    if (code < 0 || code > kLastCode) {
        throw std::invalid_argument("easing code " + std::to_string(code) + " is not one of 0..35 (0 Unset, 1 Linear, " +
                                    "... 35 InOutFlash)");
    }
    return static_cast<Ease>(code);
}

std::string_view Easing::name(Ease ease) noexcept {
    int c = static_cast<int>(ease);
    return c >= 0 && c <= kLastCode ? kNames[c] : std::string_view("?");
}

}  // namespace quarn::rt
