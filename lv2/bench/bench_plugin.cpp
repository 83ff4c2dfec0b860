#include "bench_plugin.h"

#include <cmath>

// A few partials and a little noise at about -12 dBFS, different per channel: no
// silence and nothing near the denormal range for any effect to take a short cut on. The
// noise comes from each frame's number, so the signal goes on the same from any frame.
namespace {
constexpr uintptr_t page = 4096;
constexpr uintptr_t outputOffset = page / 2;
}  // namespace

Samples::Samples(uintptr_t offset) : storage_((2 * page + offset) / sizeof(float) + frames, 0.0f) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(storage_.data());
    data_ = reinterpret_cast<float*>(((start + page - 1) & ~(page - 1)) + offset);
}

BenchBuffers::BenchBuffers() { fill(0); }

void BenchBuffers::fill(uint32_t first) {
    for (int c = 0; c < 2; ++c) {
        for (uint32_t i = 0; i < maxFrames; ++i) {
            const uint32_t frame = first + i;
            uint32_t noise = frame * 2654435761u + static_cast<uint32_t>(c) * 40503u;
            noise = (noise ^ (noise >> 15)) * 2246822519u;
            noise ^= noise >> 13;
            const double t = static_cast<double>(frame) / 44100.0;
            const double tone = 0.12 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) +
                                0.08 * std::sin(2 * M_PI * 3150.0 * t);
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
            input[c][i] = static_cast<float>(tone + hiss);
        }
    }
}

std::string BenchPlugin::layout() const {
    return std::to_string(audioInputs_) + ">" + std::to_string(audioOutputs_);
}

float* BenchPlugin::newOutput() {
    outputs_.emplace_back(outputOffset);
    return outputs_.back().data();
}

bool BenchPlugin::outputHeard() const {
    for (const auto& output : outputs_)
        for (float sample : output)
            if (sample != 0.0f && std::isfinite(sample)) return true;
    return false;
}

const float* BenchPlugin::output(int k) const { return outputs_.at(k).data(); }

StereoPair::StereoPair(std::unique_ptr<BenchPlugin> left, std::unique_ptr<BenchPlugin> right)
    : left_(std::move(left)), right_(std::move(right)) {
    audioInputs_ = left_->audioInputs() + right_->audioInputs();
    audioOutputs_ = left_->audioOutputs() + right_->audioOutputs();
}

double StereoPair::timeBlocks(int blocks, uint32_t frames) {
    return left_->timeBlocks(blocks, frames) + right_->timeBlocks(blocks, frames);
}

std::string StereoPair::layout() const { return "2x" + left_->layout(); }

bool StereoPair::outputHeard() const { return left_->outputHeard() && right_->outputHeard(); }

const float* StereoPair::output(int k) const { return (k == 0 ? left_ : right_)->output(0); }
