/*
 * Loads the project's LV2 bundles into a lilv world and renders a schedule of blocks either
 * through an LV2 instance or through the effect driven directly, so tests can compare the two
 * outputs. Lv2World owns the world and every node made by node(), and frees them in its
 * destructor. Both renderers size scratch buffers to the longest block. For each block they copy
 * the control values and the input slice in, run it, and append that block's output to growing
 * channels. The LV2 path can alias input buffers onto output buffers to test in-place and crossed
 * layouts.
 */
#include "lilv_plugin_run.h"

#include <gtest/gtest.h>

#include <algorithm>

Lv2World::Lv2World(const std::string& bundleRoot) : world_(lilv_world_new()) {
    for (const PluginDescription* d : allDescriptions()) {
        // lilv wants the bundle as a file URI ending in a slash.
        const std::string path = bundleRoot + "/" + d->name + ".lv2/";
        LilvNode* bundle = lilv_new_file_uri(world_, nullptr, path.c_str());
        lilv_world_load_bundle(world_, bundle);
        lilv_node_free(bundle);
    }
}

Lv2World::~Lv2World() {
    for (LilvNode* n : nodes_) lilv_node_free(n);
    lilv_world_free(world_);
}

const LilvPlugin* Lv2World::plugin(const PluginDescription& description) const {
    LilvNode* uri = lilv_new_uri(world_, description.uri);
    const LilvPlugin* found = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world_), uri);
    lilv_node_free(uri);
    return found;
}

// The node is kept in nodes_ and freed only when the world is destroyed, so callers pass it to
// lilv without freeing it. Each call adds a new node, even for a URI already asked for.
const LilvNode* Lv2World::node(const std::string& uri) {
    nodes_.push_back(lilv_new_uri(world_, uri.c_str()));
    return nodes_.back();
}

namespace {

int32_t longestBlock(const std::vector<Block>& schedule) {
    // Starting at 1 gives every scratch buffer at least one frame, even for an empty schedule or
    // one made only of zero-frame blocks.
    int32_t longest = 1;
    for (const Block& block : schedule) longest = std::max(longest, block.frames);
    return longest;
}

// Which output buffer input c shares, or -1 for a buffer of its own.
int sharedOutput(Buffers buffers, int input, int outputs) {
    switch (buffers) {
        case Buffers::separate: return -1;
        case Buffers::inPlace: return input < outputs ? input : -1;
        // With two outputs, input 0 shares output 1's buffer and input 1 shares output 0's. When
        // there are more inputs than outputs the result is negative, which the caller treats as a
        // buffer of its own.
        case Buffers::crossed: return outputs - 1 - input;
    }
    return -1;
}

}  // namespace

Channels renderThroughLv2(const LilvPlugin* plugin, const PluginDescription& d, double rate,
                          const Channels& input, const std::vector<Block>& schedule,
                          Buffers buffers) {
    const size_t longest = static_cast<size_t>(longestBlock(schedule));
    Channels output(static_cast<size_t>(d.outputCount));
    LilvInstance* instance = lilv_plugin_instantiate(plugin, rate, nullptr);
    // On failure the test is marked failed and the output channels come back empty, which makes
    // any comparison against a real render fail too.
    EXPECT_NE(instance, nullptr) << d.name << " at " << rate << " Hz";
    if (!instance) return output;

    std::vector<float> controls(static_cast<size_t>(d.controlCount));
    Channels in(static_cast<size_t>(d.inputCount), std::vector<float>(longest));
    Channels out(static_cast<size_t>(d.outputCount), std::vector<float>(longest));
    // Control port i is port index i, and each points into controls, so rewriting controls before
    // a run changes what the plug-in reads.
    for (int32_t i = 0; i < d.controlCount; ++i)
        lilv_instance_connect_port(instance, static_cast<uint32_t>(i), &controls[i]);
    std::vector<float*> inputBuffers;
    for (int c = 0; c < d.inputCount; ++c) {
        const int shared = sharedOutput(buffers, c, d.outputCount);
        // An aliased input has its block written into an output buffer, so the plug-in reads and
        // writes the same memory during the run.
        inputBuffers.push_back(shared < 0 ? in[c].data() : out[shared].data());
        lilv_instance_connect_port(instance, inputPortIndex(d, c), inputBuffers.back());
    }
    for (int c = 0; c < d.outputCount; ++c)
        lilv_instance_connect_port(instance, outputPortIndex(d, c), out[c].data());

    lilv_instance_activate(instance);
    size_t at = 0;
    for (const Block& block : schedule) {
        // Block values overwrite the first controls; a values vector shorter than controlCount
        // leaves the later ports at whatever they held before.
        std::copy(block.values.begin(), block.values.end(), controls.begin());
        const size_t n = static_cast<size_t>(block.frames);
        for (int c = 0; c < d.inputCount; ++c)
            std::copy_n(input[c].begin() + static_cast<long>(at), n, inputBuffers[c]);
        lilv_instance_run(instance, static_cast<uint32_t>(n));
        for (int c = 0; c < d.outputCount; ++c)
            output[c].insert(output[c].end(), out[c].begin(),
                             out[c].begin() + static_cast<long>(n));
        at += n;
    }
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    return output;
}

Channels renderThroughEffect(const PluginDescription& d, double rate, const Channels& input,
                             const std::vector<Block>& schedule) {
    TypedEntryHost host(d, rate);
    Channels output(static_cast<size_t>(d.outputCount));
    const size_t longest = static_cast<size_t>(longestBlock(schedule));
    Channels out(static_cast<size_t>(d.outputCount), std::vector<float>(longest));
    size_t at = 0;
    for (const Block& block : schedule) {
        // Each block's values are entered before that block is processed, in the same order as the
        // LV2 path, which copies controls before each run.
        host.enter(block.values);
        std::vector<const float*> in;
        // These point straight into the caller's channels at offset at, with no copy, so input
        // must be at least as long as the schedule.
        for (const auto& channel : input) in.push_back(channel.data() + at);
        std::vector<float*> outs;
        for (auto& channel : out) outs.push_back(channel.data());
        host.process(in, outs, block.frames);
        for (int c = 0; c < d.outputCount; ++c)
            output[c].insert(output[c].end(), out[c].begin(),
                             out[c].begin() + static_cast<long>(block.frames));
        at += static_cast<size_t>(block.frames);
    }
    return output;
}
