/*
 * Gives plughost's tests their shared helpers: full paths to test plug-ins, fresh scratch folders,
 * running plughost.exe as a child process whose stdout and stderr both land in one file, picking
 * one check's row out of the validator's output, and writing and reading RIFF WAV files. Each
 * runPlughost call takes its own scratch folder, so runs within one process never share an output
 * file. The WAV writer and reader share the little-endian byte helpers. Only 32-bit float files
 * get samples decoded and are marked valid on reading.
 */
#include "test_support.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

extern const char* testPluginFolder;

namespace {

// GetFullPathNameA returns the length without the terminator on success, but the size it needs
// when the buffer is too small, so only a length below the buffer size is a usable result;
// otherwise the path comes back as given.
std::string fullPath(const std::string& path) {
    char buffer[MAX_PATH * 2];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    return length > 0 && length < sizeof buffer ? std::string(buffer) : path;
}

// Little-endian, low 16 bits only: 0x1234 becomes 0x34 then 0x12.
void put16(std::string& out, uint32_t v) { out.append({char(v & 0xff), char((v >> 8) & 0xff)}); }
void put32(std::string& out, uint32_t v) {
    out.append(
        {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)});
}
// The top byte is widened to uint32_t before its shift by 24 so a byte of 0x80 or more cannot land
// in int's sign bit. There is no bounds check: callers must have four bytes at `at`.
uint32_t get32(const std::string& s, size_t at) {
    return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
           static_cast<uint8_t>(s[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}
uint16_t get16(const std::string& s, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1])
                                                                   << 8);
}

}  // namespace

std::string testPluginFile(const std::string& name) {
    return fullPath(std::string(testPluginFolder) + "/" + name);
}

// The process id keeps parallel test processes apart and the counter keeps successive calls in one
// process apart, as in "plughost-test-4242-1", then "-2".
std::string scratchFolder() {
    static int counter = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "plughost-test-" +
                         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// The leading two spaces and trailing space match only a whole check name, so "editor" does not
// match inside a longer name. Without a newline after the row, find gives npos and substr takes
// the rest of the output.
std::string rowOf(const RunResult& result, const std::string& check) {
    size_t at = result.output.find("  " + check + " ");
    if (at == std::string::npos) return std::string();
    return result.output.substr(at, result.output.find('\n', at) - at);
}

std::string quotedArg(const std::string& text) { return "\"" + text + "\""; }

RunResult runPlughost(const std::string& arguments, unsigned long timeoutMs,
                      const std::string& desktop) {
    std::string outputFile = scratchFolder() + "\\output.txt";
    // An inheritable handle plus bInheritHandles TRUE below is what lets the child write to this
    // file as its stdout and stderr.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An exit code of ~0ul marks that plughost never ran or never finished.
    if (file == INVALID_HANDLE_VALUE) return {~0ul, "cannot create " + outputFile};
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = file;
    startup.hStdError = file;
    std::string desktopName = desktop;
    // lpDesktop takes a non-const char*, hence the local copy.
    if (!desktopName.empty()) startup.lpDesktop = &desktopName[0];
    std::string exe = distFile("plughost.exe");
    std::string commandLine = quotedArg(exe) + " " + arguments;
    PROCESS_INFORMATION process = {};
    BOOL started = CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &process);
    // The parent's copy is closed at once so only the child holds the file while it runs.
    CloseHandle(file);
    if (!started) return {~0ul, "cannot start " + exe};
    // On a timeout the exit code is never fetched, so the result keeps ~0ul even though the
    // process is ended with 99.
    DWORD waited = WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD code = ~0ul;
    if (waited == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(outputFile, std::ios::binary);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (waited != WAIT_OBJECT_0) output += "\n[timed out]";
    return {code, output};
}

// Interleaves frame by frame, taking the frame count from channel 0. Format 3 writes raw float
// bits whatever `bits` says. 8-bit is offset by 128: -1, 0, 1 become 1, 128, 255.
void writeTestWav(const std::string& path, uint16_t formatTag, uint16_t bits, uint32_t rate,
                  const std::vector<std::vector<float>>& channels) {
    uint16_t count = static_cast<uint16_t>(channels.size());
    size_t frames = channels.empty() ? 0 : channels[0].size();
    std::string data;
    for (size_t n = 0; n < frames; ++n) {
        for (const auto& channel : channels) {
            float v = channel[n];
            if (formatTag == 3) {
                uint32_t raw;
                std::memcpy(&raw, &v, 4);
                put32(data, raw);
            } else if (bits == 8) {
                data.push_back(static_cast<char>(static_cast<int>(v * 127.0f) + 128));
            } else if (bits == 16) {
                put16(data, static_cast<uint32_t>(static_cast<int32_t>(v * 32767.0f)));
            } else {
                int32_t s = static_cast<int32_t>(v * 8388607.0f);
                data.append({char(s & 0xff), char((s >> 8) & 0xff), char((s >> 16) & 0xff)});
            }
        }
    }
    std::string fmt;
    put16(fmt, formatTag);
    put16(fmt, count);
    put32(fmt, rate);
    // Byte rate, e.g. 48000 Hz, 2 channels, 16 bits gives 192000; the block align below gives 4.
    put32(fmt, rate * count * (bits / 8));
    put16(fmt, static_cast<uint32_t>(count * (bits / 8)));
    put16(fmt, bits);
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, static_cast<uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    // RIFF chunks end on even offsets; the pad byte counts in the RIFF size but not in the data
    // size.
    if (data.size() & 1) body.push_back('\0');
    std::string file = "RIFF";
    put32(file, static_cast<uint32_t>(body.size()));
    file += body;
    std::ofstream(path, std::ios::binary)
        .write(file.data(), static_cast<std::streamsize>(file.size()));
}

// Walks chunks from offset 12 and stops at one that runs past the file's end.
TestWav readTestWav(const std::string& path) {
    TestWav wav;
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return wav;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= s.size();) {
        std::string id = s.substr(at, 4);
        uint32_t size = get32(s, at + 4);
        size_t body = at + 8;
        if (body + size > s.size()) return wav;
        if (id == "fmt " && size >= 16) {
            wav.formatTag = get16(s, body);
            wav.channels = get16(s, body + 2);
            wav.rate = get32(s, body + 4);
            // Bits per sample sit 14 bytes into the fmt body, after tag, channels, rate, byte rate
            // and block align.
            wav.bits = get16(s, body + 14);
            haveFormat = true;
        } else if (id == "data" && haveFormat && wav.formatTag == 3 && wav.bits == 32 &&
                   wav.channels > 0) {
            // A trailing partial frame is dropped: 20 bytes of stereo float gives 2 frames.
            size_t frames = size / (4u * wav.channels);
            wav.samples.assign(wav.channels, std::vector<float>(frames));
            for (size_t n = 0; n < frames; ++n)
                for (uint16_t c = 0; c < wav.channels; ++c)
                    std::memcpy(&wav.samples[c][n], s.data() + body + (n * wav.channels + c) * 4,
                                4);
            wav.valid = true;
        }
        // Skips the pad byte after an odd-sized chunk.
        at = body + size + (size & 1);
    }
    return wav;
}
