// The network measured against a plain frame-by-frame model written straight from its
// description, and the impulse landmarks: first arrival and where the outputs part.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "reverb_effect.h"
#include "reverb_test_support.h"

namespace {

// One damped feedback element, the obvious way.
struct ModelElement {
    std::vector<double> buffer;
    size_t position = 0;
    double lowpass = 0;
    double tick(double in, double feedback, double damping) {
        const double a = buffer[position];
        lowpass = a * (1 - damping) + damping * lowpass;
        buffer[position] = in - feedback * lowpass;
        position = (position + 1) % buffer.size();
        return a;
    }
};

// The whole reverb at 44.1 kHz for fixed settings, in double precision.
struct Model {
    double wet, dry;
    double feedback, damping, chainFeedback = 0.57;
    std::vector<double> preDelay;
    size_t preDelayPosition = 0;
    std::vector<double> history;  // the tap stage's input history
    size_t frame = 0;
    std::vector<std::pair<int, double>> taps;
    std::vector<ModelElement> parallel, left, right;
    std::vector<double> parallelGains{0.46, 0.48, 0.50, 0.52, 0.53, 0.55};

    Model(int preDelayFrames, double roomSize, double damp, double mix,
          std::vector<int> parallelLengths, std::vector<int> leftLengths,
          std::vector<int> rightLengths)
        : wet(std::min(2 * mix, 1.0)),
          dry(std::min(2 - 2 * mix, 1.0)),
          feedback(roomSize),
          damping(damp * 0.4),
          preDelay(std::max(preDelayFrames, 1), 0.0) {
        const double times[] = {0.0086, 0.043, 0.0536, 0.0596, 0.097,
                                0.1144, 0.119, 0.1416, 0.1482, 0.1594};
        const double values[] = {0.841, 0.504, 0.379, 0.346, 0.272,
                                 0.192, 0.217, 0.181, 0.142, 0.134};
        for (int k = 0; k < 10; ++k)
            taps.push_back(
                {static_cast<int>(static_cast<double>(static_cast<float>(times[k])) * 44100),
                 values[k]});
        history.assign(8000, 0.0);
        for (int n : parallelLengths) parallel.push_back({std::vector<double>(n, 0.0)});
        for (int n : leftLengths) left.push_back({std::vector<double>(n, 0.0)});
        for (int n : rightLengths) right.push_back({std::vector<double>(n, 0.0)});
    }

    std::pair<double, double> tick(double in0, double in1, double offset) {
        const double s = in0 + in1;
        const double p = preDelay[preDelayPosition];
        preDelay[preDelayPosition] = 0.015 * s;
        preDelayPosition = (preDelayPosition + 1) % preDelay.size();
        history[frame % history.size()] = p + offset;
        double t = 0;
        for (auto& [delay, value] : taps)
            if (frame >= static_cast<size_t>(delay))
                t += value * history[(frame - delay) % history.size()];
        ++frame;
        double c = 0;
        for (size_t k = 0; k < parallel.size(); ++k)
            c += parallelGains[k] * parallel[k].tick(t, feedback, damping);
        double l = c, r = c;
        for (auto& e : left) l += e.tick(l, chainFeedback, 0);
        for (auto& e : right) r += e.tick(r, chainFeedback, 0);
        return {l * wet + s * dry, r * wet + s * dry};
    }
};

TEST(ReverbNetwork, MatchesThePlainModelAtTheFactoryProgram) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    effect.setParam(4, 0.4f);  // some dry as well
    Model model(4410, 0.87, 0.33, 0.4, {2205, 2469, 2690, 2998, 3175, 3439}, {667, 409, 231},
                {529, 270, 116});
    const size_t frames = 20000;
    const std::vector<float> in0 = noise(frames, 21), in1 = noise(frames, 22);
    const int block = 300;
    const Stereo out = render(effect, in0, in1, block);
    double offset = 1e-9;
    double worst = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (i % block == 0) offset = -offset;
        const auto [l, r] = model.tick(in0[i], in1[i], offset);
        worst = std::max({worst, std::fabs(l - out.left[i]), std::fabs(r - out.right[i])});
    }
    EXPECT_LT(worst, 2e-5);
}

