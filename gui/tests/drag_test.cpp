// Drags driven step by step through the frame, as a back end whose own event loop runs
// drives them, against the same paths through the toolkit's tracking loop (its pointer
// scripted): the same values and the same gesture bracket, in the same order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "module_state.h"
#include "open_test_editor.h"
#include "stepped_drag.h"
#include "test_editor.h"
#include "test_host.h"

namespace {

struct DragCase {
    const char* name;
    std::function<void(TestEditor*)> prepare;  // before each run: the starting state
    std::vector<DragStep> path;
    int32_t tag;
};

// One run's record: what the host heard about tag, and the control's value after.
struct DragRecord {
    std::vector<HostEvent> requests;
    float finalValue;
};

class SteppedDrag : public OpenTestEditor {
   protected:
    Control* control(int32_t tag) {
        for (int32_t i = 0; i < editor->frame->viewCount(); ++i) {
            Control* c = dynamic_cast<Control*>(editor->frame->getView(i));
            if (c && c->getTag() == tag) return c;
        }
        return nullptr;
    }
    DragRecord run(const DragCase& c, const std::function<void()>& drag) {
        c.prepare(editor);
        editor->redraw();  // every control drawn, so none starts out dirty
        hostEvents().clear();
        drag();
        DragRecord record{{}, control(c.tag)->getValue()};
        for (const HostEvent& e : hostAutomation())
            if (e.index == c.tag) record.requests.push_back(e);
        return record;
    }
};

void expectSameRequests(const std::vector<HostEvent>& modal, const std::vector<HostEvent>& stepped,
                        const char* name) {
    ASSERT_EQ(stepped.size(), modal.size()) << name;
    for (size_t i = 0; i < modal.size(); ++i) {
        EXPECT_EQ(stepped[i].opcode, modal[i].opcode) << name << ", request " << i;
        EXPECT_EQ(stepped[i].value, modal[i].value) << name << ", request " << i;
    }
}

int32_t count(const std::vector<HostEvent>& requests, int32_t opcode) {
    int32_t n = 0;
    for (const HostEvent& e : requests) n += e.opcode == opcode;
    return n;
}

// Knob centre (40, 40); slider track 20..130 at y 110; push button at (190, 30).
TEST_F(SteppedDrag, GivesTheTrackingLoopsValuesAndGestures) {
    const int32_t l = knobRect.left, t = knobRect.top;
    const DragCase cases[] = {
        {"circular knob across the gap",
         [](TestEditor* e) { e->knob->setValue(0.3f); },
         {{l + 38, t + 20}, {l + 35, t + 35}, {l + 25, t + 38}, {l + 5, t + 9}, {l + 28, t + 4}},
         tagKnob},
        {"linear knob, Shift half-way",
         [](TestEditor* e) {
             e->setKnobTracking(knobTrackingLinear);
             e->knob->setValue(0.2f);
         },
         {{40, 40}, {65, 40}, {90, 40}, {100, 40, {VK_SHIFT}}, {140, 40, {VK_SHIFT}}},
         tagKnob},
        {"slider from a free click, Shift at the end",
         [](TestEditor* e) { e->slider->setValue(0.1f); },
         {{79, 110}, {101, 110}, {60, 112}, {90, 110, {VK_SHIFT}}, {110, 110, {VK_SHIFT}}},
         tagSlider},
        {"push button pressed, left and entered again",
         [](TestEditor* e) { e->push->setValue(0.0f); },
         {{190, 30}, {192, 32}, {260, 150}, {195, 35}},
         tagPush},
    };
    for (const DragCase& c : cases) {
        knobTracking = 0;
        const DragRecord modal = run(c, [&] { scriptedTrackingDrag(editor->frame, c.path); });
        const DragRecord stepped = run(c, [&] { steppedDrag(editor->frame, c.path); });
        // The paths are chosen so that every run reports moves inside one gesture.
        EXPECT_EQ(count(stepped.requests, hostBeginGesture), 1) << c.name;
        EXPECT_EQ(count(stepped.requests, hostEndGesture), 1) << c.name;
        EXPECT_GE(count(stepped.requests, hostAutomate), 3) << c.name;
        expectSameRequests(modal.requests, stepped.requests, c.name);
        EXPECT_EQ(stepped.finalValue, modal.finalValue) << c.name;
    }
}

// A press that is a click, not a drag: Control-click restores the default without a
// gesture, and a press outside a slider's handle without jump-to-click takes nothing.
TEST_F(SteppedDrag, PressesThatAreNoDragEndAtThePress) {
    editor->knob->setValue(0.9f);
    steppedDrag(editor->frame, {{40, 40, {VK_CONTROL}}});
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.5f);
    EXPECT_EQ(countHostEvents(hostBeginGesture), 0);
    EXPECT_EQ(editor->frame->draggedView, nullptr);

    editor->slider->setJumpToClick(false);
    editor->slider->setValue(0.5f);
    editor->redraw();
    editor->changes.clear();
    steppedDrag(editor->frame, {{40, 110}, {60, 110}});
    EXPECT_TRUE(editor->changes.empty());
    EXPECT_EQ(editor->frame->draggedView, nullptr);
}

// A dragged control taken out of the frame ends its gesture, and later reports reach
// nobody.
TEST_F(SteppedDrag, RemovingTheDraggedControlEndsItsDrag) {
    editor->frame->mousePressed(Point(79, 110), buttonLeft);
    EXPECT_EQ(editor->frame->draggedView, editor->slider);
    editor->slider->retain();
    editor->frame->removeView(editor->slider, true);
    EXPECT_EQ(editor->frame->draggedView, nullptr);
    EXPECT_EQ(countHostEvents(hostEndGesture), 1);
    const float value = editor->slider->getValue();
    editor->frame->mouseMoved(Point(120, 110), buttonLeft);
    EXPECT_EQ(editor->slider->getValue(), value);
    editor->slider->release();
    editor->slider = nullptr;
}

}  // namespace
