// The pixels of a BMP file as the build embeds it: the uncompressed Windows bitmap
// formats the artwork is stored in (1, 4, 8, 24 and 32 bits a pixel, rows either way up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BmpPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bgrx;  // 4 bytes a pixel: blue, green, red, 0; rows top down
};

// Empty (0 x 0) for anything else, a file shorter than its header says, or a picture
// larger than the toolkit draws.
BmpPixels decodeBmp(const uint8_t* bytes, size_t size);
