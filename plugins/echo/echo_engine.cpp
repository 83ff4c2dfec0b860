#include "echo_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "input_sample.h"

namespace {

// A delay of 0 puts the read on the write position; reading comes first, so it finds
// the sample written one full line earlier: 0 and `length` both mean a full line.
inline int32_t effectiveDelay(int32_t samples, int32_t length) {
    return ((samples - 1) & (length - 1)) + 1;
}

inline int32_t readBehind(int32_t write, int32_t samples, int32_t length) {
    return (write - samples) & (length - 1);
}

// How a line's reads and writes meet inside one run.
struct LineSpan {
    bool inPlace;  // a full-line delay: each frame reads the very sample it then writes
    int32_t span;  // otherwise the longest run whose read and write ranges are apart
};

inline LineSpan lineSpan(int32_t samples, int32_t length) {
    int32_t delay = effectiveDelay(samples, length);
    if (delay == length) return {true, length};
    return {false, std::min(delay, length - delay)};
}

// Cutting blocks into runs shorter than this costs more than the straight loops save.
constexpr int32_t shortestStraightRun = 32;

inline int32_t leftInLine(int32_t position, int32_t length) { return length - position; }

// Whether two of the host's buffers of `frames` floats share memory.
inline bool overlap(const float* a, const float* b, int32_t frames) {
    auto first = reinterpret_cast<uintptr_t>(a), second = reinterpret_cast<uintptr_t>(b);
    uintptr_t bytes = static_cast<uintptr_t>(frames) * sizeof(float);
    return first < second + bytes && second < first + bytes;
}

// Input beyond 180 dB above full scale (no audio, only broken upstream code, gets there)
// counts as silence too, so the sums the lines build can never overflow into infinity.
constexpr float echoInputLimit = 1e9f;

// The straight loops. Every frame reads its line before writing it, as the general loops
// do; the __restrict pointers are the caller's promise that in this run the ranges they
// cover are apart from every range the loop writes, which lets the compiler vectorise.
// An in-place line reads and writes through the one pointer `write` (`read` unused).

// Line 1 and the left output.
template <bool inPlace>
void line1Straight(const EchoSettings& s, const float* __restrict input, float* __restrict left,
                   const float* __restrict read1, float* __restrict write1, int32_t frames) {
    const float feedback1 = s.feedback1, volumeLeft = s.volumeLeft;
    for (int32_t i = 0; i < frames; ++i) {
        float a = inPlace ? write1[i] : read1[i];
        write1[i] = inputOrSilence(input[i], echoInputLimit) + a * feedback1;
        left[i] += a * volumeLeft;
    }
}

// Line 2 and the right output. Runs before line1Straight, so it reads line 1's echo
// before an in-place line 1 overwrites it.
template <bool inPlace>
void line2Straight(const EchoSettings& s, const float* __restrict input, float* __restrict right,
                   const float* __restrict read1, const float* __restrict read2,
                   float* __restrict write2, int32_t frames) {
    const float feedback2 = s.feedback2, volumeRight = s.volumeRight;
    const float balance2 = s.balance2, balanceRest = s.balanceRest;
    for (int32_t i = 0; i < frames; ++i) {
        float x = inputOrSilence(input[i], echoInputLimit);
        float b = inPlace ? write2[i] : read2[i];
        write2[i] = x + b * feedback2 + x * balanceRest + read1[i] * balance2;
        right[i] += b * volumeRight;
    }
}

// Both lines in one loop, for hosts whose input buffer is also an output buffer: each
// frame's input is read before its outputs are added to.
void unlinkedFused(const EchoSettings& s, const float* input, float* left, float* right,
                   const float* __restrict read1, float* __restrict write1,
                   const float* __restrict read2, float* __restrict write2, int32_t frames) {
    const float feedback1 = s.feedback1, feedback2 = s.feedback2;
    const float volumeLeft = s.volumeLeft, volumeRight = s.volumeRight;
    const float balance2 = s.balance2, balanceRest = s.balanceRest;
    for (int32_t i = 0; i < frames; ++i) {
        float x = inputOrSilence(input[i], echoInputLimit);
        float a = read1[i];
        float b = read2[i];
        write1[i] = x + a * feedback1;
        write2[i] = x + b * feedback2 + x * balanceRest + a * balance2;
        left[i] += a * volumeLeft;
        right[i] += b * volumeRight;
    }
}

// The same frame arithmetic with no promise at all: for runs whose reads may see their
// own writes (delays shorter than shortestStraightRun) and the rare mixes left over.
void unlinkedGeneral(const EchoSettings& s, const float* input, float* left, float* right,
                     const float* read1, float* write1, const float* read2, float* write2,
                     int32_t frames) {
    const float feedback1 = s.feedback1, feedback2 = s.feedback2;
    const float volumeLeft = s.volumeLeft, volumeRight = s.volumeRight;
    const float balance2 = s.balance2, balanceRest = s.balanceRest;
    for (int32_t i = 0; i < frames; ++i) {
        float x = inputOrSilence(input[i], echoInputLimit);
        float a = read1[i];
        float b = read2[i];
        write1[i] = x + a * feedback1;
        write2[i] = x + b * feedback2 + x * balanceRest + a * balance2;
        left[i] += a * volumeLeft;
        right[i] += b * volumeRight;
    }
}

template <bool inPlace>
void linkedStraight(const EchoSettings& s, const float* input, float* left, float* right,
                    const float* __restrict read, float* __restrict write, int32_t frames) {
    const float feedback = s.feedback1, volume = s.volumeLeft;
    for (int32_t i = 0; i < frames; ++i) {
        float a = inPlace ? write[i] : read[i];
        write[i] = a * feedback + inputOrSilence(input[i], echoInputLimit);
        left[i] += a * volume;
        right[i] += a * volume;
    }
}

void linkedGeneral(const EchoSettings& s, const float* input, float* left, float* right,
                   const float* read, float* write, int32_t frames) {
    const float feedback = s.feedback1, volume = s.volumeLeft;
    for (int32_t i = 0; i < frames; ++i) {
        float a = read[i];
        write[i] = a * feedback + inputOrSilence(input[i], echoInputLimit);
        left[i] += a * volume;
        right[i] += a * volume;
    }
}

}  // namespace

