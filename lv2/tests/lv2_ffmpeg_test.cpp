// The bundles in dist/lv2 in hosts we did not write: lilv's command-line tools list
// them, ffmpeg's lv2 filter renders the demo signal through them exactly as the effects
// driven directly render it, and, where Wine can run the Windows build, exactly as
// plughost renders it through the DLLs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lv2_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string distBundles() { return projectDist() + "/lv2"; }

// One line of lv2/demo.controls.
struct DemoRender {
    const PluginDescription* plugin;
    std::string label;
    double tailSeconds;
    std::vector<std::pair<std::string, float>> controls;
};

std::vector<DemoRender> demoRenders() {
    std::vector<DemoRender> renders;
    std::ifstream file(projectSource() + "/lv2/demo.controls");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name, controls;
        DemoRender render{nullptr, {}, 0.0, {}};
        fields >> name >> render.label >> render.tailSeconds >> controls;
        for (const PluginDescription* d : allDescriptions())
            if (name == d->name) render.plugin = d;
        EXPECT_NE(render.plugin, nullptr) << line;
        if (!render.plugin) continue;
        std::istringstream pairs(controls);
        std::string pair;
        while (std::getline(pairs, pair, '|')) {
            const size_t equals = pair.find('=');
            EXPECT_NE(equals, std::string::npos) << line;
            if (equals == std::string::npos) continue;
            render.controls.emplace_back(pair.substr(0, equals),
                                         std::strtof(pair.c_str() + equals + 1, nullptr));
        }
        renders.push_back(render);
    }
    EXPECT_FALSE(renders.empty()) << "no renders in lv2/demo.controls";
    return renders;
}

std::vector<float> portValues(const DemoRender& render) {
    std::vector<float> values = defaultPortValues(*render.plugin);
    for (const auto& [symbol, value] : render.controls)
        values[portIndex(*render.plugin, symbol)] = value;
    return values;
}

// The lv2 filter's options: the URI with its colons escaped for the filter graph and
// the option parser, and the port values in their units.
std::string lv2Filter(const DemoRender& render) {
    std::string uri;
    for (const char* c = render.plugin->uri; *c; ++c)
        uri += *c == ':' ? "\\\\:" : std::string(1, *c);
    std::string filter = "lv2=p=" + uri;
    const char* separator = ":c=";
    for (const auto& [symbol, value] : render.controls) {
        filter += separator + symbol + "=" + typedText(value);
        separator = "|";
    }
    return filter;
}

constexpr int demoRate = 44100;
constexpr double demoSeconds = 3.0;
constexpr int32_t blockFrames = 512;

// The demo input as the plug-in takes it (mono for the echo), in a WAV file.
Channels writeDemoInput(const PluginDescription& d, const std::string& path) {
    Channels input = demoSignal(demoSeconds, demoRate, d.inputCount);
    writeFloatWav(path, input, demoRate);
    return input;
}

CommandResult renderWithFfmpeg(const DemoRender& render, const std::string& in,
                               const std::string& out) {
    // ffmpeg hands the filter blocks of 512 frames, as plughost does by default.
    const std::string graph = "apad=pad_dur=" + std::to_string(render.tailSeconds) +
                              ",asetnsamples=n=" + std::to_string(blockFrames) + ":p=0," +
                              lv2Filter(render);
    return runCommand("LV2_PATH=" + shellQuoted(distBundles()) +
                      " ffmpeg -nostdin -hide_banner -loglevel error -y -i " + shellQuoted(in) +
                      " -af " + shellQuoted(graph) + " -c:a pcm_f32le " + shellQuoted(out));
}

// The effect driven directly over the same input (padded as ffmpeg padded it), in the
// same blocks.
Channels renderDirectly(const DemoRender& render, Channels input, size_t frames) {
    const PluginDescription& d = *render.plugin;
    for (auto& channel : input) channel.resize(frames, 0.0f);
    TypedEntryHost host(d, demoRate);
    host.enter(portValues(render));
    Channels output(static_cast<size_t>(d.outputCount), std::vector<float>(frames));
    for (size_t at = 0; at < frames; at += blockFrames) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(blockFrames, frames - at));
        std::vector<const float*> in;
        for (const auto& channel : input) in.push_back(channel.data() + at);
        std::vector<float*> out;
        for (auto& channel : output) out.push_back(channel.data() + at);
        host.process(in, out, n);
    }
    return output;
}

// Index of the first sample where the two differ, or -1.
long firstDifference(const Channels& a, const Channels& b) {
    if (a.size() != b.size()) return 0;
    for (size_t c = 0; c < a.size(); ++c) {
        if (a[c].size() != b[c].size()) return 0;
        for (size_t f = 0; f < a[c].size(); ++f)
            if (std::memcmp(&a[c][f], &b[c][f], sizeof(float)) != 0) return static_cast<long>(f);
    }
    return -1;
}

