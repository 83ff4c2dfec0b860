/*
 * Passes a band design through two copies chosen by a sequence count that is even at rest. Publish
 * makes the count odd to turn readers to the spare copy, rewrites the main copy, turns readers
 * back with the next even count, then refreshes the spare. readOnce reads the copy the count
 * points at and keeps it only if the count is unchanged afterwards.
 */
#include "published_band_design.h"

// Both copies start as the inactive pass-through section, so a read before any publish gets a
// usable design.
PublishedBandDesign::PublishedBandDesign() : sequence_(0) {
    const BandDesign initial{passThroughSection, false};
    write(copies_[0], initial);
    write(copies_[1], initial);
}

void PublishedBandDesign::write(Copy& copy, const BandDesign& design) {
    const BandCoefficients& c = design.coefficients;
    copy.values[0].store(c.feedForward[0], std::memory_order_relaxed);
    copy.values[1].store(c.feedForward[1], std::memory_order_relaxed);
    copy.values[2].store(c.feedForward[2], std::memory_order_relaxed);
    copy.values[3].store(c.feedBack[0], std::memory_order_relaxed);
    copy.values[4].store(c.feedBack[1], std::memory_order_relaxed);
    copy.active.store(design.active, std::memory_order_relaxed);
}

void PublishedBandDesign::publish(const BandDesign& design) {
    // Spins until the other writer clears the flag at the end of its publish.
    while (writing_.test_and_set(std::memory_order_acquire)) {
    }
    const uint32_t start = sequence_.load(std::memory_order_relaxed);
    // Readers move to the other copy; a reader still on this one sees the count change.
    sequence_.store(start + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    // The count only grows by 2 per publish, so start is even and this is copies_[0]. For example,
    // at 4 the readers go to copies_[1] at 5 and come back at 6. Wrapping at 2^32 keeps the
    // parity.
    write(copies_[start & 1], design);
    // Readers move back to the new design; then the other copy catches up.
    sequence_.store(start + 2, std::memory_order_release);
    std::atomic_thread_fence(std::memory_order_release);
    write(copies_[(start + 1) & 1], design);
    writing_.clear(std::memory_order_release);
}

bool PublishedBandDesign::readOnce(BandDesign& out) const {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    const Copy& copy = copies_[before & 1];
    BandDesign d;
    d.coefficients.feedForward[0] = copy.values[0].load(std::memory_order_relaxed);
    d.coefficients.feedForward[1] = copy.values[1].load(std::memory_order_relaxed);
    d.coefficients.feedForward[2] = copy.values[2].load(std::memory_order_relaxed);
    d.coefficients.feedBack[0] = copy.values[3].load(std::memory_order_relaxed);
    d.coefficients.feedBack[1] = copy.values[4].load(std::memory_order_relaxed);
    d.active = copy.active.load(std::memory_order_relaxed);
    // The values must be read before the count is checked again.
    std::atomic_thread_fence(std::memory_order_acquire);
    // For example, a reader that started at 5 on copies_[1] finds 6 here once the writer has moved
    // on to refresh that copy, so it tries again.
    if (sequence_.load(std::memory_order_relaxed) != before) return false;
    out = d;
    return true;
}

bool PublishedBandDesign::tryRead(BandDesign& out) const {
    // readOnce writes out only on success, so four failures leave out as it was.
    for (int attempt = 0; attempt < 4; ++attempt)
        if (readOnce(out)) return true;
    return false;
}

BandDesign PublishedBandDesign::read() const {
    BandDesign d;
    while (!readOnce(d)) {
    }
    return d;
}