namespace {
constexpr int32_t shortestLine = 1 << 10, longestLine = 1 << 22;
}

bool isUsableLineLength(int32_t length) {
    return length >= shortestLine && length <= longestLine && (length & (length - 1)) == 0;
}

int32_t lineLengthHolding(double samples) {
    int32_t length = shortestLine;
    while (length < samples && length < longestLine) length *= 2;
    return length >= samples ? length : 0;  // 0 for NaN too
}

EchoEngine::EchoEngine(float* memory, int32_t lineLength)
    : memory_(memory), lineLength_(lineLength) {}

void EchoEngine::clear() {
    if (memory_) std::memset(memory_, 0, sizeof(float) * static_cast<size_t>(linkedLength()));
}

void EchoEngine::process(const EchoSettings& settings, const float* input, float* left,
                         float* right, int32_t frames) {
    if (frames <= 0 || !memory_ || !input || !left || !right) return;
    if (settings.linked)
        processLinked(settings, input, left, right, frames);
    else
        processUnlinked(settings, input, left, right, frames);
}

// The block is cut into runs in which no position reaches the end of its line, so the
// loops carry no wrap test; every position wraps at most once, between runs. Runs are
// also kept short enough for a line's reads and writes to stay apart, so that the
// straight loops apply.
void EchoEngine::processUnlinked(const EchoSettings& s, const float* input, float* left,
                                 float* right, int32_t frames) {
    const int32_t lineLength = lineLength_;
    float* line1 = memory_;
    float* line2 = memory_ + lineLength;
    int32_t w1 = write1, w2 = write2;
    int32_t r1 = readBehind(w1, s.delay1Samples, lineLength);
    int32_t r2 = readBehind(w2, s.delay2Samples, lineLength);
    const LineSpan span1 = lineSpan(s.delay1Samples, lineLength);
    const LineSpan span2 = lineSpan(s.delay2Samples, lineLength);
    const int32_t span = std::min(span1.span, span2.span);

    // With the host's three buffers apart, each line runs as its own loop: fewer pointers
    // per loop, which the 32-bit build needs, and in-place lines need no loop of their own.
    const bool buffersApart = !overlap(input, left, frames) && !overlap(input, right, frames) &&
                              !overlap(left, right, frames);
    enum { separateLoops, fusedLoop, generalLoop } loop = generalLoop;
    if (span >= shortestStraightRun) {
        if (buffersApart)
            loop = separateLoops;
        else if (!span1.inPlace && !span2.inPlace)
            loop = fusedLoop;
    }

    while (frames > 0) {
        int32_t run = std::min({frames, leftInLine(w1, lineLength), leftInLine(r1, lineLength),
                                leftInLine(w2, lineLength), leftInLine(r2, lineLength)});
        float *read1 = line1 + r1, *write1 = line1 + w1;
        float *read2 = line2 + r2, *write2 = line2 + w2;
        if (loop == separateLoops) {
            run = std::min(run, span);
            if (span2.inPlace)
                line2Straight<true>(s, input, right, read1, nullptr, write2, run);
            else
                line2Straight<false>(s, input, right, read1, read2, write2, run);
            if (span1.inPlace)
                line1Straight<true>(s, input, left, nullptr, write1, run);
            else
                line1Straight<false>(s, input, left, read1, write1, run);
        } else if (loop == fusedLoop) {
            run = std::min(run, span);
            unlinkedFused(s, input, left, right, read1, write1, read2, write2, run);
        } else {
            unlinkedGeneral(s, input, left, right, read1, write1, read2, write2, run);
        }
        input += run;
        left += run;
        right += run;
        frames -= run;
        w1 += run;
        r1 += run;
        w2 += run;
        r2 += run;
        if (w1 == lineLength) w1 = 0;
        if (r1 == lineLength) r1 = 0;
        if (w2 == lineLength) w2 = 0;
        if (r2 == lineLength) r2 = 0;
    }
    write1 = w1;
    write2 = w2;
}

void EchoEngine::processLinked(const EchoSettings& s, const float* input, float* left, float* right,
                               int32_t frames) {
    const int32_t linkedLineLength = linkedLength();
    float* line = memory_;
    int32_t w = linkedWrite;
    int32_t r = readBehind(w, s.linkedDelaySamples, linkedLineLength);
    const LineSpan span = lineSpan(s.linkedDelaySamples, linkedLineLength);
    const bool straight = span.span >= shortestStraightRun;

    while (frames > 0) {
        int32_t run =
            std::min({frames, leftInLine(w, linkedLineLength), leftInLine(r, linkedLineLength)});
        if (span.inPlace) {
            linkedStraight<true>(s, input, left, right, nullptr, line + w, run);
        } else if (straight) {
            run = std::min(run, span.span);
            linkedStraight<false>(s, input, left, right, line + r, line + w, run);
        } else {
            linkedGeneral(s, input, left, right, line + r, line + w, run);
        }
        input += run;
        left += run;
        right += run;
        frames -= run;
        w += run;
        r += run;
        if (w == linkedLineLength) w = 0;
        if (r == linkedLineLength) r = 0;
    }
    linkedWrite = w;
}
