/*
 * Converts between WAV files and per-channel float samples with the platform's MMIO RIFF
 * functions. readWav descends into the RIFF WAVE chunk and reads the format chunk. It then
 * ascends, finds the data chunk and decodes its interleaved frames. writeWav creates the format,
 * fact and data chunks in that order and ascends out of each so that their sizes get written.
 * MmioFile ties each open handle to a scope, so a throw anywhere closes the file.
 */
#include "wav_file.h"

#include <windows.h>
// The multimedia headers need the base types first.
#include <mmreg.h>
#include <mmsystem.h>

#include <cstdint>
#include <cstring>

#include "command_line.h"

namespace {

// Closes the handle whatever way a function leaves.
class MmioFile {
   public:
    explicit MmioFile(HMMIO handle) : handle_(handle) {}
    ~MmioFile() {
        if (handle_) mmioClose(handle_, 0);
    }
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;
    HMMIO get() const { return handle_; }
    // Closing flushes; a write error shows up here.
    bool close() {
        MMRESULT result = mmioClose(handle_, 0);
        handle_ = nullptr;
        return result == MMSYSERR_NOERROR;
    }

   private:
    HMMIO handle_;
};

// Also keeps the data size within the LONG that mmioRead takes.
constexpr uint32_t maxDataBytes = 1u << 30;  // a gigabyte: far beyond any sensible input

// Little-endian signed 16-bit to [-1, 1): 0x8000 gives -1.0 and 0x7FFF gives 32767/32768.
float pcm16(const unsigned char* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f; }

float pcm24(const unsigned char* p) {
    // The three bytes fill the top of a 32-bit word, and shifting right by 8 brings the sign down
    // with them. Bytes FF FF FF give -1, and 00 00 80 give -8388608, which maps to -1.0.
    int32_t v = static_cast<int32_t>((static_cast<uint32_t>(p[0]) << 8) |
                                     (static_cast<uint32_t>(p[1]) << 16) |
                                     (static_cast<uint32_t>(p[2]) << 24)) >>
                8;
    return static_cast<float>(v) / 8388608.0f;
}

float float32(const unsigned char* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

AudioData readWav(const std::string& path) {
    // Checked first so that a missing file gets its own message, apart from a file that exists but
    // will not open.
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        throw CommandError("cannot find input file " + path);
    std::string name = path;
    MmioFile file(mmioOpenA(&name[0], nullptr, MMIO_READ | MMIO_ALLOCBUF | MMIO_DENYWRITE));
    if (!file.get()) throw CommandError("cannot open " + path + " for reading");

    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file.get(), &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        throw CommandError(path + " is not a WAV file (no RIFF WAVE header)");

    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file.get(), &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        throw CommandError(path + " has no format chunk");
    // At most 40 bytes are kept, enough for the extensible form; the chunk must hold at least the
    // 16 bytes of the basic fields.
    unsigned char format[40] = {};
    if (chunk.cksize < 16) throw CommandError(path + " has a short format chunk");
    LONG want = chunk.cksize < sizeof format ? static_cast<LONG>(chunk.cksize)
                                             : static_cast<LONG>(sizeof format);
    if (mmioRead(file.get(), reinterpret_cast<HPSTR>(format), want) != want)
        throw CommandError(path + " has a truncated format chunk");
    // Back up to the RIFF level, so the data chunk is searched for among the RIFF's children.
    mmioAscend(file.get(), &chunk, 0);

    uint16_t tag, channels, bits;
    uint32_t rate;
    std::memcpy(&tag, format, 2);
    std::memcpy(&channels, format + 2, 2);
    std::memcpy(&rate, format + 4, 4);
    std::memcpy(&bits, format + 14, 2);
    // In the extensible form the real tag is the first two bytes of the sub-format GUID at offset
    // 24, and only a chunk of 40 bytes or more carries it.
    if (tag == WAVE_FORMAT_EXTENSIBLE && chunk.cksize >= 40) std::memcpy(&tag, format + 24, 2);

    bool pcm = tag == WAVE_FORMAT_PCM && (bits == 16 || bits == 24);
    bool ieee = tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32;
    if (!pcm && !ieee)
        throw CommandError(path + ": unsupported WAV format (tag " + std::to_string(tag) + ", " +
                           std::to_string(bits) +
                           "-bit); plughost reads 16- or 24-bit PCM and 32-bit float");
    if (channels != 1 && channels != 2)
        throw CommandError(path + ": unsupported channel count " + std::to_string(channels) +
                           "; plughost reads mono or stereo files");
    if (rate < 1000 || rate > 1000000)
        throw CommandError(path + ": unsupported sample rate " + std::to_string(rate) + " Hz");

    chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file.get(), &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        throw CommandError(path + " has no data chunk");
    if (chunk.cksize > maxDataBytes)
        throw CommandError(path + " is too large (over 1 GB of samples)");

    // Bytes per interleaved frame: stereo 24-bit gives 2 × 3 = 6.
    size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
    std::vector<unsigned char> bytes(chunk.cksize);
    // An empty data chunk skips the read and yields zero frames. With frameBytes 6, reading 1000
    // bytes gives 166 frames, and the last 4 bytes are dropped.
    LONG got = bytes.empty() ? 0
                             : mmioRead(file.get(), reinterpret_cast<HPSTR>(bytes.data()),
                                        static_cast<LONG>(bytes.size()));
    if (got < 0) throw CommandError("cannot read the samples of " + path);
    // A file cut short keeps the frames that are complete.
    size_t frames = static_cast<size_t>(got) / frameBytes;

    AudioData audio;
    audio.sampleRate = static_cast<int>(rate);
    audio.channels.assign(channels, std::vector<float>(frames));
    size_t sampleBytes = bits / 8;
    for (size_t frame = 0; frame < frames; ++frame) {
        for (size_t channel = 0; channel < channels; ++channel) {
            const unsigned char* p = bytes.data() + frame * frameBytes + channel * sampleBytes;
            audio.channels[channel][frame] = ieee ? float32(p) : bits == 16 ? pcm16(p) : pcm24(p);
        }
    }
    return audio;
}

void writeWav(const std::string& path, const AudioData& audio) {
    std::string name = path;
    MmioFile file(mmioOpenA(&name[0], nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_ALLOCBUF));
    if (!file.get()) throw CommandError("cannot create output file " + path);
    // A throw from here leaves file's destructor to close the handle.
    auto fail = [&] { throw CommandError("cannot write " + path); };

    uint16_t channels = static_cast<uint16_t>(audio.channels.size());
    // Channel 0's length sets the frame count, so every channel must hold at least that many
    // samples.
    uint32_t frames = static_cast<uint32_t>(audio.frames());

    MMCKINFO riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioCreateChunk(file.get(), &riff, MMIO_CREATERIFF) != MMSYSERR_NOERROR) fail();

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    format.nChannels = channels;
    format.nSamplesPerSec = static_cast<DWORD>(audio.sampleRate);
    format.wBitsPerSample = 32;
    format.nBlockAlign = static_cast<WORD>(channels * 4);
    // A stereo file at 48000 Hz gives 8-byte blocks and 384000 bytes per second.
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    format.cbSize = 0;
    MMCKINFO chunk = {};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioCreateChunk(file.get(), &chunk, 0) != MMSYSERR_NOERROR) fail();
    if (mmioWrite(file.get(), reinterpret_cast<const char*>(&format), sizeof format) !=
        sizeof format)
        fail();
    mmioAscend(file.get(), &chunk, 0);

