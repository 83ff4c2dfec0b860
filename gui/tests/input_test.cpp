// Controls driven by real input: SendInput from a second thread while the control's own
// tracking loop polls the mouse on this thread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "module_state.h"
#include "open_test_editor.h"
#include "test_editor.h"
#include "test_host.h"

namespace {

class Input : public OpenTestEditor {
   protected:
    std::vector<float> changesOf(int32_t tag) {
        std::vector<float> values;
        for (const Change& c : editor->changes)
            if (c.tag == tag) values.push_back(c.value);
        return values;
    }
    int32_t gestures(int32_t opcode, int32_t tag) {
        int32_t n = 0;
        for (const HostEvent& e : hostEvents()) n += e.opcode == opcode && e.index == tag;
        return n;
    }
};

TEST_F(Input, PointerLandsOnTheRequestedPixel) {
    runInput([] {
        mouseMove(sx(37), sy(45));
        pause(30);
    });
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, sx(37));
    EXPECT_EQ(p.y, sy(45));
}

// Knob centre (40, 40), radius 20. Angles: right 0.833, lower right 1, gap, lower left 0.
TEST_F(Input, CircularDragSticksAtTheEndItLeftAcrossTheGap) {
    int32_t l = knobRect.left, t = knobRect.top;
    dragThrough({{l + 38, t + 20},   // right: 0.833
                 {l + 35, t + 35},   // lower right: 1
                 {l + 25, t + 38},   // gap, start side: raw 0
                 {l + 5, t + 35},    // lower left: raw 0
                 {l + 5, t + 9},     // raw 0.30
                 {l + 28, t + 4}});  // raw 0.60: back in reach
    std::vector<float> values = changesOf(tagKnob);
    ASSERT_GE(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.8333f, 0.01f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);
    EXPECT_NEAR(values.back(), 0.60f, 0.01f);
    for (size_t i = 2; i + 1 < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], 1.0f);
    EXPECT_EQ(gestures(hostBeginGesture, tagKnob), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);
    EXPECT_EQ(editor->frame->focusView, editor->knob);
    EXPECT_NEAR(open->effect->params[tagKnob], 0.60f, 0.01f);
    // Every change went to the host as automation, inside the gesture bracket.
    std::vector<HostEvent>& events = hostEvents();
    size_t begin = 0, end = 0, automations = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        if (events[i].opcode == hostBeginGesture) begin = i;
        if (events[i].opcode == hostEndGesture) end = i;
        if (events[i].opcode == hostAutomate && events[i].index == tagKnob) {
            ++automations;
            EXPECT_GT(i, begin);
        }
    }
    EXPECT_GT(end, begin);
    EXPECT_EQ(automations, values.size());
}

TEST_F(Input, LinearDragMovesHalfTheRangePerHundredPixels) {
    EXPECT_EQ(editor->setKnobTracking(knobTrackingLinear), 1);
    editor->knob->setValue(0.2f);
    dragThrough({{40, 40}, {90, 40}, {140, 40}});
    EXPECT_NEAR(editor->knob->getValue(), 0.7f, 1e-4f);
    EXPECT_EQ(gestures(hostBeginGesture, tagKnob), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);

    // Moving up raises the value as moving right does; down lowers it; both clamp.
    editor->knob->setValue(0.2f);
    dragThrough({{40, 55}, {40, 15}});
    EXPECT_NEAR(editor->knob->getValue(), 0.4f, 1e-4f);
    dragThrough({{40, 55}, {140, -100}});
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 1.0f);
    dragThrough({{40, 25}, {40, 230}, {-60, 230}});
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.0f);
}

