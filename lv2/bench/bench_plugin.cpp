#include "bench_plugin.h"

#include <cmath>

// A few partials and a little noise at about -12 dBFS, different per channel: no
// silence and nothing near the denormal range for any effect to take a short cut on.
BenchBuffers::BenchBuffers() {
    uint32_t noise = 12345;
    for (int c = 0; c < 2; ++c) {
        input[c].resize(maxFrames);
        for (uint32_t i = 0; i < maxFrames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double t = static_cast<double>(i) / 44100.0;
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
    outputs_.emplace_back(BenchBuffers::maxFrames, 0.0f);
    return outputs_.back().data();
}

bool BenchPlugin::outputHeard() const {
    for (const auto& output : outputs_)
        for (float sample : output)
            if (sample != 0.0f && std::isfinite(sample)) return true;
    return false;
}

StereoPair::StereoPair(std::unique_ptr<BenchPlugin> left, std::unique_ptr<BenchPlugin> right)
    : left_(std::move(left)), right_(std::move(right)) {}

double StereoPair::timeBlocks(int blocks, uint32_t frames) {
    return left_->timeBlocks(blocks, frames) + right_->timeBlocks(blocks, frames);
}

std::string StereoPair::layout() const { return "2x" + left_->layout(); }

bool StereoPair::outputHeard() const { return left_->outputHeard() && right_->outputHeard(); }
