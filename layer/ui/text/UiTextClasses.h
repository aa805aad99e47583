#pragma once
// Script registration of the text widgets: the marquee scrollers TextScroller and TextHorizonScroller, the
// measuring and fitting components TextLength, BeyondBoxEllipsis, PopVerticalAdaptive and
// NonBreakingSpaceTextComponent, and TextSpacing, which scene files place but scripts do not see. The engine UI
// classes these refer to (TextLabel, Image, UiRect) come from rt::registerUiClasses (runtime/ui/script), which
// a registry must hold as well.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerUiTextClasses(rt::ClassRegistry& registry);

}  // namespace quarn
