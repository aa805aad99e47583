#pragma once
// Script registration of the radar chart (RadarChart, RadarChartHandler) and the screen-space followers
// (FilledBarFollowHelper, PosConvertHelper). The engine UI classes these refer to (Image, UiRect, Canvas,
// Camera, Sprite, ...) come from rt::registerUiClasses (runtime/ui/script), which a registry must hold as well.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerUiChartClasses(rt::ClassRegistry& registry);

}  // namespace quarn