TEST(ReverbNetwork, MatchesThePlainModelWithOtherSettings) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    const float settings[] = {0.0f, 0.5f, 0.9f, 0.2f, 0.8f};  // pre-delay 0, scale 0.475
    for (int i = 0; i < 5; ++i) effect.setParam(i, settings[i]);
    // Chains at scale 1: the tabled times are 32-bit floats just below 441, 341, 193 and
    // 97 frames' worth, so three of the six lengths truncate one frame shorter.
    effect.setParam(5, 0.5f);
    effect.setParam(6, 0.2f);
    Model model(0, 0.5, 0.9, 0.8, {1047, 1173, 1277, 1424, 1508, 1633}, {556, 340, 192},
                {440, 225, 96});
    model.chainFeedback = static_cast<double>(static_cast<float>(0.2 * 0.95));
    const size_t frames = 12000;
    const std::vector<float> in0 = noise(frames, 23), in1 = noise(frames, 24);
    const Stereo out = render(effect, in0, in1, 64);
    double offset = 1e-9, worst = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (i % 64 == 0) offset = -offset;
        const auto [l, r] = model.tick(in0[i], in1[i], offset);
        worst = std::max({worst, std::fabs(l - out.left[i]), std::fabs(r - out.right[i])});
    }
    EXPECT_LT(worst, 2e-5);
}

TEST(ReverbNetwork, ImpulseFirstArrivalAndWhereTheOutputsPart) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    effect.setParam(0, 0.0f);
    const size_t frames = 4000;
    const Stereo out = render(effect, impulse(frames), std::vector<float>(frames, 0.0f), 256);

    // One frame of pre-delay, 379 of the shortest tap, 2205 of the shortest element.
    const size_t first = 1 + 379 + 2205;
    for (size_t i = 0; i < first; ++i) {
        ASSERT_LT(std::fabs(out.left[i]), 1e-8f) << i;
        ASSERT_LT(std::fabs(out.right[i]), 1e-8f) << i;
    }
    const double arrival = 0.015 * 0.841 * 0.46;  // input gain, shortest tap, first element
    EXPECT_NEAR(out.left[first], arrival, 1e-7);
    EXPECT_NEAR(out.right[first], arrival, 1e-7);

    // Every chain element takes the running sum as its input, so the first chain echo
    // comes from each chain's shortest element: 116 frames on the right (97 at scale 1.2),
    // 231 on the left. Until then both outputs carry the same signal.
    const size_t parting = first + 116;
    for (size_t i = 0; i < parting; ++i) ASSERT_NEAR(out.left[i], out.right[i], 1e-7) << i;
    EXPECT_NEAR(out.right[parting] - out.left[parting], arrival, 1e-6);
}

// The summed input times the input gain of 0.015, a double, is worked out in double and
// stored into the pre-delay as a float: one rounding, at the store. With the pre-delay at
// its shortest (one frame) each block's value is read straight back out of it.
TEST(ReverbNetwork, InputIsScaledInDoubleAndStoredAsFloat) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    effect.setParam(0, 0.0f);
    const std::vector<float> in0 = noise(2000, 31), in1 = noise(2000, 32);
    int wrong = 0;
    for (size_t i = 0; i < in0.size(); ++i) {
        float a = in0[i] * 3.0f, b = in1[i], out0, out1;
        float* inputs[2] = {&a, &b};
        float* outputs[2] = {&out0, &out1};
        effect.processReplace(inputs, outputs, 1);
        const float silence = 0.0f;
        float stored;
        effect.preDelay.process(&silence, &stored, 1);
        const float s = a + b;
        if (stored != static_cast<float>(0.015 * static_cast<double>(s))) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of " << in0.size();
}

TEST(ReverbNetwork, TapStageUsesEveryTapTimeAndValue) {
    TapDelay taps(
        std::vector<Tap>{{0.0086f, 0.841f}, {0.043f, 0.504f}, {0.0536f, 0.379f}, {0.1594f, 0.134f}}
            .data(),
        4);
    ASSERT_TRUE(taps.setSampleRate(44100.0));
    std::vector<float> in(8000, 0.0f), out(8000, 1.0f);
    in[5] = 1.0f;
    for (size_t done = 0; done < in.size(); done += 100)
        taps.process(in.data() + done, out.data() + done, 100);
    for (size_t i = 0; i < out.size(); ++i) {
        float expected = 0.0f;
        if (i == 5 + 379) expected = 0.841f;
        if (i == 5 + 1896) expected = 0.504f;
        if (i == 5 + 2363) expected = 0.379f;
        if (i == 5 + 7029) expected = 0.134f;
        ASSERT_EQ(out[i], expected) << i;
    }
}

}  // namespace
