#pragma once
// The tweening service of an engine: it owns every tween and sequence and advances them once per frame, in the
// Tween phase (after the update hooks and timed routines). New tweens start on the service's next update, unless
// they have been put into a sequence; a tween whose target object is destroyed stops quietly; callbacks may
// create, kill or complete any tween, their own included.
//
// Records are pooled: once the pool has grown to the number of tweens alive at the same time, creating, running
// and ending tweens allocates nothing (callbacks with captures over 48 bytes and sequences with more entries than
// any earlier one on the same cold entry are the exceptions). A tween is a 96-byte record and a 40-byte entry in
// the run list; callbacks, curves, tags, time scales and sequence timelines take a cold entry only when set, and
// property states over 32 bytes a slot of their own (the holds of script handles are counted in the record). A started single-loop float tween without callbacks, curve or
// back/elastic/flash ease runs from its run-list entry alone, in batches that share a setter and an ease.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "runtime/core/EngineService.h"
#include "runtime/tween/Tween.h"
#include "runtime/tween/TweenPlugin.h"
#include "runtime/tween/TweenSequence.h"

namespace quarn::rt {

class Engine;
struct TweenCold;
struct TweenSequenceItem;
struct TweenRunEntry;
enum class TweenKind : std::uint8_t;

class TweenService final : public EngineService {
public:
    explicit TweenService(Engine& engine);
    ~TweenService() override;
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // The current engine's service (made on first use).
    static TweenService& current();

    std::uint32_t phases() const override;
    void runPhase(FramePhase phase) override;

    // Advances every tween: game-time tweens by `gameDeltaSeconds`, real-time ones by `realDeltaSeconds`. The
    // frame loop calls it with the engine's clocks; tests and tools may call it directly.
    void update(double gameDeltaSeconds, double realDeltaSeconds);

    // --- making tweens. Durations are seconds; negative counts as 0, NaN is refused.

    // A tween of a value reached through a getter and a setter that take nothing but what they capture
    // (for example `[p] { return *p; }` and `[p](float v) { *p = v; }`). The value type is the getter's: float,
    // Vector2, Vector3, Vector4, Color or Quaternion. Both callables must be trivially copyable (capture pointers
    // or plain values) and, with two values of that type, fit in TweenProperty::kSize bytes; the caller keeps
    // what they point at alive. A float tween whose callables capture at most 16 bytes is the cheapest kind.
    template <class Getter, class Setter>
    Tween to(Getter getter, Setter setter, std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end,
             float duration);

    // The same for a property of an engine object: getter(const T&) and setter(T&, value), lambdas or member
    // functions. The object is held by id: the tween stops quietly when it is destroyed. Its tag is the object.
    template <class T, class Getter, class Setter>
    Tween to(T& target, Getter getter, Setter setter,
             std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&, const T&>>> end, float duration);

    // A float going from `from` to `to`, handed to `onValue` on every update (the value is not read from anything).
    Tween toValue(float from, float to, float duration, TweenValueCallback onValue);

    // The general form behind the others: a tween driven by `plugin`, whose property starts as a copy of `state`
    // (trivially copyable, at most TweenProperty::kSize bytes; the plugin's capture fills in the start value).
    Tween make(const TweenPlugin& plugin, const Object* target, float duration, const void* state,
               std::size_t stateSize, std::uint16_t options = 0);

    // A new empty sequence.
    TweenSequence sequence();

    // --- killing
    // Kills every tween and sequence (not members inside sequences) with this tag; returns how many.
    int killTweensOf(TweenTag tag, bool complete = false);
    int killTweensOf(const Object* target, bool complete = false);
    int killAll(bool complete = false);
    // True if an active tween or sequence (not a member) has this tag.
    bool isTweening(TweenTag tag) const;

    // --- settings
    // The ease of tweens whose ease is Unset, read when each such tween starts.
    Ease defaultEase() const noexcept { return defaultEase_; }
    void setDefaultEase(Ease ease);

