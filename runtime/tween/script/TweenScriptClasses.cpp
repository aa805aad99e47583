/*
 * Builds the script side of tweening: the easing, loop and rotation enums, the curve values, the
 * Tween and TweenSequence handles and the static Tweens functions. Most entries are small lambdas
 * that fill in optional arguments and forward to the handles, UiTweens, SceneTweens or the current
 * TweenService. Lua functions arrive as ScriptCallback, are reduced to their delegate in LuaCall
 * or LuaValueCall, and are then kept by the tween that runs them. registerTweenClasses is the
 * entry point and runs the four register functions in turn.
 */
#include "runtime/tween/script/TweenScriptClasses.h"

#include "runtime/tween/script/TweenFastPaths.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Errors.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/tween/Easing.h"
#include "runtime/tween/KeyframeCurve.h"
#include "runtime/tween/SceneTweens.h"
#include "runtime/tween/TweenSequence.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/UiTweens.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/UiRect.h"

namespace quarn::rt {

namespace {

// A Lua function kept by a tween. Only the delegate is captured (40 bytes), so the callback stays inside the
// tween's own storage and calling it each frame allocates nothing.
struct LuaCall {
    detail::LuaDelegate fn;
    void operator()() const {
        detail::ArgRefs<> none;
        fn.call(&none);
    }
};
// The counterpart of LuaCall for Tweens.Value, passing one number. The argument pack is a local
// built for each call, so it is valid only until that call returns.
struct LuaValueCall {
    detail::LuaDelegate fn;
    void operator()(float value) const {
        detail::ArgRefs<float> args(value);
        fn.call(&args);
    }
};
// Ties the inline-storage rule to the build: if the delegate grows or a field is added to either
// struct and it no longer fits, compilation stops here.
static_assert(TweenCallback::fitsInline<LuaCall>() && TweenValueCallback::fitsInline<LuaValueCall>());

// Anything that is not a script function, such as nil, becomes an empty TweenCallback.
// OnUpdate(nil) and OnComplete(nil) rely on this to remove a callback set earlier.
TweenCallback callbackOf(const ScriptCallback<>& cb) {
    if (!cb.isScript()) return {};
    return LuaCall{cb.delegate()};
}

// Looked up on every call and not cached, so a tween goes to the service that is current at the
// moment the script asks for it.
TweenService& service() { return TweenService::current(); }

// SetEase(ease, overshoot?, period?): an Ease value or code 0..35, or a KeyframeCurve (which takes no
// parameters). Hand-written because one parameter takes two kinds of value.
int setEase(lua_State* L) {
    auto* t = static_cast<Tween*>(detail::readValue(L, 1, typeSlot<Tween>(), detail::Marshal<Tween>::desc()));
    // Counts self too, so the limits below are 2 for a curve (self and curve) and 4 for an ease
    // (self, ease, overshoot and period).
    const int top = lua_gettop(L);
    const detail::BoxHeader* box = detail::toBox(L, 2);
    // Only a box that stores a KeyframeCurve by value takes this branch. Everything else,
    // including Ease values and plain numbers, goes to readEnum, which deals with what is not an
    // easing.
    if (box && box->storage == detail::BoxStorage::Value && box->cls->slot() == typeSlot<KeyframeCurve>()) {
        // The extra parameters have no meaning for a curve, so t:SetEase(curve, 2), where top is
        // 3, is an error and the number is not silently dropped.
        if (top > 2) detail::throwTooManyArguments(L, 2);
        // The const_cast only serves boxPayload's parameter type; the curve is read through a
        // const pointer and the script's box is not changed.
        t->setEase(*static_cast<const KeyframeCurve*>(detail::boxPayload(const_cast<detail::BoxHeader*>(box))));
    } else {
        if (top > 4) detail::throwTooManyArguments(L, 4);
        const std::int64_t code =
            detail::readEnum(L, detail::boundCore(L), 2, typeSlot<Ease>(), detail::Marshal<Ease>::desc());
        // The check has to come before the cast to Ease, which is one byte wide: a code of 256
        // would otherwise narrow to 0 and pick a valid but wrong curve.
        if (code < 0 || code > Easing::kLastCode) {
            // The 35 in the message is written out, so it has to be changed together with
            // Easing::kLastCode, as do the texts given to the registry that mention 0..35.
            detail::throwArgumentProblem(2, "an easing code from 0 to 35 expected, got " + std::to_string(code));
        }
        const Ease ease = static_cast<Ease>(code);
        // Tests the argument count, not the values, so an explicit nil in third place also comes
        // this way and is replaced by the default in param.
        if (top >= 3) {
            // Missing and nil arguments both give kUseDefault, so a script can skip one:
            // SetEase(Ease.OutElastic, nil, 0.5) keeps the default amplitude and sets only the
            // period. With three arguments on the stack, index 4 is none and is covered by the
            // same test.
            const auto param = [&](int idx) {
                return lua_isnoneornil(L, idx) ? Easing::kUseDefault
                                               : detail::numberToFloat<float>(detail::readNumber(
                                                     L, idx, detail::simpleDesc<ValueKind::Number>()));
            };
            const float overshoot = param(3);
            const float period = param(4);
            t->setEase(ease, overshoot, period);
        } else {
            t->setEase(ease);
        }
    }
    // Cutting the stack back to self returns the very value the script passed in, so no second
    // handle is made, and a TweenSequence stays a TweenSequence in the chain.
    lua_settop(L, 1);  // the same handle, for chaining
    return 1;
}

// A scene object's own tweens and those of its components; a component's (or asset's) own tweens.
int killTweensOf(Object& target, bool complete) {
    // Component tweens have the component as their target, not the scene object that owns it, so
    // killing by the object alone would miss them. With one position tween on the object and one
    // colour tween on its image, the result is 1 + 1 = 2. Child objects are not visited.
    int killed = service().killTweensOf(&target, complete);
    // Guards the static_cast below, which is valid only when the target really is a SceneObject.
    // Any other object is done after the first kill.
    if (target.isA(SceneObject::staticType())) {
        const auto* so = static_cast<const SceneObject*>(&target);
        for (int i = 0; i < so->componentCount(); ++i) killed += service().killTweensOf(so->componentAt(i), complete);
    }
    return killed;
}

void registerEnums(ClassRegistry& reg) {
    auto ease = reg.add<Ease>("Ease");
    ease.doc("The easing curves by name; the easing codes 0..35 are their numbers (Ease.OutCirc is 21).");
    // Walks the codes and takes each name from Easing::name, so an easing added at the end appears
    // in scripts once kLastCode includes it and it has a name. The codes must stay without gaps,
    // and the end of the range is included.
    for (int code = 0; code <= Easing::kLastCode; ++code) {
        const Ease e = static_cast<Ease>(code);
        ease.value(std::string(Easing::name(e)), e);
    }

    // The strings are what scripts write, separate from the C++ enumerator names: changing a
    // string breaks scripts, while renaming an enumerator does not.
    reg.add<LoopType>("LoopType")
        .doc("How a tween with more than one loop repeats.")
        .value("Restart", LoopType::Restart, "from the start each time")
        .value("Yoyo", LoopType::Yoyo, "forwards, then backwards")
        .value("Incremental", LoopType::Incremental, "adding the change again on every loop (sequences: Restart)");

    // Taken as the optional last argument of Tweens.LocalRotation and Tweens.Rotation; both use
    // Shortest when it is left out.
    reg.add<RotateMode>("RotateMode")
        .doc("How a rotation tween reaches its Euler angles.")
        .value("Shortest", RotateMode::Shortest, "the shortest turn (0 -> 270 about z turns -90)")
        .value("FastBeyond360", RotateMode::FastBeyond360, "each angle runs without wrapping (0 -> 720 spins twice)");
}

void registerCurves(ClassRegistry& reg) {
    // The fields are bound as member pointers, so a script's write goes straight into the key with
    // no check here. The script constructor takes only time and value, which leaves the tangents
    // to be set through their fields.
    reg.add<Keyframe>("Keyframe")
        .doc("One key of a KeyframeCurve (a value: assigning copies it).")
        .constructor<float, float>("a key at `time` with `value` and flat tangents", {"time", "value"})
        .field("time", &Keyframe::time, "where the key sits on the curve")
        .field("value", &Keyframe::value, "the curve's value there")
        .field("inTangent", &Keyframe::inTangent, "slope arriving at the key")
        .field("outTangent", &Keyframe::outTangent, "slope leaving the key (an infinite slope makes a step)");

    // KeyframeCurve is also one of the two kinds of value SetEase accepts; setEase recognises it
    // by the type slot of this class.
    reg.add<KeyframeCurve>("KeyframeCurve")
        .doc("A curve through keys, smooth between them; as an easing, the tween's time is spread over the "
             "curve's time span and the curve gives the fraction of the way. A value: assigning copies it.")
        .constructor<>("a curve without keys (as an easing: linear)")
        .staticMethod("Linear", &KeyframeCurve::linear, "a straight line from (t0, v0) to (t1, v1)",
                      {"t0", "v0", "t1", "v1"})
        .staticMethod("EaseInOut", &KeyframeCurve::easeInOut,
                      "a smooth S from (t0, v0) to (t1, v1), flat at both ends", {"t0", "v0", "t1", "v1"})
        .method("AddKey", +[](KeyframeCurve& c, float time, float value) { return c.addKey(time, value); },
                "adds a key with flat tangents in time order (replacing one at the same time); returns its index",
                {"time", "value"})
        .method("Evaluate", &KeyframeCurve::evaluate, "the curve's value at `time`", {"time"})
        .property("keys",
                  +[](const KeyframeCurve& c) {
                      // Copies the keys into a vector of their own, so the list handed out does
                      // not point into the curve's storage. The setter takes a whole list and
                      // builds a new curve from it, so writing keys back replaces all of them, not
                      // just the one that changed.
                      auto keys = c.keys();
                      return std::vector<Keyframe>(keys.begin(), keys.end());
                  },
                  +[](KeyframeCurve& c, const std::vector<Keyframe>& keys) { c = KeyframeCurve(keys); },
                  "the keys in time order (changes to the table and its keys reach the curve)")
        .property("keyCount", &KeyframeCurve::keyCount, "how many keys it has");
}

// A script's handle keeps the tween's record readable after the tween ends (IsComplete, elapsed).
void holdTween(Tween& t, bool held) { t.holdRecord(held); }
// Holds are counted on the record, so every call with true needs one with false. Until the count
// is back at 0, an ended record stays parked and is not reused for another tween.
void holdSequence(TweenSequence& s, bool held) { s.holdRecord(held); }

void registerHandles(ClassRegistry& reg) {
    // Optional arguments get their defaults in the lambdas, and these differ: Kill() means without
    // completion, while SetRealTime() means true. SetEase is bound as a raw Lua function, so its
    // signature text is written by hand and has to be kept in step with what setEase accepts.
    reg.add<Tween>("Tween")
        .scriptHolds<&holdTween>()
        .doc("A running tween or sequence (a handle: copies refer to the same tween). Settings chain: "
             "`Tweens.Scale(o, Vector3.one, 0.3):SetEase(Ease.OutBack):SetDelay(0.1)`. Once the tween has "
             "ended or been killed it reads as inactive and its methods do nothing, but the handle still tells "
             "how it ended (IsComplete, elapsed).")
        .method("IsActive", &Tween::isActive, "true until it completes or is killed")
        .method("IsPlaying", &Tween::isPlaying, "active and not paused")
        .method("IsComplete", &Tween::isComplete,
                "true once it has run to its end (or was killed with complete); false while it runs and after a "
                "kill without completion")
        .method("Kill", +[](Tween& t, std::optional<bool> complete) { t.kill(complete.value_or(false)); },
                "stops it; with complete = true it first jumps to its end and runs its completion", {"complete"})
        .method("Pause", &Tween::pause, "holds it where it is")
        .method("Play", &Tween::play, "goes on after Pause")
        .luaMethod("SetEase", &setEase,
                   "the easing: an Ease (or its code 0..35) with the back overshoot, or the elastic amplitude and "
                   "period, or the flash count and power; or a KeyframeCurve. A sequence's timeline ignores it",
                   "(self: Tween, ease: Ease|integer|KeyframeCurve, overshoot?: number, period?: number) -> Tween")
        .method("SetDelay", +[](Tween& t, float seconds) { return t.setDelay(seconds); },
                "seconds to wait before it starts (inside a sequence: a wait in front of it)", {"seconds"})
        .method("SetLoops",
                +[](Tween& t, int loops, std::optional<LoopType> type) {
                    // SetLoops(3) therefore plays three times from the start each time. The count
                    // is passed on as given, -1 included, with no check here.
                    return t.setLoops(loops, type.value_or(LoopType::Restart));
                },
                "how many times it plays (-1: for ever) and how it repeats (a LoopType, default Restart)",
                {"loops", "loopType"})
        .method("SetRealTime",
                +[](Tween& t, std::optional<bool> realTime) { return t.setUpdateOnRealTime(realTime.value_or(true)); },
                "runs on the real-time clock, which ignores Time.timeScale (false: back on game time)", {"realTime"})
        .method("OnUpdate", +[](Tween& t, ScriptCallback<> fn) { return t.onUpdate(callbackOf(fn)); },
                "a function run every time it updates (nil removes it)", {"callback"})
        .method("OnComplete", +[](Tween& t, ScriptCallback<> fn) { return t.onComplete(callbackOf(fn)); },
                "a function run once when it reaches its end or is killed with complete (nil removes it)",
                {"callback"})
        .method("Goto", +[](Tween& t, double seconds) { return t.goTo(seconds); },
                "moves it to `seconds` after its delay (loops follow one another), skipping the callbacks in "
                "between; reaching the end completes it",
                {"seconds"})
        .property("timeScale", &Tween::timeScale, +[](Tween& t, float scale) { t.setTimeScale(scale); },
                  "how fast its own time runs: 2 twice as fast, 0 holds it (0 or more)")
        .property("duration", &Tween::duration, "seconds of one loop (a sequence: its whole length)")
        .property("elapsed", &Tween::elapsed,
                  "seconds since it began, its delay included; after it completed, its whole length; after a "
                  "kill, where it was stopped")
        .meta("__eq", +[](const Tween& a, const Tween& b) { return a == b; });

    using S = TweenSequence;
    // Kill, Pause, IsComplete and the rest come from the Tween base. SetDelay, SetLoops,
    // SetRealTime, OnUpdate, OnComplete and Goto are bound again so that they return a
    // TweenSequence: with the inherited ones, seq:SetDelay(1):Append(t) would call Append on a
    // plain Tween, which has no such method. Goto returns `s` itself for the same reason.
    reg.add<S>("TweenSequence")
        .base<Tween>()
        .scriptHolds<&holdSequence>()
        .doc("Tweens, waits and callbacks played as one timeline (Tweens.Sequence()). Build it in the frame it "
             "is made: it starts on the next update, and tweens put into it must not have started.")
        .method("Append", +[](S& s, const Tween& t) { return s.append(t); }, "after everything added so far",
                {"tween"})
        .method("Join", +[](S& s, const Tween& t) { return s.join(t); },
                "beside the tween added last (starting with it)", {"tween"})
        .method("Insert", +[](S& s, float time, const Tween& t) { return s.insert(time, t); },
                "at `time` seconds from the start", {"time", "tween"})
        .method("AppendInterval", +[](S& s, float seconds) { return s.appendInterval(seconds); },
                "a wait after everything added so far", {"seconds"})
        .method("AppendCallback", +[](S& s, ScriptCallback<> fn) { return s.appendCallback(callbackOf(fn)); },
                "a function run when the timeline gets there", {"callback"})
        .method("SetDelay", +[](S& s, float seconds) { return s.setDelay(seconds); }, "seconds before it starts",
                {"seconds"})
        .method("SetLoops",
                +[](S& s, int loops, std::optional<LoopType> type) {
                    // Uses the same default as Tween.SetLoops; the two are separate lambdas, so a
                    // change of default has to be made in both.
                    return s.setLoops(loops, type.value_or(LoopType::Restart));
                },
                "plays the whole timeline this many times (-1: for ever); Yoyo plays it back on odd loops",
                {"loops", "loopType"})
        .method("SetRealTime",
                +[](S& s, std::optional<bool> realTime) { return s.setUpdateOnRealTime(realTime.value_or(true)); },
                "runs on the real-time clock", {"realTime"})
        .method("OnUpdate", +[](S& s, ScriptCallback<> fn) { return s.onUpdate(callbackOf(fn)); },
                "a function run every time it updates", {"callback"})
        .method("OnComplete", +[](S& s, ScriptCallback<> fn) { return s.onComplete(callbackOf(fn)); },
                "a function run once when the whole sequence (all its loops) has ended", {"callback"})
        .method("Goto", +[](S& s, double seconds) -> S& { s.goTo(seconds); return s; },
                "moves the timeline to `seconds` (loops follow one another), skipping the callbacks in between",
                {"seconds"});
}

void registerShortcuts(ClassRegistry& reg) {
    // AnchoredPosition is bound twice under one name: as an ordinary method and as the fast
    // function quarn_tweens_anchored_position, which returns false from its body when it cannot
    // read the rect or the vector. Both end in UiTweens::anchoredPosition and must keep the same
    // behaviour, so a change to one belongs in the other. The fast one also takes the record hold
    // itself. SizeDelta offers scripts no snapping argument and so runs with the C++ default,
    // false.
    reg.addStatic("Tweens")
        .doc("Tweens made straight from scripts. Each animates one property from its value when the tween starts "
             "(on the next update) to `to` in `duration` seconds and returns its Tween; it stops quietly if its "
             "object is destroyed.")
        .staticMethod("AnchoredPosition",
                      +[](UiRect& rect, Vector2 to, float duration, std::optional<bool> snapping) {
                          return UiTweens::anchoredPosition(rect, to, duration, snapping.value_or(false));
                      },
                      "a UI rect's anchored position (snapping: whole units)", {"rect", "to", "duration", "snapping"})
        .fastStaticMethod<Tween, Vector2>("AnchoredPosition", &quarn_tweens_anchored_position)
        .staticMethod("SizeDelta",
                      +[](UiRect& rect, Vector2 to, float duration) { return UiTweens::sizeDelta(rect, to, duration); },
                      "a UI rect's size delta", {"rect", "to", "duration"})
        .staticMethod("LocalPosition",
                      +[](SceneObject& o, Vector3 to, float duration) { return SceneTweens::moveLocal(o, to, duration); },
                      "a scene object's position in its parent", {"object", "to", "duration"})
        .staticMethod("Position",
                      +[](SceneObject& o, Vector3 to, float duration) { return SceneTweens::move(o, to, duration); },
                      "a scene object's world position", {"object", "to", "duration"})
        .staticMethod("Scale",
                      +[](SceneObject& o, Vector3 to, float duration) { return SceneTweens::scale(o, to, duration); },
                      "a scene object's local scale", {"object", "to", "duration"})
        .staticMethod("LocalRotation",
                      +[](SceneObject& o, Vector3 to, float duration, std::optional<RotateMode> mode) {
                          return SceneTweens::rotateLocal(o, to, duration, mode.value_or(RotateMode::Shortest));
                      },
                      "a scene object's local rotation to Euler angles in degrees (a RotateMode, default Shortest)",
                      {"object", "to", "duration", "mode"})
        .staticMethod("Rotation",
                      +[](SceneObject& o, Vector3 to, float duration, std::optional<RotateMode> mode) {
                          return SceneTweens::rotate(o, to, duration, mode.value_or(RotateMode::Shortest));
                      },
                      "a scene object's world rotation to Euler angles in degrees", {"object", "to", "duration", "mode"})
        .staticMethod("Color",
                      +[](Graphic& g, Color to, float duration) { return UiTweens::color(g, to, duration); },
                      "a graphic's colour (an image, a text label ...)", {"graphic", "to", "duration"})
        .staticMethod("Alpha",
                      +[](Graphic& g, float to, float duration) { return UiTweens::alpha(g, to, duration); },
                      "the alpha of a graphic's colour, leaving red, green and blue", {"graphic", "to", "duration"})
        .staticMethod("Fill",
                      +[](Image& image, float to, float duration) { return UiTweens::fillAmount(image, to, duration); },
                      "a filled image's fill amount", {"image", "to", "duration"})
        .staticMethod("Value",
                      +[](float from, float to, float duration, ScriptCallback<float> onValue) {
                          // Unlike OnUpdate, nil is refused here: the number would have nowhere to
                          // go. The error names argument 4, counting from `from`.
                          if (!onValue.isScript()) detail::throwArgumentError(4, detail::Marshal<ScriptCallback<float>>::desc());
                          // No object is given to the service, so KillAll on an object does not
                          // find this tween; a script stops it through the returned handle. The
                          // start value is the `from` argument and is not read from a property.
                          return service().toValue(from, to, duration, LuaValueCall{onValue.delegate()});
                      },
                      "a number from `from` to `to`, handed to onValue(v) on every update", {"from", "to", "duration", "onValue"})
        .staticMethod("Sequence", +[] { return service().sequence(); }, "a new empty TweenSequence")
        .staticMethod("KillAll",
                      +[](Object& target, std::optional<bool> complete) {
                          // Calls the helper above, not the service directly, so the count
                          // returned to the script includes tweens of the components.
                          return killTweensOf(target, complete.value_or(false));
                      },
                      "stops the tweens of `target` (of a scene object: its own and its components'); with complete "
                      "= true each first jumps to its end and completes. Returns how many were stopped",
                      {"target", "complete"});
}

}  // namespace

// Enums and curves go in before the handles and shortcuts whose signatures mention them, such as
// LoopType in SetLoops and RotateMode in Rotation. Within registerHandles, Tween likewise comes
// before TweenSequence, which names it as its base.
void registerTweenClasses(ClassRegistry& registry) {
    registerEnums(registry);
    registerCurves(registry);
    registerHandles(registry);
    registerShortcuts(registry);
}

}  // namespace quarn::rt
