#include "comb_bank.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "damped_parallel.h"
#include "processor_features.h"
#include "undamped_avx.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
const bool processorHasAvx = detectAvx();
#endif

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

// Runs a block stretch by stretch. Before each stretch it notes every element's last
// delayed value of the stretch, which the kernel is about to overwrite, then hands the
// kernel one pointer per element to the stretch's first cell.
template <typename Kernel>
void runStretches(BlockState<CombBank::maxEntries>& s, int32_t n, const float* in, float* out,
                  int32_t frames, float* last, Kernel kernel) {
    for (int32_t done = 0; done < frames;) {
        const int32_t stretch = stretchLength(s, n, frames - done);
        float* cells[CombBank::maxEntries];
        for (int32_t k = 0; k < n; ++k) {
            cells[k] = s.buffer[k] + s.position[k];
            last[k] = cells[k][stretch - 1];
        }
        kernel(cells, in + done, out + done, stretch);
        advance(s, n, stretch);
        done += stretch;
    }
}

// Any bank shape, one frame and one element at a time.
template <bool Serial>
void runScalar(BlockState<CombBank::maxEntries>& s, int32_t n, const float* in, float* out,
               int32_t frames, float* last, bool damped) {
    runStretches(s, n, in, out, frames, last,
                 [&](float* const* cells, const float* x, float* y, int32_t stretch) {
                     for (int32_t j = 0; j < stretch; ++j) {
                         float sum = Serial ? x[j] : 0.0f;
                         for (int32_t k = 0; k < n; ++k) {
                             const float input = Serial ? sum : x[j];
                             const float a = damped ? step<true>(cells[k] + j, input, s.lowpass[k],
                                                                 s.feedback[k], s.damping[k],
                                                                 s.oneMinusDamping[k])
                                                    : step<false>(cells[k] + j, input, s.lowpass[k],
                                                                  s.feedback[k], 0.0f, 1.0f);
                             sum += s.gain[k] * a;
                         }
                         y[j] = sum;
                     }
                 });
}

// Undamped elements, Count of them, four frames side by side: inside a stretch no cell is
// read after it is written, so frames do not depend on each other.
template <int32_t Count, bool Serial>
void runUndamped(BlockState<CombBank::maxEntries>& s, const float* in, float* out, int32_t frames,
                 float* last, bool unitGains) {
    runStretches(s, Count, in, out, frames, last,
                 [&](float* const* cells, const float* x, float* y, int32_t stretch) {
                     __m128 feedbacks[Count], gains[Count];
                     for (int32_t k = 0; k < Count; ++k) {
                         feedbacks[k] = _mm_set1_ps(s.feedback[k]);
                         gains[k] = _mm_set1_ps(s.gain[k]);
                     }
                     int32_t j = 0;
#if defined(__x86_64__) || defined(__i386__)
                     if (processorHasAvx)
                         j = unitGains ? runUndampedAvx<Count, Serial, true>(cells, x, y, stretch,
                                                                             s.feedback, s.gain)
                                       : runUndampedAvx<Count, Serial, false>(cells, x, y, stretch,
                                                                              s.feedback, s.gain);
#endif
                     const int32_t vectorFrames = stretch & ~3;
                     for (; j < vectorFrames; j += 4) {
                         const __m128 input = _mm_loadu_ps(x + j);
                         __m128 sum = Serial ? input : _mm_setzero_ps();
                         for (int32_t k = 0; k < Count; ++k) {
                             const __m128 a = _mm_loadu_ps(cells[k] + j);
                             const __m128 fed = _mm_mul_ps(feedbacks[k], a);
                             _mm_storeu_ps(cells[k] + j, _mm_sub_ps(Serial ? sum : input, fed));
                             sum = _mm_add_ps(sum, _mm_mul_ps(gains[k], a));
                         }
                         _mm_storeu_ps(y + j, sum);
                     }
                     for (int32_t j = vectorFrames; j < stretch; ++j) {
                         float sum = Serial ? x[j] : 0.0f;
                         for (int32_t k = 0; k < Count; ++k) {
                             const float a = step<false>(cells[k] + j, Serial ? sum : x[j],
                                                         s.lowpass[k], s.feedback[k], 0.0f, 1.0f);
                             sum += s.gain[k] * a;
                         }
                         y[j] = sum;
                     }
                 });
    for (int32_t k = 0; k < Count; ++k) s.lowpass[k] = last[k];
}

// The six damped elements' kernel, the widest the processor runs.
void dampedParallelSix(float* const* cells, const float* in, float* out, int32_t frames,
                       const float* feedback, const float* damping, const float* oneMinusDamping,
                       const float* gain, float* lowpass) {
#if defined(__x86_64__) || defined(__i386__)
    if (processorHasAvx) {
        runDampedParallelSixAvx(cells, in, out, frames, feedback, damping, oneMinusDamping, gain,
                                lowpass);
        return;
    }
#endif
    runDampedParallelSix(cells, in, out, frames, feedback, damping, oneMinusDamping, gain, lowpass);
}

}  // namespace

CombBank::CombBank(const CombEntry* entries, int32_t count, int32_t maxLength)
    : count_(std::clamp(count, 0, maxEntries)), maxLength_(std::max(maxLength, 1)) {
    std::copy(entries, entries + count_, entries_);
    for (int32_t k = 0; k < count_; ++k) unitGains_ = unitGains_ && entries_[k].gain == 1.0f;
    memory_ = newRingCells(static_cast<size_t>(count_) * maxLength_);
    if (!memory_) return;
    for (int32_t k = 0; k < count_; ++k)
        filters_[k].buffer = memory_ + static_cast<size_t>(k) * maxLength_;
    setTimeScale(1.0);
}

