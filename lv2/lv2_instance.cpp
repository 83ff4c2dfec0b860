#include "lv2_instance.h"

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "descriptor.h"
#include "extended_effect.h"
#include "sample_rate.h"

namespace {

// The bits are the point: -0.0 after 0.0 is a change to hand over.
// NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): float bits compared on purpose
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The processing functions take int32 frame counts; a host's count is cut into pieces
// that fit, far above any real block.
constexpr uint32_t largestCall = uint32_t{1} << 24;

}  // namespace

Lv2Instance* Lv2Instance::create(const PluginDescription& description, double sampleRate) {
    if (!isUsableSampleRate(sampleRate)) return nullptr;
    ExtendedEffect* effect = description.createEffect(sampleRate);
    if (!effect) return nullptr;
    auto* instance = new (std::nothrow) Lv2Instance(description, effect, sampleRate);
    if (!instance) {
        delete effect;
        return nullptr;
    }
    const bool copies = description.processing == Processing::echoesOntoSilence ||
                        description.sharedBuffers == SharedBuffers::sameChannelOnly;
    try {
        if (copies) instance->inputCopies_.resize(size_t{copyFrames} * description.inputCount);
    } catch (const std::bad_alloc&) {
        delete instance;
        return nullptr;
    }
    return instance;
}

Lv2Instance::Lv2Instance(const PluginDescription& description, ExtendedEffect* effect,
                         double sampleRate)
    : description_(description),
      controlCount_(description.controlCount),
      effect_(effect),
      sampleRate_(sampleRate) {
    for (int32_t i = 0; i < description.controlCount; ++i)
        controls_[i] = &description.controls[i].defaultValue;
    startEffect();
}

Lv2Instance::~Lv2Instance() { effect_->dispatch(opClose, 0, 0, nullptr, 0.0f); }

// The order the module's host keeps: open and rate now; every parameter and the resume
// at the first run.
void Lv2Instance::startEffect() {
    for (float& value : handedOver_) value = NAN;
    portValuesTaken_ = false;
    effect_->dispatch(opOpen, 0, 0, nullptr, 0.0f);
    effect_->dispatch(opSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate_));
    resumePending_ = true;
    hasRun_ = false;
}

void Lv2Instance::connect(uint32_t port, void* data) {
    const uint32_t controls = static_cast<uint32_t>(description_.controlCount);
    const uint32_t inputs = static_cast<uint32_t>(description_.inputCount);
    const uint32_t outputs = static_cast<uint32_t>(description_.outputCount);
    if (port < controls) {
        controls_[port] =
            data ? static_cast<const float*>(data) : &description_.controls[port].defaultValue;
    } else if (port < controls + inputs) {
        inputs_[port - controls] = static_cast<float*>(data);
        route_ = chooseRoute();
    } else if (port < controls + inputs + outputs) {
        outputs_[port - controls - inputs] = static_cast<float*>(data);
        route_ = chooseRoute();
    }
}

// Buffers change only through connect, so the way a block takes is chosen there.
Lv2Instance::Route Lv2Instance::chooseRoute() const {
    for (int32_t c = 0; c < description_.inputCount; ++c)
        if (!inputs_[c]) return Route::unconnected;
    for (int32_t c = 0; c < description_.outputCount; ++c)
        if (!outputs_[c]) return Route::unconnected;
    if (description_.processing == Processing::echoesOntoSilence ||
        (description_.sharedBuffers == SharedBuffers::sameChannelOnly && buffersCrossed()))
        return Route::fromCopies;
    return Route::replacing;
}

void Lv2Instance::activate() {
    if (hasRun_) {
        if (ExtendedEffect* fresh = description_.createEffect(sampleRate_)) {
            effect_->dispatch(opClose, 0, 0, nullptr, 0.0f);
            effect_.reset(fresh);
            startEffect();
            return;
        }
        effect_->dispatch(opSuspendResume, 0, 0, nullptr, 0.0f);
    }
    resumePending_ = true;
}

void Lv2Instance::deactivate() { effect_->dispatch(opSuspendResume, 0, 0, nullptr, 0.0f); }

// A mapping depends on nothing but the port values and the rate, so when no value has
// changed since the last hand-over, every parameter already holds what mapping them again
// would give: the usual block only compares.
bool Lv2Instance::portValuesChanged() const {
    for (int32_t i = 0; i < controlCount_; ++i)
        if (!sameBits(*controls_[i], portValues_[i])) return true;
    return false;
}

