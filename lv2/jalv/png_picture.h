// A picture of 0xRRGGBB pixels saved as a PNG file, through cairo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pixels as a 24-bit PNG file; false when it cannot be written.
bool writePng(const std::string& path, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels);
