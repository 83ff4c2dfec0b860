// Hands one band's design from the thread that sets parameters to the audio thread and
// the editor without locks. A sequence counter picks one of two copies (a seqlock latch):
// the writer fills the copy readers are not directed to, then turns them to it. A reader
// sees either the old design or the new one whole, never b coefficients of one with a
// coefficients of the other, which could make a section unstable; it only has to try
// again when the writer switched copies during its read.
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

    // Makes `design` the band's design. Writers on different threads (the editor and
    // host automation) take turns through a short spin guard, since two writers switching
    // copies at once could direct readers to a half-written copy. Never blocks a reader.
    // Never called on the audio thread. [any-thread]
    void publish(const BandDesign& design);
    // Copies the current design into `out` and answers true, or answers false and
    // leaves `out` alone when the writer kept switching copies during a few attempts.
    // Wait-free. [audio-thread]
    bool tryRead(BandDesign& out) const;
    // The current design, retrying as long as it takes. [any-thread]
    BandDesign read() const;

   private:
    struct Copy {
        std::atomic<float> values[5];  // b0, b1, b2, a1, a2
        std::atomic<bool> active;
    };
    static void write(Copy& copy, const BandDesign& design);
    bool readOnce(BandDesign& out) const;

    std::atomic<uint32_t> sequence_;  // readers use copies_[sequence_ & 1]
    std::atomic_flag writing_ = ATOMIC_FLAG_INIT;
    Copy copies_[2];
};
