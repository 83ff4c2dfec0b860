// Lumbrel's editor in a real window, driven as a host drives it: the editor opcodes
// through the descriptor, real pointer input sent with SendInput from a second thread,
// and the result read back from the screen pixel by pixel. Linked into this executable
// with its pictures, so the toolkit's own handle counts and the shared picture can be
// watched too.
#include "spread_editor.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bitmap.h"
#include "controls.h"
#include "editor_fixture.h"
#include "editor_pixels.h"
#include "frame.h"
#include "module_state.h"
#include "spread_effect.h"
#include "spread_pictures.h"
#include "stereo_image_view.h"
#include "test_host.h"
#include "version_switch.h"

namespace {

constexpr int32_t editorWidth = 292;
constexpr int32_t editorHeight = 100;
// The stereo picture's view and the icons' size.
constexpr int32_t stereoLeft = 14;
constexpr int32_t stereoTop = 27;
constexpr int32_t iconSize = 17;
constexpr int32_t iconLineY = stereoTop + iconSize / 2;
// The slider: a free click grabs at track start 18 + 17 / 2 - 1 = 25 over a 241 px track.
constexpr int32_t sliderY = 64;
constexpr int32_t grabX = 25;
constexpr float trackSpan = 241.0f;

class SpreadEditorTest : public EditorFixture<SpreadEffect, SpreadEditor> {
   protected:
    SpreadEditorTest() : EditorFixture(editorWidth, editorHeight) {}
    SpreadEffect* makeEffect() override {
        return new SpreadEffect(testHostService, createSpreadEditor);
    }
    void SetUp() override {
        HMODULE self = GetModuleHandleA(nullptr);
        face = loadPicture(self, pictureFace);
        leftIcon = loadPicture(self, pictureLeftIcon);
        rightIcon = loadPicture(self, pictureRightIcon);
        centerIcon = loadPicture(self, pictureCenterIcon);
        handle = loadPicture(self, pictureSliderHandle);
        inverse = loadPicture(self, pictureInverseSwitch);
        about = loadPicture(self, pictureAbout);
        ASSERT_EQ(face.width, editorWidth);
        EditorFixture::SetUp();
    }

    Picture shot() { return grabWindow(frameWindow(editor->frame), editorWidth, editorHeight); }

    // L and R at view x left and right (R left of L when swapped), the grey line between.
    void expectIcons(const Picture& screen, int32_t leftX, int32_t rightX, bool swapped) {
        std::string why;
        const Picture& first = swapped ? rightIcon : leftIcon;
        const Picture& second = swapped ? leftIcon : rightIcon;
        // The centre icon, when shown, lies over whatever is under it.
        RECT centre = {stereoLeft + 125, stereoTop + 3, stereoLeft + 136, stereoTop + 14};
        const RECT* skip = editor->stereoImage->showCenter ? &centre : nullptr;
        EXPECT_EQ(
            mismatches(screen, second, stereoLeft + rightX, stereoTop, false, nullptr, &why, skip),
            0)
            << "second icon " << why;
        if (leftX != rightX) {
            EXPECT_EQ(mismatches(screen, first, stereoLeft + leftX, stereoTop, false, nullptr, &why,
                                 skip),
                      0)
                << "first icon " << why;
        }
        for (int32_t x = stereoLeft + leftX + iconSize; x < stereoLeft + rightX; ++x) {
            if (x >= stereoLeft + 125 && x < stereoLeft + 136 && editor->stereoImage->showCenter)
                continue;  // under the centre icon
            EXPECT_EQ(screen.at(x, iconLineY), RGB(127, 127, 127)) << "line at x " << x;
        }
    }
    bool centreIconShown(const Picture& screen) {
        std::string why;
        return mismatches(screen, centerIcon, stereoLeft + 125, stereoTop + 3, true, nullptr,
                          &why) == 0;
    }
    // The handle keyed over the face, its left edge at frame x left.
    int32_t handleMismatches(const Picture& screen, int32_t left, std::string* why) {
        return mismatches(screen, handle, left, 57, true, &face, why);
    }
    // The host's automation requests for one parameter, in order.
    std::vector<HostEvent> requestsFor(int32_t index) {
        std::vector<HostEvent> out;
        for (const HostEvent& e : hostAutomation())
            if (e.index == index) out.push_back(e);
        return out;
    }

