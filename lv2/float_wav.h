// 32-bit float WAV files, for the demo tool and the tests: what ffmpeg and plughost
// read and write.
#pragma once

#include <string>
#include <vector>

using Channels = std::vector<std::vector<float>>;

// Writes every channel as 32-bit float.
void writeFloatWav(const std::string& path, const Channels& channels, int rate);
// Reads the plain and the extensible header; false when the file is missing or not
// 32-bit float.
bool readFloatWav(const std::string& path, Channels& channels, int& rate);
