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

constexpr int benchRate = 44100;
constexpr int repeats = 7;

double seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

}  // namespace

int runBenchCommand(int argc, char** argv) {
    CommandLine line(argc, argv);
    std::string path;
    PluginSettings settings;
    double length = 2.0;
    int block = 512;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!path.empty())
                throw UsageError("bench takes one plug-in, not also '" + line.take() + "'");
            path = line.take();
            continue;
        }
        std::string option = line.take();
        if (settings.take(option, line)) continue;
        if (option == "--seconds")
            length = parseNumber("--seconds", line.value(option), 0.01, 600.0);
        else if (option == "--block")
            block = parseInt("--block", line.value(option), 1, 65536);
        else
            unknownOption("bench", option);
    }
    if (path.empty()) throw UsageError("bench needs a plug-in: plughost bench PLUGIN.dll");

    auto session = openPluginSession(path);
    PluginInstance& plugin = *session->instance;
    requireUsableChannels(plugin);
    const PluginDescriptor* d = plugin.descriptor();
    startInstance(plugin, static_cast<float>(benchRate), block, settings);

    // Full-scale white noise from a fixed generator, so runs compare.
    size_t frames = static_cast<size_t>(length * benchRate);
    if (frames < 1) frames = 1;
    std::vector<std::vector<float>> noise(static_cast<size_t>(d->inputCount),
                                          std::vector<float>(frames));
    uint32_t state = 0x12345678u;
    for (auto& channel : noise)
        for (float& sample : channel) {
            state = state * 1664525u + 1013904223u;
            sample = static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
        }
    std::vector<std::vector<float>> outputs(static_cast<size_t>(d->outputCount),
                                            std::vector<float>(block));
    std::vector<float*> in(static_cast<size_t>(d->inputCount) + 1),
        out(static_cast<size_t>(d->outputCount));
    for (int32_t o = 0; o < d->outputCount; ++o) out[o] = outputs[o].data();
    bool replace = plugin.canReplace();

    std::vector<double> nsPerFrame;
    for (int pass = 0; pass < repeats; ++pass) {
        LARGE_INTEGER begin, end;
        QueryPerformanceCounter(&begin);
        for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
            int32_t count =
                static_cast<int32_t>(std::min(frames - start, static_cast<size_t>(block)));
            for (int32_t i = 0; i < d->inputCount; ++i) in[i] = noise[i].data() + start;
            if (!replace)
                for (auto& channel : outputs) std::memset(channel.data(), 0, sizeof(float) * count);
            plugin.process(replace, in.data(), out.data(), count);
        }
        QueryPerformanceCounter(&end);
        nsPerFrame.push_back(seconds(begin, end) * 1e9 / static_cast<double>(frames));
    }
    plugin.dispatch(opSuspendResume, 0, 0);

    std::sort(nsPerFrame.begin(), nsPerFrame.end());
    double median = nsPerFrame[nsPerFrame.size() / 2];
    double realTime = median > 0.0 ? 1e9 / (median * benchRate) : 0.0;
    std::printf(
        "%s: %.1f ns per frame (median of %d passes of %.2f s, blocks of %d, %s), "
        "%.0fx real time at %d Hz\n",
        path.c_str(), median, repeats, static_cast<double>(frames) / benchRate, block,
        replace ? "replacing" : "accumulating", realTime, benchRate);
    return 0;
}
