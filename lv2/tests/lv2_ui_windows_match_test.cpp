// The X11 user interfaces against the Windows editors they stand in for: the same settings
// must show the same picture, and the same input must send the host the same changes in
// the same gesture brackets. The Windows side is the 64-bit module in plughost under Wine
// (a display of 192 DPI for scale 2); the LV2 side is the interface's own library in
// this test's host. Where the pictures differ beyond what the two font and line renderers
// may, both pictures and their difference are saved in the test's output folder.
#include "lv2_ui_host.h"
// clang-format off
#include <X11/keysym.h>
// clang-format on
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls.h"
#include "displays.h"
#include "editor.h"
#include "frame.h"
#include "lv2_test_support.h"
#include "lv2_ui_windows_match.h"
#include "png_picture.h"
#include "port_parameters.h"

namespace fs = std::filesystem;

namespace {

// The rate the interface maps its ports at (port_parameters.cpp); no mapping of a
// plug-in with an editor depends on it.
constexpr double interfaceRate = 44100.0;

// The display scales compared, and the DPI Wine shows each at.
constexpr float scales[] = {1.0f, 2.0f};
int32_t dpiOf(float scale) { return static_cast<int32_t>(std::lround(96.0f * scale)); }

// ---------------------------------------------------------------------------------------
// The editor's own layout: the editor built in this process over the settings, its views'
// rectangles read back from its frame.

const PluginDescription& plugin() { return *comparedFace.ui->plugin; }

// The compared settings as port values, every other port at its default.
std::vector<float> portValues() {
    std::vector<float> values = defaultPortValues(plugin());
    for (const PortSetting& s : comparedFace.settings)
        values[portIndex(plugin(), s.symbol)] = s.value;
    return values;
}

class Layout {
   public:
    Layout()
        : model(*comparedFace.ui, nullptr, nullptr, nullptr),
          editor(comparedFace.ui->createEditor(model, 44100.0)) {
        const std::vector<float> values = portValues();
        for (size_t port = 0; port < values.size(); ++port)
            model.portEvent(static_cast<uint32_t>(port), values[port]);
        Display* d = testDisplay();
        if (!d || !editor) return;  // the fixture's set-up reports it
        window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 600, 400, 0, 0, 0);
        XSync(d, False);
        editor->hostScale = 1.0;
        editor->open(reinterpret_cast<void*>(static_cast<uintptr_t>(window)));
    }
    ~Layout() {
        if (editor) editor->close();
        editor.reset();
        if (!window) return;
        XDestroyWindow(testDisplay(), window);
        XSync(testDisplay(), False);
    }

    // The view of the control tagged `tag`, or null.
    Control* control(int32_t tag) const {
        EditorFrame* frame = editor ? editor->frame : nullptr;
        for (int32_t i = 0; frame && i < frame->viewCount(); ++i)
            if (auto* c = dynamic_cast<Control*>(frame->getView(i)); c && c->getTag() == tag)
                return c;
        return nullptr;
    }
    // The rectangles of the views that draw text: the number fields.
    std::vector<Rect> textAreas() const {
        std::vector<Rect> areas;
        EditorFrame* frame = editor ? editor->frame : nullptr;
        for (int32_t i = 0; frame && i < frame->viewCount(); ++i)
            if (auto* field = dynamic_cast<TextField*>(frame->getView(i)))
                areas.push_back(field->size);
        return areas;
    }

    PortParameters model;
    std::unique_ptr<GuiEditor> editor;
    Window window = 0;
};

