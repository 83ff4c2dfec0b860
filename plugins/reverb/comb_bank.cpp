#include "comb_bank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The per-block copy of the elements' state the inner loops work on, so the compiler can
// keep it apart from the buffers it writes.
template <int32_t Capacity>
struct BlockState {
    float* buffer[Capacity];
    int32_t length[Capacity];
    int32_t position[Capacity];
    float lowpass[Capacity];
    float feedback[Capacity];
    float damping[Capacity];
    float oneMinusDamping[Capacity];
    float gain[Capacity];
};

template <int32_t Capacity>
void load(BlockState<Capacity>& s, CombFilter* filters, const CombEntry* entries, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        CombFilter& f = filters[k];
        s.buffer[k] = f.buffer;
        // A length that shrank under us may leave the position beyond it.
        s.length[k] = std::max(f.length.load(std::memory_order_relaxed), 1);
        s.position[k] = f.position < s.length[k] ? f.position : 0;
        s.lowpass[k] = f.lowpass;
        s.feedback[k] = f.feedback.load(std::memory_order_relaxed);
        s.damping[k] = f.damping.load(std::memory_order_relaxed);
        s.oneMinusDamping[k] = f.oneMinusDamping.load(std::memory_order_relaxed);
        s.gain[k] = entries[k].gain;
    }
}

// The block loops run in stretches in which no element reaches the end of its buffer:
// inside one, element k reads and writes at start k + i, with no position to advance
// or test per frame. Each stretch ends where the first element wraps.
template <int32_t Capacity>
int32_t stretchLength(const BlockState<Capacity>& s, int32_t count, int32_t frames) {
    int32_t stretch = frames;
    for (int32_t k = 0; k < count; ++k) stretch = std::min(stretch, s.length[k] - s.position[k]);
    return stretch;
}

template <int32_t Capacity>
void advance(BlockState<Capacity>& s, int32_t count, int32_t stretch) {
    for (int32_t k = 0; k < count; ++k) {
        s.position[k] += stretch;
        if (s.position[k] >= s.length[k]) s.position[k] = 0;
    }
}

// One element, one frame: read the delayed value, damp it, write the input minus the
// damped feedback. Answers the delayed value. Without damping the filter passes the value
// straight through (the output chains are never damped), which spares its dependency on
// the previous frame.
template <bool Damped>
inline float step(float* cell, float input, float& lowpass, float feedback, float damping,
                  float oneMinusDamping) {
    const float a = *cell;
    lowpass = Damped ? a * oneMinusDamping + damping * lowpass : a;
    *cell = input - feedback * lowpass;
    return a;
}

// Count is the number of elements when known at compile time, 0 for any count.
template <int32_t Count, bool Serial, bool Damped>
void run(BlockState<CombBank::maxEntries>& s, int32_t count, const float* in, float* out,
         int32_t frames, float* lastOut) {
    const int32_t n = Count > 0 ? Count : count;
    float lowpass[CombBank::maxEntries];
    for (int32_t k = 0; k < n; ++k) lowpass[k] = s.lowpass[k];
    float last[CombBank::maxEntries] = {};
    for (int32_t done = 0; done < frames;) {
        const int32_t stretch = stretchLength(s, n, frames - done);
        float* cells[CombBank::maxEntries];
        for (int32_t k = 0; k < n; ++k) cells[k] = s.buffer[k] + s.position[k];
        const float* x = in + done;
        float* y = out + done;
        for (int32_t j = 0; j < stretch; ++j) {
            float sum = Serial ? x[j] : 0.0f;
            for (int32_t k = 0; k < n; ++k) {
                const float a = step<Damped>(cells[k] + j, Serial ? sum : x[j], lowpass[k],
                                             s.feedback[k], s.damping[k], s.oneMinusDamping[k]);
                last[k] = a;
                sum += s.gain[k] * a;
            }
            y[j] = sum;
        }
        advance(s, n, stretch);
        done += stretch;
    }
    for (int32_t k = 0; k < n; ++k) {
        s.lowpass[k] = lowpass[k];
        lastOut[k] = last[k];
    }
}

}  // namespace

