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
    // Defaults are blocks of 512 frames, replacing when the plug-in allows it, and no tail.
    int block = 512;
    bool accumulate = false;
    double tail = 0.0;
};

// Positional names and options may be mixed in any order. Options go to PluginSettings first, then
// to the process options, and anything else is reported as unknown. Exactly three names must
// remain.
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
    // Each mapped channel has the full rendered length, tail included, and everything past the
    // file's own frames stays zero. For example, a mono file feeding 2 inputs is copied into both,
    // and a stereo pair 0.2 and 0.6 into one input becomes 0.4.
    std::vector<std::vector<float>> mapped(static_cast<size_t>(inputs),
                                           std::vector<float>(frames, 0.0f));
    size_t have = audio.frames();
    // With zero inputs, only a mono file or one with no channels passes, and nothing is copied.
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

// Finds out now, not after a long render, when the output cannot be written.
void probeOutput(const std::string& path) {
    // OPEN_ALWAYS creates the file when it is missing and leaves an existing file's contents
    // alone. The handle is closed straight away.
    HANDLE probe = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) throw CommandError("cannot create output file " + path);
    CloseHandle(probe);
}

// A progress line on long files: redrawn in place on a console, a few plain lines
// when stderr goes to a file.
class Progress {
   public:
    // Progress is shown only for renders longer than ten seconds at the given rate. The console
    // steps by 5 percent and a file by 25, so a file gets at most five lines: 0, 25, 50, 75 and
    // 100.
    Progress(size_t frames, int sampleRate)
        : frames_(frames),
          show_(frames > static_cast<size_t>(sampleRate) * 10),
          console_(GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR),
          step_(console_ ? 5 : 25) {}

    void reached(size_t done) {
        int percent = static_cast<int>(done * 100 / frames_);
        // A line is printed only when the percentage enters a new step; on a console 37% and 39%
        // share step 7. shown_ starts at -1, so the first call always prints.
        if (!show_ || percent / step_ == shown_) return;
        shown_ = percent / step_;
        std::fprintf(stderr, console_ ? "\rprocessing %3d%%" : "processing %3d%%\n", percent);
        // The console line is ended once the last frame is reached.
        if (console_ && done == frames_) std::fprintf(stderr, "\n");
    }

   private:
    size_t frames_;
    bool show_, console_;
    int step_;
    int shown_ = -1;
};

// Runs the inputs through block by block into `output`, whose channels start zeroed so
// the accumulating entry adds onto silence.
void render(PluginInstance& plugin, bool replace, std::vector<std::vector<float>>& inputs,
            AudioData& output, size_t frames, int block) {
    const PluginDescriptor* d = plugin.descriptor();
    // One extra input slot keeps in.data() a real pointer even when the plug-in declares no
    // inputs.
    std::vector<float*> in(static_cast<size_t>(d->inputCount) + 1),
        out(static_cast<size_t>(d->outputCount));
    Progress progress(frames, output.sampleRate);
    for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
        // The last block may be short: 1000 frames in blocks of 512 give 512, then 488.
        size_t count = std::min(frames - start, static_cast<size_t>(block));
        // Pointers move to each block's start inside the full-length buffers, so no samples are
        // copied per block.
        for (int32_t i = 0; i < d->inputCount; ++i) in[i] = inputs[i].data() + start;
        for (int32_t o = 0; o < d->outputCount; ++o) out[o] = output.channels[o].data() + start;
        plugin.process(replace, in.data(), out.data(), static_cast<int32_t>(count));
        progress.reached(start + count);
    }
}

struct OutputLevel {
    float peak = 0.0f;  // of the finite samples
    size_t nonFinite = 0;
};

// Non-finite samples are counted separately, so a NaN or infinity cannot enter the peak.
OutputLevel measure(const AudioData& audio) {
    OutputLevel level;
    for (const auto& channel : audio.channels)
        for (float sample : channel) {
            if (!std::isfinite(sample))
                ++level.nonFinite;
            else
                level.peak = std::max(level.peak, std::fabs(sample));
        }
    return level;
}

void printRequestCounts() {
    int automation = 0, gestures = 0;
    for (const HostRequest& request : takeHostRequests()) {
        // Each comparison adds 0 or 1. Nothing is printed when both counts are zero.
        automation += request.opcode == hostAutomate;
        gestures += request.opcode == hostBeginGesture || request.opcode == hostEndGesture;
    }
    if (automation || gestures)
        std::printf("the plug-in sent %d automation and %d gesture requests\n", automation,
                    gestures);
}

}  // namespace

int runProcessCommand(int argc, char** argv) {
    ProcessOptions options = readOptions(argc, argv);
    // The input is read and the output probed before the plug-in is loaded, so file errors are
    // reported first.
    AudioData input = readWav(options.input);
    probeOutput(options.output);

    auto session = openPluginSession(options.plugin);
    PluginInstance& plugin = *session->instance;
    requireUsableChannels(plugin);
    const PluginDescriptor* d = plugin.descriptor();

    // The plug-in runs at the --rate value when one is given, while the output keeps the file's
    // rate.
    int rate = options.rate ? options.rate : input.sampleRate;
    // The output keeps the file's rate, so the tail is counted in its frames.
    size_t tailFrames = static_cast<size_t>(options.tail * input.sampleRate + 0.5);
    size_t frames = input.frames() + tailFrames;
    std::vector<std::vector<float>> inputs = mapInputs(input, d->inputCount, frames, options.input);

    startInstance(plugin, static_cast<float>(rate), options.block, options.settings);
    // Replacing is used only when the plug-in's flag allows it and --accumulate was not given.
    bool replace = plugin.canReplace() && !options.accumulate;
    AudioData output;
    output.sampleRate = input.sampleRate;
    // Sized to every rendered frame, tail included, with one channel per declared output.
    output.channels.assign(static_cast<size_t>(d->outputCount), std::vector<float>(frames, 0.0f));
    render(plugin, replace, inputs, output, frames, options.block);
    // Suspends the instance after the last block, undoing the resume sent by startInstance.
    plugin.dispatch(opSuspendResume, 0, 0);

    OutputLevel level = measure(output);
    writeWav(options.output, output);
    char peak[32] = "silence";
    // For example, a peak of 0.5 prints as -6.0 dBFS, and an all-zero output prints "silence".
    if (level.peak > 0.0f)
        std::snprintf(peak, sizeof peak, "%.1f dBFS", 20.0 * std::log10(level.peak));
    std::printf("%s: %zu frames at %d Hz, blocks of %d, %s, %ld in / %ld out; peak %s -> %s\n",
                options.plugin.c_str(), frames, rate, options.block,
                replace ? "replacing" : "accumulating", static_cast<long>(d->inputCount),
                static_cast<long>(d->outputCount), peak, options.output.c_str());
    printRequestCounts();
    if (level.nonFinite)
        std::printf("warning: %zu output samples were not finite (NaN or infinity)\n",
                    level.nonFinite);
    return 0;
}
