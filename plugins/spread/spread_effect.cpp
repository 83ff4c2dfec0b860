/*
 * Stores the three parameters as relaxed atomics and in the current program, and turns typed or
 * displayed text to and from them. setParam and paramFromText limit values through storeWidth and
 * storeSwitch, and the audio thread reads the live values once per block in processBlock. A block
 * whose width held still and whose factors are already prepared runs straight through steady_. A
 * moving width goes to processSpreadBlock, and a new constant width prepares steady_ first in
 * processChanged.
 */
#include "spread_effect.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "editor.h"
#include "spread_engine.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

// NaN fails the comparison and becomes 0.0.
float switchValue(float value) { return value >= 0.5f ? 1.0f : 0.0f; }

// Reads a float the way typed entry always has: "%f", and 0 when it is not a number.
float numberFromText(const char* text) {
    float number = 0.0f;
    // A text with no number at its start gives 0; "%f" also accepts forms such as "inf" and "nan".
    if (std::sscanf(text, "%f", &number) != 1) number = 0.0f;
    return number;
}

// True when the text is the word, ignoring case and surrounding spaces.
bool isWord(const char* text, const char* word) {
    while (*text == ' ') ++text;
    // A shorter text reaches its terminating zero while the word still has letters, and that
    // mismatch returns false; only the space character is skipped.
    for (; *word; ++text, ++word)
        if (std::tolower(static_cast<unsigned char>(*text)) !=
            std::tolower(static_cast<unsigned char>(*word)))
            return false;
    while (*text == ' ') ++text;
    return *text == 0;
}

// What a typed text means for a parameter: the words the display shows stand for their
// values, so a display typed back sets what it showed; anything else is read as a number.
float enteredNumber(int32_t index, const char* text) {
    if (index == paramWidth) {
        // These are percent values that spreadValueFromPercent turns into host values: -100 gives
        // 0, 100 gives 1 and 0 gives 0.5.
        if (isWord(text, "Mono")) return -100.0f;
        if (isWord(text, "Wide")) return 100.0f;
        if (isWord(text, "Default")) return 0.0f;
    } else {
        if (isWord(text, "Yes")) return 1.0f;
        if (isWord(text, "No")) return 0.0f;
    }
    return numberFromText(text);
}

}  // namespace

float spreadWidthFromValue(float value) {
    // Infinities are not finite either, so +inf and -inf both give 0.5 here rather than a limit.
    if (!std::isfinite(value)) return 0.5f;
    if (value < 0.0f) return 0.0f;
    if (value > 1.0f) return 1.0f;
    return value;
}

float spreadValueFromPercent(float percent) {
    // Maps -100..100 onto 0..1, so 50 gives (0.5 + 1) / 2 = 0.75. NaN fails both comparisons and
    // comes back as NaN.
    float v = (percent / 100.0f + 1.0f) / 2.0f;
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return v;
}

// width and lastWidth start out equal, so the first block needs no ramp.
SpreadEffect::SpreadEffect(HostService host, EditorFactory<SpreadEffect> makeEditor)
    : ExtendedEffect(classicForm, host, spreadProgramCount, spreadParamCount),
      width(0.5f),
      center(0.0f),
      inverse(0.0f),
      lastWidth(0.5f) {
    setPluginId(fourCharCode("lmbr"));
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);
    setFlagBit2(false);
    for (int32_t i = 0; i < spreadProgramCount; ++i) {
        SpreadProgram& program = programs[i];
        program.width = 0.5f;
        program.center = 0.0f;
        program.inverse = 0.0f;
        program.name.setNumberedInit(i + 1);
    }
    // The editor attaches itself (and raises flagHasEditor) as it is built; the effect
    // base deletes it with the effect.
    if (makeEditor) makeEditor(this);
}

SpreadProgram* SpreadEffect::currentRecord() {
    int32_t index = currentProgramIndex;
    // With currentProgramIndex outside 0..7 there is no record, and only the live value is stored.
    return index >= 0 && index < spreadProgramCount ? &programs[index] : nullptr;
}

float SpreadEffect::storeWidth(float value) {
    const float w = spreadWidthFromValue(value);
    width.store(w, relaxed);
    // The program keeps the limited width, so selecting it later replays exactly this value.
    if (SpreadProgram* program = currentRecord()) program->width = w;
    return w;
}

void SpreadEffect::storeSwitch(int32_t index, float value) {
    float stored = switchValue(value);
    SpreadProgram* program = currentRecord();
    if (index == paramInverse) {
        inverse.store(stored, relaxed);
        if (program) program->inverse = stored;
    } else {
        center.store(stored, relaxed);
        if (program) program->center = stored;
    }
}

void SpreadEffect::setParam(int32_t index, float value) {
    switch (index) {
        case paramWidth:
            // The editor shows what the audio uses, so a bad width reaches it as stored.
            value = storeWidth(value);
            break;
        case paramInverse:
        case paramCenter: storeSwitch(index, value); break;
        default: break;
    }
    if (editor) editor->paramChanged(index, value);
}

float SpreadEffect::getParam(int32_t index) {
    switch (index) {
        case paramWidth: return width.load(relaxed);
        case paramInverse: return inverse.load(relaxed);
        case paramCenter: return center.load(relaxed);
        default: return 0.0f;
    }
}

