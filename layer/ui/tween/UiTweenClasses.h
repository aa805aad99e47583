#pragma once
// What the tween folder offers to scripts and scene files: the script-visible classes UITweenerBase,
// UIMoveTweener, UIScaleTweener and UITweenSequence (with its Param and ParamList records and the scale
// tweener's direction), and, registered scene-only, the components that scenes place and set up although
// scripts cannot see them (the other seven tweeners and UITweenSequencePanelSelect). The Tween handle that Play
// returns is the tweening service's (rt::registerTweenClasses), which a registry must hold as well.

namespace quarn::rt {
class ClassRegistry;
}  // namespace quarn::rt

namespace quarn {

void registerUiTweenClasses(rt::ClassRegistry& registry);

}  // namespace quarn
