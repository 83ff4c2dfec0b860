// Writes the demo signal plughost writes, natively, for the LV2 demo and benchmark:
//   lv2_demo_signal OUT.wav [SECONDS] [mono]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo_signal.h"
#include "float_wav.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: lv2_demo_signal OUT.wav [SECONDS] [mono]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
    if (!(seconds > 0.0 && seconds <= 600.0)) {
        std::fprintf(stderr, "lv2_demo_signal: SECONDS must lie in (0, 600]\n");
        return 2;
    }
    constexpr int rate = 44100;
    Channels channels = makeDemoSignal(seconds, rate);
    // Mono as plughost feeds a stereo file to a mono input: the two channels mixed.
    if (argc > 3 && std::strcmp(argv[3], "mono") == 0) {
        Channels mono(1, std::vector<float>(channels[0].size()));
        for (size_t f = 0; f < mono[0].size(); ++f)
            mono[0][f] = 0.5f * (channels[0][f] + channels[1][f]);
        channels = mono;
    }
    writeFloatWav(argv[1], channels, rate);
    return 0;
}
