#pragma once
// Script registration of the scroll lists: CurveScrollRect with CurveScrollRect.ItemSelectEvent_int,
// EndlessScrollView with ItemBase and the ScrollDirection enumeration, LatticeScrollRect with its four page
// event types, the picker wheel UIControlScrollFlow with UIControlScrollFlowItem, RankableLayoutGroup with
// RankableLayoutGroup.ItemExchangeEvent_int_int and RankableLayoutItem, DragableItem with
// DragableItem.DragableItemEvent_float_float, SwitchByDrag and DragConflictButton. The engine UI classes these
// refer to (ScrollView, UiRect, Button, ...) come from the module runtime.ui and the keyframed curve from
// runtime.tween, which the module layer.ui.scroll depends on.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerUiScrollClasses(rt::ClassRegistry& registry);

}  // namespace quarn
