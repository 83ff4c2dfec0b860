// A toolkit frame in a real X window, driven with real input sent through XTest and read
// back by pixel with XGetImage: pictures at scale 1 and 2, drags of a knob and a slider,
// the wheel, typed entry, and resources after many opens and closes.
// GoogleTest comes before Xlib, whose macros (None, Bool) its templates would take.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "displays.h"
#include "editor.h"
#include "frame.h"
#include "module_state.h"
#include "real_input.h"
#include "x11_display.h"

namespace {
constexpr int32_t frameWidth = 340;
constexpr int32_t frameHeight = 340;
constexpr int32_t corvaleFace = 1001;  // 253 x 328, its 2x rendering is 2001
constexpr int32_t testKnob = 102;
constexpr int32_t testTrack = 107;
constexpr int32_t testSliderHandle = 108;
const Rect knobRect(280, 10, 320, 50);
const Rect sliderRect(260, 80, 340, 100);
constexpr int32_t trackStart = 270;
constexpr int32_t trackEnd = 330;
const Rect textRect(260, 140, 330, 160);
const Colour fieldBack = {0, 64, 0, 0};

struct Recorder : ControlListener {
    void controlChanged(Canvas*, Control* control) override {
        tags.push_back(control->getTag());
        if (auto* field = dynamic_cast<TextField*>(control)) {
            char text[256];
            field->getText(text);
            texts.emplace_back(text);
        }
    }
    std::vector<int32_t> tags;
    std::vector<std::string> texts;
};

// A frame in a host-like top-level window at a display scale.
class OpenFrame : public RealInput {
   public:
    explicit OpenFrame(double scale) {
        parent = openHostWindow(700, 700);
        frame = new EditorFrame(Rect(0, 0, frameWidth, frameHeight),
                                reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), nullptr,
                                scale);
        Bitmap* face = new Bitmap(corvaleFace);
        frame->setBackground(face);
        face->release();
        Bitmap* knobPicture = new Bitmap(testKnob);
        knob =
            added(frame, new RotaryKnob(knobRect, &recorder, 0, knobPicture, nullptr, Point(0, 0)));
        knobPicture->release();
        Bitmap* track = new Bitmap(testTrack);
        Bitmap* handle = new Bitmap(testSliderHandle);
        slider = added(frame, new TrackSlider(sliderRect, &recorder, 1, track, trackStart, trackEnd,
                                              handle, Point(0, 0), styleSliderDirect));
        track->release();
        handle->release();
        field = added(frame, new TextField(textRect, &recorder, 2, nullptr, 0));
        field->setBackColour(fieldBack);
        settle();
    }
    ~OpenFrame() override {
        delete frame;
        if (parent) closeHostWindow(parent);
    }
    Window window() const {
        return static_cast<Window>(reinterpret_cast<uintptr_t>(frame->nativeWindow()));
    }
    double inputScale() const override { return frame->scale; }
    // Everything sent so far handled, and the frame painted.
    void settle() override {
        for (int i = 0; i < 200; ++i) {
            roundTrip();
            frame->idle();
            if (!frame->firstDrawPending) break;
            usleep(5000);
        }
        roundTrip();
        frame->idle();
    }
    std::string fieldText() {
        char text[256];
        field->getText(text);
        return text;
    }
    Window parent = 0;
    EditorFrame* frame = nullptr;
    RotaryKnob* knob = nullptr;
    TrackSlider* slider = nullptr;
    TextField* field = nullptr;
    Recorder recorder;
};

// A bottom-up BMP file of 24 bits, or 8 with a colour table, as 0xRRGGBB pixels, read
// without the toolkit's decoder.
struct FilePixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> rgb;
};

FilePixels readBmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    FilePixels out;
    if (b.size() < 54) return out;
    auto at32 = [&b](size_t i) {
        return static_cast<int32_t>(b[i] | (b[i + 1] << 8) | (b[i + 2] << 16) | (b[i + 3] << 24));
    };
    const int bits = b[28];
    if (bits != 24 && bits != 8) return out;
    out.width = at32(18);
    out.height = at32(22);
    const size_t palette = 14 + static_cast<size_t>(at32(14));
    const size_t stride = ((static_cast<size_t>(out.width) * bits / 8 + 3) / 4) * 4;
    const size_t offset = static_cast<size_t>(at32(10));
    for (int32_t y = 0; y < out.height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(out.height - 1 - y);
        for (int32_t x = 0; x < out.width; ++x) {
            const size_t p = bits == 24 ? row + static_cast<size_t>(x) * 3
                                        : palette + size_t{b[row + static_cast<size_t>(x)]} * 4;
            out.rgb.push_back((uint32_t{b[p + 2]} << 16) | (uint32_t{b[p + 1]} << 8) | b[p]);
        }
    }
    return out;
}

