#include "runtime/tween/TweenService.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"
#include "runtime/core/ObjectTable.h"
#include "runtime/tween/internal/EaseFunctions.h"
#include "runtime/tween/internal/TweenRecord.h"

namespace quarn::rt {

namespace {
constexpr std::uint32_t kBlockShift = 8;
constexpr std::uint32_t kBlockSize = 1u << kBlockShift;
constexpr std::uint32_t kBlockMask = kBlockSize - 1;
constexpr std::uint32_t kColdBlockShift = 6;
constexpr std::uint32_t kColdBlockSize = 1u << kColdBlockShift;
constexpr std::uint32_t kColdBlockMask = kColdBlockSize - 1;
constexpr std::size_t kSlotBlockSize = 64;
// More loop boundaries than this in one update (a tiny looping sequence and a long frame) are skipped, not played.
constexpr std::int64_t kMaxLoopPassesPerUpdate = 64;

std::vector<TweenService*>& registry() {
    static std::vector<TweenService*> services;
    return services;
}
std::uint32_t g_nextSerial = 1;
TweenService* g_lastFound = nullptr;
TweenService* g_lastCurrent = nullptr;  // the service current() found last, while it lives
std::uint32_t g_lastFoundSerial = 0;

using Op = TweenSequenceItem::Op;

bool isActive(const TweenRecord& r) noexcept { return r.state == TweenState::Active; }

// Where `time` (after the delay) falls: loop index, fraction inside that loop and whether the tween is done.
struct Place {
    std::int64_t loop;
    double fraction;
    bool done;
};

Place locate(const TweenRecord& r, double time) noexcept {
    std::int32_t loops = r.loops;
    if (loops < 0 && (r.flags & tweenflag::Nested)) loops = 1;  // an endless member plays once in its timeline
    const double d = r.duration;
    if (!(d > 0)) {
        if (loops < 0) return {0, 1.0, false};
        return {loops - 1, 1.0, true};
    }
    if (std::isinf(d)) return {0, 0.0, false};
    if (loops >= 0 && time >= d * loops) return {loops - 1, 1.0, true};
    const double q = time / d;
    const double whole = std::floor(q);
    if (loops >= 0 && whole >= loops) return {loops - 1, 1.0, true};
    // Far beyond any loop count that matters (a jump or a time scale can get there): kept within an int64.
    if (!(whole < 0x1p62)) return {std::int64_t(1) << 62, q - whole >= 0 && q - whole < 1 ? q - whole : 0.0, false};
    return {static_cast<std::int64_t>(whole), q - whole, false};
}
}  // namespace

// Lane setters by id (0 is "none"). A fixed table, so the frame loop can read it while new ids are registered.
constexpr std::size_t kMaxLaneSetters = 4096;
TweenLaneSetter g_laneSetters[kMaxLaneSetters] = {};
std::size_t g_laneSetterCount = 1;
// The service clocks are kept below this by moving the epoch, so clock differences keep ~1e-13 s precision
// however long the game runs (moving it by a power of two leaves the clock and origins near it exact).
constexpr double kEpochSpan = 256.0;
// The float lane stops this close to a tween's end (far more than the reciprocal's rounding).
constexpr double kLaneEnd = 1.0 - 1e-6;
constexpr std::size_t kPrefetchAhead = 8;
// Lane values are computed this many at a time into a buffer on the stack, then handed to their setter.
constexpr std::uint32_t kLaneBatch = 256;

namespace {
// The lane's values for a run of entries that share a setter and an ease, from the first one on: the ease is a
// constant here, so its formula is inlined into the loop. Returns how many entries it took: it stops at another
// setter or ease, at `limit`, or at a tween that is about to end (the record path completes those).
template <Ease E>
[[gnu::flatten]] std::uint32_t laneRun(const TweenRunEntry* entries, std::uint32_t limit, double gameNow,
                                       double realNow, std::uint64_t* contexts, float* values) {
    const std::uint16_t setter = entries[0].setter;
    std::uint32_t j = 0;
    for (; j < limit; ++j) {
        const TweenRunEntry& e = entries[j];
        if (e.setter != setter || e.ease != E) break;
        const double now = (e.flags & TweenRunEntry::kRealTime) ? realNow : gameNow;
        const double fraction = (now - e.origin) * double(e.invDuration);
        if (!(fraction < kLaneEnd)) break;
        // Below 1 by the test above; at 0 (a paused clock) every curve is 0.
        const float f = static_cast<float>(fraction);
        const float eased = f > 0.0f ? detail::easeInterior(E, f, Easing::kUseDefault, Easing::kUseDefault) : 0.0f;
        contexts[j] = e.context;
        values[j] = e.start + e.change * eased;
    }
    return j;
}
using LaneRun = std::uint32_t (*)(const TweenRunEntry*, std::uint32_t, double, double, std::uint64_t*, float*);
template <std::size_t... E>
constexpr std::array<LaneRun, sizeof...(E)> laneRuns(std::index_sequence<E...>) {
    return {&laneRun<static_cast<Ease>(E)>...};
}
constexpr auto kLaneRuns = laneRuns(std::make_index_sequence<Easing::kLastCode + 1>{});
}  // namespace

struct TweenService::Block {
    TweenRecord hot[kBlockSize];
};
struct TweenService::ColdBlock {
    TweenCold cold[kColdBlockSize];
};
struct TweenService::SlotBlock {
    struct Slot {
        alignas(8) unsigned char bytes[TweenProperty::kSize];
    };
    Slot slots[kSlotBlockSize];
};

std::uint16_t registerTweenLaneSetter(TweenLaneSetter setter) noexcept {
    for (std::size_t k = 1; k < g_laneSetterCount; ++k) {
        if (g_laneSetters[k] == setter) return static_cast<std::uint16_t>(k);
    }
    if (g_laneSetterCount >= kMaxLaneSetters) return 0;
    g_laneSetters[g_laneSetterCount] = setter;
    return static_cast<std::uint16_t>(g_laneSetterCount++);
}

TweenTag TweenTag::of(const Object* object) noexcept { return object ? of(object->id()) : TweenTag{}; }

// --- lifetime ----------------------------------------------------------------------------------------------------

TweenService::TweenService(Engine& engine) : engine_(engine), serial_(g_nextSerial++) {
    if (g_nextSerial == 0) g_nextSerial = 1;
    registry().push_back(this);
}

TweenService::~TweenService() {
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (g_lastFound == this) {
        g_lastFound = nullptr;
        g_lastFoundSerial = 0;
    }
    if (g_lastCurrent == this) g_lastCurrent = nullptr;
}

TweenService& TweenService::current() {
    // Every shortcut asks for the current service, so this runs once per tween made: the engine's own lookup
    // compares type names, while the services alive are few and know their engines.
    Engine& engine = Engine::current();
    if (g_lastCurrent && &g_lastCurrent->engine_ == &engine) return *g_lastCurrent;
    TweenService& s = engine.service<TweenService>();
    g_lastCurrent = &s;
    return s;
}

TweenService* TweenService::find(std::uint32_t serial) noexcept {
    if (serial == 0) return nullptr;
    if (serial == g_lastFoundSerial) return g_lastFound;
    for (TweenService* s : registry()) {
        if (s->serial_ == serial) {
            g_lastFound = s;
            g_lastFoundSerial = serial;
            return s;
        }
    }
    return nullptr;
}

std::uint32_t TweenService::phases() const { return std::uint32_t(FramePhase::Tween); }

void TweenService::runPhase(FramePhase phase) {
    if (phase != FramePhase::Tween) return;
    const Clocks& c = engine_.clocks();
    update(c.deltaTime(), c.unscaledDeltaTime());
}

void TweenService::setDefaultEase(Ease ease) { defaultEase_ = ease == Ease::Unset ? Ease::OutQuad : ease; }

// --- pool --------------------------------------------------------------------------------------------------------

TweenRecord& TweenService::hot(std::uint32_t i) noexcept { return blocks_[i >> kBlockShift]->hot[i & kBlockMask]; }
const TweenRecord& TweenService::hot(std::uint32_t i) const noexcept {
    return blocks_[i >> kBlockShift]->hot[i & kBlockMask];
}

TweenCold& TweenService::coldEntry(std::uint32_t c) noexcept {
    return coldBlocks_[c >> kColdBlockShift]->cold[c & kColdBlockMask];
}
const TweenCold& TweenService::coldEntry(std::uint32_t c) const noexcept {
    return coldBlocks_[c >> kColdBlockShift]->cold[c & kColdBlockMask];
}

TweenCold& TweenService::cold(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.cold) return coldEntry(r.cold - 1);
    if (coldFree_.empty()) {
        const auto base = static_cast<std::uint32_t>(coldBlocks_.size() << kColdBlockShift);
        coldBlocks_.push_back(std::make_unique<ColdBlock>());
        coldFree_.reserve(coldBlocks_.size() << kColdBlockShift);
        for (std::uint32_t k = kColdBlockSize; k-- > 0;) coldFree_.push_back(base + k);
    }
    const std::uint32_t c = coldFree_.back();
    coldFree_.pop_back();
    r.cold = c + 1;
    return coldEntry(c);
}

