// One plug-in instance as the benchmark host times it: audio ports connected to the
// host's buffers, controls set, activated. Only its run function is timed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A control value by port: an LV2 port symbol, or a LADSPA port's name as its library
// gives it.
struct Setting {
    std::string port;
    float value;
};

// The buffers every instance shares: two input channels of a test signal, and an output
// area per instance. The inputs hold the signal's first maxFrames frames; the timed runs
// read them again and again.
struct BenchBuffers {
    static constexpr uint32_t maxFrames = 512;
    std::vector<float> input[2];
    BenchBuffers();
    // The signal goes on without a break: frames first..first + maxFrames - 1 into the
    // inputs.
    void fill(uint32_t first);
};

class BenchPlugin {
   public:
    virtual ~BenchPlugin() = default;
    // Runs `blocks` blocks of `frames` frames (at most BenchBuffers::maxFrames) back to
    // back on the same input and answers the seconds they took.
    virtual double timeBlocks(int blocks, uint32_t frames) = 0;
    // Audio inputs and outputs, e.g. "2>2", for the table.
    virtual std::string layout() const;
    // Whether the last block left anything but silence in an output: an effect that
    // outputs nothing does not do its job, however fast.
    virtual bool outputHeard() const;
    // Audio output k's buffer as the last block left it.
    virtual const float* output(int k) const;
    int audioInputs() const { return audioInputs_; }
    int audioOutputs() const { return audioOutputs_; }

   protected:
    int audioInputs_ = 0;
    int audioOutputs_ = 0;
    // Output buffers of this instance, one per audio output.
    std::vector<std::vector<float>> outputs_;
    float* newOutput();
};

// A mono effect on a stereo signal: one instance per channel, timed together, so that its
// figures are per stereo frame like the others'.
class StereoPair : public BenchPlugin {
   public:
    StereoPair(std::unique_ptr<BenchPlugin> left, std::unique_ptr<BenchPlugin> right);
    double timeBlocks(int blocks, uint32_t frames) override;
    std::string layout() const override;
    bool outputHeard() const override;
    const float* output(int k) const override;

   private:
    std::unique_ptr<BenchPlugin> left_, right_;
};

// Either a plug-in or why there is none.
struct LoadResult {
    std::unique_ptr<BenchPlugin> plugin;
    std::string failure;
};
