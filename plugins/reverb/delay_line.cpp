/*
 * Runs the pre-delay as a ring of cells in which each block swaps values: every input value
 * replaces the stored one, and the stored one goes out, so a value comes back `length` frames
 * later. setSampleRate reallocates the ring and resets the position, setTime sets the length and
 * asks beginBlock to clear, and process walks the ring in stretches that end at the wrap.
 */
#include "delay_line.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "processor_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

const bool processorHasAvx = detectAvx();

// The stored values and the input trade places eight at a time; answers the frames done,
// a multiple of eight.
__attribute__((target("avx"))) int32_t tradeAvx(float* cells, const float* x, float* y,
                                                int32_t frames) {
    const int32_t vectorFrames = frames & ~7;
    for (int32_t i = 0; i < vectorFrames; i += 8) {
        const __m256 stored = _mm256_loadu_ps(cells + i);
        _mm256_storeu_ps(cells + i, _mm256_loadu_ps(x + i));
        _mm256_storeu_ps(y + i, stored);
    }
    return vectorFrames;
}

}  // namespace
#endif

DelayLine::DelayLine(double maxTime) : maxTime_(maxTime) {}

DelayLine::~DelayLine() { freeRingCells(buffer_); }

bool DelayLine::setSampleRate(double rate) {
    if (rate == sampleRate_ && buffer_) return true;
    // The 0.01 s margin plus the floor of one keeps any allowed length inside the buffer; for
    // example, a maxTime of 0.5 at 48000 gives 24480 cells.
    const int32_t capacity = std::max(1, static_cast<int32_t>((maxTime_ + 0.01) * rate));
    float* buffer = newRingCells(static_cast<size_t>(capacity));
    if (!buffer) return false;
    freeRingCells(buffer_);
    buffer_ = buffer;
    capacity_ = capacity;
    sampleRate_ = rate;
    // Restarting at cell 0 and running setTime again recomputes the length for the new rate and
    // requests a clear.
    position_ = 0;
    setTime(time_);
    return true;
}

void DelayLine::setTime(double seconds) {
    // The negated comparison also sends NaN to 0.
    if (!(seconds >= 0.0)) seconds = 0.0;
    time_ = std::min(seconds, maxTime_);
    const int32_t length = static_cast<int32_t>(sampleRate_ * time_);
    length_.store(std::min(length, capacity_), std::memory_order_relaxed);
    requestClear();
}

void DelayLine::clearCells() {
    // At least one cell is cleared, the one a length of 0 uses.
    if (buffer_)
        std::memset(buffer_, 0, sizeof(float) * static_cast<size_t>(std::max(length(), 1)));
}

void DelayLine::process(const float* in, float* out, int32_t frames) {
    // A length that shrank since the last block may leave the position beyond it.
    const int32_t length = std::max(length_.load(std::memory_order_relaxed), 1);
    int32_t position = position_ < length ? position_ : 0;
    for (int32_t done = 0; done < frames;) {
        // Up to where the line wraps, the stored values and the input trade places.
        const int32_t stretch = std::min(frames - done, length - position);
        float* cells = buffer_ + position;
        const float* x = in + done;
        float* y = out + done;
        int32_t i = 0;
#if defined(__x86_64__) || defined(__i386__)
        // A stretch of 13 frames goes 8 by AVX, then 4 by SSE, then 1 by the scalar loop.
        if (processorHasAvx) i = tradeAvx(cells, x, y, stretch);
#endif
        const int32_t vectorFrames = stretch & ~3;
        for (; i < vectorFrames; i += 4) {
            const __m128 stored = _mm_loadu_ps(cells + i);
            _mm_storeu_ps(cells + i, _mm_loadu_ps(x + i));
            _mm_storeu_ps(y + i, stored);
        }
        for (; i < stretch; ++i) {
            const float stored = cells[i];
            cells[i] = x[i];
            y[i] = stored;
        }
        position += stretch;
        // The next stretch starts at cell 0.
        if (position >= length) position = 0;
        done += stretch;
    }
    position_ = position;
}