TweenCold* TweenService::coldIf(std::uint32_t i) noexcept {
    const std::uint32_t c = hot(i).cold;
    return c ? &coldEntry(c - 1) : nullptr;
}
const TweenCold* TweenService::coldIf(std::uint32_t i) const noexcept {
    const std::uint32_t c = hot(i).cold;
    return c ? &coldEntry(c - 1) : nullptr;
}

TweenTag TweenService::tagOf(std::uint32_t i) const noexcept {
    const TweenCold* c = coldIf(i);
    if (c && c->tagSet) return c->tag;
    const TweenRecord& r = hot(i);
    return (r.flags & tweenflag::HasTarget) ? TweenTag::of(r.target) : TweenTag{};
}

float TweenService::timeScaleOf(std::uint32_t i) const noexcept {
    const TweenCold* c = coldIf(i);
    return c ? c->timeScale : 1.0f;
}

void* TweenService::allocateSlot() {
    if (slotFree_.empty()) {
        slotBlocks_.push_back(std::make_unique<SlotBlock>());
        SlotBlock& block = *slotBlocks_.back();
        slotFree_.reserve(slotBlocks_.size() * kSlotBlockSize);
        for (std::size_t k = kSlotBlockSize; k-- > 0;) slotFree_.push_back(block.slots[k].bytes);
    }
    void* slot = slotFree_.back();
    slotFree_.pop_back();
    return slot;
}

TweenRecord* TweenService::resolve(std::uint32_t index, std::uint32_t generation) noexcept {
    if (index >= recordCapacity()) return nullptr;
    TweenRecord& r = hot(index);
    if (r.state == TweenState::Free || r.generation != generation) return nullptr;
    return &r;
}

Tween TweenService::handleFor(std::uint32_t i) noexcept { return Tween(serial_, i, hot(i).generation); }

std::size_t TweenService::recordCapacity() const noexcept { return blocks_.size() * kBlockSize; }

void TweenService::grow() {
    const auto base = static_cast<std::uint32_t>(recordCapacity());
    blocks_.push_back(std::make_unique<Block>());
    // The free list runs through the records themselves (runSlot), lowest index first.
    for (std::uint32_t k = kBlockSize; k-- > 0;) {
        hot(base + k).runSlot = freeHead_;
        freeHead_ = base + k + 1;
    }
}

void TweenService::reserve(std::size_t records) {
    while (recordCapacity() < records) grow();
    if (pending_.capacity() < records) pending_.reserve(records);
}

std::uint32_t TweenService::allocate(TweenKind kind) {
    if (!freeHead_) grow();
    const std::uint32_t i = freeHead_ - 1;
    TweenRecord& r = hot(i);
    freeHead_ = r.runSlot;
    const std::uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    r.state = TweenState::Active;
    r.kind = kind;
    r.flags = tweenflag::Fresh;
    ++live_;
    pending_.push_back(Pending{i, generation});
    return i;
}

void TweenService::release(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.state == TweenState::Free || r.parked) return;
    TweenCold* c = coldIf(i);
    const std::uint16_t flags = r.flags;
    const bool sequence = r.kind == TweenKind::Sequence;
    // A script handle still reads it: keep its outcome (state, position, length) and its generation, drop the rest.
    const bool park = r.holds > 0;
    if (park) {
        r.parked = true;
        if (r.state == TweenState::Active) r.state = TweenState::Killed;  // a member its sequence let go of
        r.flags &= static_cast<std::uint16_t>(tweenflag::Started | tweenflag::CompleteFired | tweenflag::Nested |
                                              tweenflag::MultiLoop | tweenflag::Sequence);
    } else {
        r.state = TweenState::Free;
        r.flags = 0;
        r.plugin = nullptr;
        if (++r.generation == 0) r.generation = 1;
        if (r.outOfLine) {
            slotFree_.push_back(r.property.storage(TweenProperty::kSize));
            r.outOfLine = false;
        }
    }
    if (!c) {
        if (!park) {
            r.runSlot = freeHead_;
            freeHead_ = i + 1;
        }
        return;
    }
    if (flags & tweenflag::Curve) c->curve.clear();
    // Callbacks are dropped after the record is marked free: their captures' destructors may call back into us.
    TweenCallback onStart = std::move(c->onStart);
    TweenCallback onUpdate = std::move(c->onUpdate);
    TweenCallback onComplete = std::move(c->onComplete);
    TweenValueCallback onValue = std::move(c->onValue);
    if (sequence) {
        for (const TweenSequenceItem& item : c->items) {
            if (item.kind == TweenSequenceItem::Kind::Member) release(item.ref);
        }
        c->items.clear();
        c->callbacks.clear();
        c->currentLoop = 0;
        c->playhead = 0;
        if (!park) c->laidOut = false;  // a parked sequence keeps reading its laid-out length
    }
    if (!park) {
        // The cold entry goes back to its pool with its vectors' capacity, so a warm pool allocates nothing.
        c->parent = 0;
        c->tagSet = false;
        c->tag = TweenTag{};
        c->timeScale = 1;
        c->easeOvershoot = Easing::kUseDefault;
        c->easePeriod = Easing::kUseDefault;
        if (c->items.capacity() != 0) {
            try {
                spareItems_.push_back(std::move(c->items));  // grows only past the most sequences ever ended
            } catch (...) {
                // Out of memory for the spare list: the entry keeps its list, as it did before.
            }
        }
        coldFree_.push_back(r.cold - 1);
        r.cold = 0;
        r.runSlot = freeHead_;
        freeHead_ = i + 1;
    }
}

