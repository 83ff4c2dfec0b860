// Impulse responses at exact sample positions, whatever the block sizes, and the
// segmented engine against the frame-by-frame reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "echo_effect.h"
#include "echo_test_support.h"
#include "reference_echo.h"

namespace {

// Block patterns a host may use: single frames, odd sizes, blocks that straddle the end
// of a line, empty blocks in between, and everything in one call.
const std::vector<std::vector<int32_t>> blockPatterns = {
    {1}, {7}, {0, 333, 0, 1}, {4096}, {65537}, {50000, 30000}, {200000}};

class ImpulseResponse : public ::testing::TestWithParam<std::vector<int32_t>> {};

TEST_P(ImpulseResponse, DefaultProgramEchoesAtExactFrames) {
    EchoEffect effect(nullptr);
    Stereo out = render(effect, impulse(140000), GetParam());
    std::map<size_t, float> left = {
        {32768, 0.75f}, {65536, 0.375f}, {98304, 0.1875f}, {131072, 0.09375f}};
    std::map<size_t, float> right = {
        {16384, 0.75f}, {49152, 0.75f}, {81920, 0.375f}, {114688, 0.1875f}};
    EXPECT_EQ(nonZero(out.left), left);
    EXPECT_EQ(nonZero(out.right), right);
}

TEST_P(ImpulseResponse, ZeroDelaySoundsLikeAFullLine) {
    EchoEffect effect(nullptr);
    effect.setParam(paramDelay1, 0.0f);
    effect.setParam(paramFeedback1, 0.0f);
    effect.setParam(paramVolumeRight, 0.0f);
    Stereo out = render(effect, impulse(140000), GetParam());
    EXPECT_EQ(nonZero(out.left), (std::map<size_t, float>{{65536, 0.75f}}));
    EXPECT_TRUE(nonZero(out.right).empty());
}

TEST_P(ImpulseResponse, LinkedLineIsHeardOnBothSidesAtVolumeLeft) {
    EchoEffect effect(nullptr);
    effect.setParam(paramLink, 1.0f);
    effect.setParam(paramVolumeRight, 0.2f);  // no effect while linked
    Stereo out = render(effect, impulse(200000), GetParam());
    // delay1 0.5 of the linked line: 65536 frames; feedback 0.5.
    std::map<size_t, float> expected = {{65536, 0.75f}, {131072, 0.375f}, {196608, 0.1875f}};
    EXPECT_EQ(nonZero(out.left), expected);
    EXPECT_EQ(nonZero(out.right), expected);
}

INSTANTIATE_TEST_SUITE_P(BlockSizes, ImpulseResponse, ::testing::ValuesIn(blockPatterns));

TEST(EchoEngine, ZeroAndNegativeFrameCountsLeaveEverythingAlone) {
    EchoEffect effect(nullptr);
    float in[4] = {1, 1, 1, 1}, left[4] = {5, 5, 5, 5}, right[4] = {6, 6, 6, 6};
    float* input = in;
    float* outputs[2] = {left, right};
    for (int32_t frames : {0, -1, -65536, INT32_MIN})
        effect.processAccumulate(&input, outputs, frames);
    EXPECT_EQ(effect.engine.write1, 0);
    EXPECT_EQ(effect.engine.write2, 0);
    EXPECT_EQ(effect.engine.linkedWrite, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(left[i], 5.0f);
        EXPECT_EQ(right[i], 6.0f);
    }
    effect.processAccumulate(nullptr, outputs, 4);
    effect.processAccumulate(&input, nullptr, 4);
    EXPECT_EQ(left[0], 5.0f);
}

TEST(EchoEngine, AddsToWhatTheOutputsHold) {
    EchoEffect effect(nullptr);
    effect.setParam(paramDelay1, 10.0f / 65536.0f);
    effect.setParam(paramDelay2, 10.0f / 65536.0f);
    std::vector<float> in = impulse(12), left(12, 1.0f), right(12, 2.0f);
    float* input = in.data();
    float* outputs[2] = {left.data(), right.data()};
    effect.processAccumulate(&input, outputs, 12);
    EXPECT_EQ(left[10], 1.75f);
    EXPECT_EQ(right[10], 2.75f);
    EXPECT_EQ(left[0], 1.0f);  // the dry signal is not the echo's business
    EXPECT_EQ(right[9], 2.0f);
}

TEST(EchoEngine, InPlaceBuffersWorkLikeSeparateOnes) {
    EchoEffect separate(nullptr), shared(nullptr);
    for (EchoEffect* e : {&separate, &shared}) {
        e->setParam(paramDelay1, 100.0f / 65536.0f);
        e->setParam(paramDelay2, 37.0f / 65536.0f);
    }
    std::vector<float> signal(1000);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(i % 17) - 8.0f;
    Stereo expected = render(separate, signal, {256});
    // The host hands one buffer as input and left output.
    std::vector<float> buffer = signal, right(signal.size(), 0.0f);
    for (size_t done = 0; done < buffer.size(); done += 250) {
        float* in = buffer.data() + done;
        float* outputs[2] = {buffer.data() + done, right.data() + done};
        shared.processAccumulate(&in, outputs, 250);
    }
    for (size_t i = 0; i < signal.size(); ++i) {
        ASSERT_EQ(buffer[i], signal[i] + expected.left[i]) << i;
        ASSERT_EQ(right[i], expected.right[i]) << i;
    }
}

TEST(EchoEngine, OutputsSharingOneBufferGetBothLines) {
    EchoEffect separate(nullptr), shared(nullptr);
    for (EchoEffect* e : {&separate, &shared}) {
        e->setParam(paramDelay1, 300.0f / 65536.0f);
        e->setParam(paramDelay2, 120.0f / 65536.0f);
    }
    std::vector<float> signal(2000);
    for (size_t i = 0; i < signal.size(); ++i) signal[i] = std::sin(0.1f * static_cast<float>(i));
    Stereo expected = render(separate, signal, {500});
    std::vector<float> both(signal.size(), 0.0f);
    for (size_t done = 0; done < both.size(); done += 500) {
        float* in = signal.data() + done;
        float* outputs[2] = {both.data() + done, both.data() + done};
        shared.processAccumulate(&in, outputs, 500);
    }
    for (size_t i = 0; i < both.size(); ++i)
        ASSERT_EQ(both[i], expected.left[i] + expected.right[i]) << i;
}

// Non-finite input is heard as silence: an echo fed NaN and infinities sounds, in that
// block and every later one, like its twin fed zeros in their place.
TEST(EchoEngine, NonFiniteInputIsHeardAsSilence) {
    for (float link : {0.0f, 1.0f}) {
        for (float delay : {0.5f, 0.0f, 3.0f / 65536.0f}) {
            EchoEffect fed(nullptr), twin(nullptr);
            for (EchoEffect* e : {&fed, &twin}) {
                e->setParam(paramLink, link);
                e->setParam(paramDelay1, delay);
                e->setParam(paramDelay2, delay);
            }
            std::vector<float> signal(140000), cleaned;
            for (size_t i = 0; i < signal.size(); ++i)
                signal[i] = std::sin(0.01f * static_cast<float>(i));
            const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
            for (size_t i = 100; i < 3000; i += 7) signal[i] = bad[i % 3];
            cleaned = signal;
            for (float& x : cleaned)
                if (!std::isfinite(x)) x = 0.0f;
            Stereo got = render(fed, signal, {1000});
            Stereo expected = render(twin, cleaned, {1000});
            for (size_t i = 0; i < signal.size(); ++i) {
                ASSERT_EQ(got.left[i], expected.left[i]) << i;
                ASSERT_EQ(got.right[i], expected.right[i]) << i;
            }
        }
    }
}

// Input far beyond any audio level is heard as silence, so the sums in the lines cannot
// overflow: line 2 takes the input twice when balance2 is 0.
TEST(EchoEngine, HugeInputNeverOverflowsToInfinity) {
    EchoEffect effect(nullptr);
    effect.setParam(paramBalance2, 0.0f);
    effect.setParam(paramFeedback1, 1.0f);
    effect.setParam(paramFeedback2, 1.0f);
    effect.setParam(paramVolumeLeft, 1.0f);
    effect.setParam(paramVolumeRight, 1.0f);
    effect.setParam(paramDelay1, 64.0f / 65536.0f);
    effect.setParam(paramDelay2, 64.0f / 65536.0f);
    std::vector<float> signal(20000);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (i % 2 ? 1.0f : -1.0f) * std::numeric_limits<float>::max();
    signal[100] = 1e9f;  // the largest level still heard
    Stereo out = render(effect, signal, {512});
    for (size_t i = 0; i < signal.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i])) << i;
        ASSERT_TRUE(std::isfinite(out.right[i])) << i;
    }
    EXPECT_EQ(out.left[164], 1e9f);
    EXPECT_EQ(out.right[164], 2e9f);
    EXPECT_EQ(out.right[63], 0.0f);
}