Point centreOf(const Rect& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// Where a gesture starts, in the editor's logical pixels.
Point startOf(const Gesture& g, const Layout& layout) {
    Control* c = layout.control(g.tag);
    if (!c) return Point(-1, -1);
    return g.start ? g.start(*c) : centreOf(c->size);
}

// ---------------------------------------------------------------------------------------
// What the host hears, in the module's terms: normalised values of parameter indexes.

struct HostStep {
    enum Kind { begin, change, end } kind;
    int32_t index;
    float value;
};

// Every change of a parameter within a run of changes (between two bracket ends) is kept
// as its last value: how many changes a drag makes depends on how often the control sees
// the pointer, which differs between a polling loop and an event queue, but where it ends
// and which brackets hold it do not.
void addStep(std::vector<HostStep>& steps, HostStep step) {
    if (step.kind == HostStep::change) {
        for (auto it = steps.rbegin(); it != steps.rend() && it->kind == HostStep::change; ++it)
            if (it->index == step.index) {
                it->value = step.value;
                return;
            }
    }
    steps.push_back(step);
}

// plughost's lines "automate I V", "begin-gesture I", "end-gesture I".
std::vector<HostStep> stepsOfPlughost(const std::string& output) {
    std::vector<HostStep> steps;
    std::istringstream lines(output);
    std::string word;
    while (lines >> word) {
        HostStep step{HostStep::change, 0, 0.0f};
        if (word == "automate") {
            lines >> step.index >> step.value;
        } else if (word == "begin-gesture" || word == "end-gesture") {
            step.kind = word == "begin-gesture" ? HostStep::begin : HostStep::end;
            lines >> step.index;
        } else {
            continue;
        }
        addStep(steps, step);
    }
    return steps;
}

// The LV2 host's "write P V" and "touch P on|off", each port value through the port's own
// mapping to its parameter's normalised value.
std::vector<HostStep> stepsOfLv2(const std::vector<std::string>& events,
                                 const PluginDescription& d) {
    std::vector<HostStep> steps;
    std::vector<float> ports = defaultPortValues(d);
    for (const std::string& event : events) {
        std::istringstream words(event);
        std::string kind, state;
        uint32_t port = 0;
        float value = 0.0f;
        words >> kind >> port;
        if (port >= static_cast<uint32_t>(d.controlCount)) {
            ADD_FAILURE() << "the interface wrote port " << port << ": " << event;
            continue;
        }
        const ControlPort& control = d.controls[port];
        if (kind == "write") {
            words >> value;
            ports[port] = value;
            const PortContext context = {interfaceRate, ports.data()};
            addStep(steps,
                    {HostStep::change, control.parameter, control.toParameter(value, context)});
        } else if (kind == "touch") {
            words >> state;
            addStep(steps,
                    {state == "on" ? HostStep::begin : HostStep::end, control.parameter, 0.0f});
        } else {
            ADD_FAILURE() << "unexpected host event " << event;
        }
    }
    return steps;
}

std::string describe(const std::vector<HostStep>& steps) {
    std::string text;
    char line[64];
    for (const HostStep& s : steps) {
        if (s.kind == HostStep::change)
            std::snprintf(line, sizeof line, "  change %d to %.6f\n", s.index,
                          static_cast<double>(s.value));
        else
            std::snprintf(line, sizeof line, "  %s %d\n",
                          s.kind == HostStep::begin ? "begin" : "end", s.index);
        text += line;
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// The Windows editor in plughost.

std::string windowsFolder() { return projectDist() + "/x64"; }

// plughost editor on the compared settings at `scale`, with more options; its output.
CommandResult runPlughostEditor(float scale, const std::vector<std::string>& options) {
    const PluginDescription& d = plugin();
    const std::string folder = windowsFolder();
    std::string line = "WINE_DPI=" + std::to_string(dpiOf(scale)) + " " +
                       shellQuoted(projectSource() + "/scripts/wine-run") + " " +
                       shellQuoted(folder + "/plughost.exe") + " editor " +
                       shellQuoted("Z:" + folder + "/" + d.name + ".dll");
    // The settings as the module takes them: the normalised values the ports map to.
    const std::vector<float> values = portValues();
    for (int32_t port = 0; port < d.controlCount; ++port) {
        const float v =
            d.controls[port].toParameter(values[port], PortContext{interfaceRate, values.data()});
        char text[64];
        std::snprintf(text, sizeof text, " --param %d=%.9g", d.controls[port].parameter,
                      static_cast<double>(v));
        line += text;
    }
    for (const std::string& option : options) line += " " + shellQuoted(option);
    return runCommand(line + " </dev/null");
}

std::string pointText(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// The gesture as plughost's script: a drag in the ten steps plughost makes of it.
std::vector<std::string> plughostScript(const Gesture& g, Point start) {
    const Point end(start.x + g.move.x, start.y + g.move.y);
    switch (g.input) {
        case Input::drag: return {"--drag", pointText(start) + ":" + pointText(end)};
        case Input::typing: return {"--click", pointText(start), "--type", g.text};
        case Input::wheel: return {"--rest", pointText(start), "--wheel", "1"};
        case Input::arrowUp: return {"--key", "12"};  // the toolkit's code for Up
        case Input::click: return {"--click", pointText(start)};
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// Pictures: PNG files in and out through cairo, and the comparison.

Pixels readPng(const std::string& path) {
    Pixels picture;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        picture.width = cairo_image_surface_get_width(surface);
        picture.height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.values.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] &
                                         0xFFFFFFu);
    }
    cairo_surface_destroy(surface);
    return picture;
}

void writePng(const std::string& path, const Pixels& picture) {
    ::writePng(path, picture.width, picture.height, picture.values);
}

// The top-left width x height pixels of a picture.
Pixels cropped(const Pixels& picture, int32_t width, int32_t height) {
    Pixels part;
    part.width = std::min(width, picture.width);
    part.height = std::min(height, picture.height);
    for (int32_t y = 0; y < part.height; ++y)
        for (int32_t x = 0; x < part.width; ++x)
            part.values.push_back(picture.values[static_cast<size_t>(y * picture.width + x)]);
    return part;
}

int32_t channelDifference(uint32_t a, uint32_t b) {
    int32_t largest = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t d = std::abs(static_cast<int32_t>((a >> shift) & 0xFF) -
                                   static_cast<int32_t>((b >> shift) & 0xFF));
        largest = std::max(largest, d);
    }
    return largest;
}

// How a region of the picture may differ (see the tolerances below).
enum class Rule { exact, text, curve, label };
constexpr int ruleCount = 4;
const char* const ruleNames[ruleCount] = {"pictures", "text", "curve", "labels"};

struct Region {
    Rect area;  // physical pixels, right and bottom excluded
    Rule rule;
};

// Tolerances. Pictures, switches, knobs, the slider, handles and the face are the same
// bitmaps scaled by the same code: exact. Text is drawn by two font renderers, GDI's
// (Wine's; unsmoothed at 11 pixels) and cairo's (smoothed), hinting glyph widths each its
// own way, so it is compared by where its ink lies:
// - every ink pixel has ink in the other picture at most inkReach pixels away (measured:
//   none without, at either scale);
// - a field's ink centre moves at most inkShiftSideways pixels sideways (measured: 1.7
//   at scale 1, 0.9 at scale 2, where glyph advances hinted one pixel apart add up along
//   a text of up to nine characters; text aligned the wrong way moves five or more) and
//   at most inkShiftUpOrDown up or down (measured: 0.05 and 0.4; a baseline a pixel off,
//   as the X11 back end had it, moves it by 1.0);
// - a field's ink (its summed brightness) stays within inkRatioBound of the other's
//   (measured: 0.98 to 1.10 and 0.88 to 1.00, smoothing against none).
// Corvale's band numbers are written over its curve, which crosses them: their ink is
// held to inkReach alone.
// Corvale's curve is a line one or two pixels wide that the two renderers step
// differently: every differing pixel has one within nearColour per channel at most a
// pixel away in the other picture (measured: 11 and 122 pixels differ, each so matched).
constexpr int32_t inkReach = 2;
constexpr double inkShiftSideways = 2.0;
constexpr double inkShiftUpOrDown = 0.5;
constexpr double inkRatioBound = 0.2;
constexpr int32_t nearColour = 48;
// A channel this bright is text, not the black of a field or the graph's grid.
constexpr int32_t inkLevel = 96;
// plughost prints normalised values with six decimals; the interface's port values come
// back through the ports' mappings in float.
constexpr float valueTolerance = 1e-4f;

// What the pixels of one rule measured, over all its regions.
struct Measure {
    int32_t pixels = 0;
    int32_t differing = 0;  // pixels not equal
    int32_t largest = 0;    // the largest channel difference
    // Curve: differing pixels with no pixel within nearColour at most one pixel away in
    // the other picture. Text and labels: ink pixels with no ink at most inkReach pixels
    // away.
    int32_t unmatched = 0;
    // Text: the largest move of a region's ink (its brightness-weighted centre) from the
    // Windows picture to the X11 one, in physical pixels, and the extremes of the ratio
    // of the region's ink in the X11 picture to that in the Windows one.
    double inkShiftX = 0.0, inkShiftY = 0.0;
    double inkRatioLow = 1.0, inkRatioHigh = 1.0;
};

struct Comparison {
    Measure rules[ruleCount];
    Pixels difference;  // equal pixels dimmed, differing ones red
};

uint32_t pixelAt(const Pixels& p, int32_t x, int32_t y) {
    return p.values[static_cast<size_t>(y * p.width + x)];
}

int32_t brightest(uint32_t v) { return std::max({(v >> 16) & 0xFFu, (v >> 8) & 0xFFu, v & 0xFFu}); }

// Whether `test` holds for a pixel of `p` at most `reach` pixels from x, y.
template <typename Test>
bool anyNearby(const Pixels& p, int32_t x, int32_t y, int32_t reach, Test test) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx) {
            const int32_t px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < p.width && py < p.height && test(pixelAt(p, px, py)))
                return true;
        }
    return false;
}