void TweenService::hold(std::uint32_t index, std::uint32_t generation, bool held) noexcept {
    TweenRecord* r = resolve(index, generation);
    if (!r) return;  // recycled before a box held it (and so never held)
    if (held) {
        ++r->holds;
        r->scripted = true;
        return;
    }
    if (r->holds == 0 || --r->holds > 0) return;
    if (r->parked) {
        r->parked = false;
        release(index);
    } else if (recyclableNow(*r)) {
        release(index);  // ended before its first update: nothing else will read it
    }
}

bool TweenService::recyclableNow(const TweenRecord& r) const noexcept {
    // Outside updates, walks over the waiting list and the record's own callbacks, an ended record that no run
    // list or sequence refers to can go back to the pool at once (the waiting lists check generations).
    return (r.state == TweenState::Completed || r.state == TweenState::Killed) && !r.parked && !r.firing &&
           !(r.flags & (tweenflag::InRunList | tweenflag::Nested)) && updating_ == 0 && walking_ == 0;
}

void TweenService::startPending() {
    const WalkGuard walking{*this};
    if (!ended_.empty()) {
        // By index: releasing runs callbacks' destructors, which may kill more tweens before their start.
        for (std::size_t k = 0; k < ended_.size(); ++k) {
            const Pending p = ended_[k];
            const TweenRecord& r = hot(p.index);
            if (r.generation == p.generation && r.state != TweenState::Active) release(p.index);
        }
        ended_.clear();
    }
    if (pending_.empty()) return;
    const std::size_t count = pending_.size();
    // The only place the run list grows; it grows geometrically so a warm service stops allocating.
    if (entries_.size() + count > entries_.capacity()) {
        entries_.reserve(std::max(entries_.size() + count, entries_.capacity() * 2));
    }
    // By index: releasing a record runs its callbacks' destructors, which may make tweens (they are appended and
    // wait for the next update).
    for (std::size_t k = 0; k < count; ++k) {
        const Pending p = pending_[k];
        TweenRecord& r = hot(p.index);
        if (r.state == TweenState::Free || r.generation != p.generation) continue;
        if (r.flags & tweenflag::Nested) continue;  // its sequence drives it now
        if (r.state != TweenState::Active) {
            release(p.index);  // ended before its first update
            continue;
        }
        r.flags |= tweenflag::InRunList;
        r.runSlot = static_cast<std::uint32_t>(entries_.size());
        TweenRunEntry e;
        e.record = p.index;
        if (r.flags & tweenflag::RealTime) e.flags = TweenRunEntry::kRealTime;
        if (timeScaleOf(p.index) != 1) e.flags |= TweenRunEntry::kScaled;
        entries_.push_back(e);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
}

void TweenService::compact() {
    // Keeps the start order: where two tweens write one property, the later one still wins.
    std::size_t out = 0;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const TweenRunEntry& e = entries_[k];
        if (e.record == TweenRunEntry::kHole) continue;
        if (out != k) {
            entries_[out] = e;
            hot(e.record).runSlot = static_cast<std::uint32_t>(out);
        }
        ++out;
    }
    entries_.resize(out);
    holes_ = 0;
}

void TweenService::rebaseClocks() {
    const bool game = gameNow_ > kEpochSpan;
    const bool real = realNow_ > kEpochSpan;
    if (!game && !real) return;
    for (TweenRunEntry& e : entries_) {
        const bool isReal = (e.flags & TweenRunEntry::kRealTime) != 0;
        if (isReal ? real : game) e.origin -= kEpochSpan;
    }
    if (game) gameNow_ -= kEpochSpan;
    if (real) realNow_ -= kEpochSpan;
}

double TweenService::clockOf(const TweenRunEntry& e) const noexcept {
    return (e.flags & TweenRunEntry::kRealTime) ? realNow_ : gameNow_;
}

void TweenService::touched(std::uint32_t i) noexcept {
    TweenRecord& r = hot(i);
    ++changes_;
    if (r.flags & tweenflag::InRunList) entries_[r.runSlot].setter = 0;
}

void TweenService::retime(std::uint32_t i, bool realTime) noexcept {
    TweenRecord& r = hot(i);
    if (!(r.flags & tweenflag::InRunList)) return;
    TweenRunEntry& e = entries_[r.runSlot];
    const double position = syncPosition(i);
    e.setter = 0;
    ++changes_;
    e.flags = static_cast<std::uint8_t>((e.flags & ~TweenRunEntry::kRealTime) | (realTime ? TweenRunEntry::kRealTime : 0));
    e.origin = originFor(e, clockOf(e), position);
}

double TweenService::positionAt(const TweenRunEntry& e, double now) const noexcept {
    const TweenRecord& r = hot(e.record);
    if (e.flags & TweenRunEntry::kScaled) return (now - e.origin) * timeScaleOf(e.record) + r.delay;
    return (now - e.origin) + r.delay;
}

double TweenService::originFor(const TweenRunEntry& e, double now, double position) const noexcept {
    const double own = position - hot(e.record).delay;
    if (!(e.flags & TweenRunEntry::kScaled)) return now - own;
    const double scale = timeScaleOf(e.record);
    return scale > 0 ? now - own / scale : now;  // a frozen tween's origin is not read
}

bool TweenService::frozen(const TweenRunEntry& e) const noexcept {
    return (e.flags & TweenRunEntry::kScaled) && timeScaleOf(e.record) == 0;
}

double TweenService::syncPosition(std::uint32_t i) noexcept {
    TweenRecord& r = hot(i);
    if ((r.flags & tweenflag::InRunList) && !(r.flags & (tweenflag::Fresh | tweenflag::Paused))) {
        const TweenRunEntry& e = entries_[r.runSlot];
        if (!frozen(e)) {
            const double p = positionAt(e, clockOf(e));
            if (p > r.position) r.position = p;
        }
    }
    return r.position;
}

void TweenService::setTimeScale(std::uint32_t i, float scale) {
    if (!(scale >= 0) || std::isinf(scale)) {
        throw std::invalid_argument("a tween's time scale must be a finite number of 0 or more, got " +
                                    std::to_string(scale));
    }
    TweenRecord& r = hot(i);
    if (scale == 1 && !coldIf(i)) return;  // already 1: nothing to keep
    TweenCold& c = cold(i);
    if (!(r.flags & tweenflag::InRunList)) {
        c.timeScale = scale;  // waiting for its first update, which reads it
        return;
    }
    TweenRunEntry& e = entries_[r.runSlot];
    const double position = syncPosition(i);
    e.setter = 0;
    ++changes_;
    c.timeScale = scale;
    e.flags = static_cast<std::uint8_t>((e.flags & ~TweenRunEntry::kScaled) | (scale != 1 ? TweenRunEntry::kScaled : 0));
    if (!(r.flags & (tweenflag::Fresh | tweenflag::Paused))) e.origin = originFor(e, clockOf(e), position);
}

