/*
 * Decodes an uncompressed BMP held in memory into top-down rows of 4-byte BGRX pixels. decodeBmp
 * reads the little-endian file and info headers and rejects anything it cannot read whole. It then
 * walks the output rows, turning bottom-up files the right way up, copying 24- and 32-bit pixels
 * directly and looking indexed ones up in the palette. Every rejection returns the default 0 x 0
 * result.
 */
#include "bmp_pixels.h"

#include <cstring>

namespace {
// The cap on each side keeps width * height * 4 within 16384 * 16384 * 4 = 1 GiB.
constexpr int32_t largestSide = 16384;

// Assembles bytes as little-endian whatever the host's byte order.
uint32_t read32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

BmpPixels decodeBmp(const uint8_t* bytes, size_t size) {
    BmpPixels out;
    constexpr size_t fileHeader = 14;
    // 54 bytes at least: the 14-byte file header plus a 40-byte info header, the smallest one
    // accepted.
    if (!bytes || size < fileHeader + 40 || bytes[0] != 'B' || bytes[1] != 'M') return out;
    const uint32_t pixelOffset = read32(bytes + 10);
    const uint8_t* info = bytes + fileHeader;
    const uint32_t infoSize = read32(info);
    const auto width = static_cast<int32_t>(read32(info + 4));
    const auto signedHeight = static_cast<int32_t>(read32(info + 8));
    const uint16_t bits = read16(info + 14);
    const uint32_t compression = read32(info + 16);
    uint32_t coloursUsed = read32(info + 32);
    if (infoSize < 40 || compression != 0) return out;
    // INT32_MIN has no positive counterpart, so negating it below would overflow.
    if (signedHeight == INT32_MIN) return out;
    const bool bottomUp = signedHeight > 0;
    const int32_t height = bottomUp ? signedHeight : -signedHeight;
    if (width <= 0 || height <= 0 || width > largestSide || height > largestSide) return out;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return out;

    // The palette follows the info header, whose size may be more than 40.
    const uint8_t* palette = info + infoSize;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // Zero or too many means the full table: for 4 bits, 16 entries of 4 bytes.
        if (coloursUsed == 0 || coloursUsed > most) coloursUsed = most;
        if (fileHeader + infoSize + size_t{coloursUsed} * 4 > size) return out;
    }
    // Rows are padded to whole 4-byte words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // pixelOffset is checked first, so size - pixelOffset cannot wrap.
    if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset) return out;

    out.bgrx.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row =
            bytes + pixelOffset + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
        uint8_t* to = out.bgrx.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int32_t x = 0; x < width; ++x, to += 4) {
            if (bits >= 24) {
                // A 32-bit pixel gives only its first three bytes; the fourth output byte stays 0.
                memcpy(to, row + static_cast<size_t>(x) * (bits / 8), 3);
                continue;
            }
            const size_t bit = static_cast<size_t>(x) * bits;
            // The leftmost pixel sits in the high bits: at 4 bits, x = 1 starts at bit 4, shift 8
            // - 4 - 4 = 0, the low nibble.
            const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
            uint32_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
            // An index past the palette's used entries takes entry 0.
            if (index >= coloursUsed) index = 0;
            memcpy(to, palette + size_t{index} * 4, 3);
        }
    }
    out.width = width;
    out.height = height;
    return out;
}