CombBank::CombBank(const CombEntry* entries, int32_t count, int32_t maxLength)
    : count_(std::clamp(count, 0, maxEntries)), maxLength_(std::max(maxLength, 1)) {
    std::copy(entries, entries + count_, entries_);
    memory_ = new (std::nothrow) float[static_cast<size_t>(count_) * maxLength_]();
    if (!memory_) return;
    for (int32_t k = 0; k < count_; ++k)
        filters_[k].buffer = memory_ + static_cast<size_t>(k) * maxLength_;
    setTimeScale(1.0);
}

CombBank::~CombBank() { delete[] memory_; }

void CombBank::setSampleRate(double rate) {
    sampleRate_ = rate;
    setTimeScale(timeScale_);
}

void CombBank::setTimeScale(double scale) {
    timeScale_ = scale;
    const double framesPerSecond = sampleRate_ * scale;
    for (int32_t k = 0; k < count_; ++k) {
        const double frames = static_cast<double>(entries_[k].time) * framesPerSecond;
        const int32_t length = frames >= static_cast<double>(maxLength_)
                                   ? maxLength_
                                   : static_cast<int32_t>(std::max(frames, 0.0));
        filters_[k].length.store(length, std::memory_order_relaxed);
    }
}

void CombBank::setFeedback(float feedback) {
    for (int32_t k = 0; k < count_; ++k)
        filters_[k].feedback.store(feedback, std::memory_order_relaxed);
}

void CombBank::setDamping(float damping) {
    for (int32_t k = 0; k < count_; ++k) {
        filters_[k].damping.store(damping, std::memory_order_relaxed);
        filters_[k].oneMinusDamping.store(1.0f - damping, std::memory_order_relaxed);
    }
}

void CombBank::beginBlock() {
    if (!clearRequested_.exchange(false, std::memory_order_acquire)) return;
    for (int32_t k = 0; k < count_; ++k) {
        const int32_t length = std::max(filters_[k].length.load(std::memory_order_relaxed), 1);
        std::memset(filters_[k].buffer, 0, sizeof(float) * static_cast<size_t>(length));
    }
}

void CombBank::clearAll() {
    if (!memory_) return;
    std::memset(memory_, 0, sizeof(float) * static_cast<size_t>(count_) * maxLength_);
    for (int32_t k = 0; k < count_; ++k) {
        filters_[k].lowpass = 0.0f;
        filters_[k].lastOut = 0.0f;
    }
}

bool CombBank::stateFinite() const {
    for (int32_t k = 0; k < count_; ++k)
        if (!std::isfinite(filters_[k].lowpass) || !std::isfinite(filters_[k].lastOut))
            return false;
    return true;
}

// The common shapes (six parallel elements, three in series; damped or not) get loops
// the compiler can unroll; any other bank takes the general one.
template <bool Serial>
void CombBank::process(const float* in, float* out, int32_t frames) {
    if (frames <= 0 || !memory_) return;
    BlockState<maxEntries> s;
    load(s, filters_, entries_, count_);
    bool damped = false;
    for (int32_t k = 0; k < count_; ++k)
        damped = damped || s.damping[k] != 0.0f || s.oneMinusDamping[k] != 1.0f;
    float lastOut[maxEntries];
    constexpr int32_t usual = Serial ? 3 : 6;
    if (count_ == usual && damped)
        run<usual, Serial, true>(s, count_, in, out, frames, lastOut);
    else if (count_ == usual)
        run<usual, Serial, false>(s, count_, in, out, frames, lastOut);
    else
        run<0, Serial, true>(s, count_, in, out, frames, lastOut);
    for (int32_t k = 0; k < count_; ++k) {
        filters_[k].position = s.position[k];
        filters_[k].lowpass = s.lowpass[k];
        filters_[k].lastOut = lastOut[k];
    }
}

void CombBank::processParallel(const float* in, float* out, int32_t frames) {
    process<false>(in, out, frames);
}

void CombBank::processSerial(const float* in, float* out, int32_t frames) {
    process<true>(in, out, frames);
}
