/*
 * Runs one effect through about a second of the continuous test signal twice, each time with a
 * fresh instance and a different block size. Before each block, the input is refilled from the
 * signal's true position. The outputs are gathered block after block and compared over the settled
 * second half.
 */
#include "block_size_check.h"

#include <vector>

namespace {

// 86 × 512 = 44032 frames, just under a second at the 44100 Hz the signal is built at. Both 64 and
// 512 divide it exactly, into 688 and 86 blocks.
constexpr uint32_t signalFrames = 86 * BenchBuffers::maxFrames;  // about a second
constexpr uint32_t settledFrames = signalFrames / 2;             // what smoothing may take

// Each output's whole second, block after block; empty when there is no instance.
std::vector<std::vector<float>> outputs(const InstanceMaker& make, uint32_t block) {
    BenchBuffers buffers;
    const std::unique_ptr<BenchPlugin> plugin = make(buffers);
    if (!plugin) return {};
    std::vector<std::vector<float>> out(static_cast<size_t>(plugin->audioOutputs()));
    for (uint32_t first = 0; first < signalFrames; first += block) {
        buffers.fill(first);
        plugin->timeBlocks(1, block);
        for (size_t k = 0; k < out.size(); ++k) {
            const float* samples = plugin->output(static_cast<int>(k));
            out[k].insert(out[k].end(), samples, samples + block);
        }
    }
    return out;
}

}  // namespace

double blockSizeDifference(const InstanceMaker& make, uint32_t small, uint32_t large) {
    const auto a = outputs(make, small);
    const auto b = outputs(make, large);
    // This also rejects instances with different output counts, and instances with no outputs at
    // all.
    if (a.empty() || a.size() != b.size()) return -1.0;
    double difference = 0.0, level = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
        for (uint32_t i = settledFrames; i < signalFrames; ++i) {
            const double d = static_cast<double>(a[k][i]) - b[k][i];
            difference += d * d;
            level += static_cast<double>(b[k][i]) * b[k][i];
        }
    return level > 0.0 ? difference / level : -1.0;
}