// Random settings changed between blocks of random sizes, including short and full-line
// delays and mode switches, with the host's buffers apart or shared in the ways hosts
// share them: every output sample must equal the reference's bit for bit. With the
// module's lines, and with a shorter and a longer line than the module's.
class ReferenceMatch : public ::testing::TestWithParam<int32_t> {};

TEST_P(ReferenceMatch, AcrossSettingsAndBlocks) {
    const int32_t length = GetParam();
    const float sample = 1.0f / static_cast<float>(length);
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), signal(-1.0f, 1.0f);
    std::uniform_int_distribution<int32_t> blockSize(0, 9000), paramIndex(0, 7);
    const float specialDelays[] = {0.0f,           1.0f,           sample, 5.0f * sample,
                                   31.0f * sample, 32.0f * sample, 0.5f,   1.0f - sample};

    EchoEffect effect(nullptr, systemAllocator, length);
    ASSERT_EQ(effect.engine.lineLength(), length);
    ReferenceEcho reference(length);
    for (int32_t i = 0; i < 8; ++i) reference.setParam(i, effect.getParam(i));

    // Three buffers each; how they are handed over varies per block.
    std::vector<float> a(9000), b(9000), c(9000), refA(9000), refB(9000), refC(9000);
    for (int block = 0; block < 600; ++block) {
        for (int changes = random() % 3; changes > 0; --changes) {
            int32_t index = paramIndex(random);
            float value = unit(random);
            if ((index == paramDelay1 || index == paramDelay2) && random() % 2)
                value = specialDelays[random() % 8];
            if (index == paramLink) value = value < 0.7f ? 0.0f : 1.0f;
            effect.setParam(index, value);
            reference.setParam(index, value);
        }
        int32_t frames = blockSize(random);
        for (int32_t i = 0; i < frames; ++i) {
            a[i] = refA[i] = signal(random);
            b[i] = refB[i] = signal(random);
            c[i] = refC[i] = signal(random);
        }
        // 0: apart; 1: input is the left output; 2: input is the right output;
        // 3: both outputs are one buffer.
        const int sharing = static_cast<int>(random() % 4);
        const int inputOf[4] = {0, 1, 2, 0}, leftOf[4] = {1, 1, 1, 1}, rightOf[4] = {2, 2, 2, 1};
        float* mine[3] = {a.data(), b.data(), c.data()};
        float* theirs[3] = {refA.data(), refB.data(), refC.data()};
        float* input = mine[inputOf[sharing]];
        float* outputs[2] = {mine[leftOf[sharing]], mine[rightOf[sharing]]};
        effect.processAccumulate(&input, outputs, frames);
        reference.process(theirs[inputOf[sharing]], theirs[leftOf[sharing]],
                          theirs[rightOf[sharing]], frames);
        for (int32_t i = 0; i < frames; ++i) {
            ASSERT_EQ(a[i], refA[i]) << "block " << block << " frame " << i;
            ASSERT_EQ(b[i], refB[i]) << "block " << block << " frame " << i;
            ASSERT_EQ(c[i], refC[i]) << "block " << block << " frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LineLengths, ReferenceMatch,
                         ::testing::Values(moduleLineLength, 1024, 1 << 18));

}  // namespace
