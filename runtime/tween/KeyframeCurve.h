#pragma once
// A float curve through keyframes with cubic Hermite segments, used to ease tweens by a curve drawn in a scene.
// Copies share their keys until one of them is edited, so handing a curve to a tween allocates nothing.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace quarn::rt {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key (value units per time unit)
    float outTangent = 0;  // slope leaving this key; an infinite slope on either side of a segment makes it a step
};

class KeyframeCurve {
public:
    KeyframeCurve() = default;
    KeyframeCurve(std::initializer_list<Keyframe> keys);
    explicit KeyframeCurve(std::span<const Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1); tangents are the line's slope.
    static KeyframeCurve linear(float t0, float v0, float t1, float v1);
    // A smooth S from (t0, v0) to (t1, v1) with flat tangents at both ends.
    static KeyframeCurve easeInOut(float t0, float v0, float t1, float v1);
    static KeyframeCurve constant(float t0, float t1, float value);

    // Adds a key in time order and returns its index; a key at the time of an existing key replaces it.
    int addKey(const Keyframe& key);
    int addKey(float time, float value) { return addKey(Keyframe{time, value, 0, 0}); }
    // Removes key `index`; throws std::out_of_range for a bad index.
    void removeKey(int index);
    void clear() { keys_.reset(); }

    std::span<const Keyframe> keys() const noexcept {
        return keys_ ? std::span<const Keyframe>(*keys_) : std::span<const Keyframe>();
    }
    int keyCount() const noexcept { return keys_ ? static_cast<int>(keys_->size()) : 0; }
    bool empty() const noexcept { return keyCount() == 0; }
    // First and last key times (0 for an empty curve).
    float startTime() const noexcept;
    float endTime() const noexcept;

    // The curve at `time`. Before the first key it holds the first key's value, after the last key the last value;
    // an empty curve is 0 everywhere.
    float evaluate(float time) const noexcept;

    // The curve used as an easing: the fraction t (0..1) of a tween's time is spread over the curve's time span
    // and the curve's value there is the fraction of the way. A curve without keys eases linearly; a curve with
    // one key is that key's value throughout.
    float evaluateNormalized(float t) const noexcept;

private:
    std::vector<Keyframe>& mutableKeys();
    std::shared_ptr<const std::vector<Keyframe>> keys_;
};

}  // namespace quarn::rt
