// Helpers shared by the echo's tests: rendering a signal through an effect in blocks of
// a given pattern, and locating the non-zero samples of a response.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "echo_effect.h"

struct Stereo {
    std::vector<float> left, right;
};

// Processes `input` through the effect with block sizes taken from `pattern` in turn
// (0 entries are passed to the effect as empty blocks); outputs start at 0.
inline Stereo render(EchoEffect& effect, const std::vector<float>& input,
                     const std::vector<int32_t>& pattern) {
    Stereo out{std::vector<float>(input.size(), 0.0f), std::vector<float>(input.size(), 0.0f)};
    size_t done = 0;
    for (size_t step = 0; done < input.size(); ++step) {
        int32_t size = pattern[step % pattern.size()];
        int32_t frames = static_cast<int32_t>(std::min<size_t>(size, input.size() - done));
        float* in = const_cast<float*>(input.data()) + done;
        float* outs[2] = {out.left.data() + done, out.right.data() + done};
        effect.processAccumulate(&in, outs, frames);
        done += frames;
    }
    return out;
}

inline std::vector<float> impulse(size_t frames) {
    std::vector<float> signal(frames, 0.0f);
    signal[0] = 1.0f;
    return signal;
}

// Frame number to value of every non-zero sample.
inline std::map<size_t, float> nonZero(const std::vector<float>& samples) {
    std::map<size_t, float> found;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f) found[i] = samples[i];
    return found;
}