// A curve pixel of one picture the other draws within nearColour at most a pixel away.
bool curveMatched(const Pixels& a, const Pixels& b, int32_t x, int32_t y) {
    for (const auto& [mine, other] : {std::pair(&a, &b), std::pair(&b, &a)}) {
        const uint32_t v = pixelAt(*mine, x, y);
        if (!anyNearby(*other, x, y, 1,
                       [v](uint32_t w) { return channelDifference(v, w) <= nearColour; }))
            return false;
    }
    return true;
}

// Ink of one picture in a region with no ink of the other at most inkReach pixels away.
int32_t strayInk(const Pixels& a, const Pixels& b, const Rect& r) {
    int32_t stray = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x)
            if (brightest(pixelAt(a, x, y)) >= inkLevel &&
                !anyNearby(b, x, y, inkReach, [](uint32_t w) { return brightest(w) >= inkLevel; }))
                ++stray;
    return stray;
}

// The brightness-weighted centre of a field's text and its total brightness; the field
// is black around its text.
struct Ink {
    double x = 0.0, y = 0.0, mass = 0.0;
};

Ink inkOf(const Pixels& p, const Rect& r) {
    Ink ink;
    for (int32_t y = r.top; y < r.bottom; ++y)
        for (int32_t x = r.left; x < r.right; ++x) {
            const uint32_t v = pixelAt(p, x, y);
            const double bright = ((v >> 16) & 0xFFu) + ((v >> 8) & 0xFFu) + (v & 0xFFu);
            ink.x += bright * x;
            ink.y += bright * y;
            ink.mass += bright;
        }
    if (ink.mass > 0.0) {
        ink.x /= ink.mass;
        ink.y /= ink.mass;
    }
    return ink;
}

