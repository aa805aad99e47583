#pragma once
// The tweening service for scripts and scene files: the `Tween` and `TweenSequence` handles with their chainable
// settings, the `Tweens` shortcuts that tween UI and scene properties (or a plain value) straight from a script,
// and the `Ease`, `LoopType`, `RotateMode`, `Keyframe` and `KeyframeCurve` types their arguments take.

namespace quarn::rt {

class ClassRegistry;

void registerTweenClasses(ClassRegistry& registry);

}  // namespace quarn::rt