TEST_F(Input, ShiftMakesLinearDragsFinerWithoutJumps) {
    editor->setKnobTracking(knobTrackingLinear);
    editor->knob->setValue(0.2f);
    dragThrough({{40, 40, {VK_SHIFT}}, {90, 40, {VK_SHIFT}}, {140, 40, {VK_SHIFT}}});
    EXPECT_NEAR(editor->knob->getValue(), 0.2f + 100.0f / 300.0f, 1e-4f);

    // Shift pressed half-way: the step changes, the value does not jump.
    editor->changes.clear();
    editor->knob->setValue(0.2f);
    dragThrough({{40, 40},
                 {65, 40},
                 {90, 40},
                 {100, 40, {VK_SHIFT}},
                 {110, 40, {VK_SHIFT}},
                 {140, 40, {VK_SHIFT}}});
    std::vector<float> values = changesOf(tagKnob);
    ASSERT_GE(values.size(), 4u);
    float previous = 0.2f;
    for (float v : values) {
        EXPECT_LE(std::fabs(v - previous), 0.125f + 1e-4f);
        previous = v;
    }
    // 50 px coarse, then from d = 60 the fine step with the start re-anchored.
    EXPECT_NEAR(values.back(), 0.2f + 60.0f / 600.0f + 100.0f / 300.0f, 1e-4f);
}

TEST_F(Input, AltSwapsCircularAndLinearTracking) {
    // Default circular; with Alt, a drag straight right from the top is linear.
    editor->knob->setValue(0.5f);
    dragThrough({{40, 22, {VK_MENU}}, {60, 22, {VK_MENU}}});
    EXPECT_NEAR(editor->knob->getValue(), 0.6f, 1e-4f);

    // Linear by default; with Alt circular: the right side is worth 0.833.
    editor->setKnobTracking(knobTrackingLinear);
    dragThrough({{40, 22, {VK_MENU}}, {58, 40, {VK_MENU}}});
    EXPECT_NEAR(editor->knob->getValue(), 0.8333f, 0.01f);
}

TEST_F(Input, ControlClickRestoresTheDefaultWithoutAGesture) {
    editor->knob->setValue(0.9f);
    editor->slider->setValue(0.1f);
    holdModifiers({VK_CONTROL});
    runInput([] {
        clickAt(sx(40), sy(40));
        clickAt(sx(80), sy(110));
    });
    holdModifiers({});
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.5f);
    EXPECT_FLOAT_EQ(editor->slider->getValue(), 0.5f);
    EXPECT_EQ(changesOf(tagKnob), std::vector<float>{0.5f});
    EXPECT_EQ(changesOf(tagSlider), std::vector<float>{0.5f});
    EXPECT_EQ(countHostEvents(hostBeginGesture), 0);
    EXPECT_EQ(countHostEvents(hostEndGesture), 0);
}

TEST_F(Input, WheelGoesToTheKnobUnderTheCursorInSteps) {
    editor->knob->setValue(0.95f);
    runInput([] {
        mouseMove(sx(40), sy(40));
        pause(30);
    });
    EXPECT_TRUE(editor->onWheel(1.0f));
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 1.0f);
    EXPECT_EQ(gestures(hostBeginGesture, tagKnob), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);

    editor->knob->setValue(0.95f);
    holdModifiers({VK_SHIFT});
    EXPECT_TRUE(editor->onWheel(1.0f));
    holdModifiers({});
    EXPECT_NEAR(editor->knob->getValue(), 0.96f, 1e-5f);

    // Nothing under the cursor: not handled.
    runInput([] {
        mouseMove(sx(5), sy(230));
        pause(30);
    });
    EXPECT_FALSE(editor->onWheel(1.0f));
}

TEST_F(Input, KeysStepTheFocusedKnobFirst) {
    editor->knob->setValue(0.5f);
    editor->handleKnob->setValue(0.5f);
    KeyEvent up{0, 12, 0};
    KeyEvent downFine{0, 11, 1};
    KeyEvent other{'a', 65, 0};
    // Without focus the last knob added is asked first.
    EXPECT_EQ(editor->onKeyDown(up), 1);
    EXPECT_NEAR(editor->handleKnob->getValue(), 0.6f, 1e-5f);
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.5f);
    // A press on the first knob gives it the focus, and the keys.
    runInput([] { clickAt(sx(40), sy(22)); });
    EXPECT_EQ(editor->onKeyDown(downFine), 1);
    EXPECT_NEAR(editor->knob->getValue(), 0.49f, 1e-5f);
    EXPECT_FALSE(editor->changes.back().withCanvas);
    EXPECT_EQ(editor->onKeyDown(other), -1);
    EXPECT_EQ(editor->onKeyUp(up), -1);
}