    Picture face, leftIcon, rightIcon, centerIcon, handle, inverse, about;
};

TEST_F(SpreadEditorTest, FreshEffectShowsTheMiddleSetting) {
    EXPECT_TRUE(plugin->flags & flagHasEditor);
    Picture screen = shot();
    std::string why;
    EXPECT_EQ(editor->widthSlider->handleX, 136);
    EXPECT_EQ(handleMismatches(screen, 136, &why), 0) << why;
    expectIcons(screen, 61, 185, false);
    EXPECT_FALSE(centreIconShown(screen));
    // Outside the views the face shows as drawn: logo, labels, title.
    EXPECT_EQ(differences(screen, face, 0, 0, editorWidth, 26), 0);
    EXPECT_EQ(differences(screen, face, 130, 73, editorWidth, editorHeight), 0);
    // Both switches off: the upper halves of their pictures.
    EXPECT_EQ(
        mismatches(screen,
                   Picture{27, 13, {inverse.pixels.begin(), inverse.pixels.begin() + 27 * 13}}, 40,
                   79, false, nullptr, &why),
        0)
        << why;
}

TEST_F(SpreadEditorTest, HostAutomationMovesSliderAndIconsWithoutTheUser) {
    plugin->setParamEntry(plugin, paramWidth, 0.0f);
    settle();
    Picture screen = shot();
    std::string why;
    // Width 0: the handle at the track start, both icons at 123, the centre icon shown.
    EXPECT_EQ(handleMismatches(screen, 18, &why), 0) << why;
    expectIcons(screen, 123, 123, false);
    EXPECT_TRUE(centreIconShown(screen));

    plugin->setParamEntry(plugin, paramWidth, 1.0f);
    settle();
    screen = shot();
    EXPECT_EQ(handleMismatches(screen, 16 + 241, &why), 0) << why;
    expectIcons(screen, 0, 246, false);
    EXPECT_FALSE(centreIconShown(screen));
    // Nothing of this was the user's: the host heard no automation back.
    EXPECT_EQ(countHostEvents(hostAutomate), 0);
}

TEST_F(SpreadEditorTest, InverseSwapsTheIconsAndCenterShowsTheCentre) {
    runInput([] { clickAt(sx(53), sy(85)); });
    settle();
    EXPECT_FLOAT_EQ(effect->getParam(paramInverse), 1.0f);
    Picture screen = shot();
    expectIcons(screen, 61, 185, true);
    std::string why;
    Picture lit{27, 13, {inverse.pixels.begin() + 27 * 13, inverse.pixels.end()}};
    EXPECT_EQ(mismatches(screen, lit, 40, 79, false, nullptr, &why), 0) << why;

    plugin->setParamEntry(plugin, paramWidth, 0.75f);
    settle();
    EXPECT_FALSE(centreIconShown(shot()));
    pause(300);  // not a double click
    runInput([] { clickAt(sx(110), sy(85)); });
    settle();
    EXPECT_FLOAT_EQ(effect->getParam(paramCenter), 1.0f);
    screen = shot();
    EXPECT_TRUE(centreIconShown(screen));
    // offset = trunc(0.25 * 246 / 2) = 30
    expectIcons(screen, 30, 216, true);

    // Switch clicks are single automations, without a gesture.
    std::vector<HostEvent> inverseRequests = requestsFor(paramInverse);
    ASSERT_EQ(inverseRequests.size(), 1u);
    EXPECT_EQ(inverseRequests[0].opcode, hostAutomate);
    EXPECT_FLOAT_EQ(inverseRequests[0].value, 1.0f);
    std::vector<HostEvent> centerRequests = requestsFor(paramCenter);
    ASSERT_EQ(centerRequests.size(), 1u);
    EXPECT_FLOAT_EQ(centerRequests[0].value, 1.0f);
    EXPECT_EQ(countHostEvents(hostBeginGesture), 0);

    // Host automation of a switch shows the stored value, not the raw one.
    plugin->setParamEntry(plugin, paramInverse, 0.3f);
    settle();
    EXPECT_FLOAT_EQ(editor->inverseButton->getValue(), 0.0f);
    expectIcons(shot(), 30, 216, false);
}

TEST_F(SpreadEditorTest, FreeClickGrabsAndTheDragIsOneGestureOfAutomations) {
    dragThrough({{100, sliderY}, {150, sliderY}, {320, sliderY}});
    std::vector<HostEvent> requests = requestsFor(paramWidth);
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests.front().opcode, hostBeginGesture);
    EXPECT_EQ(requests.back().opcode, hostEndGesture);
    std::vector<float> values;
    for (size_t i = 1; i + 1 < requests.size(); ++i) {
        EXPECT_EQ(requests[i].opcode, hostAutomate);
        values.push_back(requests[i].value);
    }
    // The handle centre jumps to the press, then follows the pointer to the end.
    EXPECT_NEAR(values[0], (100 - grabX) / trackSpan, 1e-5f);
    EXPECT_NEAR(values[1], (150 - grabX) / trackSpan, 1e-5f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_FLOAT_EQ(effect->getParam(paramWidth), 1.0f);
    settle();
    expectIcons(shot(), 0, 246, false);
}

TEST_F(SpreadEditorTest, ShiftDragsFineAndControlClickRestoresTheDefault) {
    dragThrough({{145, sliderY, {VK_SHIFT}}, {170, sliderY, {VK_SHIFT}}});
    const float anchor = 0.5f;
    EXPECT_NEAR(effect->getParam(paramWidth), anchor + ((170 - grabX) / trackSpan - anchor) / 10.0f,
                1e-4f);

    plugin->setParamEntry(plugin, paramWidth, 0.9f);
    hostEvents().clear();
    holdModifiers({VK_CONTROL});
    runInput([] { clickAt(sx(60), sy(sliderY)); });
    holdModifiers({});
    EXPECT_FLOAT_EQ(effect->getParam(paramWidth), 0.5f);
    std::vector<HostEvent> requests = requestsFor(paramWidth);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].opcode, hostAutomate);
    EXPECT_FLOAT_EQ(requests[0].value, 0.5f);
    settle();
    std::string why;
    EXPECT_EQ(handleMismatches(shot(), 136, &why), 0) << why;
}