    // --- statistics
    // Active tweens and sequences that are not inside a sequence.
    std::size_t activeCount() const noexcept;
    // Records in the pool (in use or free).
    std::size_t recordCapacity() const noexcept;
    // Grows the pool to at least `records` so that many tweens can be alive without another allocation.
    void reserve(std::size_t records);

private:
    friend class Tween;
    friend class TweenSequence;
    struct Block;
    struct ColdBlock;
    struct SlotBlock;
    struct Pending {
        std::uint32_t index;
        std::uint32_t generation;
    };
    // While a walk over the waiting list by index runs, callbacks must not compact that list under it.
    struct WalkGuard {
        TweenService& s;
        explicit WalkGuard(TweenService& service) : s(service) { ++s.walking_; }
        ~WalkGuard() { --s.walking_; }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
    };

    static TweenService* find(std::uint32_t serial) noexcept;

    TweenRecord& hot(std::uint32_t i) noexcept;
    const TweenRecord& hot(std::uint32_t i) const noexcept;
    // The record's cold entry, made on first use.
    TweenCold& cold(std::uint32_t i);
    // The record's cold entry, or null while it has none.
    TweenCold* coldIf(std::uint32_t i) noexcept;
    const TweenCold* coldIf(std::uint32_t i) const noexcept;
    TweenCold& coldEntry(std::uint32_t c) noexcept;
    const TweenCold& coldEntry(std::uint32_t c) const noexcept;
    TweenTag tagOf(std::uint32_t i) const noexcept;
    float timeScaleOf(std::uint32_t i) const noexcept;
    // A slot for a property state over TweenProperty::kInlineSize bytes.
    void* allocateSlot();
    TweenRecord* resolve(std::uint32_t index, std::uint32_t generation) noexcept;
    Tween handleFor(std::uint32_t i) noexcept;

    std::uint32_t allocate(TweenKind kind);
    void grow();
    void release(std::uint32_t i);
    // Tween::holdRecord.
    void hold(std::uint32_t index, std::uint32_t generation, bool held) noexcept;
    void startPending();
    // Takes the tweens that ended before their first update off the waiting list.
    void sweepPending();
    bool recyclableNow(const TweenRecord& r) const noexcept;
    void compact();
    void rebaseClocks();
    void step(TweenRunEntry& entry, double now);
    void promote(TweenRunEntry& entry, const TweenRecord& r);
    // A handle changed the tween: it leaves the float lane until the next update looks at it again.
    void touched(std::uint32_t i) noexcept;
    // The position of a top-level running tween on its clock, brought up to date in its record.
    double syncPosition(std::uint32_t i) noexcept;
    double clockOf(const TweenRunEntry& entry) const noexcept;
    // Moves a running tween to the other clock, keeping its position.
    void retime(std::uint32_t i, bool realTime) noexcept;
    // The position of a running entry's tween at `now`, and the origin that puts it at `position` then.
    double positionAt(const TweenRunEntry& entry, double now) const noexcept;
    double originFor(const TweenRunEntry& entry, double now, double position) const noexcept;
    // A run entry whose time scale is 0: its tween holds where it is.
    bool frozen(const TweenRunEntry& entry) const noexcept;
    // Tween::setTimeScale and Tween::goTo.
    void setTimeScale(std::uint32_t i, float scale);
    void jump(std::uint32_t i, double seconds);
    // While a jump runs, callbacks of everything inside the jumped tween are skipped (see Tween::goTo).
    bool muted(std::uint32_t i) const noexcept { return muteRoot_ != 0 && i != muteRoot_ - 1; }

    // Timeline machinery (TweenService.cpp).
    void goTo(std::uint32_t i, double position);
    bool start(std::uint32_t i);
    void evaluateTween(std::uint32_t i, double time);
    void evaluateSequence(std::uint32_t i, double time);
    void playTimeline(std::uint32_t seq, double playhead);
    void seek(std::uint32_t i, double localTime);
    void rewind(std::uint32_t seq, bool applyStartValues);
    void rearm(std::uint32_t i);
    void finish(std::uint32_t i);
    void completeRecord(std::uint32_t i);
    void killRecord(std::uint32_t i, bool complete);
    void markKilled(std::uint32_t i);
    void fire(std::uint32_t i, TweenCallback& callback);
    void failed(std::uint32_t i, const char* what);
    float easeAt(const TweenRecord& r, std::uint32_t i, float fraction);

