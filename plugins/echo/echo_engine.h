// The echo's two feedback delay lines over one block of memory, and the linked mode that
// treats the whole block as one line of twice the length.
//
// Only write positions are kept: a read position always lies its delay behind its write
// position, so it is derived at the start of every block from the delay the block uses.
// That keeps the positions the audio thread's own state; a delay change from another
// thread can never leave a read position outside its line.
#pragma once

#include <cstdint>

constexpr int32_t lineLength = 65536;                 // one unlinked line
constexpr int32_t linkedLineLength = 2 * lineLength;  // the linked line: all of the memory

// The parameter values one block works with: delays in whole samples inside their
// lines, gains finite and within 0..1.
struct EchoSettings {
    bool linked;
    int32_t delay1Samples;       // 0 to 65536; 0 and 65536 both mean a full line
    int32_t delay2Samples;       // 0 to 65536
    int32_t linkedDelaySamples;  // 0 to 131072
    float feedback1;
    float feedback2;
    float volumeLeft;
    float volumeRight;
    float balance2;     // share of line 1's echo fed into line 2
    float balanceRest;  // 1 - balance2: the extra share of the input fed into line 2
};

class EchoEngine {
   public:
    // `memory` holds linkedLineLength floats and is owned by the caller; may be null,
    // and then the engine does nothing.
    explicit EchoEngine(float* memory);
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

    // Positions in the lines; read positions follow from the delays.
    int32_t write1 = 0;       // line 1, 0 to 65535
    int32_t write2 = 0;       // line 2, 0 to 65535
    int32_t linkedWrite = 0;  // linked line, 0 to 131071

   private:
    void processUnlinked(const EchoSettings& s, const float* input, float* left, float* right,
                         int32_t frames);
    void processLinked(const EchoSettings& s, const float* input, float* left, float* right,
                       int32_t frames);

    float* memory_;
};