TEST_F(SpreadEditorTest, WheelRequestReachesTheSliderUnderThePointer) {
    runInput([] {
        mouseMove(sx(200), sy(sliderY));
        pause(30);
    });
    EXPECT_EQ(dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 1.0f), 1);
    EXPECT_NEAR(effect->getParam(paramWidth), 0.6f, 1e-5f);
    std::vector<HostEvent> requests = requestsFor(paramWidth);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NEAR(requests[0].value, 0.6f, 1e-5f);
    // Over the stereo picture nothing takes it.
    runInput([] {
        mouseMove(sx(100), sy(35));
        pause(30);
    });
    EXPECT_EQ(dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 1.0f), 0);
}

TEST_F(SpreadEditorTest, LogoOpensTheAboutPictureAndTheNextClickRestores) {
    runInput([] { clickAt(sx(250), sy(10)); });
    settle();
    ASSERT_EQ(editor->frame->modalView, editor->aboutSwitch);
    Picture screen = shot();
    // The about picture everywhere but the version line.
    EXPECT_EQ(differences(screen, about, 0, 0, editorWidth, 48), 0);
    EXPECT_EQ(differences(screen, about, 0, 63, editorWidth, editorHeight), 0);
    int32_t left = editorWidth, right = -1, top = editorHeight, bottom = -1;
    for (int32_t y = 0; y < editorHeight; ++y)
        for (int32_t x = 0; x < editorWidth; ++x)
            if (screen.at(x, y) != about.at(x, y)) {
                EXPECT_EQ(screen.at(x, y), RGB(180, 210, 210)) << x << "," << y;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // "Version 1.1" in its colour, centred across the picture in the line from 48.
    ASSERT_GT(right, left);
    EXPECT_GT(right - left, 30);
    EXPECT_LE(std::abs((left + right + 1) / 2 - editorWidth / 2), 2) << left << ".." << right;
    EXPECT_GE(top, 48);
    EXPECT_LE(bottom, 62);
    // While it is open the controls take no clicks; the next click closes it.
    runInput([] { clickAt(sx(53), sy(85)); });
    settle();
    EXPECT_FLOAT_EQ(effect->getParam(paramInverse), 0.0f);
    EXPECT_EQ(editor->frame->modalView, nullptr);
    screen = shot();
    EXPECT_EQ(differences(screen, face, 0, 0, editorWidth, 26), 0);
    expectIcons(screen, 61, 185, false);
    EXPECT_EQ(countHostEvents(hostAutomate), 0);
}

// A host may close the editor from the idle request a drag makes: the frame stays until
// the slider's loop has returned, then goes with everything a plain close frees.
TEST_F(SpreadEditorTest, CloseFromADragsIdleRequestWaitsForTheDragToEnd) {
    const HandleCounts open =
        dragClosingAtTheFirstIdle({{100, sliderY}, {150, sliderY}, {200, sliderY}});
    std::vector<HostEvent> requests = requestsFor(paramWidth);
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests.back().opcode, hostEndGesture);
    EXPECT_NEAR(effect->getParam(paramWidth), (200 - grabX) / trackSpan, 1e-5f);
    expectClosedAsAPlainClose(open);
}

