#include "demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

constexpr double pi = 3.14159265358979323846;

// A small deterministic noise source for the hits.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

}  // namespace

std::vector<std::vector<float>> makeDemoSignal(double length, int rate) {
    size_t frames = static_cast<size_t>(length * rate);
    std::vector<std::vector<float>> channels(2, std::vector<float>(frames, 0.0f));
    Noise noise;
    const double beat = 0.5;  // seconds per beat
    for (size_t n = 0; n < frames; ++n) {
        double t = static_cast<double>(n) / rate;
        double inBeat = std::fmod(t, beat);
        int beatIndex = static_cast<int>(t / beat);
        // Sustained: a slow A minor chord, its notes spread across the stereo field,
        // with a gentle tremolo; a bass note under it, centred.
        double swell = 0.5 + 0.5 * std::sin(2.0 * pi * 0.25 * t);
        double a = std::sin(2.0 * pi * 220.0 * t), c = std::sin(2.0 * pi * 261.63 * t),
               e = std::sin(2.0 * pi * 329.63 * t);
        double bass = 0.18 * std::sin(2.0 * pi * 55.0 * t);
        double left = bass + 0.06 * swell * (1.2 * a + 0.8 * c + 0.4 * e);
        double right = bass + 0.06 * swell * (0.4 * a + 0.8 * c + 1.2 * e);
        // Transients: a kick on every other beat, a noise hit (hat) on the others,
        // panned alternately left and right, and a short click at the start of each bar.
        float hiss = noise.next();
        if (beatIndex % 2 == 0) {
            double kick = std::sin(2.0 * pi * (50.0 + 120.0 * std::exp(-inBeat * 30.0)) * inBeat) *
                          std::exp(-inBeat * 12.0);
            left += 0.45 * kick;
            right += 0.45 * kick;
        } else {
            double hat = hiss * std::exp(-inBeat * 40.0) * 0.35;
            bool toLeft = (beatIndex / 2) % 2 == 0;
            left += toLeft ? hat : 0.3 * hat;
            right += toLeft ? 0.3 * hat : hat;
        }
        if (beatIndex % 4 == 0 && inBeat < 0.0005) {
            left += 0.4;
            right += 0.4;
        }
        // Fade in and out over 20 ms so the file starts and ends without a step.
        double edge = std::min(t, length - t);
        double fade = edge < 0.02 ? std::max(0.0, edge / 0.02) : 1.0;
        channels[0][n] = static_cast<float>(left * fade);
        channels[1][n] = static_cast<float>(right * fade);
    }
    return channels;
}
