#pragma once
// Script registration of the scroll lists: CurveScrollRect with CurveScrollRect.ItemSelectEvent_int,
// EndlessScrollView with ItemBase and the ScrollDirection enumeration, LatticeScrollRect with its four page
// event types. The engine UI classes these refer to (ScrollView, UiRect, Button, ...) come from
// rt::registerUiClasses (runtime/ui/script), which a registry must hold as well.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerUiScrollClasses(rt::ClassRegistry& registry);

}  // namespace quarn
