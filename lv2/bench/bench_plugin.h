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

// A block's worth of samples, starting `offset` bytes past a 4 KiB boundary. The inputs
// start on a boundary and every output half-way between two, so a store to an output never
// has the same low twelve address bits as the input loads just ahead of it: the processor
// takes those for a dependency and waits. Left to the heap, that would slow whichever
// effect's buffers happened to lie that way, by as much as half.
class Samples {
   public:
    static constexpr uint32_t frames = 512;
    explicit Samples(uintptr_t offset);
    Samples(const Samples&) = delete;
    Samples& operator=(const Samples&) = delete;
    Samples(Samples&&) noexcept = default;
    Samples& operator=(Samples&&) noexcept = default;

    float* data() { return data_; }
    const float* data() const { return data_; }
    float& operator[](uint32_t i) { return data_[i]; }
    const float* begin() const { return data_; }
    const float* end() const { return data_ + frames; }

   private:
    std::vector<float> storage_;
    float* data_;
};

// The buffers every instance shares: two input channels of a test signal, and an output
// area per instance. The inputs hold the signal's first maxFrames frames; the timed runs
// read them again and again.
struct BenchBuffers {
    static constexpr uint32_t maxFrames = Samples::frames;
    Samples input[2]{Samples(0), Samples(0)};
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
    std::vector<Samples> outputs_;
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