void TweenService::jump(std::uint32_t i, double seconds) {
    if (std::isnan(seconds)) throw std::invalid_argument("a tween can only go to a number of seconds, not NaN");
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active || (r.flags & tweenflag::Nested)) return;
    if (muteRoot_ == i + 1) return;  // asked again from a callback of this very jump
    touched(i);
    syncPosition(i);
    const std::uint32_t outer = muteRoot_;
    struct Restore {
        TweenService& s;
        std::uint32_t outer;
        ~Restore() { s.muteRoot_ = outer; }
    } restore{*this, outer};
    muteRoot_ = i + 1;
    ++jumpEpoch_;
    if (!(r.flags & tweenflag::Started)) {
        // Begins here, as if its delay had just ended: the start values are read now.
        if (r.position < r.delay) r.position = r.delay;
        if (!start(i)) return;
    }
    if (r.kind == TweenKind::Sequence && !cold(i).laidOut) layout(i);
    const double loops = r.loops < 0 ? std::numeric_limits<double>::infinity() : double(r.loops);
    const double end = r.duration > 0 ? double(r.duration) * loops : 0.0;
    const double time = std::clamp(seconds, 0.0, end);
    const double position = double(r.delay) + time;
    if (r.kind == TweenKind::Sequence) {
        if (position < r.position) {
            // Back: everything returns to its start, then the timeline plays forward (silently) to the new place.
            rewind(i, true);
            cold(i).currentLoop = 0;
        }
        r.position = position;
        evaluateSequence(i, time);
    } else {
        r.position = position;
        evaluateTween(i, time);
    }
    if (r.state == TweenState::Active && (r.flags & tweenflag::InRunList) &&
        !(r.flags & (tweenflag::Fresh | tweenflag::Paused))) {
        TweenRunEntry& e = entries_[r.runSlot];
        e.origin = originFor(e, clockOf(e), r.position);
    }
}

std::size_t TweenService::activeCount() const noexcept { return live_; }

// --- making ------------------------------------------------------------------------------------------------------

Tween TweenService::make(const TweenPlugin& plugin, const Object* target, float duration, const void* state,
                         std::size_t stateSize, std::uint16_t options) {
    if (std::isnan(duration)) throw std::invalid_argument("a tween's duration must be a number of seconds, not NaN");
    if (stateSize > TweenProperty::kSize) {
        throw std::invalid_argument("tween plugin state is " + std::to_string(stateSize) + " bytes; at most " +
                                    std::to_string(TweenProperty::kSize) + " fit in a tween");
    }
    const std::uint32_t i = allocate(TweenKind::Tween);
    TweenRecord& r = hot(i);
    r.duration = duration > 0 ? duration : 0.0f;
    r.plugin = &plugin;
    r.options = options;
    if (!TweenProperty::isInline(stateSize)) {
        r.property.setOutOfLine(allocateSlot());
        r.outOfLine = true;
    }
    if (stateSize) std::memcpy(r.property.storage(stateSize), state, stateSize);
    if (target) {
        r.target = target->id();  // also its tag, until a handle sets another
        r.flags |= tweenflag::HasTarget;
    }
    return handleFor(i);
}

namespace {
struct ValueCallbackState {
    float from;
    float to;
    TweenValueCallback* callback;
};
void captureNothing(TweenProperty&, std::uint16_t, Object*) {}
void applyValueCallback(TweenProperty& p, std::uint16_t, Object*, float progress) {
    ValueCallbackState& s = p.as<ValueCallbackState>();
    if (*s.callback) (*s.callback)(tweenBlend(s.from, s.to, progress));
}
void laneValueCallback(TweenLaneBatch& batch) {
    runTweenLaneBatch(batch, [](std::uint64_t context, float value) {
        auto* cb = reinterpret_cast<TweenValueCallback*>(static_cast<std::uintptr_t>(context));
        if (*cb) (*cb)(value);
        return true;
    });
}
bool laneValue(TweenProperty& p, std::uint16_t, ObjectId, TweenFloatLane& out) {
    static const std::uint16_t id = registerTweenLaneSetter(&laneValueCallback);
    ValueCallbackState& s = p.as<ValueCallbackState>();
    out.start = s.from;
    out.change = s.to - s.from;
    out.context = reinterpret_cast<std::uintptr_t>(s.callback);
    out.setter = id;
    return id != 0;
}
constexpr TweenPlugin kValueCallbackPlugin{&captureNothing, &applyValueCallback, &laneValue};
}  // namespace

Tween TweenService::toValue(float from, float to, float duration, TweenValueCallback onValue) {
    Tween t = make(kValueCallbackPlugin, nullptr, duration, nullptr, 0);
    TweenCold& c = cold(t.index_);
    c.onValue = std::move(onValue);
    hot(t.index_).property.as<ValueCallbackState>() = ValueCallbackState{from, to, &c.onValue};  // blocks never move
    return t;
}

TweenSequence TweenService::sequence() {
    const std::uint32_t i = allocate(TweenKind::Sequence);
    hot(i).ease = Ease::Linear;
    hot(i).flags |= tweenflag::Sequence;
    cold(i);  // a sequence always has its timeline
    return TweenSequence(serial_, i, hot(i).generation);
}

// --- killing -----------------------------------------------------------------------------------------------------

int TweenService::killTweensOf(TweenTag tag, bool complete) {
    if (tag.isNone()) return 0;
    int killed = 0;
    {
        const WalkGuard walking{*this};
        // Only the tweens there when the call began: a completion callback that starts a new tween on the same
        // target must not have it completed too (and so on for ever). By index, since pending_ may grow meanwhile.
        const std::size_t running = entries_.size();
        const std::size_t waiting = pending_.size();
        for (std::size_t k = 0; k < running && k < entries_.size(); ++k) {
            const std::uint32_t i = entries_[k].record;
            if (i != TweenRunEntry::kHole && isActive(hot(i)) && tagOf(i) == tag) {
                killRecord(i, complete);
                ++killed;
            }
        }
        for (std::size_t k = 0; k < waiting && k < pending_.size(); ++k) {
            const Pending p = pending_[k];
            const TweenRecord& r = hot(p.index);
            if (isActive(r) && !(r.flags & tweenflag::Nested) && r.generation == p.generation &&
                tagOf(p.index) == tag) {
                killRecord(p.index, complete);
                ++killed;
            }
        }
    }
    sweepPending();
    return killed;
}

int TweenService::killTweensOf(const Object* target, bool complete) {
    return target ? killTweensOf(TweenTag::of(target->id()), complete) : 0;
}

int TweenService::killAll(bool complete) {
    int killed = 0;
    {
        const WalkGuard walking{*this};
        const std::size_t running = entries_.size();
        const std::size_t waiting = pending_.size();
        for (std::size_t k = 0; k < running && k < entries_.size(); ++k) {
            const std::uint32_t i = entries_[k].record;
            if (i != TweenRunEntry::kHole && isActive(hot(i))) {
                killRecord(i, complete);
                ++killed;
            }
        }
        for (std::size_t k = 0; k < waiting && k < pending_.size(); ++k) {
            const Pending p = pending_[k];
            const TweenRecord& r = hot(p.index);
            if (isActive(r) && !(r.flags & tweenflag::Nested) && r.generation == p.generation) {
                killRecord(p.index, complete);
                ++killed;
            }
        }
    }
    sweepPending();
    return killed;
}

