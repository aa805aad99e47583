#pragma once
// The tween service's records. A record is one tween or sequence: timing, target, plugin, script holds and a small
// property state, 96 bytes. What only some tweens use (callbacks, an explicit tag, a curve, ease parameters, a time
// scale, a sequence's timeline) is in a cold entry that the record points to, made on first use; a property
// state over 32 bytes is in a slot of its own. Records, cold entries and slots live in fixed blocks, so their
// addresses never change while callbacks create more tweens.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/ObjectId.h"
#include "runtime/tween/KeyframeCurve.h"
#include "runtime/tween/Tween.h"
#include "runtime/tween/TweenPlugin.h"

namespace quarn::rt {

enum class TweenState : std::uint8_t { Free, Active, Completed, Killed };
enum class TweenKind : std::uint8_t { Tween, Sequence };

namespace tweenflag {
constexpr std::uint16_t Started = 1u << 0;
constexpr std::uint16_t Paused = 1u << 1;
constexpr std::uint16_t RealTime = 1u << 2;
constexpr std::uint16_t Fresh = 1u << 3;          // queued this frame: its first update does not advance time
constexpr std::uint16_t CompleteFired = 1u << 4;  // it has run to its end (in the current pass, for members)
constexpr std::uint16_t HasStart = 1u << 5;
constexpr std::uint16_t HasUpdate = 1u << 6;
constexpr std::uint16_t HasComplete = 1u << 7;
constexpr std::uint16_t HasTarget = 1u << 8;  // target names an object that must be alive
constexpr std::uint16_t Curve = 1u << 9;      // eased by the cold curve
constexpr std::uint16_t Nested = 1u << 10;    // member of a sequence
constexpr std::uint16_t InRunList = 1u << 11;
constexpr std::uint16_t Completing = 1u << 12;  // a kill with completion is in progress
constexpr std::uint16_t MultiLoop = 1u << 13;   // loops is not 1
constexpr std::uint16_t ParamEase = 1u << 14;   // the ease reads overshoot and period (back, elastic, flash)
constexpr std::uint16_t Sequence = 1u << 15;
// Anything that takes a tween off the fast path of the update loop, which reads only the first cache line.
constexpr std::uint16_t SlowPath =
    HasStart | HasUpdate | HasComplete | Curve | Paused | Fresh | MultiLoop | ParamEase | Sequence;
}  // namespace tweenflag

struct TweenRecord {
    double position = 0;  // seconds since the first update (a member: since its place in the parent's timeline)
    float delay = 0;
    float duration = 0;  // one loop; a sequence's laid-out length
    TweenState state = TweenState::Free;
    TweenKind kind = TweenKind::Tween;
    Ease ease = Ease::Unset;
    LoopType loopType = LoopType::Restart;
    std::uint16_t flags = 0;
    std::uint16_t options = 0;
    std::uint32_t generation = 1;  // kept when the record is recycled, so handles to its old tween read stale
    // Index in the service's run list while InRunList is set; the next free record (+ 1, 0 for none) while Free.
    std::uint32_t runSlot = 0;
    ObjectId target;  // the object whose property is animated (must stay alive), when HasTarget is set
    const TweenPlugin* plugin = nullptr;
    std::int32_t loops = 1;  // -1: endless
    std::uint32_t cold = 0;  // its cold entry + 1, or 0 while it has none
    bool outOfLine = false;  // the property state is in a slot (TweenProperty::setOutOfLine)
    // Script handles that hold this record (every tween a script makes has one, so the count lives here rather
    // than in a cold entry). While any does, an ended record is parked instead of recycled: it keeps its state
    // and generation, so those handles still read whether it completed and how long it ran.
    bool parked = false;
    // A script has held it: once it has ended and no script holds it, it is recycled at once, without waiting
    // for an update (scripts make tweens in bursts and drop them, often in frames with no update between).
    bool scripted = false;
    bool firing = false;  // one of its callbacks is running
    std::uint32_t holds = 0;
    TweenProperty property;
};
static_assert(sizeof(TweenRecord) <= 96, "a tween record stays within 96 bytes");

// One top-level tween or sequence in the service's run list, 40 bytes so that 100,000 of them stay in cache.
// `origin` is the time on the tween's clock (relative to the service's epoch) at which its own time, after its
// delay, is 0: position = (now - origin) × time scale + delay, so running tweens need no write per frame. It is
// a double, as the clocks are: a float origin put a tween a rounding error past its start (visible on curves
// that leave 0 steeply). When `setter` is not 0 the tween is in the float lane and the entry alone is enough to
// update it.
struct TweenRunEntry {
    static constexpr std::uint32_t kHole = 0xffffffffu;
    static constexpr std::uint8_t kRealTime = 1u << 0;
    static constexpr std::uint8_t kUsesCold = 1u << 1;  // its update reads the record's cold half (curve, callbacks)
    // Its time scale (in the cold half) is not 1: position = (now - origin) × scale + delay.
    static constexpr std::uint8_t kScaled = 1u << 2;
    double origin = 0;
    float invDuration = 0;  // lane: 1 / duration, as the record path computes it
    float start = 0;
    float change = 0;
    std::uint64_t context = 0;
    std::uint32_t record = kHole;
    std::uint16_t setter = 0;
    Ease ease = Ease::Linear;
    std::uint8_t flags = 0;
};
static_assert(sizeof(TweenRunEntry) == 40);

// One entry of a sequence's timeline.
struct TweenSequenceItem {
    enum class Kind : std::uint8_t { Member, Callback };
    enum class Op : std::uint8_t { Append, Join, Insert, Prepend, AppendInterval, PrependInterval };
    Kind kind = Kind::Member;
    Op op = Op::Append;
    bool fired = false;      // callback: the playhead is past it in the forward direction
    std::uint32_t ref = 0;   // member record index, or callback slot
    double time = 0;         // insert time / interval length as given; after layout, the start time
    double span = 0;         // after layout: delay + loops × duration of the member, 0 for callbacks
};

struct TweenCold {
    std::uint32_t parent = 0;  // sequence record index + 1, or 0
    // A tag set by a handle; without one, a tween of an object is tagged with the object, others have none.
    bool tagSet = false;
    TweenTag tag;
    float easeOvershoot = Easing::kUseDefault;  // back, elastic and flash eases
    float easePeriod = Easing::kUseDefault;
    KeyframeCurve curve;
    TweenCallback onStart, onUpdate, onComplete;
    TweenValueCallback onValue;  // float tweens that drive a callback instead of a property
    float timeScale = 1;         // top-level tweens and sequences: how fast their own time runs
    // Sequences only (capacity kept when the record is recycled).
    std::vector<TweenSequenceItem> items;  // in the order added; after layout, sorted by start time
    std::vector<TweenCallback> callbacks;
    std::int64_t currentLoop = 0;
    double playhead = 0;  // position inside the current loop's timeline
    bool laidOut = false;
};

}  // namespace quarn::rt
