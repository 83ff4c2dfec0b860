// Small helpers shared by the reverb tests: rendering signals in blocks and reading texts.
#pragma once

#include <string>
#include <vector>

#include "reverb_effect.h"

// The output of render, one channel per vector, both sized from the first input.
struct Stereo {
    std::vector<float> left, right;
};

// Runs both inputs through processReplace in blocks of `block` frames.
inline Stereo render(ReverbEffect& effect, std::vector<float> in0, std::vector<float> in1,
                     int block = 256) {
    // in1 must be at least as long as in0, since each block reads the same number of frames from
    // both.
    Stereo out{std::vector<float>(in0.size()), std::vector<float>(in0.size())};
    for (size_t done = 0; done < in0.size(); done += static_cast<size_t>(block)) {
        // The last block takes what is left: 600 frames in blocks of 256 run as 256, 256 and 88.
        const int frames =
            static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in0.size() - done));
        // These point into the by-value parameters, so processReplace writes through them without
        // touching the caller's vectors.
        float* inputs[2] = {in0.data() + done, in1.data() + done};
        float* outputs[2] = {out.left.data() + done, out.right.data() + done};
        effect.processReplace(inputs, outputs, frames);
    }
    return out;
}

inline std::vector<float> impulse(size_t frames) {
    std::vector<float> x(frames, 0.0f);
    // A unit impulse; frames must be at least one.
    x[0] = 1.0f;
    return x;
}

// A deterministic noise signal in -0.5..0.5.
inline std::vector<float> noise(size_t frames, unsigned seed) {
    std::vector<float> x(frames);
    for (auto& v : x) {
        seed = seed * 1664525u + 1013904223u;
        // With a 32-bit unsigned, the top 24 bits over 16777216 lie in 0..1, so subtracting 0.5
        // gives -0.5..0.5.
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return x;
}

inline std::string paramText(ReverbEffect& effect, int index) {
    // Prefilled so a test can tell whether paramText wrote anything at all.
    char text[64] = "untouched";
    effect.paramText(index, text);
    return text;
}

inline std::string programName(ReverbEffect& effect) {
    char text[80] = {};
    effect.programName(text);
    return text;
}

inline std::vector<int> lengths(const CombBank& bank) {
    std::vector<int> result;
    for (int k = 0; k < bank.count(); ++k) result.push_back(bank.element(k).length.load());
    return result;
}