void measureText(const Pixels& windows, const Pixels& x11, const Region& region, Measure& m) {
    const Rect& r = region.area;
    m.unmatched += strayInk(windows, x11, r) + strayInk(x11, windows, r);
    if (region.rule == Rule::label) return;
    const Ink a = inkOf(windows, r), b = inkOf(x11, r);
    if (a.mass <= 0.0 || b.mass <= 0.0) {
        if (a.mass != b.mass) m.inkRatioLow = 0.0;  // text on one side only
        return;
    }
    m.inkShiftX = std::max(m.inkShiftX, std::abs(b.x - a.x));
    m.inkShiftY = std::max(m.inkShiftY, std::abs(b.y - a.y));
    m.inkRatioLow = std::min(m.inkRatioLow, b.mass / a.mass);
    m.inkRatioHigh = std::max(m.inkRatioHigh, b.mass / a.mass);
}

Comparison compare(const Pixels& windows, const Pixels& x11, const std::vector<Region>& regions) {
    const int32_t width = windows.width, height = windows.height;
    std::vector<Rule> rules(static_cast<size_t>(width * height), Rule::exact);
    std::vector<Region> clipped;
    for (Region region : regions) {
        region.area =
            Rect(std::max(0, region.area.left), std::max(0, region.area.top),
                 std::min(width, region.area.right), std::min(height, region.area.bottom));
        clipped.push_back(region);
        for (int32_t y = region.area.top; y < region.area.bottom; ++y)
            for (int32_t x = region.area.left; x < region.area.right; ++x)
                rules[static_cast<size_t>(y * width + x)] = region.rule;
    }

    Comparison c;
    c.difference = windows;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y * width + x);
            const Rule rule = rules[i];
            Measure& m = c.rules[static_cast<int>(rule)];
            const int32_t d = channelDifference(windows.values[i], x11.values[i]);
            ++m.pixels;
            c.difference.values[i] = d == 0 ? (windows.values[i] >> 2) & 0x3F3F3Fu : 0xFF0000u;
            if (d == 0) continue;
            ++m.differing;
            m.largest = std::max(m.largest, d);
            if (rule == Rule::curve && !curveMatched(windows, x11, x, y)) ++m.unmatched;
        }
    for (const Region& region : clipped)
        if (region.rule == Rule::text || region.rule == Rule::label)
            measureText(windows, x11, region, c.rules[static_cast<int>(region.rule)]);
    return c;
}

