// The reverb's arithmetic written out frame by frame, one element at a time, with no
// stretches, lanes or chunks: the oracle the optimised engine must match bit for bit.
// It keeps its own delay memories and takes the settings that parameters derive (lengths,
// feedback, damping, gains, tap offsets) from the effect it shadows, so parameter handling
// is shared and only the processing is compared. The owner reports what clears memories:
// a pre-delay time change, a resume and a sample-rate change.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "input_sample.h"
#include "reverb_effect.h"

class ReferenceReverb {
   public:
    explicit ReferenceReverb(const ReverbEffect& effect) { rebuild(effect); }

    // After a sample-rate change: the pre-delay and tap memories are new and zeroed.
    void rebuild(const ReverbEffect& effect) {
        preDelay_.assign(static_cast<size_t>(effect.preDelay.capacity()), 0.0f);
        preDelayPosition_ = 0;
        taps_.assign(static_cast<size_t>(effect.tapDelay.size()), 0.0f);
        tapPosition_ = 0;
        banks_.resize(3);
        for (int32_t b = 0; b < 3; ++b) {
            const CombBank& bank = bankOf(effect, b);
            banks_[b].resize(static_cast<size_t>(bank.count()));
            for (Element& e : banks_[b])
                if (e.buffer.empty()) e.buffer.assign(static_cast<size_t>(bank.maxLength()), 0.0f);
        }
    }
    void clearPreDelay() { preDelayClear_ = true; }
    void resume() { preDelayClear_ = tapClear_ = bankClear_ = true; }