class DistBundles : public ::testing::Test {
   protected:
    void SetUp() override {
        for (const PluginDescription* d : allDescriptions())
            ASSERT_TRUE(fs::exists(distBundles() + "/" + d->name + ".lv2/" + d->name + ".so"))
                << distBundles() << " lacks " << d->name
                << ".lv2: the unsanitised build (preset native-bench) writes it; run scripts/build";
    }
};

// dist/lv2 comes from another build configuration; its descriptions must be this build's.
TEST_F(DistBundles, CarryTheDescriptionsOfThisBuild) {
    for (const PluginDescription* d : allDescriptions()) {
        const std::string bundle = std::string(d->name) + ".lv2";
        for (const auto& entry :
             fs::directory_iterator(std::string(LV2_TEST_BUNDLES) + "/" + bundle)) {
            if (entry.path().extension() != ".ttl") continue;
            const std::string name = entry.path().filename().string();
            std::ifstream built(entry.path()), shipped(distBundles() + "/" + bundle + "/" + name);
            std::stringstream a, b;
            a << built.rdbuf();
            b << shipped.rdbuf();
            EXPECT_EQ(a.str(), b.str()) << bundle << "/" << name << " in dist/lv2 is stale";
        }
    }
}

// Two of our plug-ins in one host must never bind to each other's copies of the cores:
// the libraries' dynamic symbol tables hold the LV2 entry and nothing else of ours.
TEST_F(DistBundles, ExportOnlyTheLv2Entry) {
    for (const PluginDescription* d : allDescriptions()) {
        const std::string library = distBundles() + "/" + d->name + ".lv2/" + d->name + ".so";
        const CommandResult symbols =
            runCommand("nm -D --defined-only --format=posix " + shellQuoted(library));
        ASSERT_EQ(symbols.exitCode, 0) << symbols.output;
        std::istringstream lines(symbols.output);
        std::string name, rest;
        std::vector<std::string> names;
        while (lines >> name && std::getline(lines, rest)) names.push_back(name);
        EXPECT_EQ(names, std::vector<std::string>{"lv2_descriptor"}) << d->name;
    }
}

TEST_F(DistBundles, Lv2lsAndLv2infoListTheFourWithTheirPorts) {
    const std::string path = "LV2_PATH=" + shellQuoted(distBundles()) + " ";
    const CommandResult listed = runCommand(path + "lv2ls");
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    for (const PluginDescription* d : allDescriptions()) {
        SCOPED_TRACE(d->name);
        EXPECT_NE(listed.output.find(d->uri), std::string::npos) << listed.output;
        const CommandResult info = runCommand(path + "lv2info " + shellQuoted(d->uri));
        ASSERT_EQ(info.exitCode, 0) << info.output;
        EXPECT_NE(info.output.find(std::string("Name:              ") + d->name),
                  std::string::npos);
        EXPECT_NE(info.output.find("Has latency:       no"), std::string::npos);
        for (int32_t i = 0; i < d->controlCount; ++i)
            EXPECT_NE(info.output.find(std::string("Symbol:      ") + d->controls[i].symbol),
                      std::string::npos)
                << d->controls[i].symbol;
        for (int32_t c = 0; c < d->outputCount; ++c)
            EXPECT_NE(info.output.find(std::string("Symbol:      ") + d->outputs[c].symbol),
                      std::string::npos);
    }
}

TEST_F(DistBundles, FfmpegRendersTheDemoAsTheEngineDoesBitForBit) {
    ScratchFolder scratch;
    for (const DemoRender& render : demoRenders()) {
        SCOPED_TRACE(std::string(render.plugin->name) + " " + render.label);
        const std::string in = scratch.file(render.label + "-in.wav");
        const std::string out = scratch.file(render.label + "-out.wav");
        const Channels input = writeDemoInput(*render.plugin, in);
        const CommandResult ffmpeg = renderWithFfmpeg(render, in, out);
        ASSERT_EQ(ffmpeg.exitCode, 0) << ffmpeg.output;
        Channels rendered;
        int rate = 0;
        ASSERT_TRUE(readFloatWav(out, rendered, rate)) << out;
        EXPECT_EQ(rate, demoRate);
        ASSERT_EQ(rendered.size(), static_cast<size_t>(render.plugin->outputCount));
        const size_t frames = rendered[0].size();
        EXPECT_GE(frames, input[0].size() + static_cast<size_t>(render.tailSeconds * demoRate));
        const Channels expected = renderDirectly(render, input, frames);
        EXPECT_EQ(firstDifference(rendered, expected), -1);
    }
}

