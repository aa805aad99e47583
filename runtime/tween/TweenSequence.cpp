/*
 * Turns each builder call into one timeline item, stored by the tween service under an Op code.
 * Nothing gets its final time here: the service replays the items in call order when it lays the
 * timeline out, so the order of calls decides the result. Adding to a sequence that has ended or
 * started throws EngineError.
 */
#include "runtime/tween/TweenSequence.h"

#include "runtime/core/Errors.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/internal/TweenRecord.h"

namespace quarn::rt {

namespace {
using Op = TweenSequenceItem::Op;

// Turns a null service into an error naming the operation, so a chained call on a stale handle
// fails loudly instead of doing nothing.
TweenService& serviceOf(TweenService* s, const char* operation) {
    if (!s) throw EngineError(std::string("TweenSequence.") + operation + ": the sequence has ended or was never made");
    return *s;
}
}  // namespace

TweenSequence TweenSequence::create() { return TweenService::current().sequence(); }

TweenSequence& TweenSequence::append(Tween member) {
    serviceOf(service(), "append").addMember(*this, member, static_cast<std::uint8_t>(Op::Append), 0.0, "append");
    return *this;
}
TweenSequence& TweenSequence::join(Tween member) {
    serviceOf(service(), "join").addMember(*this, member, static_cast<std::uint8_t>(Op::Join), 0.0, "join");
    return *this;
}
// A negative or NaN time fails the comparison and becomes 0.
TweenSequence& TweenSequence::insert(float time, Tween member) {
    serviceOf(service(), "insert")
        .addMember(*this, member, static_cast<std::uint8_t>(Op::Insert), time > 0 ? double(time) : 0.0, "insert");
    return *this;
}
TweenSequence& TweenSequence::prepend(Tween member) {
    serviceOf(service(), "prepend").addMember(*this, member, static_cast<std::uint8_t>(Op::Prepend), 0.0, "prepend");
    return *this;
}


TweenSequence& TweenSequence::appendCallback(TweenCallback callback) {
    TweenService& s = serviceOf(service(), "appendCallback");
    s.addCallbackItem(s.editableSequence(*this, "appendCallback"), std::move(callback),
                      static_cast<std::uint8_t>(Op::Append), 0.0);
    return *this;
}

// Takes the start of the last placed member: after appending tweens of 1 s and 2 s, the callback
// fires at 1 s.
TweenSequence& TweenSequence::joinCallback(TweenCallback callback) {
    TweenService& s = serviceOf(service(), "joinCallback");
    s.addCallbackItem(s.editableSequence(*this, "joinCallback"), std::move(callback),
                      static_cast<std::uint8_t>(Op::Join), 0.0);
    return *this;
}

TweenSequence& TweenSequence::insertCallback(float time, TweenCallback callback) {
    TweenService& s = serviceOf(service(), "insertCallback");
    s.addCallbackItem(s.editableSequence(*this, "insertCallback"), std::move(callback),
                      static_cast<std::uint8_t>(Op::Insert), time > 0 ? double(time) : 0.0);
    return *this;
}

// Lengthens the timeline even when nothing follows it; negative or NaN seconds count as 0.
TweenSequence& TweenSequence::appendInterval(float seconds) {
    TweenService& s = serviceOf(service(), "appendInterval");
    s.addIntervalItem(s.editableSequence(*this, "appendInterval"), static_cast<std::uint8_t>(Op::AppendInterval),
                      seconds);
    return *this;
}

// Shifts only items added before it: an insert at 1 s moves to 1.5 s after prepending 0.5 s, but a
// later insert at 1 s stays there.
TweenSequence& TweenSequence::prependInterval(float seconds) {
    TweenService& s = serviceOf(service(), "prependInterval");
    s.addIntervalItem(s.editableSequence(*this, "prependInterval"), static_cast<std::uint8_t>(Op::PrependInterval),
                      seconds);
    return *this;
}

}  // namespace quarn::rt
