// Drives the echo with arbitrary sequences of host requests: parameter values of any bit
// pattern, typed texts, program changes, renames, suspends and blocks of any size with
// any input samples. Whatever comes, the outputs stay finite, display texts fit their 8
// places, and ASan sees no stray access.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "echo_effect.h"

namespace {

// Hands out the fuzz input one byte at a time. Past the end, byte() answers 0 without moving, so
// any read after the input runs out is harmless and the main loop still ends.
class Reader {
   public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    float anyFloat() {
        uint32_t bits = 0;
        // The four bytes are joined first byte highest, so every 32-bit pattern can be produced,
        // including NaNs, infinities and denormals. A float cut short by the end of the input has
        // zeros for its missing low bytes.
        for (int i = 0; i < 4; ++i) bits = (bits << 8) | byte();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

   private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Aborting makes the fuzzer record the current input as a crash.
void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The buffers are static, so they are allocated once for all runs. The largest block is 255 ×
    // 61 − 500 = 15055 frames, which fits in 16000.
    static std::vector<float> input(16000), left(16000), right(16000);
    EchoEffect effect(nullptr);
    Reader in(data, size);
    char text[64];
    while (!in.done()) {
        // The byte is read as signed before the remainder is taken, so the index lies in −9..9:
        // negatives and 8 or 9 test the out-of-range paths.
        int32_t index = static_cast<int8_t>(in.byte()) % 10;  // a few out of range
        switch (in.byte() % 7) {
            case 0: effect.setParam(index, in.anyFloat()); break;
            case 1: {
                // At most 19 characters plus the terminator, well inside text[64].
                size_t length = in.byte() % 20;
                for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(in.byte());
                text[length] = 0;
                effect.dispatch(opParamFromText, index, 0, text, 0.0f);
                break;
            }
            // The program number is index + 3 × byte, which lies in −9..774, so most requests name
            // a program outside 0..15.
            case 2: effect.dispatch(opSetProgram, 0, index + 3 * in.byte(), nullptr, 0.0f); break;
            case 3: {
                size_t length = in.byte() % 40;
                // Setting the low bit makes every character nonzero, so the name is exactly
                // `length` characters long. That can be up to 39 characters, longer than the 23
                // that are kept.
                for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(in.byte() | 1);
                text[length] = 0;
                effect.dispatch(opSetProgramName, 0, 0, text, 0.0f);
                break;
            }
            case 4: effect.dispatch(opSuspendResume, 0, in.byte() % 2, nullptr, 0.0f); break;
            case 5: effect.dispatch(opSampleRate, 0, 0, nullptr, in.anyFloat()); break;
            default: {
                // Bytes 0 to 8 give zero or negative frame counts (8 × 61 − 500 = −12), and these
                // are passed on unchanged. Byte 9 gives 49 frames. `count` clamps only the test's
                // own loops.
                int32_t frames = static_cast<int32_t>(in.byte()) * 61 - 500;  // some <= 0
                float sample = in.anyFloat();
                int32_t count = frames > 0 ? frames : 0;
                for (int32_t i = 0; i < count; ++i) {
                    // Every 97th sample is the fuzzed float, which may be NaN or huge. The rest is
                    // a sine, so the lines always hold some signal.
                    input[i] = (i % 97 == 0) ? sample : std::sin(0.01f * static_cast<float>(i));
                    left[i] = right[i] = 0.0f;
                }
                float* inputs[1] = {input.data()};
                float* outputs[2] = {left.data(), right.data()};
                effect.processAccumulate(inputs, outputs, frames);
                for (int32_t i = 0; i < count; ++i)
                    require(std::isfinite(left[i]) && std::isfinite(right[i]));
            }
        }
        // These checks run after every request, whatever its kind: each display text must fit 8
        // characters and the program name 23.
        for (int32_t i = 0; i < echoParamCount; ++i) {
            effect.paramText(i, text);
            require(std::strlen(text) <= 8);
        }
        effect.programName(text);
        require(std::strlen(text) <= 23);
    }
    return 0;
}
