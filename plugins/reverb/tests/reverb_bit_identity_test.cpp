// The optimised engine against the frame-by-frame reference: every output sample must have
// the same bits, for the bank's programs, random settings, rates with very short delay
// elements, every kind of block size, changes between blocks, resume, the accumulating
// entry, missing buffers and inputs that are not finite or overflow the network.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reverb_effect.h"
#include "reverb_reference.h"
#include "reverb_test_support.h"
#include "sample_rate.h"

namespace {

const int32_t blockSizes[] = {0, 1, 2, 3, 17, 64, 511, 512, 4096};

std::vector<uint8_t> shippedBank() {
    const char* source = std::getenv("PROJECT_SOURCE");
    if (!source) return {};
    std::ifstream file(std::string(source) + "/plugins/reverb/bank/reverb.fxb", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The effect under test and its reference, driven through the same calls.
class Twin {
   public:
    explicit Twin(float rate) {
        effect.onSampleRate(rate);
        reference = std::make_unique<ReferenceReverb>(effect);
    }

    void setParam(int32_t index, float value) {
        effect.setParam(index, value);
        if (index == paramInitialDelay) reference->clearPreDelay();
    }
    void selectProgram(int32_t program) {
        effect.selectProgram(program);
        reference->clearPreDelay();  // the program's Initial Delay is applied again
    }
    void setSampleRate(float rate) {
        const double before = effect.preDelay.sampleRate();
        effect.onSampleRate(rate);
        if (effect.preDelay.sampleRate() != before) reference->rebuild(effect);
        if (isUsableSampleRate(rate)) reference->clearPreDelay();
    }
    void resume() {
        effect.onResume();
        reference->resume();
    }

    // Runs one block through both and answers the first frame whose bits differ, or -1.
    int32_t block(const std::vector<float>& in0, const std::vector<float>& in1,
                  bool accumulate = false) {
        const int32_t frames = static_cast<int32_t>(in0.size());
        std::vector<float> a0 = in0, a1 = in1, b0 = in0, b1 = in1;
        std::vector<float> out0(in0.size(), 0.25f), out1(in0.size(), -0.5f);
        std::vector<float> ref0 = out0, ref1 = out1;
        float* inputs[2] = {a0.data(), a1.data()};
        float* outputs[2] = {out0.data(), out1.data()};
        float* refInputs[2] = {b0.data(), b1.data()};
        float* refOutputs[2] = {ref0.data(), ref1.data()};
        if (accumulate) {
            effect.processAccumulate(inputs, outputs, frames);
            reference->process<true>(effect, refInputs, refOutputs, frames);
        } else {
            effect.processReplace(inputs, outputs, frames);
            reference->process(effect, refInputs, refOutputs, frames);
        }
        for (int32_t i = 0; i < frames; ++i)
            if (std::memcmp(&out0[i], &ref0[i], sizeof(float)) != 0 ||
                std::memcmp(&out1[i], &ref1[i], sizeof(float)) != 0)
                return i;
        return -1;
    }

    ReverbEffect effect{nullptr};
    std::unique_ptr<ReferenceReverb> reference;
};

struct Signal {
    std::mt19937 random;
    explicit Signal(unsigned seed) : random(seed) {}
    std::vector<float> next(int32_t frames) {
        std::uniform_real_distribution<float> value(-0.5f, 0.5f);
        std::vector<float> x(static_cast<size_t>(frames));
        for (float& v : x) v = value(random);
        return x;
    }
};

// Blocks of every listed size in turn, `rounds` times over, comparing each one.
void runBlocks(Twin& twin, Signal& signal, int rounds, const std::string& label) {
    for (int round = 0; round < rounds; ++round)
        for (int32_t frames : blockSizes) {
            const int32_t at = twin.block(signal.next(frames), signal.next(frames));
            ASSERT_EQ(at, -1) << label << ", round " << round << ", block of " << frames;
        }
}

TEST(ReverbBitIdentity, EveryProgramOfTheShippedBank) {
    const std::vector<uint8_t> bank = shippedBank();
    ASSERT_GT(bank.size(), 156u) << "reverb.fxb not found under PROJECT_SOURCE";
    for (int32_t program = 0; program < reverbProgramCount; ++program) {
        Twin twin(44100.0f);
        twin.effect.loadBank(bank.data(), bank.size());
        twin.selectProgram(program);
        Signal signal(static_cast<unsigned>(program) + 1);
        runBlocks(twin, signal, 3, "program " + std::to_string(program));
    }
}

TEST(ReverbBitIdentity, FactoryProgramAtSeveralRates) {
    // 1 kHz and 8 kHz give elements of a few frames: blocks wrap them many times over.
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 8000.0f, 1000.0f}) {
        Twin twin(rate);
        Signal signal(7);
        runBlocks(twin, signal, 2, "rate " + std::to_string(rate));
    }
}

TEST(ReverbBitIdentity, RandomSettingsChangedBetweenBlocks) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> unit(-0.1f, 1.1f);
    std::uniform_int_distribution<int32_t> pick(0, 99);
    const float rates[] = {44100.0f, 22050.0f, 8000.0f, 48000.0f};
    for (int run = 0; run < 12; ++run) {
        Twin twin(rates[run % 4]);
        for (int32_t i = 0; i <= settingChainFeedback; ++i) twin.setParam(i, unit(random));
        Signal signal(static_cast<unsigned>(run) + 100);
        for (int step = 0; step < 60; ++step) {
            const int32_t frames = blockSizes[pick(random) % std::size(blockSizes)];
            const int32_t choice = pick(random);
            if (choice < 40) {
                twin.setParam(choice % (settingChainFeedback + 1), unit(random));
            } else if (choice < 45) {
                twin.selectProgram(choice % reverbProgramCount);
            } else if (choice < 48) {
                twin.resume();
            } else if (choice < 50) {
                twin.setSampleRate(rates[choice % 4]);
            } else if (choice < 52) {
                twin.setParam(paramDamping, 0.0f);  // undamped parallel elements
            }
            const int32_t at =
                twin.block(signal.next(frames), signal.next(frames), choice % 5 == 0);
            ASSERT_EQ(at, -1) << "run " << run << ", step " << step << ", block of " << frames;
        }
    }
}

