// plughost demo-signal OUT.wav [--seconds S] [--rate HZ]: the demo's input, made here so
// the demo needs no sample files: a stereo mix of drum-like hits (transients that show
// echoes and reverb tails) over sustained tones (that show filtering and width).
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "demo_signal.h"
#include "wav_file.h"

int runDemoSignalCommand(int argc, char** argv) {
    CommandLine line(argc, argv);
    std::string path;
    double length = 6.0;
    int rate = 44100;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!path.empty())
                throw UsageError("demo-signal takes one output file, not also '" + line.take() +
                                 "'");
            path = line.take();
            continue;
        }
        std::string option = line.take();
        if (option == "--seconds")
            length = parseNumber("--seconds", line.value(option), 0.1, 600.0);
        else if (option == "--rate")
            rate = parseInt("--rate", line.value(option), 8000, 384000);
        else
            unknownOption("demo-signal", option);
    }
    if (path.empty())
        throw UsageError("demo-signal needs an output file: plughost demo-signal OUT.wav");
    AudioData audio;
    audio.sampleRate = rate;
    audio.channels = makeDemoSignal(length, rate);
    writeWav(path, audio);
    std::printf("demo signal: %.2f s of stereo at %d Hz -> %s\n", length, rate, path.c_str());
    return 0;
}