// ---------------------------------------------------------------------------------------
// Both sides of one face at one scale.

int32_t physicalLength(int32_t logical, float scale) {
    return static_cast<int32_t>(std::lround(logical * static_cast<double>(scale)));
}

// The middle of a logical pixel in physical ones, as plughost places its input.
int32_t physicalPixel(int32_t logical, float scale) {
    return static_cast<int32_t>(std::floor((logical + 0.5) * static_cast<double>(scale)));
}

// The LV2 interface open at `scale` with the compared settings given through port events
// and shown at an idle.
class ShownUi {
   public:
    explicit ShownUi(float scale)
        : library(plugin(), LV2_TEST_BUNDLES),
          open(library.descriptor, library.found.bundle, scale, plugin(), 0) {
        // The editor's logical width: what it asks its host for, at the scale.
        open.width = static_cast<int32_t>(std::lround(open.log.resizedWidth / scale));
        const std::vector<float> values = portValues();
        for (size_t port = 0; open.handle && port < values.size(); ++port)
            if (values[port] != plugin().controls[port].defaultValue)
                open.portEvent(static_cast<uint32_t>(port), values[port]);
        for (int i = 0; i < 10; ++i) open.settle();
    }
    // The interface's size in its own pixels: the size it asks its host for.
    int32_t width() const { return open.log.resizedWidth; }
    int32_t height() const { return open.log.resizedHeight; }

    UiLibrary library;
    OpenUi open;
};

std::string outputFolder() {
    const char* folder = std::getenv("TEST_OUTPUT");
    return folder ? folder : "lv2_ui_windows_match";
}

std::string scaleName(float scale) { return "Scale" + std::to_string(static_cast<int>(scale)); }

class WindowsMatch : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        if (!fs::exists(windowsFolder() + "/plughost.exe"))
            GTEST_SKIP() << "no 64-bit Windows build in " << windowsFolder()
                         << " (scripts/build windows64 makes it)";
        ASSERT_NE(layout.editor, nullptr);
        ASSERT_NE(layout.editor->frame, nullptr);
    }
    Layout layout;
};

