// plughost process PLUGIN.dll IN.wav OUT.wav [options]: renders a file through a plug-in
// the way a host does, block by block, and writes the outputs as a 32-bit float WAV.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "host_service.h"
#include "plugin_session.h"
#include "wav_file.h"

namespace {

struct ProcessOptions {
    std::string plugin, input, output;
    PluginSettings settings;
    int rate = 0;  // 0: the file's own rate
    int block = 512;
    bool accumulate = false;
    double tail = 0.0;
};

ProcessOptions readOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    ProcessOptions options;
    std::vector<std::string> positional;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            positional.push_back(line.take());
            continue;
        }
        std::string option = line.take();
        if (options.settings.take(option, line)) continue;
        if (option == "--rate")
            options.rate = parseInt("--rate", line.value(option), 8000, 384000);
        else if (option == "--block")
            options.block = parseInt("--block", line.value(option), 1, 65536);
        else if (option == "--accumulate")
            options.accumulate = true;
        else if (option == "--tail")
            options.tail = parseNumber("--tail", line.value(option), 0.0, 600.0);
        else
            unknownOption("process", option);
    }
    if (positional.size() != 3)
        throw UsageError("process needs PLUGIN.dll IN.wav OUT.wav (got " +
                         std::to_string(positional.size()) + " file names)");
    options.plugin = positional[0];
    options.input = positional[1];
    options.output = positional[2];
    return options;
}

// Spreads the file's channels over the plug-in's inputs: equal counts go straight
// through, mono feeds every input, stereo into a mono input is mixed down.
std::vector<std::vector<float>> mapInputs(const AudioData& audio, int32_t inputs, size_t frames,
                                          const std::string& path) {
    size_t fileChannels = audio.channels.size();
    std::vector<std::vector<float>> mapped(static_cast<size_t>(inputs),
                                           std::vector<float>(frames, 0.0f));
    size_t have = audio.frames();
    if (static_cast<size_t>(inputs) == fileChannels || fileChannels == 1) {
        for (int32_t i = 0; i < inputs; ++i)
            std::copy(audio.channels[fileChannels == 1 ? 0 : i].begin(),
                      audio.channels[fileChannels == 1 ? 0 : i].end(), mapped[i].begin());
    } else if (inputs == 1 && fileChannels == 2) {
        for (size_t f = 0; f < have; ++f)
            mapped[0][f] = 0.5f * (audio.channels[0][f] + audio.channels[1][f]);
        std::printf("note: the stereo input is mixed to the plug-in's single input\n");
    } else {
        throw CommandError("channel mismatch: " + path + " has " + std::to_string(fileChannels) +
                           " channels, the plug-in takes " + std::to_string(inputs) + " inputs");
    }
    return mapped;
}

}  // namespace

int runProcessCommand(int argc, char** argv) {
    ProcessOptions options = readOptions(argc, argv);
    AudioData input = readWav(options.input);
    // Find out now, not after a long render, when the output cannot be written.
    HANDLE probe = CreateFileA(options.output.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        throw CommandError("cannot create output file " + options.output);
    CloseHandle(probe);

    auto session = openPluginSession(options.plugin);
    PluginInstance& plugin = *session->instance;
    requireUsableChannels(plugin);
    const PluginDescriptor* d = plugin.descriptor();

    int rate = options.rate ? options.rate : input.sampleRate;
    // The output keeps the file's rate, so the tail is counted in its frames.
    size_t tailFrames = static_cast<size_t>(options.tail * input.sampleRate + 0.5);
    size_t frames = input.frames() + tailFrames;
    std::vector<std::vector<float>> inputs = mapInputs(input, d->inputCount, frames, options.input);

    startInstance(plugin, static_cast<float>(rate), options.block, options.settings);

    bool replace = plugin.canReplace() && !options.accumulate;
    AudioData output;
    output.sampleRate = input.sampleRate;
    output.channels.assign(static_cast<size_t>(d->outputCount), std::vector<float>(frames, 0.0f));
    std::vector<float*> in(static_cast<size_t>(d->inputCount) + 1),
        out(static_cast<size_t>(d->outputCount));

    // A progress line on long files: redrawn in place on a console, a few plain lines
    // when stderr goes to a file.
    bool showProgress = frames > static_cast<size_t>(input.sampleRate) * 10;
    bool console = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
    int step = console ? 5 : 25;
    int shown = -1;
    for (size_t start = 0; start < frames; start += static_cast<size_t>(options.block)) {
        size_t count = std::min(frames - start, static_cast<size_t>(options.block));
        for (int32_t i = 0; i < d->inputCount; ++i) in[i] = inputs[i].data() + start;
        for (int32_t o = 0; o < d->outputCount; ++o) out[o] = output.channels[o].data() + start;
        // Outputs start zeroed, so the accumulating entry adds onto silence.
        plugin.process(replace, in.data(), out.data(), static_cast<int32_t>(count));
        int percent = static_cast<int>((start + count) * 100 / frames);
        if (showProgress && percent / step != shown) {
            shown = percent / step;
            std::fprintf(stderr, console ? "\rprocessing %3d%%" : "processing %3d%%\n", percent);
            if (console && start + count == frames) std::fprintf(stderr, "\n");
        }
    }
    plugin.dispatch(opSuspendResume, 0, 0);

    size_t nonFinite = 0;
    float peak = 0.0f;
    for (const auto& channel : output.channels)
        for (float sample : channel) {
            if (!std::isfinite(sample))
                ++nonFinite;
            else
                peak = std::max(peak, std::fabs(sample));
        }
    writeWav(options.output, output);

    char level[32] = "silence";
    if (peak > 0.0f) std::snprintf(level, sizeof level, "%.1f dBFS", 20.0 * std::log10(peak));
    std::printf("%s: %zu frames at %d Hz, blocks of %d, %s, %ld in / %ld out; peak %s -> %s\n",
                options.plugin.c_str(), frames, rate, options.block,
                replace ? "replacing" : "accumulating", static_cast<long>(d->inputCount),
                static_cast<long>(d->outputCount), level, options.output.c_str());
    int automation = 0, gestures = 0;
    for (const HostRequest& request : takeHostRequests()) {
        automation += request.opcode == hostAutomate;
        gestures += request.opcode == hostBeginGesture || request.opcode == hostEndGesture;
    }
    if (automation || gestures)
        std::printf("the plug-in sent %d automation and %d gesture requests\n", automation,
                    gestures);
    if (nonFinite)
        std::printf("warning: %zu output samples were not finite (NaN or infinity)\n", nonFinite);
    return 0;
}
