#include "published_band_design.h"

PublishedBandDesign::PublishedBandDesign() : sequence_(0), active_(false) {
    publish(BandDesign{passThroughSection, false});
}

void PublishedBandDesign::publish(const BandDesign& design) {
    const uint32_t start = sequence_.load(std::memory_order_relaxed);
    sequence_.store(start + 1, std::memory_order_relaxed);
    // Readers that see any of the new values must also see the odd count.
    std::atomic_thread_fence(std::memory_order_release);
    const BandCoefficients& c = design.coefficients;
    values_[0].store(c.feedForward[0], std::memory_order_relaxed);
    values_[1].store(c.feedForward[1], std::memory_order_relaxed);
    values_[2].store(c.feedForward[2], std::memory_order_relaxed);
    values_[3].store(c.feedBack[0], std::memory_order_relaxed);
    values_[4].store(c.feedBack[1], std::memory_order_relaxed);
    active_.store(design.active, std::memory_order_relaxed);
    sequence_.store(start + 2, std::memory_order_release);
}

bool PublishedBandDesign::tryRead(BandDesign& out) const {
    const uint32_t before = sequence_.load(std::memory_order_acquire);
    if (before & 1u) return false;
    BandDesign d;
    d.coefficients.feedForward[0] = values_[0].load(std::memory_order_relaxed);
    d.coefficients.feedForward[1] = values_[1].load(std::memory_order_relaxed);
    d.coefficients.feedForward[2] = values_[2].load(std::memory_order_relaxed);
    d.coefficients.feedBack[0] = values_[3].load(std::memory_order_relaxed);
    d.coefficients.feedBack[1] = values_[4].load(std::memory_order_relaxed);
    d.active = active_.load(std::memory_order_relaxed);
    // The values must be read before the count is checked again.
    std::atomic_thread_fence(std::memory_order_acquire);
    if (sequence_.load(std::memory_order_relaxed) != before) return false;
    out = d;
    return true;
}

BandDesign PublishedBandDesign::read() const {
    BandDesign d;
    while (!tryRead(d)) {
    }
    return d;
}
