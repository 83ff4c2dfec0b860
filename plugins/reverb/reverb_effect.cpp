/*
 * Builds the reverb network and carries each block of audio through it. The constructor sets up
 * the delay lines, the early reflections and the three element banks at a provisional rate, then
 * applies the factory or bank programs through setParam. render splits a block into chunks; each
 * chunk goes through runFront and then runOutputs. Both use the AVX kernels for whole groups of
 * eight frames when the network's shape allows, and stage-by-stage code for the rest. The kernels'
 * views can hold the element state between chunks, so every stage-by-stage path and every rebuild
 * first calls settleKernelState to give that state back to the banks.
 */
#include "reverb_effect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bank_file.h"
#include "bank_parser.h"
#include "duration_scale.h"
#include "front_avx.h"
#include "module_entry.h"
#include "output_chains_avx.h"
#include "processor_features.h"
#include "sample_rate.h"
#include "stereo_io.h"

namespace {

#if defined(__x86_64__) || defined(__i386__)
// Detected once, at static initialisation, so each block only reads a flag.
const bool processorHasAvx = detectAvx();
const bool processorHasAvx512 = detectAvx512();

// Each kernel in the widest build the processor runs.
void runFrontKernel(Front& s, int32_t frames) {
#if defined(__x86_64__)
    // AVX-512VL takes priority whenever it is present; plain AVX is the fallback.
    if (processorHasAvx512) return runFrontAvx512(s, frames);
#endif
    runFrontAvx(s, frames);
}

template <bool Accumulate>
void runOutputChainsKernel(OutputChains& s, int32_t frames) {
#if defined(__x86_64__)
    if (processorHasAvx512) return runOutputChainsAvx512<Accumulate>(s, frames);
#endif
    runOutputChainsAvx<Accumulate>(s, frames);
}
#endif

// Ten early-reflection taps; TapDelay is built from this table and its size.
const Tap earlyReflections[] = {
    {0.0086f, 0.841f}, {0.043f, 0.504f}, {0.0536f, 0.379f}, {0.0596f, 0.346f}, {0.097f, 0.272f},
    {0.1144f, 0.192f}, {0.119f, 0.217f}, {0.1416f, 0.181f}, {0.1482f, 0.142f}, {0.1594f, 0.134f},
};

// Six parallel damped elements; the kernel's DampedSix view is only taken when the bank matches
// that shape.
const CombEntry parallelElements[] = {
    {0.050f, 0.46f}, {0.056f, 0.48f}, {0.061f, 0.50f},
    {0.068f, 0.52f}, {0.072f, 0.53f}, {0.078f, 0.55f},
};

// About 556, 341 and 193 frames at 44.1 kHz on the left, 441, 225 and 97 on the right;
// at the factory scale of 1.2, 667, 409, 231 and 529, 270, 116.
const CombEntry leftElements[] = {{0.012607710f, 1.0f}, {0.007732426f, 1.0f}, {0.004376417f, 1.0f}};
const CombEntry rightElements[] = {{0.01f, 1.0f}, {0.005102041f, 1.0f}, {0.002199546f, 1.0f}};

constexpr double provisionalRate = 48000.0;
// The pre-delay at Initial Delay 1, in seconds; also the length its line is built for.
constexpr double longestPreDelay = 0.5;
// The parallel elements' damping at Damping 1: beyond it the tail loses its highs at once.
constexpr double strongestDamping = 0.4;
// The output chains' feedback at setting 1: below 1, so the chains always die away.
constexpr double strongestChainFeedback = 0.95;
// Mix: the wet level rises and the dry level falls at this slope, each capped at 1, so
// the middle of the range plays both at full level and each end plays one alone.
constexpr float mixSlope = 2.0f;
// Initial Delay shows seconds; the other parameters show their value as a whole 0..99.
constexpr double shownRange = 99.0;
constexpr float factoryChainSetting = 0.6f;  // chain scale 1.2, chain feedback 0.57
// Also sizes the stack scratch arrays in render, runFront and runOutputs, so no stage is ever
// handed more than this many frames.
constexpr int32_t chunkFrames = 512;         // frames each stage handles at a time

// Limits a value to 0..1 for use; a value that is not a number is used as 0, so it
// never reaches the audio.
float limited(float value) {
    // A NaN fails the comparison, so it falls to 0 along with negatives.
    if (!(value >= 0.0f)) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

bool writePinInfo(int32_t channel, PinInfo* info) {
    // Only two pins; channel 0 is labelled "Reverb1" and channel 1 "Reverb2".
    if (channel < 0 || channel > 1 || !info) return false;
    std::snprintf(info->label, sizeof info->label, "Reverb%1d", channel + 1);
    info->flags = 1;
    return true;
}

}  // namespace

// The banks' maximum element length is fixed at 96000 frames whatever the rate.
ReverbEffect::ReverbEffect(HostService host)
    : ExtendedEffect(quillonForm, host, reverbProgramCount, reverbParamCount),
      preDelay(longestPreDelay),
      tapDelay(earlyReflections, static_cast<int32_t>(std::size(earlyReflections))),
      combBank(parallelElements, static_cast<int32_t>(std::size(parallelElements)),
               elementMaxLength),
      leftChain(leftElements, static_cast<int32_t>(std::size(leftElements)), elementMaxLength),
      rightChain(rightElements, static_cast<int32_t>(std::size(rightElements)), elementMaxLength) {
    setPluginId(fourCharCode("KdRv"));
    answersWithoutBuffer = true;
    setInputCount(2);
    setOutputCount(2);
    setFlagBit3(true);
    setCanReplace(true);

    // Every stage must have its memory before any rate is applied to the banks; the five checks
    // short-circuit at the first failure.
    const bool built = combBank.valid() && leftChain.valid() && rightChain.valid() &&
                       preDelay.setSampleRate(provisionalRate) &&
                       tapDelay.setSampleRate(provisionalRate);
    // Runs even when construction failed, so currentParam and the program names always find filled
    // records.
    restoreFactoryPrograms();
    if (!built) {
        constructionFailed = true;
        return;
    }
    combBank.setSampleRate(provisionalRate);
    leftChain.setSampleRate(provisionalRate);
    rightChain.setSampleRate(provisionalRate);

    // Passes the inherited rate through the same checks a host rate change goes through; an
    // unusable rate leaves the provisional 48 kHz in place.
    onSampleRate(sampleRate);
    // 0.6 gives a chain feedback of 0.6 × 0.95 = 0.57. These two settings are never stored in a
    // program, so they are applied once here.
    setParam(settingChainDuration, factoryChainSetting);
    setParam(settingChainFeedback, factoryChainSetting);
    // Applies program 0's five values, so the gains and delays match the factory program even when
    // no bank is read.
    selectProgram(0);

    std::vector<uint8_t> bank;
    if (readBankBesideModule(bank)) loadBank(bank.data(), bank.size());
    // loadBank leaves the last program it loaded current; this makes program 0 current again.
    selectProgram(0);
}

ReverbEffect::~ReverbEffect() = default;

ReverbParam* ReverbEffect::currentParam(int32_t index) {
    if (index < 0 || index >= reverbParamCount) return nullptr;
    const int32_t program = selectedProgram_.load(std::memory_order_relaxed);
    if (program < 0 || program >= reverbProgramCount) return nullptr;
    // The acquire pairs with the release stores in makeFactoryProgram and duplicateProgram, so a
    // record found here is already filled.
    return programs[program].params[index].load(std::memory_order_acquire);
}

void ReverbEffect::restoreFactoryPrograms() {
    for (int32_t p = 0; p < reverbProgramCount; ++p)
        makeFactoryProgram(programs[p], &paramStore_[ptrdiff_t{p} * reverbParamCount]);
}

void ReverbEffect::setParam(int32_t index, float value) {
    // The raw value is stored; only the applied value is limited. A stored 1.5 therefore reads
    // back as 1.5 but plays as 1.
    if (ReverbParam* record = currentParam(index))
        record->value.store(value, std::memory_order_relaxed);
    const float v = limited(value);
    switch (index) {
        case paramInitialDelay: preDelay.setTime(static_cast<double>(v) * longestPreDelay); break;
        case paramRoomSize: combBank.setFeedback(v); break;
        case paramDamping:
            combBank.setDamping(static_cast<float>(static_cast<double>(v) * strongestDamping));
            break;
        case paramDuration: combBank.setTimeScale(durationScale(v)); break;
        // For example Mix 0.25 gives wet min(0.5, 1) = 0.5 and dry min(1.5, 1) = 1; Mix 0.75 gives
        // wet 1 and dry 0.5.
        case paramMix:
            wetGain.store(std::min(mixSlope * v, 1.0f), std::memory_order_relaxed);
            dryGain.store(std::min(mixSlope - mixSlope * v, 1.0f), std::memory_order_relaxed);
            break;
        case settingChainDuration:
            leftChain.setTimeScale(durationScale(v));
            rightChain.setTimeScale(durationScale(v));
            break;
        case settingChainFeedback: {
            const float feedback =
                static_cast<float>(static_cast<double>(v) * strongestChainFeedback);
            leftChain.setFeedback(feedback);
            rightChain.setFeedback(feedback);
            break;
        }
        default: break;
    }
}

float ReverbEffect::getParam(int32_t index) {
    const ReverbParam* record = currentParam(index);
    return record ? record->value.load(std::memory_order_relaxed) : 0.0f;
}

void ReverbEffect::processReplace(float** inputs, float** outputs, int32_t sampleFrames) {
    render<false>(inputs, outputs, sampleFrames);
}

// Hosts that use the accumulating entry hear the same reverb, added to what their
// buffers already hold.
void ReverbEffect::processAccumulate(float** inputs, float** outputs, int32_t sampleFrames) {
    render<true>(inputs, outputs, sampleFrames);
}

template <bool Accumulate>
void ReverbEffect::render(float** inputs, float** outputs, int32_t sampleFrames) {
    // Flips even for an empty or rejected block, so the sign alternates once per call.
    noiseOffset = -noiseOffset;
    if (sampleFrames <= 0 || !outputs || !outputs[0] || !outputs[1]) return;

    // Every stage's beginBlock runs before the kernels' views are checked against the stages'
    // counts of changes.
    preDelay.beginBlock();
    tapDelay.beginBlock();
    combBank.beginBlock();
    leftChain.beginBlock();
    rightChain.beginBlock();
    refreshKernelViews();

    const float* in0 = inputs ? inputs[0] : nullptr;
    const float* in1 = inputs ? inputs[1] : nullptr;
    float* out0 = outputs[0];
    float* out1 = outputs[1];
    const float wet = wetGain.load(std::memory_order_relaxed);
    const float dry = dryGain.load(std::memory_order_relaxed);
    const double gain = inputGain;
    const float offset = noiseOffset;

    // The network runs over a chunk of frames at a time: the same arithmetic in the same
    // order as frame by frame, with tighter loops. A missing input is silence.
    static const float silence[chunkFrames] = {};
    float dryMono[chunkFrames], signal[chunkFrames];
    for (int32_t done = 0; done < sampleFrames; done += chunkFrames) {
        // For example, 1200 frames run as chunks of 512, 512 and 176.
        const int32_t frames = std::min(chunkFrames, sampleFrames - done);
        runFront(in0 ? in0 + done : silence, in1 ? in1 + done : silence, gain, offset, dryMono,
                 signal, frames);
        // Each chunk's front output in `signal` and dry sum in `dryMono` feed the outputs before
        // the next chunk overwrites them.
        runOutputs<Accumulate>(signal, dryMono, wet, dry, out0 + done, out1 + done, frames);
    }

    // Feedback that grew past what a float holds would poison every later block; start
    // the elements afresh instead.
    if (!elementsFinite()) {
        // The state is settled first so that the cleared banks are the state the next chunk
        // resumes from, and no stale kernel copy is written back over them.
        settleKernelState();
        combBank.clearAll();
        leftChain.clearAll();
        rightChain.clearAll();
    }
}

// runFront and runOutputs go into render whole: at short blocks the calls and their
// arguments' moves cost as much as what they save.
__attribute__((always_inline)) inline void ReverbEffect::runFront(const float* in0,
                                                                  const float* in1, double gain,
                                                                  float offset, float* dry,
                                                                  float* out, int32_t frames) {
    int32_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    Front& s = front_;
    // The largest multiple of eight: for 100 frames the kernel does 96 and the stage-by-stage code
    // does the last 4.
    const int32_t groups = frames & ~7;
    Ring preDelayView;
    // The pre-delay's ring is opened afresh for each chunk and closed after it, so its position
    // always lives in the DelayLine.
    if (processorHasAvx && groups > 0 && frontFits_ && preDelay.openRing(preDelayView, 8)) {
        s.setRing(Front::preDelayRing, preDelayView);
        // Copies the early reflections' and elements' state into the views only when the views do
        // not already hold it from an earlier chunk.
        if (!frontKeepsState_) {
            tapDelay.resumeRings(s.position[Front::historyRing], s.position + Front::firstTapRing);
            combBank.resumeDampedSix(elements_, s.length + Front::firstElementRing,
                                     s.position + Front::firstElementRing);
        }
        s.in0 = in0;
        s.in1 = in1;
        s.inputGain = gain;
        s.noiseOffset = offset;
        s.dry = dry;
        s.out = out;
        runFrontKernel(s, groups);
        preDelay.closeRing(s.ring(Front::preDelayRing));
        frontKeepsState_ = true;
        done = groups;
    }
#endif
    if (done == frames) return;
    // The banks' copies may be stale after a kernel chunk; they must be current before the
    // stage-by-stage code reads them.
    settleKernelState();
    // Stage by stage. Scaled in double; the pre-delay stores floats, so it is rounded once,
    // there.
    const int32_t rest = frames - done;
    float* signal = out + done;
    float early[chunkFrames];
    sumInputs(in0 + done, in1 + done, gain, dry + done, signal, rest);
    preDelay.process(signal, signal, rest);
    // The offset is added after the pre-delay, so only the tap stage and the elements see it.
    for (int32_t i = 0; i < rest; ++i) signal[i] += offset;
    tapDelay.process(signal, early, rest);
    combBank.processParallel(early, signal, rest);
}

inline void ReverbEffect::refreshKernelViews() {
#if defined(__x86_64__) || defined(__i386__)
    const uint32_t changes[4] = {combBank.settingsChanges(), leftChain.settingsChanges(),
                                 rightChain.settingsChanges(), tapDelay.settingsChanges()};
    // A view is retaken when any of the four counts moved since the last take, or when no take has
    // happened yet.
    if (!viewsTaken_ || changes[0] != seenChanges_[0] || changes[1] != seenChanges_[1] ||
        changes[2] != seenChanges_[2] || changes[3] != seenChanges_[3])
        takeKernelViews(changes);
#endif
}

void ReverbEffect::takeKernelViews(const uint32_t* changes) {
#if defined(__x86_64__) || defined(__i386__)
    settleKernelState();  // the views are taken from the banks
    std::copy(changes, changes + 4, seenChanges_);
    viewsTaken_ = true;
    Ring rings[Front::ringCount];
    // The front kernel needs exactly the kernel's tap count, open rings for the taps and six
    // damped elements opened for groups of eight; any failure sends every frame through the
    // stage-by-stage path.
    frontFits_ = tapDelay.tapCount() == Front::tapCount &&
                 tapDelay.openRings(rings[Front::historyRing], rings + Front::firstTapRing) &&
                 combBank.openDampedSix(elements_, rings + Front::firstElementRing, 8);
    // The pre-delay's ring is taken afresh every block: its length has no count of changes.
    for (int32_t r = Front::historyRing; r < Front::ringCount && frontFits_; ++r)
        front_.setRing(r, rings[r]);
    // The tap values are copied into the view, so only a counted change to the early reflections
    // updates them.
    for (int32_t k = 0; k < Front::tapCount && frontFits_; ++k)
        front_.tapValues[k] = tapDelay.value(k);
    front_.elements = &elements_;
    // The output chains fit independently of the front, so either kernel can run while the other
    // falls back.
    chainsFit_ =
        leftChain.openUndampedThree(leftView_, 8) && rightChain.openUndampedThree(rightView_, 8);
#endif
}

void ReverbEffect::settleKernelState() {
#if defined(__x86_64__) || defined(__i386__)
    // Only the positions go back to the tap stage, and the positions and filter values to the
    // bank; the lengths and settings stay in the view.
    if (frontKeepsState_) {
        tapDelay.closeRings(front_.position[Front::historyRing]);
        combBank.closeDampedSix(elements_, front_.position + Front::firstElementRing);
        frontKeepsState_ = false;
    }
    if (chainsKeepState_) {
        leftChain.closeUndampedThree(leftView_);
        rightChain.closeUndampedThree(rightView_);
        chainsKeepState_ = false;
    }
#endif
}

bool ReverbEffect::elementsFinite() const {
#if defined(__x86_64__) || defined(__i386__)
    // The kernels tell whether the state they left is finite.
    const bool front = frontKeepsState_ ? elements_.finite : combBank.stateFinite();
    // Each part is checked where its state currently lives: in a kernel view after a kernel chunk,
    // otherwise in the bank.
    const bool chains = chainsKeepState_ ? leftView_.finite && rightView_.finite
                                         : leftChain.stateFinite() && rightChain.stateFinite();
    return front && chains;
#else
    return combBank.stateFinite() && leftChain.stateFinite() && rightChain.stateFinite();
#endif
}

template <bool Accumulate>
__attribute__((always_inline)) inline void ReverbEffect::runOutputs(const float* signal,
                                                                    const float* dry, float wetGain,
                                                                    float dryGain, float* out0,
                                                                    float* out1, int32_t frames) {
    int32_t done = 0;
#if defined(__x86_64__) || defined(__i386__)
    const int32_t groups = frames & ~7;
    if (processorHasAvx && groups > 0 && chainsFit_) {
        // Loads the chains' state into the views only on the first kernel chunk after a settle.
        if (!chainsKeepState_) {
            leftChain.resumeUndampedThree(leftView_);
            rightChain.resumeUndampedThree(rightView_);
        }
        OutputChains s{signal, dry, wetGain, dryGain, &leftView_, &rightView_, out0, out1};
        runOutputChainsKernel<Accumulate>(s, groups);
        chainsKeepState_ = true;
        done = groups;
    }
#endif
    // Also returns after an all-kernel chunk, keeping the state in the views for the next chunk.
    if (done == frames) return;
    settleKernelState();
    const int32_t rest = frames - done;
    float wet[chunkFrames];
    // One scratch buffer serves both sides: the left chain's output is mixed into out0 before the
    // right chain overwrites it.
    leftChain.processSerial(signal + done, wet, rest);
    mixOutput<Accumulate>(wet, dry + done, wetGain, dryGain, out0 + done, rest);
    rightChain.processSerial(signal + done, wet, rest);
    mixOutput<Accumulate>(wet, dry + done, wetGain, dryGain, out1 + done, rest);
}

void ReverbEffect::selectProgram(int32_t program) {
    if (program < 0 || program >= reverbProgramCount) return;
    // The plain index serves the UI-thread calls; the atomic copy serves currentParam on other
    // threads.
    currentProgramIndex = program;
    selectedProgram_.store(program, std::memory_order_relaxed);
    for (int32_t i = 0; i < reverbParamCount; ++i) {
        const ReverbParam* record = programs[program].params[i].load(std::memory_order_acquire);
        // Going through setParam also stores each value back into its record unchanged, and
        // applies it limited.
        setParam(i, record->value.load(std::memory_order_relaxed));
    }
}

void ReverbEffect::renameProgram(char* text) {
    if (!text) return;
    programs[currentProgramIndex].name.set(text);
}

void ReverbEffect::programName(char* text) {
    if (!text) return;
    // Passes the 1-based number, so program index 2 shows as "Init 3" when named "Init".
    programs[currentProgramIndex].name.writeNumbered(currentProgramIndex + 1, text);
}

bool ReverbEffect::programNameAt(int32_t, int32_t program, char* text) {
    if (program < 0 || program >= reverbProgramCount) return false;
    if (text) programs[program].name.write(text);
    return true;
}

bool ReverbEffect::duplicateProgram(int32_t destination) {
    if (destination < 0 || destination >= reverbProgramCount) return false;
    const ReverbProgram& source = programs[currentProgramIndex];
    ReverbProgram& target = programs[destination];
    // The target's old records stay in the store: another thread may be using them.
    for (int32_t i = 0; i < reverbParamCount; ++i)
        target.params[i].store(source.params[i].load(std::memory_order_relaxed),
                               std::memory_order_release);
    // Duplicating the current program onto itself keeps its records and skips copying its name
    // onto itself.
    if (&target != &source) target.name = source.name;
    return true;
}

void ReverbEffect::paramName(int32_t index, char* text) {
    if (const ReverbParam* record = currentParam(index); record && text)
        std::strcpy(text, record->name);
}

void ReverbEffect::paramUnit(int32_t index, char* text) {
    if (const ReverbParam* record = currentParam(index); record && text)
        std::strcpy(text, record->unit);
}

// The stored value is not limited, so a text that would not fit the eight places hosts
// allow for it shows the overflow text instead.
void ReverbEffect::paramText(int32_t index, char* text) {
    const ReverbParam* record = currentParam(index);
    if (!record || !text) return;
    // Widened to double so the scaling and the range checks below do not overflow or round in
    // float.
    const double x = record->value.load(std::memory_order_relaxed);
    char shown[32];
    int length = -1;
    if (index == paramInitialDelay) {
        // For example, the factory 0.2 shows as "0.100" (seconds). A non-finite value or one
        // beyond 9999 s leaves length at -1.
        if (std::isfinite(x) && std::fabs(x * longestPreDelay) < 9999.0)
            length = std::snprintf(shown, sizeof shown, "%1.3f", x * longestPreDelay);
    } else {
        // Truncated, not rounded: Room Size 0.87 gives trunc(86.13) = 86 and shows "86". The bound
        // keeps the cast to int in range.
        const double scaled = std::trunc(x * shownRange);
        if (std::fabs(scaled) <= 9999999.0)
            length = std::snprintf(shown, sizeof shown, "%d", static_cast<int>(scaled));
    }
    // A text over eight characters, or none at all, shows the form's overflow text.
    if (length < 0 || length > 8)
        std::strcpy(text, form().overflowText);
    else
        std::strcpy(text, shown);
}

void ReverbEffect::onSampleRate(float rate) {
    if (!isUsableSampleRate(rate)) return;
    settleKernelState();
    const double r = rate;
    // Until the tap stage has been sized there is no earlier rate to go back to, so the requested
    // rate stands in.
    const double previous = tapDelay.size() > 0 ? preDelay.sampleRate() : r;
    if (!tapDelay.setSampleRate(r)) return;
    if (!preDelay.setSampleRate(r)) {
        // The tap stage already moved to the new rate; it is put back so that both delay stages
        // keep one rate.
        tapDelay.setSampleRate(previous);  // keep the network at one rate
        return;
    }
    // The base class learns the new rate only after both delay stages accepted it.
    Effect::onSampleRate(rate);
    combBank.setSampleRate(r);
    leftChain.setSampleRate(r);
    rightChain.setSampleRate(r);
    // Reapplies the current program's five values at the new rate.
    selectProgram(currentProgramIndex);
}

void ReverbEffect::onResume() {
    // Each stage only records the request here; the clearing itself happens in the audio thread's
    // next block.
    preDelay.requestClear();
    tapDelay.requestClear();
    combBank.requestClear();
    leftChain.requestClear();
    rightChain.requestClear();
}

bool ReverbEffect::inputInfo(int32_t channel, PinInfo* info) { return writePinInfo(channel, info); }
bool ReverbEffect::outputInfo(int32_t channel, PinInfo* info) {
    return writePinInfo(channel, info);
}

bool ReverbEffect::effectName(char* text) {
    if (text) std::strcpy(text, "Reverb");
    return true;
}

bool ReverbEffect::productName(char* text) {
    if (text) std::strcpy(text, "Kandor Reverb");
    return true;
}

// Both extension answers and the capability answer are constants whatever the request.
int32_t ReverbEffect::ext49() { return 1; }
int32_t ReverbEffect::ext53() { return 1; }
int32_t ReverbEffect::capabilityAnswer(const char*) { return -1; }

void ReverbEffect::loadBank(const uint8_t* bytes, size_t size) {
    // When the bytes do not parse, programCount is expected to be zero, so the loop changes
    // nothing.
    const ParsedBank bank = parseBank(bytes, size);
    for (int32_t i = 0; i < bank.programCount; ++i) {
        const BankProgram& entry = bank.programs[i];
        // Selecting first makes setParam below write into program i's own records.
        selectProgram(i);
        char name[sizeof entry.name];
        // Copied into a writable buffer because renameProgram takes a non-const pointer.
        std::memcpy(name, entry.name, sizeof name);
        renameProgram(name);
        // Only the values the bank holds are set; the rest of program i's values stay as they
        // were.
        for (int32_t j = 0; j < entry.valueCount; ++j) setParam(j, entry.values[j]);
    }
}
