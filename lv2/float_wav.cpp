/*
 * Writes and reads 32-bit float WAV files whose samples are interleaved frame by frame, with one
 * inner vector per channel. Writing puts out a fixed header (RIFF, a 16-byte fmt chunk with tag 3,
 * the data chunk header) and then the samples. Reading walks the RIFF chunks from byte 12, takes
 * channel count, rate and format from the fmt chunk and splits the first data chunk after it into
 * channels.
 */
#include "float_wav.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void put16(std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); }
void put32(std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); }
// memcpy reads the integer from any byte offset, aligned or not.
uint16_t get16(const std::vector<char>& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
uint32_t get32(const std::vector<char>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// 0xfffe marks the extensible header, whose sub-format carries the real tag.
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;

}  // namespace

void writeFloatWav(const std::string& path, const Channels& channels, int rate) {
    const uint16_t count = static_cast<uint16_t>(channels.size());
    // The first channel's length sets the frame count for all channels; no channels give an empty
    // data chunk.
    const uint32_t frames = channels.empty() ? 0 : static_cast<uint32_t>(channels[0].size());
    // Example: 2 channels of 48000 frames give 48000 * 2 * 4 = 384000 bytes.
    const uint32_t dataBytes = frames * count * 4;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // Counts everything after this field: 4 bytes of WAVE, the 24-byte fmt chunk and the 8-byte
    // data header make 36.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, formatFloat);
    put16(out, count);
    put32(out, static_cast<uint32_t>(rate));
    // Byte rate, then one frame's bytes: 48000 Hz stereo gives 384000 per second and 8 per frame.
    put32(out, static_cast<uint32_t>(rate) * count * 4);
    put16(out, static_cast<uint16_t>(count * 4));
    put16(out, 32);
    out.write("data", 4);
    put32(out, dataBytes);
    for (uint32_t f = 0; f < frames; ++f)
        for (const auto& channel : channels)
            out.write(reinterpret_cast<const char*>(&channel[f]), 4);
}

bool readFloatWav(const std::string& path, Channels& channels, int& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Twelve bytes hold RIFF, the size and WAVE; a missing file reads as no bytes and fails here.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    uint16_t count = 0;
    bool isFloat = false;
    // Each chunk is a 4-byte id, a 4-byte size, then its body; the loop ends when no whole header
    // is left.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = get32(bytes, at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return false;
        if (!std::memcmp(bytes.data() + at, "fmt ", 4)) {
            const uint16_t tag = get16(bytes, body);
            count = get16(bytes, body + 2);
            rate = static_cast<int>(get32(bytes, body + 4));
            // Offset 14 follows tag, channels, rate, byte rate and block align (2+2+4+4+2).
            const uint16_t bits = get16(bytes, body + 14);
            // The extensible header's sub-format starts with the plain format tag.
            const uint16_t format = tag == formatExtensible ? get16(bytes, body + 24) : tag;
            isFloat = format == formatFloat && bits == 32;
        } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
            // A data chunk before any fmt chunk, or one that is not float, fails; a count of 0
            // would divide by zero below.
            if (!isFloat || count == 0) return false;
            // Bytes that fill no whole frame are dropped: 20 bytes of stereo give 2 frames.
            const size_t frames = size / (4u * count);
            channels.assign(count, std::vector<float>(frames));
            for (size_t f = 0; f < frames; ++f)
                for (uint16_t c = 0; c < count; ++c)
                    std::memcpy(&channels[c][f], bytes.data() + body + 4 * (f * count + c), 4);
            return true;
        }
        // Bodies are padded to even length: a 7-byte chunk at 12 puts the next header at 12 + 8 +
        // 7 + 1 = 28.
        at = body + size + (size & 1);
    }
    return false;
}
