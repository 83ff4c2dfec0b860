#include "tap_delay.h"

#include <algorithm>
#include <cstring>
#include <new>

TapDelay::TapDelay(const Tap* taps, int32_t count) : count_(std::clamp(count, 0, maxTaps)) {
    float longest = 0.0f;
    for (int32_t k = 0; k < count_; ++k) {
        taps_[k] = taps[k];
        longest = std::max(longest, taps[k].time);
    }
    maxTime_ = static_cast<double>(longest) + 0.01;
}

TapDelay::~TapDelay() { delete[] buffer_; }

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
    float* buffer = new (std::nothrow) float[size]();
    if (!buffer) return false;
    delete[] buffer_;
    buffer_ = buffer;
    size_ = size;
    std::copy(offsets, offsets + count_, offsets_);
    runLimit_ = size - longest;
    sampleRate_ = rate;
    position_ = 0;
    return true;
}

void TapDelay::beginBlock() {
    if (clearRequested_.exchange(false, std::memory_order_acquire) && buffer_)
        std::memset(buffer_, 0, sizeof(float) * static_cast<size_t>(size_));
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

// Writes the run's input into the history first, then adds each tap as contiguous
// stretches, so the inner loops are plain multiply-adds. The run is never longer than
// the gap between the longest tap and the history size, so no value a tap still needs is
// overwritten.
void TapDelay::processRun(const float* in, float* out, int32_t frames) {
    float* const buffer = buffer_;
    const int32_t size = size_;
    const int32_t start = position_;

    const int32_t first = std::min(frames, size - start);
    std::memcpy(buffer + start, in, sizeof(float) * static_cast<size_t>(first));
    std::memcpy(buffer, in + first, sizeof(float) * static_cast<size_t>(frames - first));
    std::fill(out, out + frames, 0.0f);

    for (int32_t k = 0; k < count_; ++k) {
        const float value = taps_[k].value;
        int32_t read = start - offsets_[k];
        if (read < 0) read += size;
        int32_t i = 0;
        while (i < frames) {
            const int32_t stretch = std::min(frames - i, size - read);
            const float* source = buffer + read;
            float* target = out + i;
            for (int32_t j = 0; j < stretch; ++j) target[j] += value * source[j];
            i += stretch;
            read = 0;
        }
    }
    position_ = start + frames;
    if (position_ >= size) position_ -= size;
}
