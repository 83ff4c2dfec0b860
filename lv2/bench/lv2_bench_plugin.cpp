/*
 * Loads an LV2 plug-in through lilv and wraps the instance as a BenchPlugin for timing.
 * loadLv2Plugin finds the plug-in by URI and instantiates it with three things: a URID map shared
 * by every instance, block-length and sample-rate options, and a worker that runs scheduled work
 * at once. connect then gives every port a buffer, sets controls to their declared defaults,
 * applies the candidate's settings, and activates. Atom output buffers are reset before each timed
 * run, and worker responses are delivered just before the clock starts.
 */
#include "lv2_bench_plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

namespace {

// URIs to numbers, as the host's one map every plug-in shares.
class UridMap {
   public:
    // Numbers start at 1 and grow by one per new URI, because 0 is not a valid URID in LV2.
    // Mapping the same URI again answers the number it got the first time.
    LV2_URID map(const char* uri) {
        auto found = ids_.find(uri);
        if (found != ids_.end()) return found->second;
        const LV2_URID id = static_cast<LV2_URID>(ids_.size() + 1);
        ids_.emplace(uri, id);
        return id;
    }
    static LV2_URID mapFunction(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    }

   private:
    std::map<std::string, LV2_URID> ids_;
};

// There is a single static map, so a URI has one number across all instances and across the host's
// own lookups, such as the Chunk type.
UridMap& sharedMap() {
    static UridMap map;
    return map;
}

// An atom sequence port's buffer: an empty sequence for inputs, free space for outputs.
struct AtomBuffer {
    // Each atom port gets 8192 bytes. resetOutput offers a plug-in all of it except the atom
    // header.
    static constexpr uint32_t capacity = 8192;
    alignas(8) unsigned char bytes[capacity];
};

// The worker a plug-in may require, run at once on the calling thread: the work is done
// inside schedule, its responses are handed back before the next timed stretch.
class ImmediateWorker {
   public:
    // interface_ stays null for a plug-in without the worker interface. scheduleWork then answers
    // an error, and deliver does nothing.
    void attach(LilvInstance* instance) {
        handle_ = lilv_instance_get_handle(instance);
        interface_ = static_cast<const LV2_Worker_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
    }
    // Hands back every queued response in order, then empties the queue, so each response reaches
    // the plug-in exactly once.
    void deliver() {
        if (!interface_ || !interface_->work_response) return;
        for (const auto& response : responses_)
            interface_->work_response(handle_, static_cast<uint32_t>(response.size()),
                                      response.data());
        responses_.clear();
    }
    LV2_Worker_Schedule* schedule() { return &schedule_; }

   private:
    // The work runs inside the plug-in's own schedule call. When that call comes from run, its
    // cost falls inside the timed stretch.
    static LV2_Worker_Status scheduleWork(LV2_Worker_Schedule_Handle handle, uint32_t size,
                                          const void* data) {
        auto* worker = static_cast<ImmediateWorker*>(handle);
        if (!worker->interface_ || !worker->interface_->work) return LV2_WORKER_ERR_UNKNOWN;
        return worker->interface_->work(worker->handle_, respond, worker, size, data);
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size,
                                     const void* data) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The bytes are copied, so the queue owns them after work returns.
        static_cast<ImmediateWorker*>(handle)->responses_.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }

    LV2_Handle handle_ = nullptr;
    const LV2_Worker_Interface* interface_ = nullptr;
    std::vector<std::vector<unsigned char>> responses_;
    // schedule_ carries `this` as its handle, so the worker must not move once it is handed out.
    // It lives behind a unique_ptr so that its address stays fixed.
    LV2_Worker_Schedule schedule_{this, scheduleWork};
};

class Lv2BenchPlugin : public BenchPlugin {
   public:
    Lv2BenchPlugin(LilvInstance* instance, std::unique_ptr<ImmediateWorker> worker)
        : instance_(instance), worker_(std::move(worker)) {
        // attach must follow instantiation, because it reads the handle and the extension data
        // from the instance.
        worker_->attach(instance);
    }
    ~Lv2BenchPlugin() override {
        if (active_) lilv_instance_deactivate(instance_);
        lilv_instance_free(instance_);
    }

    bool connect(LilvWorld* world, const LilvPlugin* plugin, const std::vector<Setting>& settings,
                 const BenchBuffers& buffers, int firstChannel, std::string& failure);

