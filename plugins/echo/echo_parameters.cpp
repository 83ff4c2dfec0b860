/*
 * Holds the eight live parameter values as atomics and turns them into the settings one audio
 * block uses. store and load keep values exactly as set and share the field mapping. Limiting
 * happens only on the way out: gains through usableParamValue, delays through delayToSamples, and
 * the link switch through isLinked, all gathered by snapshot.
 */
#include "echo_parameters.h"

#include <cmath>

#include "echo_param_table.h"

namespace {

// The values are independent of each other, so relaxed order is enough: each load sees
// some value that was stored, and later blocks see later values.
constexpr auto relaxed = std::memory_order_relaxed;

}  // namespace

// NaN becomes 0, -0.2 becomes 0, 1.5 becomes 1, and 0.3 stays 0.3.
float usableParamValue(float value) {
    if (!std::isfinite(value) || value < 0.0f) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

// The result is truncated toward zero. For example, 0.3 on a 65536-sample line gives 19660.8,
// which becomes 19660. A value of 1.0 gives the full length, which the engine treats like 0, a
// whole line.
int32_t delayToSamples(float value, int32_t length) {
    if (!std::isfinite(value) || value < 0.0f) value = 0.0f;
    if (value > 1.0f) value = 1.0f;
    return static_cast<int32_t>(static_cast<float>(length) * value);
}

// A value of 0.5 or above links the lines; NaN and infinity count as off.
bool isLinked(float link) { return std::isfinite(link) && link >= 0.5f; }

EchoParameters::EchoParameters(int32_t lineLength)
    : delay1(0.0f),
      feedback1(0.0f),
      link(0.0f),
      delay2(0.0f),
      feedback2(0.0f),
      balance2(0.0f),
      volumeLeft(0.0f),
      volumeRight(0.0f),
      lineLength_(lineLength) {}

std::atomic<float>* EchoParameters::field(int32_t index) {
    switch (index) {
        case paramDelay1: return &delay1;
        case paramFeedback1: return &feedback1;
        case paramLink: return &link;
        case paramDelay2: return &delay2;
        case paramFeedback2: return &feedback2;
        case paramBalance2: return &balance2;
        case paramVolumeLeft: return &volumeLeft;
        case paramVolumeRight: return &volumeRight;
        default: return nullptr;
    }
}

// Reuses the non-const switch; nothing is written through the pointer it returns.
const std::atomic<float>* EchoParameters::field(int32_t index) const {
    return const_cast<EchoParameters*>(this)->field(index);
}

void EchoParameters::store(int32_t index, float value) {
    if (std::atomic<float>* target = field(index)) target->store(value, relaxed);
}

// An unknown index reads as 0.
float EchoParameters::load(int32_t index) const {
    const std::atomic<float>* source = field(index);
    return source ? source->load(relaxed) : 0.0f;
}

bool EchoParameters::linked() const { return isLinked(link.load(relaxed)); }

int32_t EchoParameters::delay1Samples() const {
    return delayToSamples(delay1.load(relaxed), lineLength_);
}

int32_t EchoParameters::delay2Samples() const {
    return delayToSamples(delay2.load(relaxed), lineLength_);
}

int32_t EchoParameters::linkedDelaySamples() const {
    return delayToSamples(delay1.load(relaxed), 2 * lineLength_);
}

EchoSettings EchoParameters::snapshot() const {
    EchoSettings s;
    s.linked = linked();
    // delay1 is loaded once, so both delay counts come from the same value even when another
    // thread stores a new one meanwhile. For example, 0.25 on a 65536-sample line gives 16384 and
    // 32768.
    float d1 = delay1.load(relaxed);
    s.delay1Samples = delayToSamples(d1, lineLength_);
    s.linkedDelaySamples = delayToSamples(d1, 2 * lineLength_);
    s.delay2Samples = delay2Samples();
    s.feedback1 = usableParamValue(feedback1.load(relaxed));
    s.feedback2 = usableParamValue(feedback2.load(relaxed));
    s.volumeLeft = usableParamValue(volumeLeft.load(relaxed));
    s.volumeRight = usableParamValue(volumeRight.load(relaxed));
    s.balance2 = usableParamValue(balance2.load(relaxed));
    // Computed from the clamped balance2, so it also stays within 0..1; for example, 0.3 gives
    // 0.7.
    s.balanceRest = 1.0f - s.balance2;
    return s;
}
