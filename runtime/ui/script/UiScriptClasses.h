#pragma once
// The UI runtime's classes for scripts and scene files, under their C++ names: UiRect, Canvas, Camera, the
// graphics (Graphic, Image, TextLabel), GroupFader, Mask, RectMask, the assets (Sprite, Texture, Material,
// FontAsset, loadable with Resources.Load), PointerEvent and RaycastResult, the controls (Selectable, Button,
// ScrollView) and the enumerations their members take.

namespace quarn::rt {

class ClassRegistry;

void registerUiClasses(ClassRegistry& registry);

}  // namespace quarn::rt