// Inputs that are not finite count as silence; a square wave near the largest float with
// full room size, long elements and no damping overflows the network, which then starts
// afresh. Both engines must take the same road, NaNs and infinities included.
TEST(ReverbBitIdentity, InputsThatAreNotFiniteOrOverflow) {
    const float loud = 0.9f * std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float damping : {0.0f, 0.3f}) {
        Twin twin(44100.0f);
        for (int32_t index :
             {paramRoomSize, paramDuration, settingChainDuration, settingChainFeedback})
            twin.setParam(index, 1.0f);
        twin.setParam(paramDamping, damping);
        twin.setParam(paramMix, 0.5f);
        size_t frame = 0;
        for (int step = 0; step < 80; ++step) {
            const int32_t frames = blockSizes[1 + step % (std::size(blockSizes) - 1)];
            std::vector<float> in0(static_cast<size_t>(frames)), in1(in0.size());
            for (size_t i = 0; i < in0.size(); ++i, ++frame) {
                in0[i] = (frame / 37) % 2 ? loud : -loud;
                in1[i] = 0.1f * in0[i];
                if (frame % 101 == 0) in0[i] = nan;
                if (frame % 103 == 0) in1[i] = frame % 2 ? inf : -inf;
            }
            const int32_t at = twin.block(in0, in1);
            ASSERT_EQ(at, -1) << "damping " << damping << ", step " << step;
        }
    }
}

// Between blocks whose frames all went through the vector kernels, the kernels keep the
// elements' state themselves; whatever works on that state next must see it as it is:
// a new rate (the early reflections get new, shorter or longer memories), and an overflow
// that starts the network afresh, followed by input that shows any state left over.
TEST(ReverbBitIdentity, StateTheKernelsKeepBetweenBlocks) {
    const struct {
        const char* name;
        void (*between)(Twin&);
    } cases[] = {
        {"a lower rate", [](Twin& twin) { twin.setSampleRate(8000); }},
        {"a higher rate", [](Twin& twin) { twin.setSampleRate(96000); }},
        {"an overflow",
         [](Twin& twin) {
             // A square wave near the largest float, as in the test above, until the
             // network has overflowed and started afresh.
             const float loud = 0.9f * std::numeric_limits<float>::max();
             std::vector<float> in0(64), in1(64);
             for (int i = 0; i < 400; ++i) {
                 for (size_t k = 0; k < in0.size(); ++k) {
                     in0[k] = (i * 64 + static_cast<int>(k)) / 37 % 2 ? loud : -loud;
                     in1[k] = 0.1f * in0[k];
                 }
                 ASSERT_EQ(twin.block(in0, in1), -1) << "loud block " << i;
             }
         }},
    };
    for (const auto& c : cases) {
        Twin twin(48000.0f);
        for (int32_t index :
             {paramRoomSize, paramDuration, settingChainDuration, settingChainFeedback})
            twin.setParam(index, 1.0f);
        twin.setParam(paramDamping, 0.3f);
        Signal signal(11);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(twin.block(signal.next(64), signal.next(64)), -1) << c.name << ", before";
        c.between(twin);
        for (int i = 0; i < 200; ++i) {
            const std::vector<float> in = signal.next(64);
            ASSERT_EQ(twin.block(in, in), -1) << c.name << ", after, block " << i;
        }
        runBlocks(twin, signal, 1, std::string(c.name) + ", then every size");
    }
}

TEST(ReverbBitIdentity, MissingBuffersAndEmptyBlocks) {
    Twin twin(44100.0f);
    Signal signal(9);
    runBlocks(twin, signal, 1, "before");
    float out0[64], out1[64];
    float* outputs[2] = {out0, out1};
    float* noOutputs[2] = {out0, nullptr};
    // Each call flips the offset's sign, whatever it processes.
    twin.effect.processReplace(nullptr, outputs, 64);
    twin.reference->process(twin.effect, nullptr, outputs, 64);
    twin.effect.processReplace(nullptr, noOutputs, 64);
    twin.reference->process(twin.effect, nullptr, noOutputs, 64);
    twin.effect.processReplace(nullptr, nullptr, -5);
    twin.reference->process(twin.effect, nullptr, nullptr, -5);
    runBlocks(twin, signal, 1, "after");
}

}  // namespace