// A host may set parameters on its own thread while its interface thread opens, idles
// and closes the editor: the views follow at idle time and never see a change mid-close.
TEST(SpreadEditorThreads, ParametersFromAnotherThreadWhileOpeningAndClosing) {
    HostWindow host{editorWidth, editorHeight};
    SpreadEffect* effect = new SpreadEffect(testHostService, createSpreadEditor);
    PluginDescriptor* plugin = &effect->descriptor;
    auto* editor = static_cast<SpreadEditor*>(effect->editor);
    std::atomic<bool> stop{false};
    std::atomic<int> settings{0};
    std::thread params([&] {
        for (uint32_t i = 0; !stop.load(); ++i) {
            plugin->setParamEntry(plugin, static_cast<int32_t>(i % 3),
                                  static_cast<float>(i % 11) / 10.0f);
            settings.fetch_add(1);
        }
    });
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(plugin->dispatchEntry(plugin, opEditorOpen, 0, 0, host.handle, 0.0f), 1);
        for (int i = 0; i < 3; ++i) {
            pumpMessages(3);
            plugin->dispatchEntry(plugin, opEditorIdle, 0, 0, nullptr, 0.0f);
        }
        plugin->dispatchEntry(plugin, opEditorClose, 0, 0, nullptr, 0.0f);
    }
    stop.store(true);
    params.join();
    EXPECT_GT(settings.load(), 100);
    // Once the other thread is done, the next idle shows what it left.
    plugin->setParamEntry(plugin, paramWidth, 0.25f);
    ASSERT_EQ(plugin->dispatchEntry(plugin, opEditorOpen, 0, 0, host.handle, 0.0f), 1);
    plugin->setParamEntry(plugin, paramInverse, 1.0f);
    plugin->dispatchEntry(plugin, opEditorIdle, 0, 0, nullptr, 0.0f);
    EXPECT_FLOAT_EQ(editor->widthSlider->getValue(), 0.25f);
    EXPECT_FLOAT_EQ(editor->inverseButton->getValue(), 1.0f);
    EXPECT_TRUE(editor->stereoImage->swapped);
    EXPECT_TRUE(editor->stereoImage->showCenter);
    EXPECT_EQ(plugin->dispatchEntry(plugin, opClose, 0, 0, nullptr, 0.0f), 1);
}