int32_t openDescriptors() {
    int32_t count = 0;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (readdir(folder)) ++count;
        closedir(folder);
    }
    return count;
}

int32_t serverClients() {
    int count = 0;
    XResClient* clients = nullptr;
    if (XResQueryClients(testDisplay(), &count, &clients) == 0) count = -1;
    if (clients) XFree(clients);
    return count;
}

// How many pixels of the window's top-left differ from the stored rendering of the face
// at an integer scale.
int32_t pixelsUnlikeTheFace(Window window, int32_t scale) {
    const std::string file = std::string(CORVALE_BITMAPS) + "/" +
                             std::to_string(corvaleFace + (scale - 1) * 1000) + ".bmp";
    const FilePixels expected = readBmp(file);
    if (expected.width != 253 * scale || expected.height != 328 * scale) return -1;
    XImage* image = XGetImage(testDisplay(), window, 0, 0, static_cast<unsigned>(expected.width),
                              static_cast<unsigned>(expected.height), AllPlanes, ZPixmap);
    if (!image) return -1;
    int32_t wrong = 0;
    for (int32_t y = 0; y < expected.height; ++y)
        for (int32_t x = 0; x < expected.width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) !=
                expected.rgb[static_cast<size_t>(y) * expected.width + x])
                ++wrong;
    XDestroyImage(image);
    return wrong;
}

// The X resources the server holds for the client that made resource, all types together;
// -1 when the server does not tell.
int32_t resourcesOfClientOwning(XID resource) {
    int count = 0;
    XResClient* clients = nullptr;
    if (XResQueryClients(testDisplay(), &count, &clients) == 0) return -1;
    XID base = 0;
    for (int i = 0; i < count; ++i)
        if ((resource & ~clients[i].resource_mask) == clients[i].resource_base)
            base = clients[i].resource_base;
    if (clients) XFree(clients);
    if (!base) return -1;
    int types = 0;
    XResType* held = nullptr;
    if (XResQueryClientResources(testDisplay(), base, &types, &held) == 0) return -1;
    int32_t total = 0;
    for (int i = 0; i < types; ++i) total += static_cast<int32_t>(held[i].count);
    if (held) XFree(held);
    return total;
}

class X11Frame : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        int event, error, major, minor;
        ASSERT_TRUE(XTestQueryExtension(testDisplay(), &event, &error, &major, &minor));
        knobTracking = knobTrackingLinear;
    }
};

class X11FrameAtScale : public X11Frame, public ::testing::WithParamInterface<int32_t> {};

