/*
 * Opens a LADSPA library, finds the descriptor with the wanted label, instantiates it, and wraps
 * the instance as a BenchPlugin whose timed loop calls only run. connect then gives every port a
 * buffer, sets controls to their hinted defaults, applies the candidate's settings and activates,
 * in that order. The wrapper owns the library handle and the instance, and its destructor releases
 * them in reverse order.
 */
#include "ladspa_bench_plugin.h"

#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>

#include "ladspa_abi.h"

namespace {

// The default a port's hints name, as the interface defines each one.
float defaultValue(const ladspa::PortRange& range, unsigned long sampleRate) {
    // With the sampleRate hint, the bounds are fractions of the rate. For example, bounds 0 and
    // 0.5 at 44100 become 0 and 22050.
    const float scale = (range.hints & ladspa::sampleRate) ? static_cast<float>(sampleRate) : 1.0f;
    const float low = range.lower * scale, high = range.upper * scale;
    // A logarithmic hint counts only when both bounds are positive, because the log of zero or a
    // negative number is not finite. Otherwise the interpolation falls back to linear.
    const bool logarithmic = (range.hints & ladspa::logarithmic) && low > 0 && high > 0;
    auto between = [&](float share) {
        if (logarithmic) return std::exp(std::log(low) * (1 - share) + std::log(high) * share);
        return low * (1 - share) + high * share;
    };
    // Example: defaultMiddle with bounds 20 and 20000 gives 10010 linearly, but exp((ln 20 + ln
    // 20000) / 2) ≈ 632.5 logarithmically, which is the geometric mean.
    switch (range.hints & ladspa::defaultMask) {
        case ladspa::defaultMinimum: return low;
        case ladspa::defaultLow: return between(0.25f);
        case ladspa::defaultMiddle: return between(0.5f);
        case ladspa::defaultHigh: return between(0.75f);
        case ladspa::defaultMaximum: return high;
        case ladspa::default0: return 0.0f;
        case ladspa::default1: return 1.0f;
        case ladspa::default100: return 100.0f;
        case ladspa::default440: return 440.0f;
        // With no default hint, the value is the lower bound if there is one, else 0.
        default: return (range.hints & ladspa::boundedBelow) ? low : 0.0f;
    }
}

// The library file under the folders of LADSPA_PATH, the usual one otherwise.
void* openLibrary(const std::string& library) {
    const char* path = std::getenv("LADSPA_PATH");
    // An unset or empty LADSPA_PATH falls back to the single usual folder. Folders are tried in
    // order, and the first one where the file opens wins.
    std::istringstream folders(path && *path ? path : "/usr/lib/ladspa");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (void* handle = dlopen((folder + "/" + library).c_str(), RTLD_NOW | RTLD_LOCAL))
            return handle;
    return nullptr;
}

class LadspaBenchPlugin : public BenchPlugin {
   public:
    LadspaBenchPlugin(void* library, const ladspa::Descriptor* descriptor, void* instance)
        : library_(library), descriptor_(descriptor), instance_(instance) {}
    // Deactivate runs only if connect reached activate, because a failed connect leaves the
    // instance inactive. cleanup must run before dlclose, since its code lives in the library.
    ~LadspaBenchPlugin() override {
        if (active_ && descriptor_->deactivate) descriptor_->deactivate(instance_);
        descriptor_->cleanup(instance_);
        dlclose(library_);
    }

    bool connect(const std::vector<Setting>& settings, const BenchBuffers& buffers,
                 unsigned long sampleRate, int firstChannel, std::string& failure) {
        const ladspa::Descriptor& d = *descriptor_;
        for (unsigned long p = 0; p < d.portCount; ++p) {
            const int kind = d.portKinds[p];
            const bool isInput = kind & ladspa::portInput;
            if (kind & ladspa::portAudio) {
                // Audio input k reads channel (firstChannel + k) % 2. A mono plug-in with
                // firstChannel 1 reads the right channel; a stereo one with firstChannel 0 reads
                // left, then right.
                float* data = isInput ? const_cast<float*>(
                                            buffers.input[(firstChannel + audioInputs_) % 2].data())
                                      : newOutput();
                (isInput ? audioInputs_ : audioOutputs_)++;
                d.connectPort(instance_, p, data);
            } else {
                // controls_ is a deque, so push_back never moves earlier elements whose addresses
                // the plug-in already holds through connectPort. Output controls start at 0.
                controls_.push_back(isInput ? defaultValue(d.portRanges[p], sampleRate) : 0.0f);
                d.connectPort(instance_, p, &controls_.back());
            }
        }
        for (const Setting& setting : settings) {
            // Settings are applied after every port has its default, so a named value overrides
            // that default, and before activate.
            float* control = inputControl(setting.port);
            if (!control) {
                failure = "has no input control \"" + setting.port + "\"";
                return false;
            }
            *control = setting.value;
        }
        if (d.activate) d.activate(instance_);
        active_ = true;
        return true;
    }

    double timeBlocks(int blocks, uint32_t frames) override {
        const auto run = descriptor_->run;
        void* instance = instance_;
        const auto start = std::chrono::steady_clock::now();
        // run and the instance are read into locals before the clock starts, so the loop times
        // only the plug-in's own calls.
        for (int b = 0; b < blocks; ++b) run(instance, frames);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

   private:
    // controls_ holds one entry per non-audio port in port order, so this index counts output
    // controls too. Only input controls are matched by name.
    float* inputControl(const std::string& name) {
        const ladspa::Descriptor& d = *descriptor_;
        size_t control = 0;
        for (unsigned long p = 0; p < d.portCount; ++p) {
            if (d.portKinds[p] & ladspa::portAudio) continue;
            if ((d.portKinds[p] & ladspa::portInput) && name == d.portNames[p])
                return &controls_[control];
            ++control;
        }
        return nullptr;
    }

    void* library_;
    const ladspa::Descriptor* descriptor_;
    void* instance_;
    bool active_ = false;
    std::deque<float> controls_;
};

}  // namespace

LoadResult loadLadspaPlugin(const std::string& library, const std::string& label,
                            const std::vector<Setting>& settings, const BenchBuffers& buffers,
                            unsigned long sampleRate, int firstChannel) {
    void* handle = openLibrary(library);
    if (!handle) return {nullptr, "not installed (no " + library + " on LADSPA_PATH)"};
    auto function =
        reinterpret_cast<ladspa::DescriptorFunction>(dlsym(handle, "ladspa_descriptor"));
    const ladspa::Descriptor* descriptor = nullptr;
    // A missing ladspa_descriptor symbol, or a label that no descriptor carries, leaves descriptor
    // null, because the function answers null past its last index.
    for (unsigned long i = 0; function && (descriptor = function(i)); ++i)
        if (!std::strcmp(descriptor->label, label.c_str())) break;
    void* instance = descriptor ? descriptor->instantiate(descriptor, sampleRate) : nullptr;
    if (!instance) {
        dlclose(handle);
        return {nullptr, descriptor ? "instantiation failed" : "no plug-in labelled " + label};
    }
    auto result = std::make_unique<LadspaBenchPlugin>(handle, descriptor, instance);
    std::string failure;
    // On failure the wrapper is destroyed here. It is not yet active, so only cleanup and dlclose
    // run.
    if (!result->connect(settings, buffers, sampleRate, firstChannel, failure))
        return {nullptr, failure};
    return {std::move(result), ""};
}