CombBank::~CombBank() { freeRingCells(memory_); }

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
    settingsChanges_.fetch_add(1, std::memory_order_release);
}

void CombBank::setFeedback(float feedback) {
    for (int32_t k = 0; k < count_; ++k)
        filters_[k].feedback.store(feedback, std::memory_order_relaxed);
    settingsChanges_.fetch_add(1, std::memory_order_release);
}

void CombBank::setDamping(float damping) {
    for (int32_t k = 0; k < count_; ++k) {
        filters_[k].damping.store(damping, std::memory_order_relaxed);
        filters_[k].oneMinusDamping.store(1.0f - damping, std::memory_order_relaxed);
    }
    settingsChanges_.fetch_add(1, std::memory_order_release);
}

void CombBank::clearCells() {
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

// Every element checked without a branch, the usual answer being yes for all of them: a
// finite value less itself is 0, an infinite or NaN one gives NaN, which the sum keeps.
bool CombBank::stateFinite() const {
    float sum = 0.0f;
    for (int32_t k = 0; k < count_; ++k) {
        const CombFilter& f = filters_[k];
        sum += (f.lowpass - f.lowpass) + (f.lastOut - f.lastOut);
    }
    return sum == 0.0f;
}

// The common shapes (six parallel elements, three in series undamped) take loops that
// work on four frames at a time; any other bank takes the general one.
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
    if (!Serial && count_ == usual && damped) {
        runStretches(s, count_, in, out, frames, lastOut,
                     [&](float* const* cells, const float* x, float* y, int32_t stretch) {
                         dampedParallelSix(cells, x, y, stretch, s.feedback, s.damping,
                                           s.oneMinusDamping, s.gain, s.lowpass);
                     });
    } else if (count_ == usual && !damped) {
        runUndamped<usual, Serial>(s, in, out, frames, lastOut, unitGains_);
    } else {
        runScalar<Serial>(s, count_, in, out, frames, lastOut, damped);
    }
    for (int32_t k = 0; k < count_; ++k) {
        filters_[k].position = s.position[k];
        filters_[k].lowpass = s.lowpass[k];
        filters_[k].lastOut = lastOut[k];
    }
}

bool CombBank::openDampedSix(DampedSix& view, Ring* rings, int32_t shortest) {
    if (count_ != 6 || !memory_) return false;
    bool damped = false;
    for (int32_t k = 0; k < 6; ++k) {
        const CombFilter& f = filters_[k];
        const int32_t length = f.length.load(std::memory_order_relaxed);
        if (length < shortest) return false;
        rings[k] = {f.buffer, length, f.position < length ? f.position : 0};
        view.feedback[k] = f.feedback.load(std::memory_order_relaxed);
        view.damping[k] = f.damping.load(std::memory_order_relaxed);
        view.oneMinusDamping[k] = f.oneMinusDamping.load(std::memory_order_relaxed);
        view.gain[k] = entries_[k].gain;
        view.lowpass[k] = f.lowpass;
        damped = damped || view.damping[k] != 0.0f || view.oneMinusDamping[k] != 1.0f;
    }
    return damped;
}

// A position may lie beyond the length the view holds when a stage ran with a longer one
// that a setter stored just before it counted the change.
void CombBank::resumeDampedSix(DampedSix& view, const int32_t* lengths, int32_t* positions) const {
    for (int32_t k = 0; k < 6; ++k) {
        const CombFilter& f = filters_[k];
        positions[k] = f.position < lengths[k] ? f.position : 0;
        view.lowpass[k] = f.lowpass;
    }
}

void CombBank::closeDampedSix(const DampedSix& view, const int32_t* positions) {
    for (int32_t k = 0; k < 6; ++k) {
        CombFilter& f = filters_[k];
        f.position = positions[k];
        f.lowpass = view.lowpass[k];
        f.lastOut = view.lastOut[k];
    }
}

bool CombBank::openUndampedThree(UndampedThree& view, int32_t shortest) {
    if (count_ != 3 || !memory_ || !unitGains_) return false;
    for (int32_t k = 0; k < 3; ++k) {
        const CombFilter& f = filters_[k];
        const int32_t length = f.length.load(std::memory_order_relaxed);
        if (length < shortest || f.damping.load(std::memory_order_relaxed) != 0.0f ||
            f.oneMinusDamping.load(std::memory_order_relaxed) != 1.0f)
            return false;
        view.rings[k] = {f.buffer, length, f.position < length ? f.position : 0};
        view.feedback[k] = f.feedback.load(std::memory_order_relaxed);
    }
    return true;
}

void CombBank::resumeUndampedThree(UndampedThree& view) const {
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t position = filters_[k].position;
        view.rings[k].position = position < view.rings[k].length ? position : 0;
    }
}

void CombBank::closeUndampedThree(const UndampedThree& view) {
    for (int32_t k = 0; k < 3; ++k) {
        CombFilter& f = filters_[k];
        f.position = view.rings[k].position;
        // Undamped, the filter passes the delayed value straight through.
        f.lowpass = view.lastOut[k];
        f.lastOut = view.lastOut[k];
    }
}

void CombBank::processParallel(const float* in, float* out, int32_t frames) {
    process<false>(in, out, frames);
}

void CombBank::processSerial(const float* in, float* out, int32_t frames) {
    process<true>(in, out, frames);
}