// The face drawn at scale s is the stored s-times rendering, pixel for pixel.
TEST_P(X11FrameAtScale, APictureShowsTheArtworksPixels) {
    OpenFrame open(GetParam());
    EXPECT_EQ(pixelsUnlikeTheFace(open.window(), GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, X11FrameAtScale, ::testing::Values(1, 2));

// The window and its image follow a change of scale, and everything is drawn anew at it.
TEST_F(X11Frame, AScaleChangeDrawsTheNewScalesPictures) {
    OpenFrame open(1.0);
    open.frame->setScale(2.0);
    open.settle();
    XWindowAttributes described = {};
    XGetWindowAttributes(testDisplay(), open.window(), &described);
    EXPECT_EQ(described.width, 2 * frameWidth);
    EXPECT_EQ(pixelsUnlikeTheFace(open.window(), 2), 0);
}

// The desktop's Xft.dpi moves: the frame follows it, and so does an absurd one, to the
// largest scale an editor takes.
TEST_F(X11Frame, ADesktopDpiChangeRedrawsAtTheNewScale) {
    OpenFrame open(1.0);
    setDesktopDpi(testDisplay(), 192);
    open.settle();
    EXPECT_DOUBLE_EQ(open.frame->scale, 2.0);
    EXPECT_EQ(pixelsUnlikeTheFace(open.window(), 2), 0);
    setDesktopDpi(testDisplay(), 96000);
    open.settle();
    EXPECT_DOUBLE_EQ(open.frame->scale, 8.0);
    setDesktopDpi(testDisplay(), 0);
    open.settle();
    EXPECT_DOUBLE_EQ(open.frame->scale, 1.0);
    EXPECT_EQ(pixelsUnlikeTheFace(open.window(), 1), 0);
}

class X11FrameDrag : public X11Frame, public ::testing::WithParamInterface<double> {};

// The same logical drag moves a control the same at either scale: the back end hands
// the frame physical points, and the frame divides them by the scale.
TEST_P(X11FrameDrag, OfOneLogicalLengthGivesOneValue) {
    OpenFrame open(GetParam());
    open.dragAlongX(Point(300, 30), 330);  // the knob, linear: 30 pixels right
    EXPECT_FLOAT_EQ(open.knob->getValue(), 30.0f / 200.0f);
    // The slider's handle centre jumps to the press and follows the pointer's column.
    open.dragAlongX(Point(280, 90), 310);
    const float grab = trackStart + 10 / 2 - 1;
    EXPECT_FLOAT_EQ(open.slider->getValue(), (310 - grab) / (trackEnd - trackStart));
    EXPECT_EQ(open.frame->draggedView, nullptr);
    ASSERT_FALSE(open.recorder.tags.empty());
    EXPECT_EQ(open.recorder.tags.back(), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, X11FrameDrag, ::testing::Values(1.0, 2.0, 1.5));

TEST_F(X11Frame, TheDraggedHandleIsDrawnWhereTheValuePutsIt) {
    OpenFrame open(1.0);
    open.dragAlongX(Point(280, 90), 300);
    // The orange handle (10 wide) now starts at the left its value gives.
    const auto left = static_cast<int32_t>((trackEnd - trackStart) * open.slider->getValue());
    EXPECT_EQ(windowPixel(open.window(), sliderRect.left + left + 5, sliderRect.top + 10),
              0xFF8000u);
    EXPECT_EQ(windowPixel(open.window(), sliderRect.left + left - 2, sliderRect.top + 10),
              0x323232u);
}

TEST_F(X11Frame, TheWheelTurnsTheControlUnderThePointerWithShiftFiner) {
    OpenFrame open(1.0);
    open.moveTo(Point(300, 30));
    open.button(4, true);
    open.button(4, false);
    EXPECT_FLOAT_EQ(open.knob->getValue(), 0.1f);
    open.button(5, true);
    open.button(5, false);
    EXPECT_FLOAT_EQ(open.knob->getValue(), 0.0f);
    holdShift(true);
    open.button(4, true);
    open.button(4, false);
    holdShift(false);
    open.settle();
    EXPECT_FLOAT_EQ(open.knob->getValue(), 0.01f);
}

TEST_F(X11Frame, ReturnEndsTypedEntryAndReportsTheNewTextOnce) {
    OpenFrame open(1.0);
    open.field->setText("7");
    open.frame->idle();
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    EXPECT_EQ(open.frame->focusView, open.field);
    // The box shows in the field's back colour.
    const auto box =
        static_cast<Window>(reinterpret_cast<uintptr_t>(open.field->entry->nativeHandle()));
    EXPECT_EQ(windowPixel(box, 65, 3), 0x004000u);
    // The text starts selected: typing replaces it.
    open.type("42");
    EXPECT_TRUE(open.recorder.texts.empty());
    open.key(XK_Return);
    EXPECT_EQ(open.field->entry, nullptr);
    EXPECT_EQ(open.frame->focusView, nullptr);
    EXPECT_EQ(open.recorder.texts, std::vector<std::string>{"42"});
    EXPECT_EQ(open.fieldText(), "42");
}

// As in the Windows box, Escape and Tab neither end the editing nor change the text;
// backspace and the arrows edit at the caret.
TEST_F(X11Frame, EscapeAndTabLeaveTheEntryAsItWas) {
    OpenFrame open(1.0);
    open.field->setText("old");
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    open.type("15");
    open.key(XK_Escape);
    open.key(XK_Tab);
    ASSERT_NE(open.field->entry, nullptr);
    open.key(XK_Left);
    open.type("2");
    open.key(XK_End);
    open.key(XK_BackSpace);
    open.type("9");
    open.key(XK_Return);
    EXPECT_EQ(open.recorder.texts, std::vector<std::string>{"129"});
}

// Inside the box the pointer places the caret and a drag selects.
TEST_F(X11Frame, ThePointerPlacesTheCaretAndDragsASelectionInTheBox) {
    OpenFrame open(1.0);
    open.field->setText("abc");
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    open.click(Point(325, 150));  // right of the text: the caret to the end
    open.type("d");
    open.dragAlongX(Point(260, 150), 325);  // from the start to past the end
    ASSERT_NE(open.field->entry, nullptr);
    open.type("x");
    open.key(XK_Return);
    EXPECT_EQ(open.recorder.texts, std::vector<std::string>{"x"});
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    open.click(Point(325, 150));
    open.type("y");
    open.key(XK_Return);
    EXPECT_EQ(open.recorder.texts, (std::vector<std::string>{"x", "xy"}));
}

void controlKey(RealInput& input, KeySym symbol) {
    holdControl(true);
    input.key(symbol);
    holdControl(false);
    input.settle();
}

Atom atomNamed(const char* name) { return XInternAtom(testDisplay(), name, False); }

// Ctrl+C, Ctrl+X and Ctrl+V within the box, through the clipboard it owns.
TEST_F(X11Frame, TheBoxCopiesCutsAndPastes) {
    OpenFrame open(1.0);
    open.field->setText("abc");
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    controlKey(open, XK_c);
    open.key(XK_End);
    controlKey(open, XK_v);
    controlKey(open, XK_a);
    controlKey(open, XK_x);
    open.type("-");
    controlKey(open, XK_v);
    open.key(XK_Return);
    EXPECT_EQ(open.recorder.texts, std::vector<std::string>{"-abcabc"});
}

// Another client asks for the copied text: UTF-8, the Latin-1 characters converted.
TEST_F(X11Frame, OtherClientsPasteWhatTheBoxCopied) {
    OpenFrame open(1.0);
    open.field->setText("\xB5s");  // micro sign, s
    open.click(Point(290, 150));
    controlKey(open, XK_c);
    const Atom property = atomNamed("TEST_PASTE");
    XConvertSelection(testDisplay(), atomNamed("CLIPBOARD"), atomNamed("UTF8_STRING"), property,
                      open.parent, CurrentTime);
    XEvent answer = {};
    bool answered = false;
    for (int i = 0; i < 100 && !answered; ++i) {
        open.settle();
        answered = XCheckTypedWindowEvent(testDisplay(), open.parent, SelectionNotify, &answer);
    }
    ASSERT_TRUE(answered);
    ASSERT_EQ(answer.xselection.property, property);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(testDisplay(), open.parent, property, 0, 100, True, AnyPropertyType, &type,
                       &format, &items, &left, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), items), "\xC2\xB5s");
    EXPECT_EQ(type, atomNamed("UTF8_STRING"));
    XFree(data);
}

// The box pastes another client's text when its answer comes, in a later idle: the
// first line, characters past Latin-1 as '?'.
TEST_F(X11Frame, TheBoxPastesAnotherClientsText) {
    OpenFrame open(1.0);
    open.field->setText("x");
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    const std::string offered = "12\xE2\x82\xAC\nignored";  // 12, the euro sign, a second line
    XSetSelectionOwner(testDisplay(), atomNamed("CLIPBOARD"), open.parent, CurrentTime);
    XSync(testDisplay(), False);
    controlKey(open, XK_v);
    bool served = false;
    for (int i = 0; i < 100 && !served; ++i) {
        XEvent request = {};
        if (XCheckTypedWindowEvent(testDisplay(), open.parent, SelectionRequest, &request)) {
            const XSelectionRequestEvent& r = request.xselectionrequest;
            XChangeProperty(testDisplay(), r.requestor, r.property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()),
                            static_cast<int>(offered.size()));
            XEvent reply = {};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = r.requestor;
            reply.xselection.selection = r.selection;
            reply.xselection.target = r.target;
            reply.xselection.property = r.property;
            reply.xselection.time = r.time;
            XSendEvent(testDisplay(), r.requestor, False, NoEventMask, &reply);
            served = true;
        }
        open.settle();
    }
    ASSERT_TRUE(served);
    open.settle();
    open.key(XK_Return);
    EXPECT_EQ(open.recorder.texts, std::vector<std::string>{"12?"});
    XSetSelectionOwner(testDisplay(), atomNamed("CLIPBOARD"), None, CurrentTime);
}