void TweenService::sweepPending() {
    // Tweens that ended before their first update leave the waiting list here, so that kills in a frame that
    // has no update yet do not walk them again and again. One a script holds is parked now: its handles read
    // the same either way, and the record goes back to the pool as soon as the last of them is collected rather
    // than waiting for an update; one whose script handles are all gone is recycled now. The others are recycled
    // by the next update, as ended tweens always are.
    if (walking_ > 0) return;  // a callback of a walk over the list: the walk's own sweep comes later
    // Room first, so that running out of memory leaves both lists as they were.
    if (ended_.size() + pending_.size() > ended_.capacity()) {
        ended_.reserve(std::max(ended_.size() + pending_.size(), ended_.capacity() * 2));
    }
    const std::size_t mark = ended_.size();
    std::size_t out = 0;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        const Pending p = pending_[k];
        const TweenRecord& r = hot(p.index);
        if (r.generation != p.generation || r.state == TweenState::Free || (r.flags & tweenflag::Nested)) continue;
        if (r.state == TweenState::Active) {
            pending_[out++] = p;
        } else {
            ended_.push_back(p);
        }
    }
    pending_.resize(out);
    // By index, and removing by swapping with the last: releasing runs callbacks' destructors, which may call
    // back into the service.
    for (std::size_t k = mark; k < ended_.size();) {
        const Pending p = ended_[k];
        const TweenRecord& r = hot(p.index);
        if (r.generation == p.generation && r.scripted && recyclableNow(r)) {
            ended_[k] = ended_.back();
            ended_.pop_back();
            release(p.index);
        } else {
            ++k;
        }
    }
}

bool TweenService::isTweening(TweenTag tag) const {
    if (tag.isNone()) return false;
    for (const TweenRunEntry& e : entries_) {
        if (e.record != TweenRunEntry::kHole && isActive(hot(e.record)) && tagOf(e.record) == tag) return true;
    }
    for (const Pending& p : pending_) {
        const TweenRecord& r = hot(p.index);
        if (isActive(r) && !(r.flags & tweenflag::Nested) && r.generation == p.generation && tagOf(p.index) == tag) {
            return true;
        }
    }
    return false;
}

void TweenService::markKilled(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.state == TweenState::Free || r.state == TweenState::Killed) return;
    if (r.state == TweenState::Active) syncPosition(i);  // elapsed reads where it was stopped
    if (r.state == TweenState::Active && !(r.flags & tweenflag::Nested)) --live_;
    r.state = TweenState::Killed;
    touched(i);
    if (r.kind == TweenKind::Sequence) {
        for (const TweenSequenceItem& item : cold(i).items) {
            if (item.kind == TweenSequenceItem::Kind::Member) markKilled(item.ref);
        }
    }
}

void TweenService::killRecord(std::uint32_t i, bool complete) {
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active && r.state != TweenState::Completed) return;
    if (complete) {
        // Asked again from a callback of the completion under way: that completion finishes the job.
        if (r.flags & tweenflag::Completing) return;
        if (r.state == TweenState::Active) completeRecord(i);
    }
    markKilled(i);
}

void TweenService::completeRecord(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active || (r.flags & tweenflag::Completing)) return;
    r.flags |= tweenflag::Completing;
    touched(i);
    syncPosition(i);
    r.flags &= static_cast<std::uint16_t>(~tweenflag::Fresh);
    if (!(r.flags & tweenflag::Started)) {
        // The remaining delay is skipped: the tween starts here, reading its start value now.
        if (r.position < r.delay) r.position = r.delay;
        if (!start(i)) {
            r.flags &= static_cast<std::uint16_t>(~tweenflag::Completing);
            return;
        }
    }
    if (r.kind == TweenKind::Sequence && !cold(i).laidOut) layout(i);
    // An endless tween completes at the end of the loop it is in.
    if (r.loops < 0) {
        std::int64_t loop = 0;
        if (r.kind == TweenKind::Sequence) {
            loop = cold(i).currentLoop;
        } else if (r.duration > 0 && !std::isinf(r.duration)) {
            loop = static_cast<std::int64_t>(std::floor((r.position - r.delay) / r.duration));
        }
        r.loops = static_cast<std::int32_t>(std::min<std::int64_t>(loop + 1, INT32_MAX));
    }
    double end = r.delay;
    if (r.duration > 0 && !std::isinf(r.duration)) end += double(r.duration) * r.loops;
    if (std::isinf(r.duration)) {
        // A tween that would never end jumps straight to its end value.
        r.duration = 0;
    }
    goTo(i, std::max(r.position, end));
    if (r.state == TweenState::Active) finish(i);
    r.flags &= static_cast<std::uint16_t>(~tweenflag::Completing);
}

// --- callbacks ---------------------------------------------------------------------------------------------------

void TweenService::failed(std::uint32_t i, const char* what) {
    Log::exception(std::string("tween callback or property setter failed (the tween is stopped): ") + what);
    markKilled(i);
}

void TweenService::fire(std::uint32_t i, TweenCallback& callback) {
    if (!callback || muted(i)) return;
    // The jumped tween's own callbacks run unmuted: whatever they start or complete is not part of the jump.
    const std::uint32_t mute = muteRoot_;
    // While its callback runs, the record is not recycled early (hold, sweepPending): that would destroy the
    // callback under itself.
    TweenRecord& r = hot(i);
    const bool outer = !r.firing;
    r.firing = true;
    struct Restore {
        TweenService& s;
        std::uint32_t mute;
        TweenRecord& r;
        bool outer;
        ~Restore() {
            s.muteRoot_ = mute;
            if (outer) r.firing = false;
        }
    } restore{*this, mute, r, outer};
    muteRoot_ = 0;
    try {
        callback();
    } catch (const ErrorWithTrace& e) {
        Log::exception(std::string("tween callback failed (the tween is stopped): ") + e.what(), e.trace());
        markKilled(i);
    } catch (const std::exception& e) {
        failed(i, e.what());
    }
}

// --- the frame ---------------------------------------------------------------------------------------------------

