// Our bundles as an LV2 host sees them, through lilv: the world they are loaded into,
// and renders of a schedule of blocks through an instance.
#pragma once

#include <lilv/lilv.h>

#include <string>
#include <vector>

#include "lv2_test_support.h"
#include "plugin_description.h"

// A lilv world holding the four bundles found under `bundleRoot` and nothing else.
class Lv2World {
   public:
    explicit Lv2World(const std::string& bundleRoot);
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    // The plug-in the description names, or null when no bundle declares it.
    const LilvPlugin* plugin(const PluginDescription& description) const;
    // A node for a URI, owned by the world object.
    const LilvNode* node(const std::string& uri);
    LilvWorld* world() const { return world_; }

   private:
    LilvWorld* world_;
    std::vector<LilvNode*> nodes_;
};

// One block of a render: its length and every control port's value during it.
struct Block {
    int32_t frames;
    std::vector<float> values;
};

// How the host lays out the audio buffers.
enum class Buffers {
    separate,  // every port its own buffer
    inPlace,   // input c shares output c's buffer
    crossed,   // input c shares the buffer of the output counted from the other end
};

// The schedule rendered through an instance of `plugin` at `rate`; the input is read
// from `input` block after block. Fails the test when the plug-in cannot be made.
Channels renderThroughLv2(const LilvPlugin* plugin, const PluginDescription& description,
                          double rate, const Channels& input, const std::vector<Block>& schedule,
                          Buffers buffers);

// The same schedule through the effect driven directly (TypedEntryHost).
Channels renderThroughEffect(const PluginDescription& description, double rate,
                             const Channels& input, const std::vector<Block>& schedule);
