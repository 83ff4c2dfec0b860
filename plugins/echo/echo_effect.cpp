/*
 * The echo's host-facing effect: the constructor takes delay memory and the program array from an
 * allocator, builds and defaults every program, and selects program 0. Selecting a program pushes
 * each of its values through setParam. setParam writes the raw value both into the current program
 * record and into the atomic live parameters. processAccumulate reads those atomics once per block
 * as a snapshot and hands it to the engine. A failed allocation leaves constructionFailed set, and
 * the null pointers make the later methods do nothing.
 */
#include "echo_effect.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "echo_param_table.h"
#include "flush_to_zero.h"
#include "module_entry.h"

namespace {

// Maps a parameter index to the matching float in a program record, or null for any other index,
// so callers check the index first.
float* programField(EchoProgram& program, int32_t index) {
    switch (index) {
        case paramDelay1: return &program.delay1;
        case paramFeedback1: return &program.feedback1;
        case paramLink: return &program.link;
        case paramDelay2: return &program.delay2;
        case paramFeedback2: return &program.feedback2;
        case paramBalance2: return &program.balance2;
        case paramVolumeLeft: return &program.volumeLeft;
        case paramVolumeRight: return &program.volumeRight;
        default: return nullptr;
    }
}

// The order a program's values are applied in: the mode first, then the delays.
constexpr int32_t applyOrder[echoParamCount] = {paramLink,        paramDelay1,    paramDelay2,
                                                paramFeedback1,   paramFeedback2, paramVolumeLeft,
                                                paramVolumeRight, paramBalance2};

// An unusable length gives no memory, and lines of none in the failed object.
int32_t lengthIfUsable(int32_t lineLength) {
    // For example, 65536 passes through unchanged, while 3000 (not a power of two) gives 0.
    return isUsableLineLength(lineLength) ? lineLength : 0;
}

}  // namespace

// Members are set up in declaration order, so the engine receives delayMemory already allocated.
// The delay allocation uses the `allocator` argument because allocator_ is set up last. Two lines
// of 65536 samples need 131072 floats.
EchoEffect::EchoEffect(HostService host, const EchoAllocator& allocator, int32_t lineLength)
    : ExtendedEffect(classicForm, host, echoProgramCount, echoParamCount),
      delayMemory(isUsableLineLength(lineLength)
                      ? static_cast<float*>(allocator.allocate(sizeof(float) * 2 * lineLength))
                      : nullptr),
      programs(nullptr),
      params(lengthIfUsable(lineLength)),
      engine(delayMemory, lengthIfUsable(lineLength)),
      allocator_(allocator) {
    // A null here comes from an unusable length or a refused allocation; the engine then holds
    // null memory and its process and clear do nothing.
    if (!delayMemory) constructionFailed = true;

    // The programs are allocated even after a delay-memory failure; the destructor releases both
    // pointers whichever is null.
    void* programMemory = allocator_.allocate(sizeof(EchoProgram) * echoProgramCount);
    if (!programMemory) {
        constructionFailed = true;
    } else {
        programs = static_cast<EchoProgram*>(programMemory);
        for (int32_t i = 0; i < echoProgramCount; ++i)
            setProgramDefaults(*new (programs + i) EchoProgram);
        // Sets currentProgramIndex and loads program 0 into the live parameters, so setParam has a
        // current record from here on.
        selectProgram(0);
    }

    setInputCount(1);
    setOutputCount(2);
    setFlagBit2(false);
    setFlagBit3(true);
    setCanReplace(false);
    setPluginId(fourCharCode("AEco"));
    answersWithoutBuffer = true;

    // Allocated memory is not zeroed, so the lines start from silence here.
    engine.clear();
}

// Runs after a failed construction too; the allocator's release accepts null.
EchoEffect::~EchoEffect() {
    allocator_.release(delayMemory);
    allocator_.release(programs);
}

void EchoEffect::setParam(int32_t index, float value) {
    if (index < 0 || index >= echoParamCount) return;
    // The program record is written only while a valid current program exists; the live value
    // below is stored either way, unclamped.
    if (programs && currentProgramIndex >= 0 && currentProgramIndex < echoProgramCount)
        *programField(programs[currentProgramIndex], index) = value;
    params.store(index, value);
}

float EchoEffect::getParam(int32_t index) { return params.load(index); }

void EchoEffect::processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) {
    if (sampleFrames <= 0 || !inputs || !outputs) return;
    // The echoes fade through the denormal range on their way to silence.
    const ScopedFlushToZero flushed;
    // One snapshot per block, so a value set during a block is heard from the next block on.
    engine.process(params.snapshot(), inputs[0], outputs[0], outputs[1], sampleFrames);
}

void EchoEffect::selectProgram(int32_t program) {
    if (!programs || program < 0 || program >= echoProgramCount) return;
    currentProgramIndex = program;
    // Iterating over a copy keeps the source values fixed while setParam writes into
    // programs[program].
    EchoProgram values = programs[program];
    for (int32_t index : applyOrder) setParam(index, *programField(values, index));
}

void EchoEffect::renameProgram(char* text) {
    if (!text || !programs) return;
    programs[currentProgramIndex].name.set(text);
}

void EchoEffect::programName(char* text) {
    if (!text) return;
    if (!programs) {
        *text = 0;
        return;
    }
    // Numbers count from 1: program index 3 is shown as 4.
    programs[currentProgramIndex].name.writeNumbered(currentProgramIndex + 1, text);
}

// The first argument is not used.
bool EchoEffect::programNameAt(int32_t, int32_t program, char* text) {
    if (!programs || program < 0 || program >= echoProgramCount) return false;
    if (text) programs[program].name.writeNumbered(program + 1, text);
    return true;
}

// Clears the lines so echoes from before the suspend are not heard after it.
void EchoEffect::onSuspend() { engine.clear(); }
