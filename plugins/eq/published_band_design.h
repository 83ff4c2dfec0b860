// Hands one band's design from the thread that sets parameters to the audio thread and
// the editor without locks: a sequence counter around the values (a seqlock). A reader
// sees either the old design or the new one whole, never b coefficients of one with a
// coefficients of the other, which could make a section unstable.
#pragma once

#include <atomic>
#include <cstdint>

#include "band_coefficients.h"

// What the audio needs of a band: its coefficients and whether it runs at all.
struct BandDesign {
    BandCoefficients coefficients;
    bool active;  // switched on, and a pass filter or a gain outside +-0.5 dB
};

class PublishedBandDesign {
public:
    PublishedBandDesign();
    PublishedBandDesign(const PublishedBandDesign&) = delete;
    PublishedBandDesign& operator=(const PublishedBandDesign&) = delete;

    // Makes `design` the band's design. One writer at a time (designs never run
    // concurrently). Never blocks a reader. [any-thread]
    void publish(const BandDesign& design);
    // Copies the current design into `out` and answers true, or answers false and
    // leaves `out` alone when a publish was under way. Wait-free. [audio-thread]
    bool tryRead(BandDesign& out) const;
    // The current design, retrying while a publish is under way. [any-thread]
    BandDesign read() const;

private:
    std::atomic<uint32_t> sequence_;  // odd while a publish is under way
    std::atomic<float> values_[5];    // b0, b1, b2, a1, a2
    std::atomic<bool> active_;
};