    template <bool Accumulate = false>
    void process(const ReverbEffect& effect, float** inputs, float** outputs, int32_t frames) {
        noiseOffset_ = -noiseOffset_;
        if (frames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;
        beginBlock(effect);
        const float* in0 = inputs ? inputs[0] : nullptr;
        const float* in1 = inputs ? inputs[1] : nullptr;
        const float wet = effect.wetGain.load();
        const float dry = effect.dryGain.load();
        for (int32_t i = 0; i < frames; ++i) {
            const float a = in0 ? inputOrSilence(in0[i]) : 0.0f;
            const float b = in1 ? inputOrSilence(in1[i]) : 0.0f;
            const float s = inputOrSilence(a + b);
            const float scaled = static_cast<float>(effect.inputGain * static_cast<double>(s));
            const float early = tapStage(effect, preDelayStage(scaled) + noiseOffset_);
            float c = 0.0f;
            for (size_t k = 0; k < banks_[0].size(); ++k)
                c += gainOf(0, k) * banks_[0][k].tick(early, damped_[0]);
            float l = c, r = c;
            for (size_t k = 0; k < banks_[1].size(); ++k)
                l += gainOf(1, k) * banks_[1][k].tick(l, damped_[1]);
            for (size_t k = 0; k < banks_[2].size(); ++k)
                r += gainOf(2, k) * banks_[2][k].tick(r, damped_[2]);
            const float left = l * wet + s * dry;
            const float right = r * wet + s * dry;
            if (Accumulate) {
                outputs[0][i] += left;
                outputs[1][i] += right;
            } else {
                outputs[0][i] = left;
                outputs[1][i] = right;
            }
        }
        for (auto& bank : banks_)
            for (const Element& e : bank)
                if (!std::isfinite(e.lowpass) || !std::isfinite(e.lastOut)) return clearBanks();
    }

   private:
    struct Element {
        std::vector<float> buffer;
        int32_t length = 1;
        int32_t position = 0;
        float lowpass = 0.0f, lastOut = 0.0f;
        float feedback = 0.0f, damping = 0.0f, oneMinusDamping = 1.0f;

        float tick(float input, bool damped) {
            const float a = buffer[static_cast<size_t>(position)];
            lastOut = a;
            lowpass = damped ? a * oneMinusDamping + damping * lowpass : a;
            buffer[static_cast<size_t>(position)] = input - feedback * lowpass;
            if (++position >= length) position = 0;
            return a;
        }
    };

    static const CombBank& bankOf(const ReverbEffect& effect, int32_t b) {
        return b == 0 ? effect.combBank : b == 1 ? effect.leftChain : effect.rightChain;
    }

    // The element weights and tap levels as the effect's tables give them.
    static float gainOf(int32_t bank, size_t k) {
        static const float parallel[] = {0.46f, 0.48f, 0.50f, 0.52f, 0.53f, 0.55f};
        return bank == 0 ? parallel[k] : 1.0f;
    }

    // Reads every setting at the start of the block, as the engine does, and carries out
    // the clears reported since the last block.
    void beginBlock(const ReverbEffect& effect) {
        preDelayLength_ = std::max(effect.preDelay.length(), 1);
        if (preDelayPosition_ >= preDelayLength_) preDelayPosition_ = 0;
        if (preDelayClear_) std::fill(preDelay_.begin(), preDelay_.begin() + preDelayLength_, 0.0f);
        if (tapClear_) std::fill(taps_.begin(), taps_.end(), 0.0f);
        for (int32_t b = 0; b < 3; ++b) {
            const CombBank& bank = bankOf(effect, b);
            damped_[b] = false;
            for (size_t k = 0; k < banks_[b].size(); ++k) {
                const CombFilter& source = bank.element(static_cast<int32_t>(k));
                Element& e = banks_[b][k];
                e.length = std::max(source.length.load(), 1);
                if (e.position >= e.length) e.position = 0;
                e.feedback = source.feedback.load();
                e.damping = source.damping.load();
                e.oneMinusDamping = source.oneMinusDamping.load();
                damped_[b] = damped_[b] || e.damping != 0.0f || e.oneMinusDamping != 1.0f;
                if (bankClear_) std::fill(e.buffer.begin(), e.buffer.begin() + e.length, 0.0f);
            }
        }
        tapOffsets_.clear();
        for (int32_t k = 0; k < effect.tapDelay.tapCount(); ++k)
            tapOffsets_.push_back(effect.tapDelay.offset(k));
        preDelayClear_ = tapClear_ = bankClear_ = false;
    }

    float preDelayStage(float x) {
        const float p = preDelay_[static_cast<size_t>(preDelayPosition_)];
        preDelay_[static_cast<size_t>(preDelayPosition_)] = x;
        if (++preDelayPosition_ >= preDelayLength_) preDelayPosition_ = 0;
        return p;
    }

    // Writes the input, then sums every tap's level times the input its offset ago, in
    // table order.
    float tapStage(const ReverbEffect&, float x) {
        static const float levels[] = {0.841f, 0.504f, 0.379f, 0.346f, 0.272f,
                                       0.192f, 0.217f, 0.181f, 0.142f, 0.134f};
        const int32_t size = static_cast<int32_t>(taps_.size());
        taps_[static_cast<size_t>(tapPosition_)] = x;
        float sum = 0.0f;
        for (size_t k = 0; k < tapOffsets_.size(); ++k) {
            int32_t read = tapPosition_ - tapOffsets_[k];
            if (read < 0) read += size;
            sum += levels[k] * taps_[static_cast<size_t>(read)];
        }
        if (++tapPosition_ >= size) tapPosition_ = 0;
        return sum;
    }

    void clearBanks() {
        for (auto& bank : banks_)
            for (Element& e : bank) {
                std::fill(e.buffer.begin(), e.buffer.end(), 0.0f);
                e.lowpass = e.lastOut = 0.0f;
            }
    }

    std::vector<float> preDelay_;
    int32_t preDelayLength_ = 1, preDelayPosition_ = 0;
    std::vector<float> taps_;
    std::vector<int32_t> tapOffsets_;
    int32_t tapPosition_ = 0;
    std::vector<std::vector<Element>> banks_;
    bool damped_[3] = {};
    bool preDelayClear_ = false, tapClear_ = false, bankClear_ = false;
    float noiseOffset_ = 1e-9f;
};