TEST_F(Input, ToggleFlipsOnEachClickWithoutAGesture) {
    editor->toggle->setValue(0.5f);
    runInput([] {
        clickAt(sx(150), sy(30));
        pause(300);  // not a double click
        clickAt(sx(150), sy(30));
    });
    EXPECT_EQ(changesOf(tagToggle), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(countHostEvents(hostBeginGesture), 0);
}

TEST_F(Input, PushButtonReportsPressedStartAndReleased) {
    dragThrough({{190, 30}, {192, 32}, {260, 150}});
    EXPECT_EQ(changesOf(tagPush), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(gestures(hostBeginGesture, tagPush), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagPush), 1);
    EXPECT_FLOAT_EQ(editor->push->getValue(), 0.0f);
}

TEST_F(Input, PopupSwitchGrowsBecomesModalAndShrinksBack) {
    runInput([] { clickAt(sx(230), sy(30)); });
    EXPECT_FLOAT_EQ(editor->popup->getValue(), 1.0f);
    EXPECT_EQ(editor->frame->modalView, editor->popup);
    EXPECT_EQ(editor->popup->size, popupExpanded);
    // Its picture covers the expanded rectangle, keyed over nothing: drawn opaque.
    EXPECT_EQ(pixelAt(open->window(), 290, 70), rgb(0, 200, 200));

    // Outside it, a click reaches nobody.
    editor->knob->setValue(0.2f);
    runInput([] { clickAt(sx(40), sy(22)); });
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.2f);

    // Inside the grown part it switches off and the frame repaints what it covered.
    runInput([] { clickAt(sx(290), sy(70)); });
    EXPECT_FLOAT_EQ(editor->popup->getValue(), 0.0f);
    EXPECT_EQ(editor->frame->modalView, nullptr);
    EXPECT_EQ(editor->popup->size, popupRect);
    EXPECT_EQ(pixelAt(open->window(), 290, 70), rgb(0, 0, 128));
    EXPECT_EQ(changesOf(tagPopup), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_TRUE(changesOf(tagKnob).empty());
}

// A member that stays open by clearing its value (as an about screen with pages does) is
// switched on again while already expanded: it keeps its normal rectangle, so closing
// it later gives the rest of the frame its clicks back.
TEST_F(Input, PopupSwitchSwitchedOnAgainWhileExpandedKeepsItsNormalRectangle) {
    runInput([] { clickAt(sx(230), sy(30)); });
    ASSERT_EQ(editor->popup->size, popupExpanded);
    editor->popup->setValue(0.0f);
    runInput([] { clickAt(sx(290), sy(70)); });
    EXPECT_FLOAT_EQ(editor->popup->getValue(), 1.0f);
    EXPECT_EQ(editor->frame->modalView, editor->popup);
    EXPECT_EQ(editor->popup->size, popupExpanded);
    runInput([] { clickAt(sx(290), sy(70)); });
    EXPECT_FLOAT_EQ(editor->popup->getValue(), 0.0f);
    EXPECT_EQ(editor->frame->modalView, nullptr);
    EXPECT_EQ(editor->popup->size, popupRect);
    // What the expanded switch covered no longer belongs to it.
    runInput([] { clickAt(sx(290), sy(70)); });
    EXPECT_FLOAT_EQ(editor->popup->getValue(), 0.0f);
}

// Track 20..130 in the frame, handle 10 wide: a free click grabs at 20 + 5 - 1 = 24.
TEST_F(Input, SliderJumpsToAFreeClickAndFollowsTheDrag) {
    dragThrough({{79, 110}, {101, 110}, {180, 110}});
    std::vector<float> values = changesOf(tagSlider);
    ASSERT_GE(values.size(), 3u);
    EXPECT_NEAR(values[0], 0.5f, 1e-5f);
    EXPECT_NEAR(values[1], 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_EQ(gestures(hostBeginGesture, tagSlider), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagSlider), 1);

    // Shift divides the movement from the anchor by the fine factor 10.
    editor->slider->setValue(0.5f);
    editor->changes.clear();
    dragThrough({{79, 110, {VK_SHIFT}}, {90, 110, {VK_SHIFT}}});
    EXPECT_NEAR(editor->slider->getValue(), 0.5f + (66.0f / 110.0f - 0.5f) / 10.0f, 1e-4f);
}

TEST_F(Input, SliderWithoutFreeClickTakesOnlyTheHandleAndDoesNotJump) {
    editor->slider->setJumpToClick(false);
    editor->slider->setValue(0.5f);
    editor->redraw();  // the handle now starts at 20 + 55 = 75
    EXPECT_EQ(editor->slider->handleX, 75);
    runInput([] { clickAt(sx(40), sy(110)); });
    EXPECT_TRUE(changesOf(tagSlider).empty());
    dragThrough({{78, 105}, {79, 105}, {89, 105}});
    std::vector<float> values = changesOf(tagSlider);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.6f, 1e-4f);
    for (float v : values) EXPECT_GE(v, 0.5f);
}