    double timeBlocks(int blocks, uint32_t frames) override {
        const LV2_Descriptor* descriptor = lilv_instance_get_descriptor(instance_);
        LV2_Handle handle = lilv_instance_get_handle(instance_);
        // Responses are delivered before start, so handling them is not timed. Inside the loop,
        // each block resets the atom outputs because the plug-in may overwrite their header with
        // what it wrote.
        worker_->deliver();
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b) {
            for (AtomBuffer* atom : atomOutputs_) resetOutput(*atom);
            descriptor->run(handle, frames);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

   private:
    // Before run, an atom output holds a Chunk whose size is the free space. This is how LV2 tells
    // a plug-in how much it may write.
    void resetOutput(AtomBuffer& buffer) const {
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.bytes);
        atom->size = AtomBuffer::capacity - sizeof(LV2_Atom);
        atom->type = chunkType_;
    }
    void connectAtom(uint32_t index, bool output);

    LilvInstance* instance_;
    std::unique_ptr<ImmediateWorker> worker_;
    bool active_ = false;
    // These are deques, so atom buffers and control values keep the addresses the instance was
    // connected to as more are added.
    std::deque<AtomBuffer> atoms_;
    std::vector<AtomBuffer*> atomOutputs_;
    std::deque<float> controls_;
    // Each spare buffer's data stays put when the outer vector regrows, because moving a vector
    // keeps its heap storage.
    std::vector<std::vector<float>> spare_;  // CV ports and ports of unknown kind
    LV2_URID chunkType_ = sharedMap().map(LV2_ATOM__Chunk);
};

void Lv2BenchPlugin::connectAtom(uint32_t index, bool output) {
    atoms_.emplace_back();
    AtomBuffer& buffer = atoms_.back();
    // The buffer is zeroed first, so an input sequence's unit and pad fields are 0 and no stale
    // bytes follow its header.
    std::memset(buffer.bytes, 0, sizeof buffer.bytes);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(buffer.bytes);
    if (output) {
        atomOutputs_.push_back(&buffer);
        resetOutput(buffer);
    } else {
        // An input holds an empty sequence: its size covers only the body header, so the plug-in
        // sees no events.
        sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
        sequence->atom.type = sharedMap().map(LV2_ATOM__Sequence);
    }
    lilv_instance_connect_port(instance_, index, buffer.bytes);
}

bool Lv2BenchPlugin::connect(LilvWorld* world, const LilvPlugin* plugin,
                             const std::vector<Setting>& settings, const BenchBuffers& buffers,
                             int firstChannel, std::string& failure) {
    LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
    LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
    LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
    LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
    const uint32_t count = lilv_plugin_get_num_ports(plugin);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    // lilv writes NaN where a port declares no value. That is why the value below takes the
    // default, else the minimum, else 0.
    lilv_plugin_get_port_ranges_float(plugin, minimum.data(), maximum.data(), defaults.data());
    std::map<std::string, float*> controlBySymbol;
    for (uint32_t p = 0; p < count; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool isInput = lilv_port_is_a(plugin, port, input);
        if (lilv_port_is_a(plugin, port, audio)) {
            float* data =
                isInput
                    ? const_cast<float*>(buffers.input[(firstChannel + audioInputs_) % 2].data())
                    : newOutput();
            (isInput ? audioInputs_ : audioOutputs_)++;
            lilv_instance_connect_port(instance_, p, data);
        } else if (lilv_port_is_a(plugin, port, control)) {
            float value = std::isnan(defaults[p]) ? (std::isnan(minimum[p]) ? 0.0f : minimum[p])
                                                  : defaults[p];
            controls_.push_back(value);
            // Only input controls can be named by settings. Output controls are still connected so
            // the plug-in has somewhere to write.
            if (isInput)
                controlBySymbol[lilv_node_as_string(lilv_port_get_symbol(plugin, port))] =
                    &controls_.back();
            lilv_instance_connect_port(instance_, p, &controls_.back());
        } else if (lilv_port_is_a(plugin, port, atom)) {
            connectAtom(p, !isInput);
        } else {
            // Every other port, CV included, gets maxFrames zeroed floats, so no port is left
            // unconnected.
            spare_.emplace_back(BenchBuffers::maxFrames, 0.0f);
            lilv_instance_connect_port(instance_, p, spare_.back().data());
        }
    }
    lilv_node_free(audio);
    lilv_node_free(control);
    lilv_node_free(atom);
    lilv_node_free(input);
    // Settings override the defaults after every port is connected and before activation. A symbol
    // naming no input control fails the whole load.
    for (const Setting& setting : settings) {
        auto found = controlBySymbol.find(setting.port);
        if (found == controlBySymbol.end()) {
            failure = "has no input control \"" + setting.port + "\"";
            return false;
        }
        *found->second = setting.value;
    }
    lilv_instance_activate(instance_);
    active_ = true;
    return true;
}