TEST_F(X11Frame, AClickElsewhereEndsTypedEntryKeepingTheText) {
    OpenFrame open(1.0);
    open.click(Point(290, 150));
    ASSERT_NE(open.field->entry, nullptr);
    open.type("abc");
    open.dragAlongX(Point(300, 30), 310);
    EXPECT_EQ(open.field->entry, nullptr);
    EXPECT_EQ(open.fieldText(), "abc");
    EXPECT_FLOAT_EQ(open.knob->getValue(), 10.0f / 200.0f);
}

// Opening and closing leaves no window, descriptor or server connection behind: the
// toolkit's connection closes with its last window and takes its X resources along.
TEST_F(X11Frame, OpeningAndClosingFiftyTimesLeavesNothingBehind) {
    { OpenFrame warmUp(1.0); }  // fontconfig and cairo keep their caches for the process
    const int32_t descriptors = openDescriptors();
    const int32_t clients = serverClients();
    ASSERT_GT(clients, 0);
    for (int i = 0; i < 50; ++i) {
        OpenFrame open(i % 2 ? 2.0 : 1.0);
        open.click(Point(290, 150));  // a typed-entry box too
        ASSERT_NE(open.field->entry, nullptr);
        int32_t clientsOpen = serverClients();
        ASSERT_EQ(clientsOpen, clients + 1);  // the toolkit's own connection
    }
    EXPECT_EQ(sharedDisplay(), nullptr);
    EXPECT_EQ(openDescriptors(), descriptors);
    EXPECT_EQ(serverClients(), clients);
}

