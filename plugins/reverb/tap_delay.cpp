#include "tap_delay.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAP_HAVE_AVX 1
#endif

TapDelay::TapDelay(const Tap* taps, int32_t count) : count_(std::clamp(count, 0, maxTaps)) {
    float longest = 0.0f;
    for (int32_t k = 0; k < count_; ++k) {
        taps_[k] = taps[k];
        longest = std::max(longest, taps[k].time);
    }
    maxTime_ = static_cast<double>(longest) + 0.01;
}

TapDelay::~TapDelay() { freeRingCells(buffer_); }

bool TapDelay::setSampleRate(double rate) {
    if (rate == sampleRate_ && buffer_) return true;
    int32_t offsets[maxTaps];
    int32_t longest = 0;
    for (int32_t k = 0; k < count_; ++k) {
        offsets[k] = static_cast<int32_t>(static_cast<double>(taps_[k].time) * rate);
        longest = std::max(longest, offsets[k]);
    }
    // The history must hold the longest tap plus at least one frame being written.
    const int32_t size = std::max(static_cast<int32_t>(maxTime_ * rate), longest + 1);
    float* buffer = newRingCells(static_cast<size_t>(size));
    if (!buffer) return false;
    freeRingCells(buffer_);
    buffer_ = buffer;
    size_ = size;
    std::copy(offsets, offsets + count_, offsets_);
    runLimit_ = size - longest;
    sampleRate_ = rate;
    position_ = 0;
    settingsChanges_.fetch_add(1, std::memory_order_release);
    return true;
}

void TapDelay::clearCells() {
    if (buffer_) std::memset(buffer_, 0, sizeof(float) * static_cast<size_t>(size_));
}

void TapDelay::process(const float* in, float* out, int32_t frames) {
    while (frames > 0) {
        const int32_t run = std::min(frames, runLimit_);
        processRun(in, out, run);
        in += run;
        out += run;
        frames -= run;
    }
}

// Writes the run's input into the history first, then sums the taps over segments in
// which no tap's read wraps around the history: there each frame's sum stays in a
// register while the taps are added in table order. The run is never longer than the gap
// between the longest tap and the history size, so no value a tap still needs is
// overwritten.
void TapDelay::processRun(const float* in, float* out, int32_t frames) {
    float* const buffer = buffer_;
    const int32_t size = size_;
    const int32_t start = position_;

    const int32_t first = std::min(frames, size - start);
    std::memcpy(buffer + start, in, sizeof(float) * static_cast<size_t>(first));
    std::memcpy(buffer, in + first, sizeof(float) * static_cast<size_t>(frames - first));

    int32_t read[maxTaps];
    for (int32_t k = 0; k < count_; ++k) {
        read[k] = start - offsets_[k];
        if (read[k] < 0) read[k] += size;
    }
    for (int32_t done = 0; done < frames;) {
        int32_t segment = frames - done;
        for (int32_t k = 0; k < count_; ++k) segment = std::min(segment, size - read[k]);
        sumTaps(read, out + done, segment);
        for (int32_t k = 0; k < count_; ++k) {
            read[k] += segment;
            if (read[k] >= size) read[k] = 0;
        }
        done += segment;
    }
    position_ = start + frames;
    if (position_ >= size) position_ -= size;
}

bool TapDelay::openRings(Ring& input, Ring* taps) const {
    if (runLimit_ < 8 || !buffer_) return false;
    input = {buffer_, size_, position_};
    for (int32_t k = 0; k < count_; ++k) {
        const int32_t read = position_ - offsets_[k];
        taps[k] = {buffer_, size_, read < 0 ? read + size_ : read};
    }
    return true;
}

void TapDelay::resumeRings(int32_t& input, int32_t* taps) const {
    if (input == position_) return;
    input = position_;
    for (int32_t k = 0; k < count_; ++k) {
        const int32_t read = position_ - offsets_[k];
        taps[k] = read < 0 ? read + size_ : read;
    }
}

namespace {

#if TAP_HAVE_AVX
const bool processorHasAvx = detectAvx();

// The same sums eight frames at a time; answers the frames done, a multiple of eight.
template <int32_t Count>
__attribute__((target("avx"))) int32_t sumTapsAvx(const float* const* sources, const float* values,
                                                  int32_t n, float* out, int32_t frames) {
    const int32_t count = Count > 0 ? Count : n;
    __m256 levels[TapDelay::maxTaps];
    for (int32_t k = 0; k < count; ++k) levels[k] = _mm256_set1_ps(values[k]);
    const int32_t vectorFrames = frames & ~7;
    for (int32_t j = 0; j < vectorFrames; j += 8) {
        __m256 sum = _mm256_setzero_ps();
        for (int32_t k = 0; k < count; ++k)
            sum = _mm256_add_ps(sum, _mm256_mul_ps(levels[k], _mm256_loadu_ps(sources[k] + j)));
        _mm256_storeu_ps(out + j, sum);
    }
    return vectorFrames;
}
#endif

// out[j] := 0 + value 0 * source 0[j] + value 1 * source 1[j] + ..., tap after tap. Count
// is the number of taps when known at compile time (0: any count, n of them).
template <int32_t Count>
void sumTaps(const float* const* sources, const float* values, int32_t n, float* out,
             int32_t frames) {
    const int32_t count = Count > 0 ? Count : n;
    int32_t done = 0;
#if TAP_HAVE_AVX
    if (Count > 0 && processorHasAvx) done = sumTapsAvx<Count>(sources, values, n, out, frames);
#endif
    __m128 levels[TapDelay::maxTaps];
    for (int32_t k = 0; k < count; ++k) levels[k] = _mm_set1_ps(values[k]);
    const int32_t vectorFrames = frames & ~3;
    for (int32_t j = done; j < vectorFrames; j += 4) {
        __m128 sum = _mm_setzero_ps();
        for (int32_t k = 0; k < count; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(levels[k], _mm_loadu_ps(sources[k] + j)));
        _mm_storeu_ps(out + j, sum);
    }
    for (int32_t j = vectorFrames; j < frames; ++j) {
        float sum = 0.0f;
        for (int32_t k = 0; k < count; ++k) sum += values[k] * sources[k][j];
        out[j] = sum;
    }
}

}  // namespace

// The early reflections' own count of taps gets a loop the compiler can unroll.
void TapDelay::sumTaps(const int32_t* read, float* out, int32_t frames) const {
    const float* sources[maxTaps];
    float values[maxTaps];
    for (int32_t k = 0; k < count_; ++k) {
        sources[k] = buffer_ + read[k];
        values[k] = taps_[k].value;
    }
    if (count_ == 10)
        ::sumTaps<10>(sources, values, count_, out, frames);
    else
        ::sumTaps<0>(sources, values, count_, out, frames);
}
