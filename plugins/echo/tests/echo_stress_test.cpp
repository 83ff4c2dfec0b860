// Parameters set from other threads while blocks are processed, as hosts do. Run under
// ThreadSanitizer it shows the hand-off is race-free; in every build it shows that no
// block reads outside a line (ASan), no NaN reaches the audio, and no change is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "echo_effect.h"

namespace {

// Every value here is non-finite, outside the unit range, or on its edge, so setParam must absorb
// each one without letting NaN reach the audio.
const float nastyValues[] = {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             1e30f,
                             -3.0f,
                             2.0f,
                             0.0f,
                             1.0f,
                             0.5f};

TEST(EchoStress, ParameterChangesDuringProcessingAreSafeAndNeverLost) {
    EchoEffect effect(nullptr);
    std::atomic<bool> stop{false};
    std::atomic<bool> finalValuesSet{false};
    std::atomic<bool> finalValuesHeard{false};
    // The count of blocks lets the control loop run on until at least 200 blocks have passed, and
    // badSamples totals non-finite output samples.
    std::atomic<long> blocks{0};
    std::atomic<long> badSamples{0};

    // The last values the control thread sets; the audio thread must use exactly these.
    const float finalValues[8] = {0.125f, 0.25f, 0.0f, 0.0625f, 0.375f, 0.5f, 0.625f, 0.75f};

    std::thread audio([&] {
        std::mt19937 random(1);
        std::vector<float> in(4096), left(4096), right(4096);
        for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.01f * static_cast<float>(i));
        while (!stop.load(std::memory_order_acquire)) {
            // The flag is read before the snapshot, so a true value means every final setParam
            // already happened. At 0.125, delay1 is 8192 frames of a 65536 line and 16384 of the
            // linked line. A delay2 of 0.0625 gives 4096, and balanceRest is 1 − 0.5.
            bool checkFinal = finalValuesSet.load(std::memory_order_acquire);
            if (checkFinal) {
                EchoSettings s = effect.params.snapshot();
                EXPECT_FALSE(s.linked);
                EXPECT_EQ(s.delay1Samples, 8192);
                EXPECT_EQ(s.linkedDelaySamples, 16384);
                EXPECT_EQ(s.delay2Samples, 4096);
                EXPECT_EQ(s.feedback1, 0.25f);
                EXPECT_EQ(s.feedback2, 0.375f);
                EXPECT_EQ(s.balance2, 0.5f);
                EXPECT_EQ(s.balanceRest, 0.5f);
                EXPECT_EQ(s.volumeLeft, 0.625f);
                EXPECT_EQ(s.volumeRight, 0.75f);
            }
            // One block in four shrinks to 0, 1 or 2 frames to exercise empty and tiny blocks; no
            // block exceeds the 4096-sample buffers.
            int32_t frames = static_cast<int32_t>(random() % 4097);
            if (random() % 4 == 0) frames = static_cast<int32_t>(random() % 3);
            // The outputs are cleared because processing adds to them, so the finite check sees
            // only this block's echo.
            std::fill(left.begin(), left.begin() + frames, 0.0f);
            std::fill(right.begin(), right.begin() + frames, 0.0f);
            float* input = in.data();
            float* outputs[2] = {left.data(), right.data()};
            effect.processAccumulate(&input, outputs, frames);
            for (int32_t i = 0; i < frames; ++i)
                if (!std::isfinite(left[i]) || !std::isfinite(right[i])) ++badSamples;
            blocks.fetch_add(1, std::memory_order_relaxed);
            // This is set only after a whole block has run with the final values confirmed, which
            // lets the control thread stop knowing they were heard.
            if (checkFinal) finalValuesHeard.store(true, std::memory_order_release);
        }
    });

    // The reader thread queries values, texts and program names alongside processing; each
    // parameter text must fit in 8 characters.
    std::thread reader([&] {
        char text[64];
        while (!stop.load(std::memory_order_acquire)) {
            for (int32_t i = 0; i < 8; ++i) {
                effect.getParam(i);
                effect.paramText(i, text);
                EXPECT_LE(std::strlen(text), 8u);
            }
            effect.programNameAt(0, 5, text);
        }
    });

    // The control thread: this one.
    std::mt19937 random(2);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    long changes = 0;
    // The loop runs at least 1.5 seconds and at least 200 blocks, so a slow machine still mixes
    // changes with processing.
    while (std::chrono::steady_clock::now() < until || blocks.load() < 200) {
        int32_t index = static_cast<int32_t>(random() % 8);
        // One case in eight sets a nasty value, one picks a program from 0 to 15, and one parses
        // text from -100 to 2899. The remaining five set an in-range value.
        switch (random() % 8) {
            case 0: effect.setParam(index, nastyValues[random() % 9]); break;
            case 1: effect.selectProgram(static_cast<int32_t>(random() % 16)); break;
            case 2: {
                char text[32];
                std::snprintf(text, sizeof text, "%d", static_cast<int>(random() % 3000) - 100);
                effect.paramFromText(index, text);
                break;
            }
            default: effect.setParam(index, static_cast<float>(random() % 1001) / 1000.0f);
        }
        ++changes;
    }
    // The final values are set before the flag is raised; the release store then makes them
    // visible to the audio thread's acquire.
    for (int32_t i = 0; i < 8; ++i) effect.setParam(i, finalValues[i]);
    finalValuesSet.store(true, std::memory_order_release);
    while (!finalValuesHeard.load(std::memory_order_acquire)) std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    audio.join();
    reader.join();

    EXPECT_EQ(badSamples.load(), 0);
    EXPECT_GT(changes, 1000);
    // Both getParam and the current program's record must report exactly the last values set.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(effect.getParam(i), finalValues[i]);
    // ... and the current program, a live record, holds them too.
    const EchoProgram& p = effect.programs[effect.currentProgram()];
    const float stored[8] = {p.delay1,    p.feedback1, p.link,       p.delay2,
                             p.feedback2, p.balance2,  p.volumeLeft, p.volumeRight};
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(stored[i], finalValues[i]) << i;
}

}  // namespace
