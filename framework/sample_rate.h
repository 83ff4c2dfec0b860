// The sample rates a plug-in accepts. A host that reports 0, a negative or non-finite
// rate, or something absurd, leaves the plug-in working at its previous rate rather than
// dividing by zero or sizing buffers for it.
#pragma once

constexpr double minSampleRate = 1000.0;
constexpr double maxSampleRate = 768000.0;

inline bool isUsableSampleRate(double rate) {
    return rate >= minSampleRate && rate <= maxSampleRate;  // false for NaN too
}