// A host may close the editor from the idle request a drag makes. The frame, with the
// control whose loop is running, stays until that loop has returned; then it goes.
TEST_F(Input, CloseFromADragsIdleRequestWaitsForTheDragToEnd) {
    const int32_t windows = liveHandles().windows;
    EditorFrame* frame = editor->frame;
    RotaryKnob* knob = editor->knob;
    bool closeAsked = false, frameStayed = true;
    int32_t idlesAfterClose = 0;
    dragThrough({{40, 22}, {50, 22}, {58, 30}, {58, 40}}, MouseButton::left, [&] {
        if (!closeAsked) {
            closeAsked = true;
            open->effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
            return;
        }
        ++idlesAfterClose;
        frameStayed = frameStayed && editor->frame == frame && frame->isChild(knob);
    });
    EXPECT_TRUE(closeAsked);
    EXPECT_GE(idlesAfterClose, 2);
    EXPECT_TRUE(frameStayed);
    // The drag ran to its end inside its gesture, then the close was carried out.
    EXPECT_EQ(gestures(hostBeginGesture, tagKnob), 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);
    EXPECT_NEAR(open->effect->params[tagKnob], 0.8333f, 0.01f);
    EXPECT_EQ(editor->frame, nullptr);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(liveHandles().windows, windows - 1);
    // The editor opens again as usual.
    open->effect->dispatch(opEditorOpen, 0, 0, host.handle, 0);
    pumpMessages(30);
    ASSERT_NE(editor->frame, nullptr);
    editor->knob->setValue(0.2f);
    dragThrough({{40, 22}, {58, 40}});
    EXPECT_NEAR(editor->knob->getValue(), 0.8333f, 0.01f);
}

// A host that pumps messages in its idle work can start a second tracking loop inside
// the first. A close asked for in the inner one waits for the outer one to return.
TEST_F(Input, CloseFromANestedDragWaitsForTheOutermostLoop) {
    const HWND window = open->window();
    int32_t idles = 0;
    bool innerRan = false, frameAfterInner = false;
    dragThrough({{40, 22}, {45, 22}, {50, 22}, {55, 22}}, MouseButton::left, [&] {
        ++idles;
        if (idles == 1) {
            // A second press, handled right here: the handle knob's loop runs to the release.
            SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 22));
            innerRan = gestures(hostEndGesture, tagHandleKnob) == 1;
            frameAfterInner = editor->frame != nullptr && IsWindow(window);
        } else if (idles == 2) {
            open->effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
        }
    });
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(frameAfterInner);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);
    EXPECT_EQ(editor->frame, nullptr);
    EXPECT_FALSE(IsWindow(window));
}

// A view that notes whether it was painted while the mouse button was held.
struct PaintWitness : View {
    explicit PaintWitness(const Rect& r) : View(r) {}
    void draw(Canvas* canvas) override {
        ++draws;
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ++drawsWhileHeld;
        View::draw(canvas);
    }
    int32_t draws = 0;
    int32_t drawsWhileHeld = 0;
};