// What a plug-in requires that this host does not give, for the skip reason.
std::string missingFeatures(const LilvPlugin* plugin, const LV2_Feature* const* given) {
    std::string missing;
    LilvNodes* required = lilv_plugin_get_required_features(plugin);
    LILV_FOREACH(nodes, i, required) {
        const char* uri = lilv_node_as_uri(lilv_nodes_get(required, i));
        bool found = false;
        // Compares the URI against every given feature's URI, up to the null that ends the list.
        for (const LV2_Feature* const* f = given; *f; ++f) found = found || !strcmp((*f)->URI, uri);
        // Missing URIs are joined with ", ". An empty result means every required feature was
        // given, and the failure lies elsewhere.
        if (!found) missing += std::string(missing.empty() ? "" : ", ") + uri;
    }
    lilv_nodes_free(required);
    return missing;
}

}  // namespace

LoadResult loadLv2Plugin(LilvWorld* world, const std::string& uri,
                         const std::vector<Setting>& settings, const BenchBuffers& buffers,
                         double sampleRate, int firstChannel) {
    LilvNode* uriNode = lilv_new_uri(world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uriNode);
    lilv_node_free(uriNode);
    if (!plugin) return {nullptr, "not installed (no bundle on LV2_PATH declares it)"};

    UridMap& map = sharedMap();
    // The map feature and the options are statics built on the first call, so every instance
    // receives the same pointers. The block options promise runs of 1 to 512 frames, with 512 as
    // the nominal length.
    static LV2_URID_Map mapFeatureData{&map, UridMap::mapFunction};
    static const int32_t minBlock = 1, maxBlock = BenchBuffers::maxFrames,
                         nominalBlock = BenchBuffers::maxFrames;
    static const float rate = static_cast<float>(sampleRate);
    const LV2_URID intType = map.map(LV2_ATOM__Int), floatType = map.map(LV2_ATOM__Float);
    static LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__minBlockLength), sizeof(int32_t), intType,
         &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t), intType,
         &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, map.map(LV2_BUF_SIZE__nominalBlockLength), sizeof(int32_t),
         intType, &nominalBlock},
        {LV2_OPTIONS_INSTANCE, 0, map.map("http://lv2plug.in/ns/ext/parameters#sampleRate"),
         sizeof(float), floatType, &rate},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    static LV2_Feature mapFeature{LV2_URID__map, &mapFeatureData};
    static LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    static LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // Each instance gets its own worker. The feature array is local, but the worker moves into the
    // wrapper, so the schedule pointer the plug-in keeps stays valid.
    auto worker = std::make_unique<ImmediateWorker>();
    LV2_Feature workerFeature{LV2_WORKER__schedule, worker->schedule()};
    const LV2_Feature* features[] = {&mapFeature, &optionsFeature, &boundedFeature, &workerFeature,
                                     nullptr};

    LilvInstance* instance = lilv_plugin_instantiate(plugin, sampleRate, features);
    if (!instance) {
        // A failed instantiation is explained by any required feature absent from features. The
        // worker is freed along with it.
        const std::string missing = missingFeatures(plugin, features);
        return {nullptr, missing.empty() ? "instantiation failed"
                                         : "instantiation failed; requires " + missing};
    }
    auto result = std::make_unique<Lv2BenchPlugin>(instance, std::move(worker));
    std::string failure;
    // On a failed connect the wrapper is destroyed here. It is not active, so only
    // lilv_instance_free runs.
    if (!result->connect(world, plugin, settings, buffers, firstChannel, failure))
        return {nullptr, failure};
    return {std::move(result), ""};
}
