/*
 * Builds and samples a cubic Hermite curve whose keys sit in a shared vector sorted by time.
 * Adding and removing keys goes through mutableKeys, which first detaches the vector from other
 * curves, while sampling reads it directly. addKey keeps the times finite and strictly increasing,
 * and evaluate depends on that for its binary search and its division by the segment length.
 */
#include "runtime/tween/KeyframeCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quarn::rt {

KeyframeCurve::KeyframeCurve(std::initializer_list<Keyframe> keys)
    : KeyframeCurve(std::span<const Keyframe>(keys.begin(), keys.size())) {}

KeyframeCurve::KeyframeCurve(std::span<const Keyframe> keys) {
    for (const Keyframe& k : keys) addKey(k);
}

KeyframeCurve KeyframeCurve::linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; addKey then merges the two keys, so one key with v1 is
    // left.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return KeyframeCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

KeyframeCurve KeyframeCurve::easeInOut(float t0, float v0, float t1, float v1) {
    return KeyframeCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

KeyframeCurve KeyframeCurve::constant(float t0, float t1, float value) {
    return KeyframeCurve{{t0, value, 0, 0}, {t1, value, 0, 0}};
}

std::vector<Keyframe>& KeyframeCurve::mutableKeys() {
    // Copy on write: other curves (and tweens) that share the keys keep the old ones.
    if (!keys_) {
        keys_ = std::make_shared<std::vector<Keyframe>>();
    } else if (keys_.use_count() > 1) {
        keys_ = std::make_shared<std::vector<Keyframe>>(*keys_);
    }
    // The cast is sound because both vectors made above are created non-const; only the pointer
    // type adds the const.
    return const_cast<std::vector<Keyframe>&>(*keys_);
}

int KeyframeCurve::addKey(const Keyframe& key) {
    if (!std::isfinite(key.time)) throw std::invalid_argument("a keyframe needs a finite time");
    std::vector<Keyframe>& keys = mutableKeys();
    // Finds the first key that is not earlier. With keys at 0, 1 and 2, time 1 replaces index 1
    // and time 1.5 is inserted at index 2.
    auto it = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys.insert(it, key);
    }
    return static_cast<int>(it - keys.begin());
}

void KeyframeCurve::removeKey(int index) {
    if (index < 0 || index >= keyCount()) {
        throw std::out_of_range("keyframe index " + std::to_string(index) + " is outside 0.." +
                                std::to_string(keyCount() - 1));
    }
    std::vector<Keyframe>& keys = mutableKeys();
    keys.erase(keys.begin() + index);
}

float KeyframeCurve::startTime() const noexcept { return empty() ? 0.0f : keys_->front().time; }
float KeyframeCurve::endTime() const noexcept { return empty() ? 0.0f : keys_->back().time; }

float KeyframeCurve::evaluate(float time) const noexcept {
    if (empty()) return 0.0f;
    const std::vector<Keyframe>& keys = *keys_;
    if (!(time > keys.front().time)) return keys.front().value;  // NaN reads the first key
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the segment is [hi - 1, hi].
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // The two early returns leave `time` strictly between the first and last key, so `hi` is never
    // begin() or end() here.
    const Keyframe& k0 = *(hi - 1);
    const Keyframe& k1 = *hi;
    float dt = k1.time - k0.time;
    // An infinite slope would turn the sum below into infinity or NaN, so the segment holds its
    // first value until the next key's time.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Tangents are per time unit but s runs 0 to 1 over the segment, hence the scaling by dt.
    // easeInOut(0, 0, 2, 10) at time 0.5 has s = 0.25, a k1 weight of 0.15625 and a result of
    // 1.5625.
    float m0 = k0.outTangent * dt;
    float m1 = k1.inTangent * dt;
    return (2 * s3 - 3 * s2 + 1) * k0.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * k1.value +
           (s3 - s2) * m1;
}

float KeyframeCurve::evaluateNormalized(float t) const noexcept {
    if (empty()) return t;
    float t0 = keys_->front().time;
    float t1 = keys_->back().time;
    // With keys at 2 and 6, t = 0.25 samples time 3.
    return evaluate(t0 + (t1 - t0) * t);
}

}  // namespace quarn::rt
