/*
 * Forwards font size tweens to UiTweens and hands the resulting tween back to the caller.
 */
#include "layer/ui/tween/TextExtensionMethods.h"

#include "runtime/tween/UiTweens.h"

namespace quarn {

rt::Tween TextExtensionMethods::doFontSize(rt::TextLabel& target, int endValue, float duration) {
    return rt::UiTweens::fontSize(target, endValue, duration);
}

}  // namespace quarn