void TweenService::update(double gameDt, double realDt) {
    if (updating_ > 0) return;  // called again from a callback of this update: the tweens have had their turn
    ++updating_;
    gameNow_ += gameDt;
    realNow_ += realDt;
    rebaseClocks();
    startPending();
    // Nothing appends to the run list during the pass (new tweens wait in pending_), so its storage stays put.
    TweenRunEntry* const entries = entries_.data();
    const std::size_t n = entries_.size();
    const TweenLaneSetter* const setters = g_laneSetters;
    const double gameNow = gameNow_;  // locals: the setters' calls would make the compiler reload them
    const double realNow = realNow_;
    // An entry whose tween has ended leaves the run list here.
    auto retire = [&](TweenRunEntry& e) {
        if (e.record != TweenRunEntry::kHole && !isActive(hot(e.record))) {
            const std::uint32_t i = e.record;
            e.record = TweenRunEntry::kHole;
            e.setter = 0;
            ++holes_;
            hot(i).flags &= static_cast<std::uint16_t>(~tweenflag::InRunList);
            release(i);
        }
    };
    std::uint64_t contexts[kLaneBatch];
    float values[kLaneBatch];
    std::size_t k = 0;
    while (k < n) {
        if (const std::uint16_t setter = entries[k].setter) {
            // The float lane: started single-loop float tweens, updated from their entries alone, a run of those
            // sharing a setter in one call. Within a float rounding of the record path's values. Just before its
            // end a tween goes back to its record, which decides the exact frame of completion.
            const std::size_t first = k;
            const auto ease = static_cast<std::size_t>(entries[k].ease);
            const auto limit = static_cast<std::uint32_t>(std::min<std::size_t>(n - k, kLaneBatch));
            const std::uint32_t m =
                kLaneRuns[ease < kLaneRuns.size() ? ease : 0](entries + k, limit, gameNow, realNow, contexts, values);
            k += m;
            if (m > 0) {
                TweenLaneBatch batch;
                batch.contexts = contexts;
                batch.values = values;
                batch.count = m;
                batch.changes = &changes_;
                batch.changesSeen = changes_;
                try {
                    setters[setter](batch);
                } catch (const ErrorWithTrace& ex) {
                    Log::exception(std::string("tween property setter failed (the tween is stopped): ") + ex.what(),
                                   ex.trace());
                    batch.gone = true;
                } catch (const std::exception& ex) {
                    TweenRunEntry& e = entries[first + batch.at];
                    if (e.record != TweenRunEntry::kHole) failed(e.record, ex.what());
                    batch.gone = true;
                }
                if (batch.at < m) {
                    // Stopped early: a target gone, a setter that threw, or one that changed some tween.
                    k = first + batch.at;
                    if (batch.gone) {
                        TweenRunEntry& e = entries[k];
                        if (e.record != TweenRunEntry::kHole) markKilled(e.record);
                        e.setter = 0;
                        retire(e);
                        ++k;
                    }
                }
                continue;
            }
            entries[k].setter = 0;  // at its end: the record path completes it
        }
        TweenRunEntry& e = entries[k];
        ++k;
        if (e.record == TweenRunEntry::kHole) continue;
        const double now = (e.flags & TweenRunEntry::kRealTime) ? realNow : gameNow;
        try {
            const std::size_t at = k - 1;
            if (at + kPrefetchAhead < n) {
                // Records are far apart in memory: fetch the ones the record path will need a few entries ahead.
                const TweenRunEntry& ahead = entries[at + kPrefetchAhead];
                if (!ahead.setter && ahead.record != TweenRunEntry::kHole) {
                    const char* h = reinterpret_cast<const char*>(&hot(ahead.record));
                    __builtin_prefetch(h);
                    __builtin_prefetch(h + 64);
                }
                // The cold entry's place is in the record, so it is fetched in a second stage, half as far ahead,
                // from a record fetched by then.
                const TweenRunEntry& near = entries[at + kPrefetchAhead / 2];
                if (!near.setter && near.record != TweenRunEntry::kHole && (near.flags & TweenRunEntry::kUsesCold)) {
                    if (const TweenCold* c = coldIf(near.record)) __builtin_prefetch(c);
                }
            }
            step(e, now);
        } catch (const ErrorWithTrace& ex) {
            Log::exception(std::string("tween property setter failed (the tween is stopped): ") + ex.what(),
                           ex.trace());
            if (e.record != TweenRunEntry::kHole) markKilled(e.record);
        } catch (const std::exception& ex) {
            if (e.record != TweenRunEntry::kHole) failed(e.record, ex.what());
        }
        retire(e);
    }
    --updating_;
    if (holes_ > 32 && holes_ * 4 > entries_.size()) compact();
}

void TweenService::step(TweenRunEntry& e, double now) {
    const std::uint32_t i = e.record;
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active) return;
    if (r.flags & tweenflag::Paused) {
        // Holds the position: the origin moves along with the clock.
        if (!(r.flags & tweenflag::Fresh)) e.origin = originFor(e, now, r.position);
        return;
    }
    if (r.flags & tweenflag::Fresh) {
        // The first update starts the tween; its time runs from here (from where a jump put it, if one did).
        r.flags &= static_cast<std::uint16_t>(~tweenflag::Fresh);
        const double position = (r.flags & tweenflag::Started) ? r.position : 0.0;
        e.origin = originFor(e, now, position);
        goTo(i, position);
    } else if (frozen(e)) {
        return;  // time scale 0: it holds, and stays off the float lane
    } else {
        goTo(i, std::max(r.position, positionAt(e, now)));
    }
    if (r.state != TweenState::Active) return;
    constexpr std::uint16_t coldFlags =
        tweenflag::Curve | tweenflag::HasStart | tweenflag::HasUpdate | tweenflag::HasComplete | tweenflag::Sequence;
    if (r.flags & coldFlags) {
        e.flags |= TweenRunEntry::kUsesCold;
    } else {
        e.flags &= static_cast<std::uint8_t>(~TweenRunEntry::kUsesCold);
    }
    promote(e, r);
}

void TweenService::promote(TweenRunEntry& e, const TweenRecord& r) {
    if ((r.flags & (tweenflag::SlowPath | tweenflag::Started)) != tweenflag::Started) return;
    if (!r.plugin || !r.plugin->lane || !(r.duration > 0) || frozen(e)) return;
    TweenFloatLane lane;
    if (!r.plugin->lane(const_cast<TweenProperty&>(r.property), r.options, r.target, lane) || !lane.setter) return;
    e.start = lane.start;
    e.change = lane.change;
    e.context = lane.context;
    e.ease = r.ease;
    e.invDuration = (e.flags & TweenRunEntry::kScaled) ? timeScaleOf(e.record) / r.duration : 1.0f / r.duration;
    e.setter = lane.setter;
}

void TweenService::goTo(std::uint32_t i, double position) {
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active) return;
    r.position = position;
    if (!(r.flags & tweenflag::Started)) {
        if (position < r.delay) return;
        if (!start(i)) return;
    }
    if (r.kind == TweenKind::Sequence) {
        evaluateSequence(i, position - r.delay);
    } else {
        evaluateTween(i, position - r.delay);
    }
}

bool TweenService::start(std::uint32_t i) {
    TweenRecord& r = hot(i);
    r.flags |= tweenflag::Started;
    if (r.ease == Ease::Unset) {
        r.ease = defaultEase_;
        if (detail::easeTakesParameters(r.ease)) r.flags |= tweenflag::ParamEase;
    }
    if (r.kind == TweenKind::Tween) {
        Object* o = nullptr;
        if (r.flags & tweenflag::HasTarget) {
            o = ObjectTable::resolve(r.target);
            if (!o) {
                markKilled(i);  // the target went away before the tween began: stop quietly
                return false;
            }
        }
        if (r.plugin) {
            try {
                r.plugin->capture(r.property, r.options, o);
            } catch (const std::exception& e) {
                failed(i, e.what());
                return false;
            }
        }
    } else if (!cold(i).laidOut) {
        layout(i);
    }
    if (r.flags & tweenflag::HasStart) fire(i, cold(i).onStart);
    return r.state == TweenState::Active;
}

float TweenService::easeAt(const TweenRecord& r, std::uint32_t i, float fraction) {
    if (r.flags & tweenflag::Curve) return cold(i).curve.evaluateNormalized(std::clamp(fraction, 0.0f, 1.0f));
    const TweenCold* c = coldIf(i);
    return c ? detail::easeValue(r.ease, fraction, c->easeOvershoot, c->easePeriod)
             : detail::easeValue(r.ease, fraction, Easing::kUseDefault, Easing::kUseDefault);
}

