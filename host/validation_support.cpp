/*
 * Helpers the checks share: they build failure and skip reasons, make instances from the loaded
 * module, generate test signals, and wrap plug-in calls so that stray writes become failures.
 * processChecked surrounds each audio buffer with guard samples and guardedText surrounds each
 * text buffer with sentinel bytes; both inspect the buffers after the call. processChecked also
 * keeps the slowest block, measured against its real-time budget, in the CheckContext.
 */
#include <windows.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "host_service.h"
#include "validation.h"

std::string format(const char* pattern, ...) {
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// Both throw and never return, so a check stops at its first failure or skip.
void fail(const std::string& reason) { throw CheckFailure(reason); }
void skip(const std::string& reason) { throw CheckSkipped(reason); }

// Fails with the module's own error text when createInstance answers null; otherwise the
// descriptor is wrapped in a new PluginInstance.
std::unique_ptr<PluginInstance> newInstance(CheckContext& context) {
    std::string error;
    PluginDescriptor* descriptor = context.module->createInstance(hostCallback, error);
    if (!descriptor) fail(error);
    return std::make_unique<PluginInstance>(descriptor);
}

const char* signalName(Signal kind) {
    switch (kind) {
        case Signal::silence: return "silence";
        case Signal::noise: return "full-scale noise";
        case Signal::dc: return "DC";
        case Signal::impulses: return "impulses";
        case Signal::denormals: return "denormal-range input";
        case Signal::sine: return "a sine";
        case Signal::nonFinite: return "NaN and infinite input";
    }
    return "?";
}

// Answers channels × frames samples, zero-filled first so silence needs no work. Noise and
// nonFinite draw from the context's random source; the other kinds are fixed functions of channel
// and frame.
Channels makeSignal(CheckContext& context, Signal kind, int channels, int frames) {
    Channels signal(static_cast<size_t>(channels),
                    std::vector<float>(static_cast<size_t>(frames), 0.0f));
    for (int c = 0; c < channels; ++c) {
        auto& s = signal[static_cast<size_t>(c)];
        for (int n = 0; n < frames; ++n) {
            switch (kind) {
                case Signal::silence: break;
                case Signal::noise: s[n] = context.uniform(-1.0f, 1.0f); break;
                case Signal::dc: s[n] = c == 0 ? 1.0f : -1.0f; break;
                // One unit impulse every 997 frames, starting at frame 0: frames 0, 997, 1994 and
                // so on.
                case Signal::impulses: s[n] = (n % 997 == 0) ? 1.0f : 0.0f; break;
                // Alternating ±1e-40 lies below the smallest normal float, about 1.18e-38, so
                // every sample is subnormal.
                case Signal::denormals: s[n] = ((n & 1) ? -1.0f : 1.0f) * 1e-40f; break;
                case Signal::sine:
                    s[n] = 0.7f * std::sin(0.031f * static_cast<float>(n) * (c + 1));
                    break;
                case Signal::nonFinite: {
                    // A single draw picks the kind. Below 0.05 gives NaN, 0.05 to 0.08 gives
                    // +infinity and 0.08 to 0.11 gives -infinity: about 5%, 3% and 3%. Any other
                    // draw gives ordinary noise from a second draw.
                    float pick = context.uniform(0.0f, 1.0f);
                    s[n] = pick < 0.05f   ? std::numeric_limits<float>::quiet_NaN()
                           : pick < 0.08f ? std::numeric_limits<float>::infinity()
                           : pick < 0.11f ? -std::numeric_limits<float>::infinity()
                                          : context.uniform(-1.0f, 1.0f);
                    break;
                }
            }
        }
    }
    return signal;
}

namespace {

// Guard samples on each side of every channel's block; a write outside [0, frames) lands in them
// and is caught after the call.
constexpr int guardBefore = 16;
constexpr int guardAfter = 64;
const float guardValue = -12345.678f;

// A float's bits, so NaN sentinels compare exactly.
uint32_t bits(float value) {
    uint32_t raw;
    std::memcpy(&raw, &value, 4);
    return raw;
}

}  // namespace

// Runs one process call on buffers laid out per channel as 16 guard samples, frames samples, then
// 64 guard samples, and answers only the frames part of each output. input needs at least
// inputCount channels of frames samples. A non-empty prefill needs at least outputCount channels
// and is used only by accumulating calls; an empty prefill starts them at 0.
Channels processChecked(CheckContext& context, PluginInstance& plugin, bool replace,
                        const Channels& input, int frames, const std::string& what,
                        const Channels& prefill, bool requireFinite) {
    const PluginDescriptor* d = plugin.descriptor();
    int inputs = d->inputCount, outputs = d->outputCount;
    size_t span = guardBefore + static_cast<size_t>(frames) + guardAfter;
    Channels in(static_cast<size_t>(inputs), std::vector<float>(span, guardValue));
    Channels out(static_cast<size_t>(outputs), std::vector<float>(span, guardValue));
    // A NaN with a payload no arithmetic produces marks samples a replacing call must write.
    float unwritten;
    const uint32_t unwrittenBits = 0x7FC5A5A5u;
    std::memcpy(&unwritten, &unwrittenBits, 4);
    for (int c = 0; c < inputs; ++c)
        for (int n = 0; n < frames; ++n)
            in[c][guardBefore + n] = input[static_cast<size_t>(c)][static_cast<size_t>(n)];
    for (int c = 0; c < outputs; ++c)
        for (int n = 0; n < frames; ++n)
            out[c][guardBefore + n] = replace ? unwritten : prefill.empty() ? 0.0f : prefill[c][n];
    Channels before = out;
    // Kept so that every input sample, guards included, can be compared bit for bit after the
    // call.
    Channels inputCopy = in;
    std::vector<float*> inPointers(static_cast<size_t>(inputs) + 1, nullptr),
        outPointers(static_cast<size_t>(outputs) + 1, nullptr);
    for (int c = 0; c < inputs; ++c) inPointers[c] = in[c].data() + guardBefore;
    for (int c = 0; c < outputs; ++c) outPointers[c] = out[c].data() + guardBefore;

    double start = nowMs();
    plugin.process(replace, inPointers.data(), outPointers.data(), frames);
    double took = nowMs() - start;
    // Tiny blocks have budgets below the clock's and the scheduler's noise.
    if (frames >= 64) {
        // The block's length in milliseconds at 44.1 kHz: 441 frames give 10 ms, so a call taking
        // 15 ms has a ratio of 1.5.
        double budget = 1000.0 * frames / 44100.0;
        if (took / budget > context.worstBudgetRatio) {
            context.worstBudgetRatio = took / budget;
            context.worstBudgetFrames = frames;
            context.worstBudgetMs = took;
        }
    }

    const char* entry = replace ? "replaceEntry" : "accumulateEntry";
    for (int c = 0; c < outputs; ++c) {
        for (int n = 0; n < guardBefore; ++n)
            if (bits(out[c][n]) != bits(guardValue))
                fail(format("%s wrote before output %d (%s, %d frames)", entry, c, what.c_str(),
                            frames));
        for (int n = 0; n < guardAfter; ++n)
            if (bits(out[c][guardBefore + frames + n]) != bits(guardValue))
                fail(format("%s wrote past the end of output %d (%s, %d frames)", entry, c,
                            what.c_str(), frames));
    }
    for (int c = 0; c < inputs; ++c)
        for (size_t n = 0; n < span; ++n)
            if (bits(in[c][n]) != bits(inputCopy[c][n]))
                fail(format("%s changed input %d (%s, %d frames)", entry, c, what.c_str(), frames));

    Channels result(static_cast<size_t>(outputs), std::vector<float>(static_cast<size_t>(frames)));
    for (int c = 0; c < outputs; ++c) {
        for (int n = 0; n < frames; ++n) {
            float v = out[c][guardBefore + n];
            // Only replacing calls start from the marker, so only they can leave it behind;
            // accumulating calls start from prefill or 0.
            if (replace && bits(v) == bits(unwritten))
                fail(format("replaceEntry left output %d sample %d unwritten (%s, %d frames)", c, n,
                            what.c_str(), frames));
            if (requireFinite && !std::isfinite(v))
                fail(format(
                    "%s produced a non-finite sample on output %d at frame %d (%s, %d frames)",
                    entry, c, n, what.c_str(), frames));
            result[c][n] = v;
        }
    }
    return result;
}

// Calls dispatch with a buffer of size bytes plus 2048 more, all preset to a sentinel byte. Any
// change past size fails. If nothing inside size changed, the answer is an empty string, taken as
// nothing written. Otherwise a NUL must lie within size, and the text up to it is answered. The
// dispatch result goes to answer when answer is not null.
std::string guardedText(PluginInstance& plugin, int32_t opcode, int32_t index, intptr_t value,
                        size_t size, const std::string& what, int32_t* answer) {
    const size_t guard = 2048;
    const char sentinel = static_cast<char>(0xA5);
    std::vector<char> buffer(size + guard, sentinel);
    int32_t result = plugin.dispatch(opcode, index, value, buffer.data());
    if (answer) *answer = result;
    for (size_t i = size; i < size + guard; ++i)
        if (buffer[i] != sentinel)
            fail(format("%s wrote past the end of a %u-byte text buffer (byte %u changed)",
                        what.c_str(), static_cast<unsigned>(size), static_cast<unsigned>(i)));
    bool touched = false;
    for (size_t i = 0; i < size; ++i) touched |= buffer[i] != sentinel;
    if (!touched) return std::string();
    const void* end = std::memchr(buffer.data(), '\0', size);
    if (!end) fail(format("%s wrote a text without its terminating NUL", what.c_str()));
    return std::string(buffer.data());
}

// Keeps, in their order, only the requests from takeHostRequests whose descriptor is this one.
std::vector<HostRequest> requestsFrom(const PluginDescriptor* descriptor) {
    std::vector<HostRequest> mine;
    for (const HostRequest& request : takeHostRequests())
        if (request.descriptor == descriptor) mine.push_back(request);
    return mine;
}

double nowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

size_t privateBytes() {
    // Committed private memory, summed over the address space: the process counters are
    // not filled in everywhere (Wine leaves PrivateUsage at 0), the address space is.
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = reinterpret_cast<const char*>(0x10000);
    // Walks the address space region by region until VirtualQuery fails, adding the size of each
    // region that is both committed and private.
    while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        // Stops when the next address would not move forward, as when base plus size wraps at the
        // top of the address space.
        if (next <= address) break;
        address = next;
    }
    return total;
}

int32_t highestOpcode(PluginInstance& plugin) {
    // The interface version tells the form: 2300 knows opcodes up to 76, older ones 68.
    return plugin.dispatch(opInterfaceVersion) >= 2300 ? 76 : 68;
}
