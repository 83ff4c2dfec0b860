// Hosts set parameters from other threads while a block runs. Element lengths change in
// place, so a block must cope with a length that shrinks under it. Run under
// ThreadSanitizer (and AddressSanitizer in the other native build): no race report, no
// access outside a buffer, and the audio stays finite.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "reverb_effect.h"

TEST(ReverbStress, ParametersChangeDuringProcessing) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};

    std::thread audio([&] {
        std::vector<float> in0(512), in1(512), out0(512), out1(512);
        unsigned seed = 1;
        bool finite = true;
        while (running.load(std::memory_order_relaxed)) {
            for (size_t i = 0; i < in0.size(); ++i) {
                seed = seed * 1664525u + 1013904223u;
                in0[i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
                in1[i] = -in0[i] * 0.5f;
            }
            float* inputs[2] = {in0.data(), in1.data()};
            float* outputs[2] = {out0.data(), out1.data()};
            const int32_t frames = 1 + static_cast<int32_t>(seed % 512);
            if (seed & 1)
                effect.descriptor.replaceEntry(&effect.descriptor, inputs, outputs, frames);
            else
                effect.descriptor.accumulateEntry(&effect.descriptor, inputs, outputs, frames);
            for (int32_t i = 0; i < frames; ++i)
                finite = finite && std::isfinite(out0[i]) && std::isfinite(out1[i]);
            std::fill(out0.begin(), out0.end(), 0.0f);
            std::fill(out1.begin(), out1.end(), 0.0f);
            blocks.fetch_add(1, std::memory_order_relaxed);
        }
        EXPECT_TRUE(finite);
    });

    // Swing the lengths between their longest and shortest, over and over, and touch every
    // other parameter, the programs and resume on the way.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    PluginDescriptor* d = &effect.descriptor;
    long changes = 0;
    while (std::chrono::steady_clock::now() < end || blocks.load() < 50) {
        const float swing = (changes % 2) ? 1.0f : 0.0f;
        d->setParamEntry(d, 3, swing);         // parallel element lengths
        d->setParamEntry(d, 5, 1.0f - swing);  // chain lengths
        d->setParamEntry(d, 0, swing);         // pre-delay length
        d->setParamEntry(d, 1, 0.3f + 0.7f * swing);
        d->setParamEntry(d, 2, swing);
        d->setParamEntry(d, 4, 0.5f * swing);
        d->setParamEntry(d, 6, swing);
        if (changes % 7 == 0)
            d->dispatchEntry(d, opSetProgram, 0, static_cast<int32_t>(changes % 8), nullptr, 0);
        if (changes % 13 == 0) d->dispatchEntry(d, opSuspendResume, 0, 1, nullptr, 0);
        ++changes;
        std::this_thread::yield();
    }
    running = false;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(changes, 100);
}

// The host's dispatching thread selects programs and duplicates the new current one over
// the programs before it, while automation on another thread sets and reads the
// parameters of whatever program is current. Each duplication lets go of the records the
// automation thread was just using; a record it has found must still be there when it
// writes or reads it.
TEST(ReverbStress, DuplicatingProgramsWhileAutomationRuns) {
    for (int round = 0; round < 20; ++round) {
        auto effect = std::make_unique<ReverbEffect>(nullptr);
        PluginDescriptor* d = &effect->descriptor;
        std::atomic<bool> running{true};
        std::atomic<long> touches{0};
        std::thread automation([&] {
            // Room size, damping and mix: the dispatching thread's program changes set the
            // pre-delay and the duration themselves.
            const int32_t applied[] = {1, 2, 4};
            bool finite = true;
            char text[64];
            for (long n = 0; running.load(std::memory_order_relaxed); ++n) {
                d->setParamEntry(d, applied[n % 3], 0.25f + 0.001f * static_cast<float>(n % 500));
                finite = finite && std::isfinite(d->getParamEntry(d, static_cast<int32_t>(n % 5)));
                d->dispatchEntry(d, opParamText, static_cast<int32_t>(n % 5), 0, text, 0);
                touches.fetch_add(1, std::memory_order_relaxed);
            }
            EXPECT_TRUE(finite);
        });
        for (int32_t program = 1; program < 8; ++program) {
            // Let the automation use the current program's records first.
            const long seen = touches.load(std::memory_order_relaxed);
            while (touches.load(std::memory_order_relaxed) < seen + 20) std::this_thread::yield();
            d->dispatchEntry(d, opSetProgram, 0, program, nullptr, 0);
            for (int32_t before = 0; before < program; ++before)
                d->dispatchEntry(d, opDuplicateProgram, before, 0, nullptr, 0);
        }
        running = false;
        automation.join();
        // Every program now holds the last one's values.
        for (int32_t i = 0; i < 5; ++i) {
            const float value = d->getParamEntry(d, i);
            d->dispatchEntry(d, opSetProgram, 0, 0, nullptr, 0);
            EXPECT_EQ(d->getParamEntry(d, i), value) << i;
            d->dispatchEntry(d, opSetProgram, 0, 7, nullptr, 0);
        }
    }
}
