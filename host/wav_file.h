// WAV files through the platform's multimedia RIFF functions: 16- and 24-bit PCM and
// 32-bit float in, 32-bit float out. Samples are kept per channel.
#pragma once

#include <string>
#include <vector>

struct AudioData {
    int sampleRate = 44100;
    std::vector<std::vector<float>> channels;

    size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Reads a mono or stereo file; throws CommandError with a one-line reason otherwise.
AudioData readWav(const std::string& path);

// Writes every channel as 32-bit float; throws CommandError on failure.
void writeWav(const std::string& path, const AudioData& audio);
