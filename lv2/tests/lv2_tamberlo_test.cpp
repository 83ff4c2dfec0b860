// Tamberlo as LV2 hosts run it, at the rates hosts run at: its delays play as set in
// milliseconds whatever the rate, its echo tails never turn denormal, and each run gives
// the host its floating-point state back unchanged.
#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "caller_float_state.h"
#include "lilv_plugin_run.h"

namespace {

class Lv2TamberloTest : public ::testing::Test {
   protected:
    static void SetUpTestSuite() { world_ = new Lv2World(LV2_TEST_BUNDLES); }
    static void TearDownTestSuite() {
        delete world_;
        world_ = nullptr;
    }
    static const LilvPlugin* tamberlo() { return world_->plugin(tamberloDescription); }
    static Lv2World* world_;
};

Lv2World* Lv2TamberloTest::world_ = nullptr;

const PluginDescription& d = tamberloDescription;

// The first frame of `channel` that is not silent, or -1.
long firstSound(const std::vector<float>& channel) {
    for (size_t f = 0; f < channel.size(); ++f)
        if (channel[f] != 0.0f) return static_cast<long>(f);
    return -1;
}

// An impulse at frame 0 through one echo (no feedback, line 2 fed by the input alone):
// its first echo on the side of the delay set comes at the set time, to the nearest
// sample, at each rate, up to the longest delay each port offers.
TEST_F(Lv2TamberloTest, DelaysPlayAsSetAtEveryRate) {
    struct Case {
        const char* port;
        bool linked;
        float ms;
    };
    const Case cases[] = {{"delay1", false, 1.0f},    {"delay1", false, 1000.0f},
                          {"delay1", false, 1486.0f}, {"delay2", false, 250.0f},
                          {"delay2", false, 1486.0f}, {"delay1", true, 1000.0f},
                          {"delay1", true, 2972.0f}};
    ASSERT_NE(tamberlo(), nullptr);
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0, 384000.0}) {
        for (const Case& c : cases) {
            char label[64];
            std::snprintf(label, sizeof label, "%s %g ms%s at %g Hz", c.port,
                          static_cast<double>(c.ms), c.linked ? " linked" : "", rate);
            SCOPED_TRACE(label);
            std::vector<float> ports = defaultPortValues(d);
            ports[portIndex(d, "link")] = c.linked ? 1.0f : 0.0f;
            ports[portIndex(d, "feedback1")] = 0.0f;
            ports[portIndex(d, "feedback2")] = 0.0f;
            ports[portIndex(d, "balance2")] = 0.0f;
            ports[portIndex(d, c.port)] = c.ms;
            const long expected = std::lround(rate * c.ms / 1000.0);
            const int32_t frames = static_cast<int32_t>(expected) + 8192;
            Channels impulse(1, std::vector<float>(static_cast<size_t>(frames), 0.0f));
            impulse[0][0] = 1.0f;
            std::vector<Block> schedule;
            for (int32_t at = 0; at < frames; at += 8192)
                schedule.push_back({std::min(8192, frames - at), ports});
            const Channels out =
                renderThroughLv2(tamberlo(), d, rate, impulse, schedule, Buffers::separate);
            ASSERT_EQ(out.size(), 2u);
            const long heard = firstSound(std::string(c.port) == "delay2" ? out[1] : out[0]);
            EXPECT_EQ(heard, expected);
            std::printf("%s: first echo at frame %ld, %.3f ms\n", label, heard,
                        1000.0 * static_cast<double>(heard) / rate);
        }
    }
}

// A second of the demo signal, then 130 s of silence at the default settings, run by a host whose
// own floating-point state is unusual: no output sample is denormal, and the host's
// state is unchanged after every run.
TEST_F(Lv2TamberloTest, TailsNeverTurnDenormalAndTheHostsFloatStateIsKept) {
    ASSERT_NE(tamberlo(), nullptr);
    const double rate = 44100.0;
    const uint32_t block = 4096;
    LilvInstance* instance = lilv_plugin_instantiate(tamberlo(), rate, nullptr);
    ASSERT_NE(instance, nullptr);
    std::vector<float> controls = defaultPortValues(d);
    std::vector<float> in(block), left(block), right(block);
    for (int32_t i = 0; i < d.controlCount; ++i)
        lilv_instance_connect_port(instance, static_cast<uint32_t>(i), &controls[i]);
    lilv_instance_connect_port(instance, inputPortIndex(d, 0), in.data());
    lilv_instance_connect_port(instance, outputPortIndex(d, 0), left.data());
    lilv_instance_connect_port(instance, outputPortIndex(d, 1), right.data());
    lilv_instance_activate(instance);

    const Channels sound = demoSignal(1.0, static_cast<int>(rate), 1);
    int64_t denormals = 0, stateChanges = 0, sounding = 0;
    {
        const CallerFloatState host(unusualCallerFloatState);
        for (size_t at = 0; at < static_cast<size_t>(131 * rate); at += block) {
            for (size_t i = 0; i < block; ++i)
                in[i] = at + i < sound[0].size() ? sound[0][at + i] : 0.0f;
            const uint32_t before = CallerFloatState::now();
            lilv_instance_run(instance, block);
            if (CallerFloatState::now() != before) ++stateChanges;
            for (size_t i = 0; i < block; ++i) {
                denormals += isDenormal(left[i]) + isDenormal(right[i]);
                sounding += left[i] != 0.0f;
            }
        }
    }
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_EQ(denormals, 0);
    EXPECT_GT(sounding, 0) << "the echoes were never heard";
}

}  // namespace