// While another editor of the module keeps the connection open, opening and closing one
// leaves none of its X resources on it.
TEST_F(X11Frame, OpeningAndClosingBesideAnOpenFrameLeavesNoXResources) {
    OpenFrame kept(1.0);
    {
        // Xlib sets up its keyboard extension with the connection's first typed key.
        OpenFrame warmUp(2.0);
        warmUp.click(Point(290, 150));
        warmUp.type("1");
    }
    const int32_t resources = resourcesOfClientOwning(kept.window());
    ASSERT_GT(resources, 0);
    for (int i = 0; i < 50; ++i) {
        OpenFrame open(i % 2 ? 2.0 : 1.0);
        open.click(Point(290, 150));
        ASSERT_NE(open.field->entry, nullptr);
        open.type("1");
        ASSERT_GT(resourcesOfClientOwning(kept.window()), resources);
    }
    EXPECT_EQ(resourcesOfClientOwning(kept.window()), resources);
}

// The host destroys its window, and the frame's with it, before it closes the editor:
// whether or not the frame has heard of it, deleting the frame is safe and quiet.
TEST_F(X11Frame, AHostWindowDestroyedFirstLeavesTheFrameSafe) {
    for (const bool heard : {true, false}) {
        OpenFrame open(1.0);
        closeHostWindow(open.parent);
        open.parent = 0;
        if (!heard) continue;  // the frame goes with the news still queued
        open.settle();
        EXPECT_FALSE(open.frame->windowAlive);
        EXPECT_EQ(open.frame->platformWindow->openSurface(), nullptr);
        open.click(Point(290, 150));  // nothing left to press on
        EXPECT_EQ(open.field->entry, nullptr);
    }
    EXPECT_EQ(sharedDisplay(), nullptr);
}

// Without a server to talk to there is no window, and nothing else goes wrong.
TEST_F(X11Frame, NoServerGivesNoWindow) {
    const char* current = getenv("DISPLAY");
    ASSERT_NE(current, nullptr);
    const std::string display = current;
    setenv("DISPLAY", ":32767", 1);
    {
        Window somewhere = DefaultRootWindow(testDisplay());
        EditorFrame frame(Rect(0, 0, 10, 10), reinterpret_cast<void*>(somewhere), nullptr);
        EXPECT_EQ(frame.nativeWindow(), nullptr);
        EXPECT_DOUBLE_EQ(displayScaleFor(nullptr), 1.0);
        frame.idle();
    }
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(sharedDisplay(), nullptr);
}

// A parent that is not a window gives a frame without a window, not an X error.
TEST_F(X11Frame, ABadParentGivesNoWindow) {
    EditorFrame frame(Rect(0, 0, 10, 10), reinterpret_cast<void*>(uintptr_t{0x7FFFFFF}), nullptr);
    EXPECT_EQ(frame.nativeWindow(), nullptr);
    frame.idle();
}
}  // namespace
