// The echo's two feedback delay lines over one block of memory, and the linked mode that
// treats the whole block as one line of twice the length.
//
// Only write positions are kept: a read position always lies its delay behind its write
// position, so it is derived at the start of every block from the delay the block uses.
// That keeps the positions the audio thread's own state; a delay change from another
// thread can never leave a read position outside its line.
#pragma once

#include <cstdint>

// The Windows module's lines: 65536 samples each, one line of 131072 linked, whatever the
// sample rate (1486 ms and 2972 ms at 44.1 kHz).
constexpr int32_t moduleLineLength = 65536;

// Whether a line may be `length` samples long: a power of two (positions wrap by masking)
// from 1024 to 4194304 (the linked line then holds 32 MiB).
bool isUsableLineLength(int32_t length);

// The shortest usable line length that holds `samples` samples; 0 when none does.
int32_t lineLengthHolding(double samples);

// The parameter values one block works with: delays in whole samples inside their
// lines, gains finite and within 0..1.
struct EchoSettings {
    bool linked;
    int32_t delay1Samples;       // 0 to the line length; 0 and the length both mean a full line
    int32_t delay2Samples;       // 0 to the line length
    int32_t linkedDelaySamples;  // 0 to twice the line length
    float feedback1;
    float feedback2;
    float volumeLeft;
    float volumeRight;
    float balance2;     // share of line 1's echo fed into line 2
    float balanceRest;  // 1 - balance2: the extra share of the input fed into line 2
};

class EchoEngine {
   public:
    // Two lines of `lineLength` samples (isUsableLineLength) over `memory`, which holds
    // twice that many floats and is owned by the caller; may be null, and then the engine
    // does nothing.
    EchoEngine(float* memory, int32_t lineLength);
    EchoEngine(const EchoEngine&) = delete;
    EchoEngine& operator=(const EchoEngine&) = delete;

    // Adds the echoes of `input` into `left` and `right`; input samples that are not
    // finite or beyond any audio level are taken as silence. Allocates nothing, takes
    // no lock; frames <= 0 does nothing. The buffers may be the same (in-place hosts).
    // [audio-thread]
    void process(const EchoSettings& settings, const float* input, float* left, float* right,
                 int32_t frames);

    // Sets the whole memory to silence.
    void clear();

    int32_t lineLength() const { return lineLength_; }
    int32_t linkedLength() const { return 2 * lineLength_; }

    // Positions in the lines; read positions follow from the delays.
    int32_t write1 = 0;       // line 1, 0 to lineLength - 1
    int32_t write2 = 0;       // line 2, 0 to lineLength - 1
    int32_t linkedWrite = 0;  // linked line, 0 to linkedLength - 1

   private:
    void processUnlinked(const EchoSettings& s, const float* input, float* left, float* right,
                         int32_t frames);
    void processLinked(const EchoSettings& s, const float* input, float* left, float* right,
                       int32_t frames);

    float* memory_;
    const int32_t lineLength_;
};