TEST_F(Input, TrackingKeepsPaintAndHostIdleAliveAtAPacedRate) {
    PaintWitness* witness = new PaintWitness(Rect(0, 200, 10, 210));
    editor->frame->addView(witness);
    RECT area = {0, 200, 10, 210};
    HWND window = open->window();
    // Invalidated once the knob tracks: only the paced idle can then paint it.
    idleHook = [&] {
        InvalidateRect(window, &area, FALSE);
        idleHook = nullptr;
    };
    editor->idleCalls = 0;
    DWORD start = 0, end = 0;
    runInput([&] {
        mouseMove(sx(40), sy(22));
        pause(40);
        mouseButton(true);
        start = GetTickCount();
        pause(700);
        end = GetTickCount();
        mouseButton(false);
        pause(30);
    });
    // The tracking loop returned when the button was released.
    int32_t held = static_cast<int32_t>(end - start);
    int32_t idles = countHostEvents(hostIdle);
    EXPECT_GE(idles, held / 100 - 1);
    EXPECT_LE(idles, held / 46 + 2);
    // Corvale runs the editor's idle only on full passes.
    EXPECT_EQ(editor->idleCalls, idles);
    EXPECT_GE(witness->drawsWhileHeld, 1);
    EXPECT_EQ(gestures(hostEndGesture, tagKnob), 1);
}

class Pacing : public ::testing::TestWithParam<const ToolkitForm*> {};

TEST_P(Pacing, FullPassesComeEvery46To100Milliseconds) {
    hostEvents().clear();
    TestEffect* effect = new TestEffect(corvaleForm);
    TestEditor* editor = new TestEditor(effect, *GetParam());
    editor->idleTicks = GetTickCount();
    int32_t calls = 0;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 500) {
        editor->trackingIdle();
        ++calls;
    }
    int32_t idles = countHostEvents(hostIdle);
    EXPECT_GE(idles, 4);
    EXPECT_LE(idles, 12);
    // Every call sleeps about 4 ms, so the loop does not spin.
    EXPECT_LE(calls, 500 / 3);
    if (GetParam()->idleOnFullPassOnly) {
        EXPECT_EQ(editor->idleCalls, idles);
    } else {
        EXPECT_EQ(editor->idleCalls, calls);
    }
    // The editor's idle is a no-op while the host's idle request runs.
    editor->inIdle = true;
    editor->requestUpdate();
    editor->idle();
    EXPECT_EQ(editor->updatePending.load(), 1);
    editor->inIdle = false;
    editor->idle();
    EXPECT_EQ(editor->updatePending.load(), 0);
    delete effect;
}

INSTANTIATE_TEST_SUITE_P(BothForms, Pacing, ::testing::Values(&corvaleToolkit, &lumbrelToolkit));

// Ticks pass 0x7FFFFFFF after 24.8 days and wrap to 0 after 49.7: the pacing follows the
// time since the last full pass wherever the clock stands, in both forms.
TEST(PacingAtTheWrap, FullPassesFollowTheTimeSinceTheLastOne) {
    struct Step {
        DWORD sinceLastPass;
        bool fullPass;  // 4 ms of sleep count: from 46 ms on a call makes the pass
    } steps[] = {{4, false}, {45, false}, {48, true}, {272, true}};
    const DWORD lastPasses[] = {1000, 0x7FFFFFF0u, 0xFFFFFFF0u, 0xFFFFFF00u};
    for (const ToolkitForm* form : {&corvaleToolkit, &lumbrelToolkit}) {
        for (DWORD lastPass : lastPasses) {
            for (const Step& step : steps) {
                hostEvents().clear();
                TestEffect* effect = new TestEffect(corvaleForm);
                TestEditor* editor = new TestEditor(effect, *form);
                // Corvale keeps when the next full pass is due, Lumbrel when the last ran.
                editor->idleTicks = form->idleOnFullPassOnly ? lastPass + 100 : lastPass;
                const DWORD now = lastPass + step.sinceLastPass;
                holdTicks(now);
                editor->trackingIdle();
                EXPECT_EQ(countHostEvents(hostIdle), step.fullPass ? 1 : 0)
                    << form->name << ": last pass " << std::hex << lastPass << ", now " << now;
                if (step.fullPass) {
                    // The pass restarted the pacing: 8 ms later is too early again.
                    holdTicks(now + 8);
                    editor->trackingIdle();
                    EXPECT_EQ(countHostEvents(hostIdle), 1)
                        << form->name << ": after a pass at " << std::hex << now;
                }
                releaseTicks();
                delete effect;
            }
        }
    }
    setToolkit(corvaleToolkit);
}

}  // namespace