// Every value is read before any is mapped: a mapping may depend on another port (the
// echo's first delay on the link).
void Lv2Instance::handOverPortValues() {
    const int32_t count = controlCount_;
    for (int32_t i = 0; i < count; ++i) portValues_[i] = *controls_[i];
    portValuesTaken_ = true;
    const PortContext context{sampleRate_, portValues_};
    for (int32_t i = 0; i < count; ++i) {
        const ControlPort& port = description_.controls[i];
        const float value = port.toParameter(portValues_[i], context);
        if (std::isnan(value) || sameBits(value, handedOver_[i])) continue;
        effect_->setParam(port.parameter, value);
        handedOver_[i] = value;
    }
}

// Takes changed port values and a pending resume, then runs the block as usual.
void Lv2Instance::prepareAndProcess(uint32_t frames) {
    if (!portValuesTaken_ || portValuesChanged()) handOverPortValues();
    if (resumePending_) {
        effect_->dispatch(opSuspendResume, 0, 1, nullptr, 0.0f);
        resumePending_ = false;
    }
    process(frames);
}

// Only startEffect leaves port values untaken, and it also leaves a resume pending.
void Lv2Instance::run(uint32_t frames) {
    if (resumePending_ || portValuesChanged()) return prepareAndProcess(frames);
    process(frames);
}

// The usual block, with the host's buffers and a usual length, goes straight through.
inline void Lv2Instance::process(uint32_t frames) {
    hasRun_ = true;
    if (route_ == Route::replacing && frames - 1 < largestCall) {
        effect_->processReplace(inputs_, outputs_, static_cast<int32_t>(frames));
        return;
    }
    processOtherwise(frames);
}

// A block of no frames reaches no effect (the reverb's noise offset turns at every call).
void Lv2Instance::processOtherwise(uint32_t frames) {
    switch (route_) {
        case Route::unconnected: break;
        case Route::replacing: processReplacing(frames); break;
        case Route::fromCopies: processFromCopies(frames); break;
    }
}

bool Lv2Instance::buffersCrossed() const {
    for (int32_t i = 0; i < description_.inputCount; ++i)
        for (int32_t o = 0; o < description_.outputCount; ++o)
            if (i != o && inputs_[i] == outputs_[o]) return true;
    return false;
}

// A block too long for one call, in pieces.
void Lv2Instance::processReplacing(uint32_t frames) {
    for (uint32_t done = 0; done < frames;) {
        const uint32_t count = frames - done < largestCall ? frames - done : largestCall;
        float* in[2] = {inputs_[0] + done, inputs_[1] + done};
        float* out[2] = {outputs_[0] + done, outputs_[1] + done};
        effect_->processReplace(in, out, static_cast<int32_t>(count));
        done += count;
    }
}

// Each stretch of input is copied aside first, so the outputs may be written (for the
// echo: cleared, then added to) whatever buffers the host shares.
void Lv2Instance::processFromCopies(uint32_t frames) {
    const bool echoes = description_.processing == Processing::echoesOntoSilence;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t count = frames - done < copyFrames ? frames - done : copyFrames;
        float* in[2] = {};
        for (int32_t c = 0; c < description_.inputCount; ++c) {
            in[c] = inputCopies_.data() + static_cast<size_t>(c) * copyFrames;
            std::memcpy(in[c], inputs_[c] + done, count * sizeof(float));
        }
        float* out[2] = {outputs_[0] + done, outputs_[1] + done};
        if (echoes) {
            std::memset(out[0], 0, count * sizeof(float));
            std::memset(out[1], 0, count * sizeof(float));
            effect_->processAccumulate(in, out, static_cast<int32_t>(count));
        } else {
            effect_->processReplace(in, out, static_cast<int32_t>(count));
        }
        done += count;
    }
}

namespace {

const PluginDescription& describedBy(const LV2_Descriptor* descriptor) {
    return *reinterpret_cast<const Lv2Entry*>(descriptor)->description;
}

Lv2Instance* instanceOf(LV2_Handle handle) { return static_cast<Lv2Instance*>(handle); }

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*,
                       const LV2_Feature* const*) {
    return Lv2Instance::create(describedBy(descriptor), rate);
}
void connectPort(LV2_Handle h, uint32_t port, void* data) { instanceOf(h)->connect(port, data); }
void activate(LV2_Handle h) { instanceOf(h)->activate(); }
void run(LV2_Handle h, uint32_t frames) { instanceOf(h)->run(frames); }
void deactivate(LV2_Handle h) { instanceOf(h)->deactivate(); }
void cleanup(LV2_Handle h) { delete instanceOf(h); }
const void* extensionData(const char*) { return nullptr; }

}  // namespace

static_assert(std::is_standard_layout<Lv2Entry>::value, "the descriptor leads to the entry");

Lv2Entry makeLv2Entry(const PluginDescription& description) {
    return Lv2Entry{{description.uri, instantiate, connectPort, activate, run, deactivate, cleanup,
                     extensionData},
                    &description};
}