void TweenService::evaluateTween(std::uint32_t i, double time) {
    TweenRecord& r = hot(i);
    Object* o = nullptr;
    if (r.flags & tweenflag::HasTarget) {
        o = ObjectTable::resolve(r.target);
        if (!o) {
            markKilled(i);
            return;
        }
    }
    const Place place = locate(r, time);
    float fraction = static_cast<float>(place.fraction);
    if (r.loopType == LoopType::Yoyo && (place.loop & 1)) fraction = 1.0f - fraction;
    float progress = easeAt(r, i, fraction);
    if (r.loopType == LoopType::Incremental) progress += static_cast<float>(place.loop);
    if (r.plugin) {
        try {
            r.plugin->apply(r.property, r.options, o, progress);
        } catch (const std::exception& e) {
            failed(i, e.what());
            return;
        }
    }
    if (r.flags & tweenflag::HasUpdate) {
        const std::uint64_t epoch = jumpEpoch_;
        fire(i, cold(i).onUpdate);
        if (r.state != TweenState::Active || epoch != jumpEpoch_) return;  // stopped, or moved by a jump
    }
    if (place.done) finish(i);
}

void TweenService::finish(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.state != TweenState::Active) return;
    if (!(r.flags & tweenflag::Nested)) --live_;
    r.state = TweenState::Completed;
    r.flags |= tweenflag::CompleteFired;
    if (r.flags & tweenflag::HasComplete) fire(i, cold(i).onComplete);
}

// --- sequences ---------------------------------------------------------------------------------------------------

void TweenService::evaluateSequence(std::uint32_t i, double time) {
    TweenRecord& r = hot(i);
    TweenCold& c = cold(i);
    const Place place = locate(r, time);
    const double d = r.duration;
    const bool yoyo = r.loopType == LoopType::Yoyo;
    const std::uint64_t epoch = jumpEpoch_;
    if (place.loop - c.currentLoop > kMaxLoopPassesPerUpdate) {
        // Jump over the loops in between, keeping the direction of travel.
        std::int64_t skip = place.loop - c.currentLoop - 2;
        skip -= skip & 1;
        c.currentLoop += skip;
    }
    while (c.currentLoop < place.loop) {
        const bool backward = yoyo && (c.currentLoop & 1);
        playTimeline(i, backward ? 0.0 : d);
        if (r.state != TweenState::Active || epoch != jumpEpoch_) return;
        ++c.currentLoop;
        if (yoyo) {
            if (!(c.currentLoop & 1)) rewind(i, false);  // turning forward again: members play anew
        } else {
            rewind(i, true);
        }
    }
    const double inLoop = place.fraction * d;
    playTimeline(i, yoyo && (place.loop & 1) ? d - inLoop : inLoop);
    if (r.state != TweenState::Active || epoch != jumpEpoch_) return;
    if (r.flags & tweenflag::HasUpdate) {
        fire(i, c.onUpdate);
        if (r.state != TweenState::Active || epoch != jumpEpoch_) return;
    }
    if (place.done) finish(i);
}

void TweenService::playTimeline(std::uint32_t seq, double playhead) {
    TweenRecord& r = hot(seq);
    TweenCold& c = cold(seq);
    const double from = c.playhead;
    c.playhead = playhead;
    const std::uint64_t epoch = jumpEpoch_;
    // A jump of this very sequence passes its callbacks without running them.
    const bool quiet = muteRoot_ == seq + 1;
    // The item list cannot change under us: a started sequence refuses edits.
    const std::size_t n = c.items.size();
    if (playhead >= from) {
        for (std::size_t k = 0; k < n; ++k) {
            TweenSequenceItem& item = c.items[k];
            if (item.time > playhead) break;
            if (item.kind == TweenSequenceItem::Kind::Callback) {
                if (!item.fired) {
                    item.fired = true;
                    if (!quiet) fire(seq, c.callbacks[item.ref]);
                }
            } else if (isActive(hot(item.ref))) {
                const std::uint32_t m = item.ref;
                try {
                    goTo(m, playhead - item.time);
                } catch (const std::exception& e) {
                    failed(m, e.what());
                }
            }
            if (r.state != TweenState::Active || epoch != jumpEpoch_) return;
        }
    } else {
        // Backward (the return leg of a yoyo): members show their values at the mirrored time; only plain
        // callbacks fire, as the playhead crosses them.
        for (std::size_t k = n; k-- > 0;) {
            TweenSequenceItem& item = c.items[k];
            if (item.kind == TweenSequenceItem::Kind::Callback) {
                if (item.fired && playhead < item.time) {
                    item.fired = false;
                    if (!quiet) fire(seq, c.callbacks[item.ref]);
                }
            } else {
                try {
                    seek(item.ref, std::clamp(playhead - item.time, 0.0, item.span));
                } catch (const std::exception& e) {
                    failed(item.ref, e.what());
                }
            }
            if (r.state != TweenState::Active || epoch != jumpEpoch_) return;
        }
    }
}

void TweenService::seek(std::uint32_t i, double localTime) {
    TweenRecord& r = hot(i);
    if (r.state == TweenState::Killed || r.state == TweenState::Free || !(r.flags & tweenflag::Started)) return;
    r.position = localTime;
    const double time = std::max(0.0, localTime - r.delay);
    const Place place = locate(r, time);
    if (r.kind == TweenKind::Sequence) {
        TweenCold& c = cold(i);
        const double inLoop = place.fraction * r.duration;
        const double playhead = r.loopType == LoopType::Yoyo && (place.loop & 1) ? r.duration - inLoop : inLoop;
        c.playhead = playhead;
        for (std::size_t k = c.items.size(); k-- > 0;) {
            const TweenSequenceItem& item = c.items[k];
            if (item.kind == TweenSequenceItem::Kind::Member) {
                seek(item.ref, std::clamp(playhead - item.time, 0.0, item.span));
            }
        }
        return;
    }
    Object* o = nullptr;
    if (r.flags & tweenflag::HasTarget) {
        o = ObjectTable::resolve(r.target);
        if (!o) {
            markKilled(i);
            return;
        }
    }
    float fraction = static_cast<float>(place.fraction);
    if (r.loopType == LoopType::Yoyo && (place.loop & 1)) fraction = 1.0f - fraction;
    float progress = easeAt(r, i, fraction);
    if (r.loopType == LoopType::Incremental) progress += static_cast<float>(place.loop);
    if (r.plugin) r.plugin->apply(r.property, r.options, o, progress);
}

void TweenService::rearm(std::uint32_t i) {
    TweenRecord& r = hot(i);
    if (r.state == TweenState::Completed) r.state = TweenState::Active;
    r.flags &= static_cast<std::uint16_t>(~tweenflag::CompleteFired);
    r.position = 0;
    if (r.kind == TweenKind::Sequence) {
        TweenCold& c = cold(i);
        c.currentLoop = 0;
        c.playhead = 0;
        for (TweenSequenceItem& item : c.items) {
            if (item.kind == TweenSequenceItem::Kind::Callback) {
                item.fired = false;
            } else {
                rearm(item.ref);
            }
        }
    }
}