// ---------------------------------------------------------------------------------------
// plughost through Wine, where it can run: the 64-bit build in dist/x64, else the
// 32-bit one in dist on machines that can run 32-bit programs.

struct WindowsHost {
    std::string folder;  // where plughost.exe and the DLLs are
    std::string whyNot;  // empty when it can run
};

std::string windowsPath(const std::string& path) { return "Z:" + path; }

WindowsHost findPlughost() {
    const std::string wineRun = projectSource() + "/scripts/wine-run";
    std::string tried;
    for (const std::string& folder : {projectDist() + "/x64", projectDist()}) {
        const std::string exe = folder + "/plughost.exe";
        if (!fs::exists(exe)) {
            tried += " no " + exe + ";";
            continue;
        }
        const CommandResult probe =
            runCommand(shellQuoted(wineRun) + " " + shellQuoted(exe) + " help </dev/null");
        if (probe.exitCode == 0) return {folder, ""};
        tried += " " + exe + " does not run under Wine (exit " + std::to_string(probe.exitCode) +
                 "): " + probe.output.substr(0, 200) + ";";
    }
    return {"", "plughost cannot run here:" + tried};
}

// The Windows modules take normalised values: the ones the LV2 glue hands its effect.
std::string plughostParams(const DemoRender& render) {
    const PluginDescription& d = *render.plugin;
    const std::vector<float> values = portValues(render);
    std::string params;
    for (int32_t i = 0; i < d.controlCount; ++i) {
        const float v = d.controls[i].toParameter(values[i], PortContext{demoRate, values.data()});
        char text[64];
        std::snprintf(text, sizeof text, " --param %d=%.9g", d.controls[i].parameter,
                      static_cast<double>(v));
        params += text;
    }
    return params;
}

// Where the arithmetic is the same (plain float arithmetic of the width matrix, the echo
// and the reverb) the renders agree bit for bit. Corvale's filter designs call tan, pow
// and sqrt, which the Windows and Linux C libraries may round a last bit apart, so its
// renders agree within a bound far below audibility.
TEST_F(DistBundles, PlughostRendersTheDemoThroughTheDllsAsFfmpegDoes) {
    const WindowsHost windows = findPlughost();
    if (!windows.whyNot.empty()) GTEST_SKIP() << windows.whyNot;
    const std::string wineRun = shellQuoted(projectSource() + "/scripts/wine-run");
    ScratchFolder scratch;
    for (const DemoRender& render : demoRenders()) {
        SCOPED_TRACE(std::string(render.plugin->name) + " " + render.label);
        const std::string in = scratch.file(render.label + "-in.wav");
        const std::string viaFfmpeg = scratch.file(render.label + "-lv2.wav");
        const std::string viaDll = scratch.file(render.label + "-dll.wav");
        writeDemoInput(*render.plugin, in);
        ASSERT_EQ(renderWithFfmpeg(render, in, viaFfmpeg).exitCode, 0);
        char tail[32];
        std::snprintf(tail, sizeof tail, "%g", render.tailSeconds);
        const std::string dll = windows.folder + "/" + render.plugin->name + ".dll";
        const CommandResult plughost = runCommand(
            wineRun + " " + shellQuoted(windows.folder + "/plughost.exe") + " process " +
            shellQuoted(windowsPath(dll)) + " " + shellQuoted(windowsPath(in)) + " " +
            shellQuoted(windowsPath(viaDll)) + " --block " + std::to_string(blockFrames) +
            " --tail " + tail + plughostParams(render) + " </dev/null");
        ASSERT_EQ(plughost.exitCode, 0) << plughost.output;
        Channels a, b;
        int rate = 0;
        ASSERT_TRUE(readFloatWav(viaFfmpeg, a, rate));
        ASSERT_TRUE(readFloatWav(viaDll, b, rate));
        ASSERT_EQ(a.size(), b.size());
        // Both pad the input with the tail; compare what both rendered.
        const size_t frames = std::min(a[0].size(), b[0].size());
        for (auto* channels : {&a, &b})
            for (auto& channel : *channels) channel.resize(frames);
        if (render.plugin != &corvaleDescription) {
            EXPECT_EQ(firstDifference(a, b), -1);
            continue;
        }
        double largest = 0.0, peak = 0.0;
        for (size_t c = 0; c < a.size(); ++c)
            for (size_t f = 0; f < frames; ++f) {
                largest = std::fmax(largest, std::fabs(static_cast<double>(a[c][f]) - b[c][f]));
                peak = std::fmax(peak, std::fabs(static_cast<double>(b[c][f])));
            }
        EXPECT_LE(largest, 1e-5 * peak) << "largest difference " << largest << " at peak " << peak;
    }
}

}  // namespace
