// Processing as a demanding host does it: random block sizes, sample-rate changes between
// blocks and rates no plug-in can use, hostile inputs, both entries compared, in-place
// buffers.
#include <windows.h>

#include <cmath>
#include <limits>

#include "validation.h"

namespace {

// Drives plug-in instances through the ways a demanding host behaves: block sizes from zero
// upward, sample-rate changes between blocks, rates no plug-in can use, special and non-finite
// input, both processing entries, and buffers shared between input and output. Each check gets its
// random numbers (between), its time budget (seconds) and its signals from the CheckContext, and
// starts each instance with startInstance before sending it blocks through processChecked.
// usesReplace picks the replacing or accumulating entry for the whole check. The comparing checks
// pair a tested instance with a twin given the same history, so any difference comes from the one
// thing the twin did not get; largestDifference and fixed tolerances judge it, and fail reports
// it.
double elapsedSeconds(DWORD since) { return (GetTickCount() - since) / 1000.0; }

// The random pick in checkRandomBlocks uses the fixed bounds 0 and 5 to match these six entries,
// so a new kind needs those bounds widened too.
const Signal everySignal[] = {Signal::silence,  Signal::noise,     Signal::dc,
                              Signal::impulses, Signal::denormals, Signal::sine};

// The largest difference between two sets of outputs.
float largestDifference(const Channels& a, const Channels& b) {
    // The loops walk a's shape, so b must have at least as many channels, and as many frames in
    // each, as a; with no samples the result stays 0.
    float worst = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t n = 0; n < a[c].size(); ++n) {
            float d = std::fabs(a[c][n] - b[c][n]);
            if (!(d <= worst)) worst = d;  // NaN counts as the worst
        }
    return worst;
}

}  // namespace

// Fixed sizes come first: zero frames, one frame, small counts and both sides of 8192, then 0 and
// 1 again to see tiny blocks still work after large ones. Then blocks of a random size between 0
// and 8192, each carrying a randomly chosen signal kind, run until context.seconds have passed,
// each labelled with its number, size and kind.
void checkRandomBlocks(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    int inputs = plugin->descriptor()->inputCount;
    bool replace = usesReplace(*plugin);
    const int fixedSizes[] = {0, 1, 2, 3, 8191, 8192, 0, 1};
    for (int frames : fixedSizes)
        processChecked(context, *plugin, replace,
                       makeSignal(context, Signal::noise, inputs, frames), frames,
                       format("a block of %d frames", frames));
    DWORD start = GetTickCount();
    int blocks = 0;
    while (elapsedSeconds(start) < context.seconds) {
        int frames = context.between(0, 8192);
        Signal kind = everySignal[context.between(0, 5)];
        processChecked(context, *plugin, replace, makeSignal(context, kind, inputs, frames), frames,
                       format("block %d: %d frames of %s", blocks, frames, signalName(kind)));
        ++blocks;
    }
}