class PicturesMatch : public WindowsMatch, public ::testing::WithParamInterface<float> {};

// The regions of the picture by the rule that holds in each, in physical pixels: the
// curve's view, its labels' text and the number fields' text; every other pixel is exact
// (pictures, switches, knobs, the slider, the face). Later regions win where they overlap.
std::vector<Region> regionsOf(const Layout& layout, float scale) {
    auto physical = [scale](const Rect& r) {
        // A view's outline includes its right and bottom edges.
        return Rect(physicalLength(r.left, scale), physicalLength(r.top, scale),
                    physicalLength(r.right + 1, scale), physicalLength(r.bottom + 1, scale));
    };
    std::vector<Region> regions;
    if (Control* curve =
            comparedFace.curveTag >= 0 ? layout.control(comparedFace.curveTag) : nullptr) {
        regions.push_back({physical(curve->size), Rule::curve});
        for (const Rect& label : comparedFace.curveLabels(*curve))
            regions.push_back({physical(label), Rule::label});
    }
    for (const Rect& field : layout.textAreas()) regions.push_back({physical(field), Rule::text});
    return regions;
}

TEST_P(PicturesMatch, TheSameSettingsShowTheSamePicture) {
    const float scale = GetParam();
    const std::string folder = outputFolder() + "/" + plugin().name + scaleName(scale);
    fs::create_directories(folder);

    // The Windows editor first: this test's own windows must not cover it on a shared display.
    const std::string shot = folder + "/windows-full.png";
    const CommandResult plughost = runPlughostEditor(scale, {"--screenshot", "Z:" + shot});
    ASSERT_EQ(plughost.exitCode, 0) << plughost.output;
    const Pixels full = readPng(shot);
    fs::remove(shot);

    ShownUi shown(scale);
    ASSERT_NE(shown.open.handle, nullptr);
    const int32_t width = shown.width(), height = shown.height();
    const Pixels windows = cropped(full, width, height);
    ASSERT_EQ(windows.width, width) << "the Windows editor's picture is smaller";
    ASSERT_EQ(windows.height, height);
    const Pixels x11 = shown.open.image(width, height);
    ASSERT_EQ(x11.width, width);
    ASSERT_EQ(x11.height, height);

    const Comparison c = compare(windows, x11, regionsOf(layout, scale));
    for (int r = 0; r < ruleCount; ++r) {
        const Measure& m = c.rules[r];
        if (m.pixels == 0) continue;
        std::printf(
            "%s %s %s: %d pixels, %d differ (largest channel difference %d), %d "
            "without a near match",
            plugin().name, scaleName(scale).c_str(), ruleNames[r], m.pixels, m.differing, m.largest,
            m.unmatched);
        if (r == static_cast<int>(Rule::text))
            std::printf("; ink moved by up to %.2f, %.2f pixels, ink ratio %.2f to %.2f",
                        m.inkShiftX, m.inkShiftY, m.inkRatioLow, m.inkRatioHigh);
        std::printf("\n");
    }
    const Measure& pictures = c.rules[static_cast<int>(Rule::exact)];
    const Measure& text = c.rules[static_cast<int>(Rule::text)];
    const Measure& curve = c.rules[static_cast<int>(Rule::curve)];
    const Measure& labels = c.rules[static_cast<int>(Rule::label)];
    EXPECT_GT(pictures.pixels, width * height / 2) << "the exact part is most of the picture";
    EXPECT_EQ(pictures.differing, 0) << "pictures, switches, knobs or the face differ";
    EXPECT_EQ(text.unmatched, 0) << "text where the other has none";
    EXPECT_LE(text.inkShiftX, inkShiftSideways) << "text moved sideways";
    EXPECT_LE(text.inkShiftY, inkShiftUpOrDown) << "text moved up or down";
    EXPECT_GE(text.inkRatioLow, 1.0 - inkRatioBound) << "text lighter";
    EXPECT_LE(text.inkRatioHigh, 1.0 + inkRatioBound) << "text heavier";
    EXPECT_EQ(curve.unmatched, 0) << "the curve lies elsewhere";
    EXPECT_EQ(labels.unmatched, 0) << "the curve's labels lie elsewhere";
    if (HasFailure()) {
        writePng(folder + "/windows.png", windows);
        writePng(folder + "/x11.png", x11);
        writePng(folder + "/difference.png", c.difference);
        ADD_FAILURE() << "both pictures and their difference are in " << folder;
    } else {
        fs::remove_all(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PicturesMatch, ::testing::ValuesIn(scales),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return scaleName(info.param);
                         });

// ---------------------------------------------------------------------------------------
// Gestures.

struct GestureCase {
    const Gesture* gesture;
    float scale;
};

class GesturesMatch : public WindowsMatch, public ::testing::WithParamInterface<GestureCase> {};

// The gesture as real input to the LV2 interface, at the physical pixels plughost uses.
void play(OpenUi& open, const Gesture& g, Point start, float scale) {
    auto moveTo = [&](Point p) {
        open.moveToPhysical(physicalPixel(p.x, scale), physicalPixel(p.y, scale));
    };
    moveTo(start);
    switch (g.input) {
        case Input::drag:
            open.button(true);
            for (int32_t i = 1; i <= 10; ++i)
                moveTo(Point(start.x + g.move.x * i / 10, start.y + g.move.y * i / 10));
            open.button(false);
            break;
        case Input::typing:
            open.button(true);
            open.button(false);
            // Printable ASCII characters are their own key symbols.
            for (const char* c = g.text; *c; ++c) open.key(static_cast<unsigned char>(*c));
            open.key(XK_Return);
            break;
        case Input::wheel: open.wheel(1); break;
        case Input::arrowUp: open.key(XK_Up); break;
        case Input::click:
            open.button(true);
            open.button(false);
            break;
    }
    for (int i = 0; i < 10; ++i) open.settle();
}

TEST_P(GesturesMatch, TheSameInputSendsTheSameChangesInTheSameBrackets) {
    const Gesture& g = *GetParam().gesture;
    const float scale = GetParam().scale;
    const Point start = startOf(g, layout);
    ASSERT_GE(start.x, 0) << "no control tagged " << g.tag;

    std::vector<std::string> options = {"--automation"};
    for (const std::string& option : plughostScript(g, start)) options.push_back(option);
    const CommandResult plughost = runPlughostEditor(scale, options);
    ASSERT_EQ(plughost.exitCode, 0) << plughost.output;
    const std::vector<HostStep> windows = stepsOfPlughost(plughost.output);

    ShownUi shown(scale);
    ASSERT_NE(shown.open.handle, nullptr);
    play(shown.open, g, start, scale);
    const std::vector<HostStep> x11 = stepsOfLv2(shown.open.log.events, plugin());

    const std::string both =
        "Windows editor:\n" + describe(windows) + "X11 interface:\n" + describe(x11);
    std::printf("%s", both.c_str());
    ASSERT_FALSE(windows.empty()) << "the gesture changed nothing\n" << both;
    ASSERT_EQ(windows.size(), x11.size()) << both;
    for (size_t i = 0; i < windows.size(); ++i) {
        EXPECT_EQ(windows[i].kind, x11[i].kind) << "step " << i << "\n" << both;
        EXPECT_EQ(windows[i].index, x11[i].index) << "step " << i << "\n" << both;
        EXPECT_NEAR(windows[i].value, x11[i].value, valueTolerance) << "step " << i << "\n" << both;
    }
}

std::vector<GestureCase> gestureCases() {
    std::vector<GestureCase> cases;
    for (const Gesture& g : comparedGestures)
        for (float scale : scales) cases.push_back({&g, scale});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Gestures, GesturesMatch, ::testing::ValuesIn(gestureCases()),
                         [](const ::testing::TestParamInfo<GestureCase>& info) {
                             return std::string(info.param.gesture->name) +
                                    scaleName(info.param.scale);
                         });

}  // namespace