// Opening and closing leaves the shared face and the toolkit's handles as they were.
TEST(SpreadEditorLifetime, OpenCloseAndDestroyFreeEverythingOnce) {
    HostWindow host{editorWidth, editorHeight};
    const HandleCounts before = liveHandles();
    ASSERT_EQ(sharedSpreadFace(), nullptr);
    SpreadEffect* first = new SpreadEffect(testHostService, createSpreadEditor);
    PluginDescriptor* plugin = &first->descriptor;
    Bitmap* face = sharedSpreadFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->referenceCount(), 1);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(plugin->dispatchEntry(plugin, opEditorOpen, 0, 0, host.handle, 0.0f), 1);
        pumpMessages(30);
        plugin->dispatchEntry(plugin, opEditorIdle, 0, 0, nullptr, 0.0f);
        // The editor, the frame, the stereo picture and the slider hold it.
        EXPECT_EQ(face->referenceCount(), 4);
        EXPECT_EQ(liveHandles().windows, before.windows + 1);
        plugin->dispatchEntry(plugin, opEditorClose, 0, 0, nullptr, 0.0f);
        EXPECT_EQ(face->referenceCount(), 1);
        EXPECT_EQ(liveHandles().windows, before.windows);
    }
    // A second editor shares the picture.
    SpreadEffect* second = new SpreadEffect(testHostService, createSpreadEditor);
    EXPECT_EQ(sharedSpreadFace(), face);
    EXPECT_EQ(face->referenceCount(), 2);
    EXPECT_EQ(plugin->dispatchEntry(plugin, opClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(face->referenceCount(), 1);
    // Closing the effect with its editor still open takes the window with it.
    PluginDescriptor* other = &second->descriptor;
    ASSERT_EQ(other->dispatchEntry(other, opEditorOpen, 0, 0, host.handle, 0.0f), 1);
    pumpMessages(30);
    EXPECT_EQ(other->dispatchEntry(other, opClose, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(sharedSpreadFace(), nullptr);
    // Every picture, device context and window the toolkit made is gone, once each: a
    // double free would take the counts below where they started.
    HandleCounts after = liveHandles();
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.deviceContexts, before.deviceContexts);
    EXPECT_EQ(after.windows, before.windows);
    // The next editor loads the picture again.
    SpreadEffect* third = new SpreadEffect(testHostService, createSpreadEditor);
    ASSERT_NE(sharedSpreadFace(), nullptr);
    EXPECT_EQ(sharedSpreadFace()->referenceCount(), 1);
    EXPECT_TRUE(sharedSpreadFace()->loaded());
    delete third;
    EXPECT_EQ(sharedSpreadFace(), nullptr);
    EXPECT_EQ(liveHandles().gdiObjects, before.gdiObjects);
}

TEST(SpreadEditorLifetime, OpenWithoutAWindowBuildsNothing) {
    SpreadEffect effect(testHostService, createSpreadEditor);
    auto* editor = static_cast<SpreadEditor*>(effect.editor);
    EXPECT_EQ(
        effect.descriptor.dispatchEntry(&effect.descriptor, opEditorOpen, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(editor->frame, nullptr);
    // A change while closed only flags.
    effect.setParam(paramWidth, 0.2f);
    EXPECT_EQ(editor->widthSlider, nullptr);
}

}  // namespace
