#pragma once
// Script registration of the scroll lists: CurveScrollRect with CurveScrollRect.ItemSelectEvent_int,
// EndlessScrollView with ItemBase and the ScrollDirection enumeration, LatticeScrollRect with its four page
// event types. The engine UI classes these refer to (ScrollView, UiRect, Button, ...) are registered first
// when the registry does not have them yet (see UiEngineBaseClasses.h).

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerUiScrollClasses(rt::ClassRegistry& registry);

}  // namespace quarn
