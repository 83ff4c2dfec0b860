// The bundles of this build, loaded by lilv as LV2 hosts load them: every port and
// preset described as the glue runs it, and every render equal bit for bit to the effect
// driven directly with the same settings typed in, at 44.1 and 96 kHz, in blocks of 1 to
// 8192 frames, with separate and shared buffers, hostile samples and hostile port values.
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/core/lv2.h>
#include <lv2/port-groups/port-groups.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/units/units.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "bank_parser.h"
#include "lilv_plugin_run.h"
#include "reverb_effect.h"

namespace {

// A null node reads as empty text, so a missing name, symbol or label fails the comparison it is
// used in instead of dereferencing null.
std::string asString(const LilvNode* node) { return node ? lilv_node_as_string(node) : ""; }

// Maps the description's unit to the units URI the ttl must carry. PortUnit::none yields null,
// which the port test reads as no units:unit value at all.
const char* unitUri(PortUnit unit) {
    switch (unit) {
        case PortUnit::decibel: return LV2_UNITS__db;
        case PortUnit::hertz: return LV2_UNITS__hz;
        case PortUnit::millisecond: return LV2_UNITS__ms;
        case PortUnit::percent: return LV2_UNITS__pc;
        case PortUnit::coefficient: return LV2_UNITS__coef;
        case PortUnit::none: break;
    }
    return nullptr;
}

// memcmp compares bit patterns, so identical NaNs count as equal and 0.0 differs from -0.0, unlike
// operator== on floats. Channel counts and lengths must also match.
bool sameBits(const Channels& a, const Channels& b) {
    if (a.size() != b.size()) return false;
    for (size_t c = 0; c < a.size(); ++c)
        if (a[c].size() != b[c].size() ||
            std::memcmp(a[c].data(), b[c].data(), a[c].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// A single NaN or infinity in any channel makes the whole render count as not finite.
bool allFinite(const Channels& channels) {
    for (const auto& channel : channels)
        for (float x : channel)
            if (!std::isfinite(x)) return false;
    return true;
}

// Every control port to its value in controls, every audio port to its channel.
void connectEveryPort(LilvInstance* instance, const PluginDescription& d,
                      std::vector<float>& controls, Channels& in, Channels& out) {
    for (int32_t i = 0; i < d.controlCount; ++i)
        lilv_instance_connect_port(instance, static_cast<uint32_t>(i), &controls[i]);
    for (int32_t c = 0; c < d.inputCount; ++c)
        lilv_instance_connect_port(instance, inputPortIndex(d, c), in[c].data());
    for (int32_t c = 0; c < d.outputCount; ++c)
        lilv_instance_connect_port(instance, outputPortIndex(d, c), out[c].data());
}

// The largest absolute sample over all channels, computed in double; 0 when every channel is
// empty.
double peak(const Channels& channels) {
    double p = 0.0;
    for (const auto& channel : channels)
        for (float x : channel) p = std::fmax(p, std::fabs(static_cast<double>(x)));
    return p;
}

// The bytes of the shipped reverb bank. A missing or unreadable file gives an empty vector, which
// the bank test asserts against.
std::vector<uint8_t> shippedBank() {
    std::ifstream file(projectSource() + "/plugins/reverb/bank/reverb.fxb", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

class Lv2HostTest : public ::testing::Test {
   protected:
    // One world is loaded for the whole suite and shared by every test, so the bundles are parsed
    // once. Nodes made through it pile up until TearDownTestSuite deletes it.
    static void SetUpTestSuite() { world_ = new Lv2World(LV2_TEST_BUNDLES); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    static const LilvPlugin* plugin(const PluginDescription& d) {
        const LilvPlugin* p = world_->plugin(d);
        // A missing plug-in is recorded here without aborting the test, and null is handed back to
        // the caller.
        EXPECT_NE(p, nullptr) << d.name << " is not in " << LV2_TEST_BUNDLES;
        return p;
    }
    static Lv2World* world_;
};

Lv2World* Lv2HostTest::world_ = nullptr;

// ---------------------------------------------------------------------------------------
// Descriptions

TEST_F(Lv2HostTest, EachPluginTellsItsIdentityAndWhatHostsNeedToKnow) {
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        const LilvPlugin* p = plugin(*d);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(lilv_plugin_verify(p));
        LilvNode* name = lilv_plugin_get_name(p);
        // The name and author must equal the description's name and vendor exactly.
        EXPECT_EQ(asString(name), d->name);
        lilv_node_free(name);
        LilvNode* vendor = lilv_plugin_get_author_name(p);
        EXPECT_EQ(asString(vendor), d->vendor);
        lilv_node_free(vendor);
        LilvWorld* w = world_->world();
        // The plug-in must be typed with its description's class, a name appended to the LV2 core
        // prefix.
        EXPECT_TRUE(lilv_world_ask(w, lilv_plugin_get_uri(p),
                                   world_->node("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"),
                                   world_->node(std::string(LV2_CORE_PREFIX) + d->lv2Class)));
        // A project under the ISC licence, as DOAP says it.
        EXPECT_TRUE(lilv_world_ask(w, lilv_plugin_get_uri(p),
                                   world_->node("http://www.w3.org/1999/02/22-rdf-syntax-ns#type"),
                                   world_->node("http://usefulinc.com/ns/doap#Project")));
        EXPECT_TRUE(lilv_world_ask(w, lilv_plugin_get_uri(p),
                                   world_->node("http://usefulinc.com/ns/doap#license"),
                                   world_->node("http://opensource.org/licenses/isc")));
        LilvNode* minor = lilv_world_get(w, lilv_plugin_get_uri(p),
                                         world_->node(LV2_CORE__minorVersion), nullptr);
        EXPECT_EQ(lilv_node_as_int(minor), d->minorVersion);
        lilv_node_free(minor);
        char* library =
            lilv_file_uri_parse(lilv_node_as_uri(lilv_plugin_get_library_uri(p)), nullptr);
        EXPECT_NE(std::string(library).find(std::string(d->name) + ".lv2/" + d->name + ".so"),
                  std::string::npos);
        lilv_free(library);

        // No latency, no required features, safe in place, hard real-time capable.
        EXPECT_FALSE(lilv_plugin_has_latency(p));
        LilvNodes* required = lilv_plugin_get_required_features(p);
        // An empty required-features list means no host has to supply anything to instantiate the
        // plug-in.
        EXPECT_EQ(lilv_nodes_size(required), 0u);
        lilv_nodes_free(required);
        EXPECT_TRUE(lilv_plugin_has_feature(p, world_->node(LV2_CORE__hardRTCapable)));
        // Without lv2:inPlaceBroken, hosts may give an input and an output the same buffer, which
        // the in-place and crossed render cases do.
        EXPECT_FALSE(lilv_plugin_has_feature(p, world_->node(LV2_CORE__inPlaceBroken)));
        LilvNode* commentNode = lilv_world_get(w, lilv_plugin_get_uri(p),
                                               world_->node(LILV_NS_RDFS "comment"), nullptr);
        const std::string comment = asString(commentNode);
        lilv_node_free(commentNode);
        // The rdfs:comment must state each of these three phrases, matching the properties just
        // checked.
        for (const char* said : {"no latency", "in place", "hard real-time"})
            EXPECT_NE(comment.find(said), std::string::npos) << said;
    }
}

TEST_F(Lv2HostTest, EveryPortIsDescribedAsTheGlueRunsIt) {
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        const LilvPlugin* p = plugin(*d);
        ASSERT_NE(p, nullptr);
        // Control port i is port index i, as the renders connect it, and the audio ports come
        // after, so the total must be the three counts' sum.
        ASSERT_EQ(lilv_plugin_get_num_ports(p),
                  static_cast<uint32_t>(d->controlCount + d->inputCount + d->outputCount));
        std::vector<float> minimum(lilv_plugin_get_num_ports(p)), maximum(minimum.size()),
            defaults(minimum.size());
        // Fills one minimum, maximum and default per port index. Audio ports get entries too, but
        // only control indices are compared below.
        lilv_plugin_get_port_ranges_float(p, minimum.data(), maximum.data(), defaults.data());
        const LilvNode* input = world_->node(LV2_CORE__InputPort);
        const LilvNode* control = world_->node(LV2_CORE__ControlPort);

        for (int32_t i = 0; i < d->controlCount; ++i) {
            const ControlPort& c = d->controls[i];
            SCOPED_TRACE(c.symbol);
            const LilvPort* port = lilv_plugin_get_port_by_index(p, static_cast<uint32_t>(i));
            ASSERT_NE(port, nullptr);
            EXPECT_TRUE(lilv_port_is_a(p, port, input) && lilv_port_is_a(p, port, control));
            EXPECT_EQ(asString(lilv_port_get_symbol(p, port)), c.symbol);
            LilvNode* name = lilv_port_get_name(p, port);
            EXPECT_EQ(asString(name), c.name);
            lilv_node_free(name);
            // Exact float equality: the ttl's numbers must read back as the very floats the
            // description holds.
            EXPECT_EQ(minimum[i], c.minimum);
            EXPECT_EQ(maximum[i], c.maximum);
            EXPECT_EQ(defaults[i], c.defaultValue);
            // The description itself must keep its default inside its range, whatever the ttl
            // says.
            EXPECT_TRUE(c.minimum <= c.defaultValue && c.defaultValue <= c.maximum);

            LilvNodes* units = lilv_port_get_value(p, port, world_->node(LV2_UNITS__unit));
            const char* unit = unitUri(c.unit);
            // A port with a unit carries exactly one units:unit value, and a port without one
            // carries none.
            EXPECT_EQ(lilv_nodes_size(units), unit ? 1u : 0u);
            if (unit && lilv_nodes_size(units) == 1)
                EXPECT_EQ(asString(lilv_nodes_get_first(units)), unit);
            lilv_nodes_free(units);

            // The toggled and logarithmic properties must be present exactly when the
            // description's hints carry them.
            EXPECT_EQ(lilv_port_has_property(p, port, world_->node(LV2_CORE__toggled)),
                      (c.hints & hintToggled) != 0);
            EXPECT_EQ(lilv_port_has_property(p, port, world_->node(LV2_PORT_PROPS__logarithmic)),
                      (c.hints & hintLogarithmic) != 0);

            // Keyed by value, so the order of scale points in the ttl does not matter. Two points
            // with the same value would collapse into one entry on both sides.
            std::map<float, std::string> described;
            LilvScalePoints* points = lilv_port_get_scale_points(p, port);
            LILV_FOREACH(scale_points, it, points) {
                const LilvScalePoint* point = lilv_scale_points_get(points, it);
                described[lilv_node_as_float(lilv_scale_point_get_value(point))] =
                    asString(lilv_scale_point_get_label(point));
            }
            lilv_scale_points_free(points);
            std::map<float, std::string> expected;
            for (int s = 0; s < c.scalePointCount; ++s)
                expected[c.scalePoints[s].value] = c.scalePoints[s].label;
            EXPECT_EQ(described, expected);
        }

        // The enable port, if any, is the one the description marks.
        const LilvPort* enable =
            lilv_plugin_get_port_by_designation(p, input, world_->node(LV2_CORE__enabled));
        int32_t marked = -1;
        // The last control with hintEnables is the one expected; -1 stands for no enable port and
        // must match a null designation.
        for (int32_t i = 0; i < d->controlCount; ++i)
            if (d->controls[i].hints & hintEnables) marked = i;
        EXPECT_EQ(enable ? static_cast<int32_t>(lilv_port_get_index(p, enable)) : -1, marked);

        const LilvNode* audio = world_->node(LV2_CORE__AudioPort);
        const LilvNode* output = world_->node(LV2_CORE__OutputPort);
        // inputPortIndex and outputPortIndex give each audio channel's port index. Each port must
        // be an audio port of the right direction carrying the description's symbol.
        for (int32_t c = 0; c < d->inputCount; ++c) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, inputPortIndex(*d, c));
            EXPECT_TRUE(lilv_port_is_a(p, port, audio) && lilv_port_is_a(p, port, input));
            EXPECT_EQ(asString(lilv_port_get_symbol(p, port)), d->inputs[c].symbol);
        }
        for (int32_t c = 0; c < d->outputCount; ++c) {
            const LilvPort* port = lilv_plugin_get_port_by_index(p, outputPortIndex(*d, c));
            EXPECT_TRUE(lilv_port_is_a(p, port, audio) && lilv_port_is_a(p, port, output));
            EXPECT_EQ(asString(lilv_port_get_symbol(p, port)), d->outputs[c].symbol);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Presets

struct LoadedPreset {
    std::string label;
    std::map<std::string, float> values;  // by port symbol
};

// Finds every preset related to the plug-in, loads each one's resource so its label and port
// values can be queried, and collects the values by port symbol.
std::vector<LoadedPreset> loadPresets(Lv2World& world, const LilvPlugin* p) {
    std::vector<LoadedPreset> presets;
    LilvWorld* w = world.world();
    LilvNodes* related = lilv_plugin_get_related(p, world.node(LV2_PRESETS__Preset));
    LILV_FOREACH(nodes, it, related) {
        const LilvNode* preset = lilv_nodes_get(related, it);
        lilv_world_load_resource(w, preset);
        LoadedPreset loaded;
        LilvNode* label = lilv_world_get(w, preset, world.node(LILV_NS_RDFS "label"), nullptr);
        loaded.label = asString(label);
        lilv_node_free(label);
        LilvNodes* ports = lilv_world_find_nodes(w, preset, world.node(LV2_CORE__port), nullptr);
        LILV_FOREACH(nodes, pit, ports) {
            const LilvNode* port = lilv_nodes_get(ports, pit);
            LilvNode* symbol = lilv_world_get(w, port, world.node(LV2_CORE__symbol), nullptr);
            LilvNode* value = lilv_world_get(w, port, world.node(LV2_PRESETS__value), nullptr);
            // A port entry lacking a symbol or a value is reported and skipped. A symbol set twice
            // is reported, and the later value is kept.
            EXPECT_TRUE(symbol && value) << loaded.label;
            if (symbol && value) {
                EXPECT_EQ(loaded.values.count(asString(symbol)), 0u) << "set twice";
                loaded.values[asString(symbol)] = lilv_node_as_float(value);
            }
            lilv_node_free(symbol);
            lilv_node_free(value);
        }
        lilv_nodes_free(ports);
        presets.push_back(loaded);
    }
    lilv_nodes_free(related);
    return presets;
}

TEST_F(Lv2HostTest, OnlyQuillonHasPresetsAndEachSetsEveryPortWithinItsRange) {
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        const LilvPlugin* p = plugin(*d);
        ASSERT_NE(p, nullptr);
        const std::vector<LoadedPreset> presets = loadPresets(*world_, p);
        // Quillon must ship exactly eight presets and every other plug-in none, so the inner loop
        // runs only for Quillon.
        EXPECT_EQ(presets.size(), d == &quillonDescription ? 8u : 0u);
        std::set<std::string> labels;
        std::set<std::vector<float>> settings;
        for (const LoadedPreset& preset : presets) {
            SCOPED_TRACE(preset.label);
            EXPECT_FALSE(preset.label.empty());
            labels.insert(preset.label);
            // The count must equal controlCount and every control's symbol must be found, so each
            // preset names each control exactly once.
            EXPECT_EQ(preset.values.size(), static_cast<size_t>(d->controlCount));
            std::vector<float> setting;
            for (int32_t i = 0; i < d->controlCount; ++i) {
                const ControlPort& c = d->controls[i];
                auto found = preset.values.find(c.symbol);
                ASSERT_NE(found, preset.values.end()) << c.symbol;
                EXPECT_GE(found->second, c.minimum) << c.symbol;
                EXPECT_LE(found->second, c.maximum) << c.symbol;
                setting.push_back(found->second);
            }
            settings.insert(setting);
        }
        EXPECT_EQ(labels.size(), presets.size()) << "labels repeat";
        // Settings are compared as whole vectors in control order, so two presets that differ in
        // any port count as different.
        EXPECT_EQ(settings.size(), presets.size()) << "two presets sound the same";
    }
}

// The presets are the programs Quillon.dll reads from the reverb.fxb beside it: same
// names, and port values that map onto exactly the programs' values.
TEST_F(Lv2HostTest, QuillonPresetsAreTheProgramsTheModuleReadsFromItsBank) {
    const LilvPlugin* p = plugin(quillonDescription);
    ASSERT_NE(p, nullptr);
    std::map<std::string, LoadedPreset> presets;
    // Keyed by label, so a repeated label would keep only the last preset; the previous test
    // reports repeats.
    for (const LoadedPreset& preset : loadPresets(*world_, p)) presets[preset.label] = preset;

    const std::vector<uint8_t> bank = shippedBank();
    ASSERT_FALSE(bank.empty());
    ReverbEffect module(nullptr);
    // Loading the shipped bank makes the module's programs the reference, and each program's name
    // must name exactly one preset.
    module.loadBank(bank.data(), bank.size());
    // Port values are mapped at 44.1 kHz with no other port values supplied.
    const PortContext context{44100.0, nullptr};
    for (int32_t program = 0; program < reverbProgramCount; ++program) {
        char name[programNameSize] = {};
        ASSERT_TRUE(module.programNameAt(0, program, name));
        SCOPED_TRACE(name);
        ASSERT_EQ(presets.count(name), 1u);
        module.selectProgram(program);
        for (int32_t i = 0; i < quillonDescription.controlCount; ++i) {
            const ControlPort& c = quillonDescription.controls[i];
            // Each preset's port value, mapped into the module's parameter scale, must equal the
            // selected program's parameter exactly.
            const float mapped = c.toParameter(presets[name].values[c.symbol], context);
            EXPECT_EQ(mapped, module.getParam(c.parameter)) << c.symbol;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Renders

// Port settings by symbol on top of the defaults; a render walks through them.
using Setting = std::vector<std::pair<const char*, float>>;

// Four settings per plug-in, each applied on top of the defaults. Descriptions other than Corvale,
// Lumbrel and Tamberlo fall through to the last list. Corvale's third setting sets enabled to 0,
// so the renders also cover the disabled plug-in.
std::vector<Setting> settingsFor(const PluginDescription& d) {
    if (&d == &corvaleDescription)
        return {
            {{"on1", 1},
             {"quality1", 0},
             {"gain1", 6},
             {"freq1", 120},
             {"on2", 1},
             {"gain2", -4},
             {"freq2", 400},
             {"quality2", 1},
             {"on3", 1},
             {"gain3", 3},
             {"freq3", 3000},
             {"quality3", 2},
             {"on4", 1},
             {"quality4", 36},
             {"freq4", 9000},
             {"gain4", 12}},
            {{"on1", 1},
             {"quality1", 36},
             {"freq1", 200},
             {"on2", 1},
             {"gain2", -12},
             {"freq2", 1500},
             {"quality2", 0.5f},
             {"on4", 1},
             {"quality4", 0},
             {"gain4", -6}},
            {{"on1", 1}, {"quality1", 36}, {"freq1", 200}, {"enabled", 0}},
            {{"on3", 1},
             {"gain3", 24},
             {"freq3", 20000},
             {"quality3", 36},
             {"on4", 1},
             {"quality4", 0},
             {"freq4", 20},
             {"gain4", -24}},
        };
    if (&d == &lumbrelDescription)
        return {{{"width", -50}},
                {{"width", 80}, {"center", 1}},
                {{"width", 100}, {"inverse", 1}},
                {{"width", -100}, {"center", 1}, {"inverse", 1}}};
    if (&d == &tamberloDescription)
        return {{{"delay1", 20},
                 {"delay2", 30},
                 {"feedback1", 0.6f},
                 {"feedback2", 0.3f},
                 {"balance2", 0.5f},
                 {"volume_l", -3},
                 {"volume_r", -6}},
                {{"link", 1}, {"delay1", 45}, {"delay2", 7}, {"feedback1", 0.7f}},
                {{"delay1", 20}, {"delay2", 11.3f}, {"balance2", 0}, {"feedback2", 0.8f}},
                {{"feedback1", 1}, {"feedback2", 1}, {"delay1", 2972}, {"delay2", 1}}};
    return {{{"mix", 80}},
            {{"predelay", 10}, {"room", 60}, {"duration", 15}, {"mix", 75}},
            {{"room", 95}, {"damping", 100}, {"duration", 90}, {"mix", 85}},
            {{"predelay", 0}, {"room", 100}, {"mix", 50}}};
}

// Starts from every port's default and overwrites only the ports the setting names, looked up by
// symbol.
std::vector<float> portValues(const PluginDescription& d, const Setting& setting) {
    std::vector<float> values = defaultPortValues(d);
    for (const auto& [symbol, value] : setting) values[portIndex(d, symbol)] = value;
    return values;
}

// Blocks of 1 to 8192 frames (and an empty one), the settings changing between some.
std::vector<Block> varyingSchedule(const std::vector<std::vector<float>>& settings) {
    // Twenty blocks totalling 30699 frames, including a zero-frame block, sizes on either side of
    // 512 and two of 8192. This way the plug-in is run at lengths other than powers of two.
    const int32_t sizes[] = {1,    2,    3,    0,    5, 64,  100,  511,  512,  513,
                             1000, 1024, 4096, 8192, 7, 333, 2048, 8192, 4095, 1};
    std::vector<Block> schedule;
    size_t next = 0;
    for (size_t b = 0; b < std::size(sizes); ++b) {
        // next advances at blocks 0, 5 and 10 while settings remain, but block 0 always uses
        // setting 0. With four settings, block 0 uses setting 0, blocks 1 to 4 use 1, blocks 5 to
        // 9 use 2, and blocks 10 to 19 use 3.
        if (b % 5 == 0 && next + 1 < settings.size()) ++next;
        schedule.push_back({sizes[b], settings[b == 0 ? 0 : next]});
    }
    return schedule;
}

// For varyingSchedule this comes to 30699 frames.
int32_t totalFrames(const std::vector<Block>& schedule) {
    int32_t total = 0;
    for (const Block& block : schedule) total += block.frames;
    return total;
}

Channels signalFor(const PluginDescription& d, double rate, int32_t frames) {
    Channels input =
        demoSignal(static_cast<double>(frames) / rate + 0.01, static_cast<int>(rate), d.inputCount);
    for (auto& channel : input) channel.resize(static_cast<size_t>(frames));
    return input;
}

struct RenderCase {
    double rate;
    Buffers buffers;
    const char* label;
};

TEST_F(Lv2HostTest, RendersEqualTheEngineDrivenDirectlyBitForBit) {
    // Each Buffers layout is covered at least once and both rates are used: in place at 44.1 kHz
    // and crossed at 96 kHz.
    const RenderCase cases[] = {
        {44100.0, Buffers::separate, "44.1 kHz, separate buffers"},
        {96000.0, Buffers::separate, "96 kHz, separate buffers"},
        {44100.0, Buffers::inPlace, "44.1 kHz, in place"},
        {96000.0, Buffers::crossed, "96 kHz, inputs on the other side's outputs"},
    };
    // The schedule is built once per plug-in and reused for every rate and layout; only the input
    // is made per case.
    for (const PluginDescription* d : allDescriptions()) {
        std::vector<std::vector<float>> settings;
        // Each setting becomes a full vector of port values, so every block writes every control
        // port.
        for (const Setting& s : settingsFor(*d)) settings.push_back(portValues(*d, s));
        const std::vector<Block> schedule = varyingSchedule(settings);
        for (const RenderCase& c : cases) {
            SCOPED_TRACE(std::string(d->name) + ", " + c.label);
            const Channels input = signalFor(*d, c.rate, totalFrames(schedule));
            // The reference render drives the effect directly with the same input, rate and block
            // boundaries.
            const Channels expected = renderThroughEffect(*d, c.rate, input, schedule);
            const Channels rendered =
                renderThroughLv2(plugin(*d), *d, c.rate, input, schedule, c.buffers);
            EXPECT_TRUE(sameBits(rendered, expected));
            // A render that matches the effect bit for bit could still hold NaN or infinity coming
            // from both; allFinite rules that out.
            EXPECT_TRUE(allFinite(rendered));
            EXPECT_GT(peak(rendered), 1e-3) << "a render of silence proves nothing";
        }
    }
}

// Samples that are not numbers, infinities and denormals the engines take as silence,
// so every output stays finite; finite samples beyond any audio level they process as
// they come, and where a filter or feedback overflows on them the LV2 plug-in gives the
// same infinity as the module. Either way the output equals the module's bit for bit.
TEST_F(Lv2HostTest, HostileSamplesAreTreatedAsTheModulesTreatThem) {
    const struct {
        const char* label;
        std::vector<float> samples;
        bool outputStaysFinite;
    } cases[] = {
        {"not numbers and denormals", {NAN, INFINITY, -INFINITY, 1e-42f, -NAN}, true},
        {"beyond any audio level", {1e30f, -3e38f, 5e37f, FLT_MAX}, false},
    };
    for (const auto& c : cases) {
        for (const PluginDescription* d : allDescriptions()) {
            SCOPED_TRACE(std::string(d->name) + ": " + c.label);
            std::vector<std::vector<float>> settings;
            for (const Setting& s : settingsFor(*d)) settings.push_back(portValues(*d, s));
            const std::vector<Block> schedule = varyingSchedule(settings);
            Channels input = signalFor(*d, 44100.0, totalFrames(schedule));
            for (auto& channel : input)
                for (size_t f = 17; f < channel.size(); f += 997)
                    channel[f] = c.samples[(f / 997) % c.samples.size()];
            const Channels expected = renderThroughEffect(*d, 44100.0, input, schedule);
            const Channels rendered =
                renderThroughLv2(plugin(*d), *d, 44100.0, input, schedule, Buffers::inPlace);
            EXPECT_TRUE(sameBits(rendered, expected));
            // Only the case of non-numbers and denormals is held to finite output.
            if (c.outputStaysFinite) EXPECT_TRUE(allFinite(rendered));
        }
    }
}

// Port values no host should send: the plug-in does what the module does with the same
// text typed in ("nan", "inf", "1e+30"...) and keeps producing finite audio.
TEST_F(Lv2HostTest, HostilePortValuesActAsTheSameTypedTexts) {
    const float hostile[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f};
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        std::vector<Block> schedule;
        // A 512-frame block at the first setting, then for each hostile value 300 frames with
        // every port at that value followed by 700 frames back at the first setting: 5512 frames
        // in all.
        const std::vector<float> start = portValues(*d, settingsFor(*d)[0]);
        schedule.push_back({512, start});
        for (float value : hostile) {
            // Every control port, whatever its kind, gets the same hostile value within the same
            // block.
            schedule.push_back({300, std::vector<float>(start.size(), value)});
            schedule.push_back({700, start});
        }
        const Channels input = signalFor(*d, 48000.0, totalFrames(schedule));
        const Channels expected = renderThroughEffect(*d, 48000.0, input, schedule);
        const Channels rendered =
            renderThroughLv2(plugin(*d), *d, 48000.0, input, schedule, Buffers::separate);
        EXPECT_TRUE(sameBits(rendered, expected));
        EXPECT_TRUE(allFinite(rendered));
    }
}

TEST_F(Lv2HostTest, RatesTheEffectsCannotRunAtAreRefused) {
    // Zero, negative, NaN, infinite, very low and very high rates; instantiation must return null
    // for each one.
    const double rates[] = {0.0, -44100.0, NAN, INFINITY, 500.0, 1e7};
    for (const PluginDescription* d : allDescriptions())
        for (double rate : rates) {
            LilvInstance* instance = lilv_plugin_instantiate(plugin(*d), rate, nullptr);
            EXPECT_EQ(instance, nullptr) << d->name << " at " << rate << " Hz";
            // An instance that was accepted is freed before the next rate is tried.
            if (instance) lilv_instance_free(instance);
        }
}

// Deactivate and activate again: the echoes and the reverberation of what was played
// before are gone, as after the module's suspend and resume.
TEST_F(Lv2HostTest, ReactivationStartsFromSilence) {
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        const std::vector<float> values = portValues(*d, settingsFor(*d)[0]);
        LilvInstance* instance = lilv_plugin_instantiate(plugin(*d), 44100.0, nullptr);
        ASSERT_NE(instance, nullptr);
        // The values are copied into non-const storage because the control ports are connected to
        // these floats by address.
        std::vector<float> controls = values;
        const size_t frames = 4096;
        const Channels loud = signalFor(*d, 44100.0, static_cast<int32_t>(frames));
        Channels in = loud;
        Channels out(static_cast<size_t>(d->outputCount), std::vector<float>(frames));
        connectEveryPort(instance, *d, controls, in, out);
        lilv_instance_activate(instance);
        // Four runs of 4096 frames, 16384 in all or about 0.37 s at 44.1 kHz, fill the echo and
        // reverberation state before deactivation.
        for (int i = 0; i < 4; ++i) lilv_instance_run(instance, frames);
        lilv_instance_deactivate(instance);

        // The ports still point at these buffers, so zeroing them in place is enough for the next
        // run to read silence.
        for (auto& channel : in) std::fill(channel.begin(), channel.end(), 0.0f);
        lilv_instance_activate(instance);
        lilv_instance_run(instance, frames);
        // 1e-6 is 120 dB below full scale.
        EXPECT_LT(peak(out), 1e-6) << "something of the earlier input is still heard";
        lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
}

// Activated again, an instance runs a fresh effect with the port values it is given, even
// though none of them changed since the last block: the same bits as a new instance.
TEST_F(Lv2HostTest, ReactivationHandsTheUnchangedPortValuesToTheFreshEffect) {
    const size_t frames = 4096;
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        std::vector<float> controls = portValues(*d, settingsFor(*d)[0]);
        const Channels input = signalFor(*d, 44100.0, static_cast<int32_t>(frames));
        // One instance per render: `blocksBefore` blocks, then deactivate and activate,
        // then the block that is compared.
        auto render = [&](int blocksBefore) {
            LilvInstance* instance = lilv_plugin_instantiate(plugin(*d), 44100.0, nullptr);
            EXPECT_NE(instance, nullptr);
            Channels in = input;
            Channels out(static_cast<size_t>(d->outputCount), std::vector<float>(frames));
            // On a failed instantiation the EXPECT_NE has already failed the test, and zeroed
            // output of the right shape is returned.
            if (!instance) return out;
            connectEveryPort(instance, *d, controls, in, out);
            lilv_instance_activate(instance);
            for (int b = 0; b < blocksBefore; ++b) lilv_instance_run(instance, frames);
            // render(0) activates once and never deactivates, which gives the fresh-instance
            // reference. Any positive count deactivates and activates again with the port values
            // untouched in between.
            if (blocksBefore > 0) {
                lilv_instance_deactivate(instance);
                lilv_instance_activate(instance);
            }
            in = input;
            lilv_instance_run(instance, frames);
            lilv_instance_deactivate(instance);
            lilv_instance_free(instance);
            return out;
        };
        const Channels fresh = render(0);
        // Three 4096-frame blocks before reactivation must leave no trace in the compared block.
        EXPECT_TRUE(sameBits(render(3), fresh));
        EXPECT_GT(peak(fresh), 1e-3) << "a render of silence proves nothing";
    }
}

}  // namespace
