// plughost bench PLUGIN.dll [options]: processing speed on generated noise, as the median
// of several timed passes, in nanoseconds per frame and as a multiple of real time.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "plugin_session.h"

namespace {

// The sample rate given to the plug-in, which also turns seconds into frames and nanoseconds into
// a multiple of real time.
constexpr int benchRate = 44100;
// An odd count, so after sorting, element 7 / 2 = 3 is the exact middle pass.
constexpr int repeats = 7;

struct BenchOptions {
    std::string path;
    PluginSettings settings;
    // At the default 2.0 s there are 2.0 × 44100 = 88200 frames per pass.
    double length = 2.0;  // seconds of noise per pass
    // Also the block size the instance is started with, and the length of each output buffer.
    int block = 512;
};

// Only one positional word is taken, and it becomes the plug-in path; a second one throws. The
// plug-in settings parser sees each option first, and only the options it declines are tried here.
BenchOptions readOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    BenchOptions options;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!options.path.empty())
                throw UsageError("bench takes one plug-in, not also '" + line.take() + "'");
            options.path = line.take();
            continue;
        }
        std::string option = line.take();
        if (options.settings.take(option, line)) continue;
        if (option == "--seconds")
            options.length = parseNumber("--seconds", line.value(option), 0.01, 600.0);
        else if (option == "--block")
            options.block = parseInt("--block", line.value(option), 1, 65536);
        else
            unknownOption("bench", option);
    }
    if (options.path.empty()) throw UsageError("bench needs a plug-in: plughost bench PLUGIN.dll");
    return options;
}

// Turns counter ticks into seconds by dividing by the counter frequency.
double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

// Full-scale white noise from a fixed generator, so runs compare.
std::vector<std::vector<float>> makeNoise(int32_t channels, size_t frames) {
    std::vector<std::vector<float>> noise(static_cast<size_t>(channels),
                                          std::vector<float>(frames));
    // The fixed seed gives the same noise on every run. The state advances by a multiply-add that
    // wraps modulo 2^32.
    uint32_t state = 0x12345678u;
    for (auto& channel : noise)
        for (float& sample : channel) {
            state = state * 1664525u + 1013904223u;
            // Read as signed and divided by 2^31, the state gives a sample in [-1, 1); 0x80000000
            // becomes -1.0.
            sample = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
        }
    return noise;
}

// One timed pass over the noise, block by block; answers nanoseconds per frame. The
// outputs are reused for every block and cleared first for the accumulating entry.
double timePass(PluginInstance& plugin, bool replace, std::vector<std::vector<float>>& noise,
                std::vector<std::vector<float>>& outputs, size_t frames, int block) {
    const PluginDescriptor* d = plugin.descriptor();
    std::vector<float*> in(static_cast<size_t>(d->inputCount) + 1),
        out(static_cast<size_t>(d->outputCount));
    for (int32_t o = 0; o < d->outputCount; ++o) out[o] = outputs[o].data();
    LARGE_INTEGER begin, end;
    QueryPerformanceCounter(&begin);
    // The last block may be short: 88200 frames in blocks of 512 are 172 full blocks and one of
    // 136.
    for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
        int32_t count = static_cast<int32_t>(std::min(frames - start, static_cast<size_t>(block)));
        // Input pointers step through the noise, while output pointers always restart at the front
        // of the block-sized buffers.
        for (int32_t i = 0; i < d->inputCount; ++i) in[i] = noise[i].data() + start;
        // Accumulating processing adds into the outputs, so only the samples about to be written
        // are zeroed; this zeroing falls inside the timed span.
        if (!replace)
            for (auto& channel : outputs) std::memset(channel.data(), 0, sizeof(float) * count);
        plugin.process(replace, in.data(), out.data(), count);
    }
    QueryPerformanceCounter(&end);
    // For example, 0.01 s over 88200 frames gives about 113.4 ns per frame.
    return seconds(begin, end) * 1e9 / static_cast<double>(frames);
}

}  // namespace

int runBenchCommand(int argc, char** argv) {
    BenchOptions options = readOptions(argc, argv);
    auto session = openPluginSession(options.path);
    PluginInstance& plugin = *session->instance;
    // The instance is started at benchRate with the chosen block size before any pass.
    requireUsableChannels(plugin);
    const PluginDescriptor* d = plugin.descriptor();
    startInstance(plugin, static_cast<float>(benchRate), options.block, options.settings);

    // The product is truncated, and the floor of 1 keeps at least one frame.
    size_t frames = static_cast<size_t>(options.length * benchRate);
    if (frames < 1) frames = 1;
    // There is one noise channel per plug-in input; with no inputs the list is empty.
    std::vector<std::vector<float>> noise = makeNoise(d->inputCount, frames);
    std::vector<std::vector<float>> outputs(static_cast<size_t>(d->outputCount),
                                            std::vector<float>(options.block));
    bool replace = plugin.canReplace();
    std::vector<double> nsPerFrame;
    nsPerFrame.reserve(repeats);
    for (int pass = 0; pass < repeats; ++pass)
        nsPerFrame.push_back(timePass(plugin, replace, noise, outputs, frames, options.block));
    // Sent once after all passes, so it is outside every timing.
    plugin.dispatch(opSuspendResume, 0, 0);

    std::sort(nsPerFrame.begin(), nsPerFrame.end());
    double median = nsPerFrame[nsPerFrame.size() / 2];
    // For example, a median of 100 ns gives 1e9 / (100 × 44100) ≈ 227x. A median of 0 from a
    // coarse timer prints 0 rather than dividing by zero.
    double realTime = median > 0.0 ? 1e9 / (median * benchRate) : 0.0;
    std::printf(
        "%s: %.1f ns per frame (median of %d passes of %.2f s, blocks of %d, %s), "
        "%.0fx real time at %d Hz\n",
        options.path.c_str(), median, repeats, static_cast<double>(frames) / benchRate,
        options.block, replace ? "replacing" : "accumulating", realTime, benchRate);
    return 0;
}