void TweenService::rewind(std::uint32_t seq, bool applyStartValues) {
    TweenCold& c = cold(seq);
    // Latest first, so where members share a property the earliest one's start value is what remains.
    for (std::size_t k = c.items.size(); k-- > 0;) {
        TweenSequenceItem& item = c.items[k];
        if (item.kind == TweenSequenceItem::Kind::Callback) {
            item.fired = false;
            continue;
        }
        if (hot(item.ref).state == TweenState::Killed) continue;
        if (applyStartValues) {
            try {
                seek(item.ref, 0.0);
            } catch (const std::exception& e) {
                failed(item.ref, e.what());
                continue;
            }
        }
        rearm(item.ref);
    }
    c.playhead = 0;
}

double TweenService::spanOf(std::uint32_t member) {
    TweenRecord& r = hot(member);
    if (r.kind == TweenKind::Sequence && !cold(member).laidOut) layout(member);
    const double loops = r.loops < 0 ? 1.0 : double(r.loops);
    return double(r.delay) + double(r.duration) * loops;
}

double TweenService::foldedDuration(std::uint32_t seq) {
    // The length layout() will find, without moving anything (the timeline is laid out only when it starts).
    const TweenCold& c = cold(seq);
    double duration = 0;
    double anchor = 0;
    for (const TweenSequenceItem& item : c.items) {
        const bool member = item.kind == TweenSequenceItem::Kind::Member;
        const double span = member ? spanOf(item.ref) : 0.0;
        switch (item.op) {
            case Op::Append:
                if (member) anchor = duration;
                duration += span;
                break;
            case Op::Join: duration = std::max(duration, anchor + span); break;
            case Op::Insert:
                if (member) anchor = item.time;
                duration = std::max(duration, item.time + span);
                break;
            case Op::Prepend:
                duration += span;
                anchor = 0;
                break;
            case Op::AppendInterval: duration += item.time; break;
            case Op::PrependInterval:
                duration += item.time;
                anchor += item.time;
                break;
        }
    }
    return duration;
}

void TweenService::layout(std::uint32_t seq) {
    TweenRecord& r = hot(seq);
    TweenCold& c = cold(seq);
    auto& items = c.items;
    double duration = 0;
    double anchor = 0;
    for (std::size_t k = 0; k < items.size(); ++k) {
        TweenSequenceItem& item = items[k];
        const bool member = item.kind == TweenSequenceItem::Kind::Member;
        item.span = member ? spanOf(item.ref) : 0.0;
        double at = 0;
        switch (item.op) {
            case Op::Append:
                at = duration;
                if (member) anchor = at;
                break;
            case Op::Join: at = anchor; break;
            case Op::Insert:
                at = item.time;
                if (member) anchor = at;
                break;
            case Op::Prepend:
            case Op::PrependInterval: {
                const double shift = item.op == Op::Prepend ? item.span : item.time;
                for (std::size_t j = 0; j < k; ++j) items[j].time += shift;
                duration += shift;
                anchor = item.op == Op::Prepend ? 0.0 : anchor + shift;
                at = 0;
                break;
            }
            case Op::AppendInterval:
                duration += item.time;
                at = duration;
                break;
        }
        item.time = at;
        duration = std::max(duration, at + item.span);
    }
    // Intervals only shape the times; drop them, then order by start time (insertion order on ties). Insertion
    // sort keeps the order stable and needs no buffer; timelines are short and usually already in order.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const TweenSequenceItem& it) {
                                   return it.op == Op::AppendInterval || it.op == Op::PrependInterval;
                               }),
                items.end());
    for (std::size_t k = 1; k < items.size(); ++k) {
        TweenSequenceItem moving = items[k];
        std::size_t j = k;
        while (j > 0 && items[j - 1].time > moving.time) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
    r.duration = static_cast<float>(duration);
    c.laidOut = true;
    c.playhead = 0;
    c.currentLoop = 0;
}

std::uint32_t TweenService::editableSequence(const TweenSequence& seq, const char* operation) {
    TweenRecord* r = resolve(seq.index_, seq.generation_);
    if (!r || r->kind != TweenKind::Sequence || r->state != TweenState::Active) {
        throw EngineError(std::string("TweenSequence.") + operation + ": the sequence has ended or was never made");
    }
    if (r->flags & tweenflag::Started) {
        throw EngineError(std::string("TweenSequence.") + operation +
                          ": the sequence has already started; build a sequence in the frame it is made");
    }
    return seq.index_;
}

void TweenService::addMember(const TweenSequence& seq, const Tween& member, std::uint8_t op, double time,
                             const char* name) {
    const std::uint32_t s = editableSequence(seq, name);
    if (member.serial_ != serial_ || !resolve(member.index_, member.generation_)) {
        throw EngineError(std::string("TweenSequence.") + name +
                          ": the tween has ended, was never made, or belongs to another engine");
    }
    addItem(s, member.index_, op, time);
}

void TweenService::addItem(std::uint32_t seq, std::uint32_t member, std::uint8_t op, double time) {
    TweenRecord& m = hot(member);
    if (m.flags & tweenflag::Nested) throw EngineError("this tween is already in a sequence");
    if ((m.flags & (tweenflag::Started | tweenflag::InRunList)) || m.state != TweenState::Active) {
        throw EngineError("only a tween that has not started yet can go into a sequence (add it in the frame it is "
                          "made)");
    }
    for (std::uint32_t up = seq;;) {
        if (up == member) throw EngineError("a sequence cannot contain itself");
        const TweenCold* c = coldIf(up);
        const std::uint32_t parent = c ? c->parent : 0;
        if (!parent) break;
        up = parent - 1;
    }
    TweenSequenceItem item;
    item.kind = TweenSequenceItem::Kind::Member;
    item.op = static_cast<Op>(op);
    item.ref = member;
    item.time = time;
    // Room for a typical sequence at once: cold entries are reused with their storage, so a sequence that
    // outgrows the one before it would otherwise reach the heap again and again.
    std::vector<TweenSequenceItem>& items = cold(seq).items;
    if (items.empty() && items.capacity() < 16 && !spareItems_.empty()) {
        items.swap(spareItems_.back());
        spareItems_.pop_back();
    }
    if (items.capacity() < 16) items.reserve(16);
    items.push_back(item);
    cold(seq).laidOut = false;
    m.flags |= tweenflag::Nested;
    m.flags &= static_cast<std::uint16_t>(~tweenflag::Fresh);
    --live_;  // counted with its sequence from now on
    cold(member).parent = seq + 1;
}

void TweenService::addCallbackItem(std::uint32_t seq, TweenCallback callback, std::uint8_t op, double time) {
    TweenCold& c = cold(seq);
    TweenSequenceItem item;
    item.kind = TweenSequenceItem::Kind::Callback;
    item.op = static_cast<Op>(op);
    item.ref = static_cast<std::uint32_t>(c.callbacks.size());
    item.time = time;
    c.callbacks.push_back(std::move(callback));
    c.items.push_back(item);
    c.laidOut = false;
}

void TweenService::addIntervalItem(std::uint32_t seq, std::uint8_t op, double seconds) {
    TweenSequenceItem item;
    item.kind = TweenSequenceItem::Kind::Callback;  // never fired: layout drops intervals
    item.op = static_cast<Op>(op);
    item.time = seconds > 0 ? seconds : 0.0;
    cold(seq).items.push_back(item);
    cold(seq).laidOut = false;
}

}  // namespace quarn::rt