    // Sequences.
    void addMember(const TweenSequence& seq, const Tween& member, std::uint8_t op, double time, const char* name);
    void addItem(std::uint32_t seq, std::uint32_t member, std::uint8_t op, double time);
    void addCallbackItem(std::uint32_t seq, TweenCallback callback, std::uint8_t op, double time);
    void addIntervalItem(std::uint32_t seq, std::uint8_t op, double seconds);
    std::uint32_t editableSequence(const TweenSequence& seq, const char* operation);
    void layout(std::uint32_t seq);
    double spanOf(std::uint32_t member);
    double foldedDuration(std::uint32_t seq);

    Engine& engine_;
    std::uint32_t serial_;
    Ease defaultEase_ = Ease::OutQuad;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::uint32_t freeHead_ = 0;  // first free record + 1 (the list runs through the records), 0 when none
    std::vector<std::unique_ptr<ColdBlock>> coldBlocks_;
    std::vector<std::uint32_t> coldFree_;
    // Item lists of ended sequences, kept with their room for the next sequence: a free cold entry may go to a
    // tween that is no sequence, so the lists do not stay with the entries.
    std::vector<std::vector<TweenSequenceItem>> spareItems_;
    std::vector<std::unique_ptr<SlotBlock>> slotBlocks_;
    std::vector<void*> slotFree_;
    std::vector<Pending> pending_;
    std::vector<Pending> ended_;  // ended before their first update; recycled by the next one
    std::vector<TweenRunEntry> entries_;  // run list: top-level tweens and sequences, in the order they started
    std::size_t live_ = 0;   // active tweens and sequences outside sequences
    std::size_t holes_ = 0;               // entries whose tween has ended, left until the next compaction
    double gameNow_ = 0;                  // service clocks, relative to their epochs (rebased to stay small)
    double realNow_ = 0;
    int updating_ = 0;
    int walking_ = 0;  // walks over pending_ under way (WalkGuard)
    std::uint32_t muteRoot_ = 0;   // record index + 1 of the tween a jump is moving, or 0
    std::uint64_t jumpEpoch_ = 0;  // counts jumps, so a pass that a callback's jump overtook stops
    std::uint64_t changes_ = 0;    // counts handle changes to tweens, so a lane batch that a setter overtook stops
};

// --- templates -------------------------------------------------------------------------------------------------

template <class Getter, class Setter>
Tween TweenService::to(Getter getter, Setter setter,
                       std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&>>> end, float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&>>;
    using Access = detail::AccessorPair<Getter, Setter>;
    using State = detail::AccessorState<V, Access>;
    static_assert(TweenableValue<V>, "tweens animate float, Vector2, Vector3, Vector4, Color or Quaternion values");
    static_assert(std::is_invocable_v<Setter&, V>, "the setter must take the getter's value type");
    static_assert(sizeof(State) <= TweenProperty::kSize && alignof(State) <= 8,
                  "getter and setter capture too much to fit in a tween");
    static_assert(std::is_trivially_copyable_v<State>, "getter and setter may capture only pointers and plain values");
    State state{V{}, end, Access{getter, setter}};
    return make(detail::AccessorPlugin<void, V, Access>::plugin, nullptr, duration, &state, sizeof state);
}

template <class T, class Getter, class Setter>
Tween TweenService::to(T& target, Getter getter, Setter setter,
                       std::type_identity_t<std::decay_t<std::invoke_result_t<Getter&, const T&>>> end,
                       float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&, const T&>>;
    using Access = detail::AccessorPair<Getter, Setter>;
    using State = detail::AccessorState<V, Access>;
    static_assert(std::is_base_of_v<Object, T>, "the target must be an engine object");
    static_assert(TweenableValue<V>, "tweens animate float, Vector2, Vector3, Vector4, Color or Quaternion values");
    static_assert(std::is_invocable_v<Setter&, T&, V>, "the setter must take (T&, the getter's value type)");
    static_assert(sizeof(State) <= TweenProperty::kSize && alignof(State) <= 8,
                  "getter and setter capture too much to fit in a tween");
    static_assert(std::is_trivially_copyable_v<State>, "getter and setter may capture only pointers and plain values");
    State state{V{}, end, Access{getter, setter}};
    return make(detail::AccessorPlugin<T, V, Access>::plugin, &target, duration, &state, sizeof state);
}

}  // namespace quarn::rt