// Each round picks one of ten common rates and announces it through opSampleRate or through
// opBlockAndRate, half the time inside a suspend (value 0) and resume (value 1) pair, then
// processes one noise block at that rate.
void checkSampleRates(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    int inputs = plugin->descriptor()->inputCount;
    bool replace = usesReplace(*plugin);
    const float rates[] = {8000.0f,  11025.0f, 22050.0f, 32000.0f,  44100.0f,
                           48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
    DWORD start = GetTickCount();
    int changes = 0;
    // The loop repeats while under half of context.seconds or until at least 12 changes are done,
    // so a short budget still gets a dozen rate switches.
    do {
        float rate = rates[context.between(0, 9)];
        // Between blocks, both ways a host announces a rate, with or without a suspend.
        bool suspend = context.between(0, 1) == 1;
        if (suspend) plugin->dispatch(opSuspendResume, 0, 0);
        if (context.between(0, 1))
            plugin->dispatch(opSampleRate, 0, 0, nullptr, rate);
        else
            plugin->dispatch(opBlockAndRate, 0, 4096, nullptr, rate);
        if (suspend) plugin->dispatch(opSuspendResume, 0, 1);
        // Never more frames than the 4096 the opBlockAndRate branch announces.
        int frames = context.between(1, 4096);
        processChecked(context, *plugin, replace,
                       makeSignal(context, Signal::noise, inputs, frames), frames,
                       format("%d frames after changing to %.0f Hz", frames, rate));
        ++changes;
    } while (elapsedSeconds(start) < context.seconds / 2 || changes < 12);
}

// Eight unusable rates, each sent both ways, give 16 compared blocks of 1024 impulses; after
// startInstance the reference gets no rate call at all.
void checkUnusableSampleRates(CheckContext& context) {
    // Two instances get the same history; one also gets a rate it cannot use. It must go
    // on exactly as the other, at the rate it had.
    auto tested = newInstance(context);
    auto reference = newInstance(context);
    // Both start at 48000 Hz and 1024 frames, the block size that every later block and every
    // opBlockAndRate call also use.
    startInstance(*tested, 48000.0f, 1024);
    startInstance(*reference, 48000.0f, 1024);
    int inputs = tested->descriptor()->inputCount;
    bool replace = usesReplace(*tested);
    const float badRates[] = {0.0f,
                              -44100.0f,
                              -1.0f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              1e12f,
                              3.0e38f};
    // A reading of zero is treated as unavailable and turns the memory comparison off.
    size_t memoryBefore = privateBytes();
    for (float rate : badRates) {
        for (int way = 0; way < 2; ++way) {
            if (way == 0)
                tested->dispatch(opSampleRate, 0, 0, nullptr, rate);
            else
                tested->dispatch(opBlockAndRate, 0, 1024, nullptr, rate);
            // One signal feeds both instances, so the input cannot account for a difference.
            Channels signal = makeSignal(context, Signal::impulses, inputs, 1024);
            std::string what = format("after a sample rate of %g", rate);
            Channels got = processChecked(context, *tested, replace, signal, 1024, what);
            // The reference processes the same block right after, which keeps the two histories
            // block for block in step.
            Channels expected =
                processChecked(context, *reference, replace, signal, 1024, what + " (reference)");
            float difference = largestDifference(got, expected);
            // The tolerance is an absolute 1e-5 on the largest difference over all output
            // channels.
            if (difference > 1e-5f)
                fail(format("%s the output differs from an instance left at 48000 Hz by %g",
                            what.c_str(), difference));
        }
    }
    size_t memoryAfter = privateBytes();
    // The check adds to memoryBefore rather than subtracting, so memory that shrinks cannot wrap
    // round. Growth beyond 64 MiB fails, and the message rounds down to whole MiB: 100.5 MiB
    // shifted right by 20 prints 100.
    if (memoryBefore && memoryAfter > memoryBefore + size_t{64} * 1024 * 1024)
        fail(format("unusable sample rates made memory grow by %u MB",
                    static_cast<unsigned>((memoryAfter - memoryBefore) >> 20)));
}

// Every signal kind gets three 2048-frame blocks in turn on one instance, so each kind meets
// whatever state the one before left; processChecked judges each block alone.
void checkSpecialInputs(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    int inputs = plugin->descriptor()->inputCount;
    bool replace = usesReplace(*plugin);
    const int frames = 2048;
    for (Signal kind : everySignal)
        for (int block = 0; block < 3; ++block)
            processChecked(context, *plugin, replace, makeSignal(context, kind, inputs, frames),
                           frames, format("%s, block %d", signalName(kind), block));

    // Non-finite input is silence: an instance fed NaN and infinities gives what a twin fed
    // zeros in their place gives, in that block and every later one.
    auto tested = newInstance(context);
    auto reference = newInstance(context);
    startInstance(*tested);
    startInstance(*reference);
    // Blocks 2 and 5 carry non-finite input and the rest carry sine. All twelve are compared, so
    // state poisoned in block 2 or 5 shows up in the blocks after.
    for (int block = 0; block < 12; ++block) {
        Channels signal = makeSignal(
            context, block == 2 || block == 5 ? Signal::nonFinite : Signal::sine, inputs, frames);
        // cleaned matches signal except that each NaN or infinite sample becomes 0.
        Channels cleaned = signal;
        for (auto& channel : cleaned)
            for (float& sample : channel)
                if (!std::isfinite(sample)) sample = 0.0f;
        std::string what = block == 2 || block == 5
                               ? format("block %d, carrying NaN and infinities", block)
                               : format("block %d, after NaN and infinite input", block);
        Channels got = processChecked(context, *tested, replace, signal, frames, what);
        Channels expected =
            processChecked(context, *reference, replace, cleaned, frames, what + " (reference)");
        float difference = largestDifference(got, expected);
        if (difference > 1e-5f)
            fail(format(
                "%s: the output differs by %g from the same input with silence in place of the "
                "non-finite samples",
                what.c_str(), difference));
    }
}

// Skips before building the second instance when the plug-in cannot replace. Otherwise eight
// blocks of 1 to 3000 frames, impulses on even blocks and noise on odd ones, go to one instance
// replacing and to its twin accumulating onto noise already in its outputs.
void checkAccumulateMatchesReplace(CheckContext& context) {
    auto replacing = newInstance(context);
    if (!usesReplace(*replacing)) skip("the plug-in processes by accumulating only");
    auto accumulating = newInstance(context);
    startInstance(*replacing);
    startInstance(*accumulating);
    int inputs = replacing->descriptor()->inputCount,
        outputs = replacing->descriptor()->outputCount;
    for (int block = 0; block < 8; ++block) {
        int frames = context.between(1, 3000);
        Channels signal =
            makeSignal(context, block % 2 ? Signal::noise : Signal::impulses, inputs, frames);
        // One channel per output; this is what the accumulating call adds onto.
        Channels prefill = makeSignal(context, Signal::noise, outputs, frames);
        Channels written =
            processChecked(context, *replacing, true, signal, frames, format("block %d", block));
        Channels added = processChecked(context, *accumulating, false, signal, frames,
                                        format("block %d", block), prefill);
        for (int c = 0; c < outputs; ++c)
            for (int n = 0; n < frames; ++n) {
                float expected = prefill[c][n] + written[c][n];
                // The tolerance grows with the expected value: for 2.0 it is 1e-6 × 3 = 3e-6, for
                // 0 it is 1e-6.
                if (std::fabs(added[c][n] - expected) > 1e-6f * (1.0f + std::fabs(expected)))
                    fail(
                        format("block %d, output %d, frame %d: accumulating gave %g over %g, "
                               "replacing wrote %g",
                               block, c, n, added[c][n], prefill[c][n], written[c][n]));
            }
    }
}

// A twin with separate buffers sets what each block should give. The tested instance then gets
// input and output pointers to the same arrays for the first min(inputs, outputs) channels, and
// zeroed arrays of its own for any output channel beyond them.
void checkInPlace(CheckContext& context) {
    auto separate = newInstance(context);
    auto inPlace = newInstance(context);
    startInstance(*separate);
    startInstance(*inPlace);
    const PluginDescriptor* d = inPlace->descriptor();
    int inputs = d->inputCount, outputs = d->outputCount;
    int shared = std::min(inputs, outputs);
    if (shared == 0) skip("the plug-in has no inputs");
    bool replace = usesReplace(*inPlace);
    for (int block = 0; block < 8; ++block) {
        int frames = context.between(1, 4096);
        Channels signal =
            makeSignal(context, block % 2 ? Signal::noise : Signal::sine, inputs, frames);
        // The twin processes signal first; buffers is a copy of it, so the in-place call cannot
        // change what the expectation is built from.
        Channels expected =
            processChecked(context, *separate, replace, signal, frames, format("block %d", block));
        // Each shared channel is one array, input and output at once; accumulating adds onto it.
        Channels buffers = signal;
        Channels extra(static_cast<size_t>(outputs),
                       std::vector<float>(static_cast<size_t>(frames), 0.0f));
        std::vector<float*> in(static_cast<size_t>(inputs)), out(static_cast<size_t>(outputs));
        for (int c = 0; c < inputs; ++c) in[c] = buffers[c].data();
        for (int c = 0; c < outputs; ++c) out[c] = c < shared ? buffers[c].data() : extra[c].data();
        // out still points into buffers and extra, so the reads below see what the plug-in left in
        // those arrays.
        inPlace->process(replace, in.data(), out.data(), frames);
        for (int c = 0; c < outputs; ++c)
            for (int n = 0; n < frames; ++n) {
                float got = out[c][n];
                // Accumulating onto a shared channel adds to the input already there: input 0.3
                // with a separate-buffer output of 0.1 should read 0.4. Extra channels start at
                // zero and need no correction.
                float want = expected[c][n] + (!replace && c < shared ? signal[c][n] : 0.0f);
                // Written as a negated less-or-equal so that a NaN output fails.
                if (!(std::fabs(got - want) <= 1e-5f * (1.0f + std::fabs(want))))
                    fail(format(
                        "block %d, output %d, frame %d: in place gave %g, separate buffers %g",
                        block, c, n, got, want));
            }
    }
}