    // Non-PCM formats carry the frame count in a fact chunk.
    chunk = {};
    chunk.ckid = mmioFOURCC('f', 'a', 'c', 't');
    if (mmioCreateChunk(file.get(), &chunk, 0) != MMSYSERR_NOERROR) fail();
    if (mmioWrite(file.get(), reinterpret_cast<const char*>(&frames), 4) != 4) fail();
    mmioAscend(file.get(), &chunk, 0);

    chunk = {};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioCreateChunk(file.get(), &chunk, 0) != MMSYSERR_NOERROR) fail();
    // Frames are interleaved through a 4096-frame buffer: 10000 frames go out as 4096, 4096 and
    // 1808.
    std::vector<float> interleaved(static_cast<size_t>(4096) * channels);
    for (uint32_t start = 0; start < frames; start += 4096) {
        uint32_t count = frames - start < 4096 ? frames - start : 4096;
        for (uint32_t i = 0; i < count; ++i)
            for (uint16_t c = 0; c < channels; ++c)
                interleaved[i * channels + c] = audio.channels[c][start + i];
        LONG bytes = static_cast<LONG>(count) * channels * 4;
        if (mmioWrite(file.get(), reinterpret_cast<const char*>(interleaved.data()), bytes) !=
            bytes)
            fail();
    }
    // Ascending out of chunks made by mmioCreateChunk writes their final sizes, the data chunk's
    // first and then the whole RIFF's.
    if (mmioAscend(file.get(), &chunk, 0) != MMSYSERR_NOERROR) fail();
    if (mmioAscend(file.get(), &riff, 0) != MMSYSERR_NOERROR) fail();
    // Closing flushes the buffer, so a write error may show up only here.
    if (!file.close()) fail();
}