inline void SpreadEffect::processBlock(float** inputs, float** outputs, int32_t frames,
                                       bool accumulate) {
    // The live values are read once here; a change during the block is ramped across the
    // next one.
    const float w0 = lastWidth.load(relaxed);
    const float w1 = width.load(relaxed);
    // Stored before the frame and pointer checks, so even an empty block ends the ramp: the next
    // block starts at w1.
    lastWidth.store(w1, relaxed);
    const bool centreOn = center.load(relaxed) >= 0.5f;
    const bool swapped = inverse.load(relaxed) != 0.0f;

    if (frames <= 0 || !inputs || !outputs) return;
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    if (!inLeft || !inRight || !out0 || !out1) return;

    // Inverse swaps the channels by exchanging the output pointers; the arithmetic is the same
    // either way.
    float* left = swapped ? out1 : out0;
    float* right = swapped ? out0 : out1;
    // The usual block: the width and the switch as in the last one, so are its factors and
    // its loop.
    if (w0 == w1 && steady_.preparedFor(w0, centreOn)) {
        steady_.process(accumulate, inLeft, inRight, left, right, frames);
        return;
    }
    processChanged(SpreadBlock{w0, w1, centreOn, accumulate}, swapped, inputs, outputs, frames);
}

void SpreadEffect::processChanged(SpreadBlock block, bool swapped, float** inputs, float** outputs,
                                  int32_t frames) {
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* left = swapped ? outputs[1] : outputs[0];
    float* right = swapped ? outputs[0] : outputs[1];
    // A width that moved since the last block ramps from startWidth to targetWidth in
    // processSpreadBlock.
    if (block.startWidth != block.targetWidth) {
        processSpreadBlock(block, inLeft, inRight, left, right, frames);
        return;
    }
    // For a constant width that steady_ was not prepared for, preparing here lets the next block
    // with this width take the fast path in processBlock.
    steady_.prepare(block.startWidth, block.centreOn);
    steady_.process(block.accumulate, inLeft, inRight, left, right, frames);
}

void SpreadEffect::processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) {
    processBlock(inputs, outputs, sampleFrames, true);
}

void SpreadEffect::processReplace(float** inputs, float** outputs, int32_t sampleFrames) {
    processBlock(inputs, outputs, sampleFrames, false);
}

void SpreadEffect::selectProgram(int32_t program) {
    if (program < 0 || program >= spreadProgramCount) return;
    currentProgramIndex = program;
    // Copied because each setParam below writes back into this same record.
    const SpreadProgram stored = programs[program];
    setParam(paramWidth, stored.width);
    setParam(paramInverse, stored.inverse);
    setParam(paramCenter, stored.center);
}

void SpreadEffect::renameProgram(char* text) {
    SpreadProgram* program = currentRecord();
    if (text && program) program->name.set(text);
}

void SpreadEffect::programName(char* text) {
    if (!text) return;
    const SpreadProgram* program = currentRecord();
    // An out-of-range program index writes the empty string; the caller's buffer must hold the
    // whole name.
    std::strcpy(text, program ? program->name.c_str() : "");
}

void SpreadEffect::paramName(int32_t index, char* text) {
    if (!text) return;
    switch (index) {
        case paramWidth: std::strcpy(text, "Expander"); break;
        case paramInverse: std::strcpy(text, "Inverse"); break;
        case paramCenter: std::strcpy(text, "Center"); break;
        default: std::strcpy(text, "-"); break;
    }
}

void SpreadEffect::paramUnit(int32_t index, char* text) {
    if (!text) return;
    std::strcpy(text, index == paramWidth ? "%" : "");
}

void SpreadEffect::paramText(int32_t index, char* text) {
    if (!text) return;
    switch (index) {
        case paramWidth: {
            // Turns width 0..1 into percent -100..100: 0.75 gives 50, and 0.5 gives 0.
            const float d = (2.0f * width.load(relaxed) - 1.0f) * 100.0f;
            // Within 0.01 of 0, -100 or 100 the word is shown, and enteredNumber reads each word
            // back as that exact value.
            if (std::fabs(d) < 0.01f) {
                std::strcpy(text, "Default");
            } else if (d < -99.99f) {
                std::strcpy(text, "Mono");
            } else if (d > 99.99f) {
                std::strcpy(text, "Wide");
            } else {
                char number[32];
                // Formatted into a local buffer first; "%.2f" of a value between -100 and 100 fits
                // well within 32 characters.
                std::snprintf(number, sizeof number, "%.2f", static_cast<double>(d));
                std::strcpy(text, number);
            }
            break;
        }
        case paramInverse: std::strcpy(text, inverse.load(relaxed) >= 0.5f ? "Yes" : "No"); break;
        case paramCenter: std::strcpy(text, center.load(relaxed) >= 0.5f ? "Yes" : "No"); break;
        default: std::strcpy(text, "0"); break;
    }
}

// Without this, the first block after a resume would ramp from wherever the last processed block
// ended.
void SpreadEffect::onResume() { lastWidth.store(width.load(relaxed), relaxed); }

bool SpreadEffect::paramFromText(int32_t index, char* text) {
    if (index < paramWidth || index > paramCenter) return false;
    // A null text changes nothing but still answers true.
    if (!text) return true;
    const float number = enteredNumber(index, text);
    if (index == paramWidth) {
        // Stored directly rather than through setParam, so no editor is told; "Mono" becomes -100
        // and then 0.
        storeWidth(spreadValueFromPercent(number));
    } else {
        storeSwitch(index, number);
    }
    return true;
}

bool SpreadEffect::programNameAt(int32_t, int32_t program, char* text) {
    // The category is not used; only the program index and text are checked.
    if (program < 0 || program >= spreadProgramCount || !text) return false;
    programs[program].name.writeNumbered(program + 1, text);
    return true;
}
