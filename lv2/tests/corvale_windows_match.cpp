// Corvale's settings and gestures for lv2_ui_windows_match_test.
#include "eq_editor.h"
#include "eq_response_view.h"
#include "lv2_ui_windows_match.h"

namespace {

// Band 2's handle in the graph.
Point secondBandHandle(Control& control) {
    auto* graph = dynamic_cast<EqResponseView*>(&control);
    if (!graph) return Point(-1, -1);
    return Point(graph->size.left + graph->handles[1].x, graph->size.top + graph->handles[1].y);
}

// The frequency knob's ring, left of the gain knob inside it.
Point frequencyRing(Control& control) {
    return Point(control.size.left + 4, (control.size.top + control.size.bottom) / 2);
}

// The numbers of the switched-on bands beside their handles.
std::vector<Rect> bandLabels(Control& control) {
    std::vector<Rect> labels;
    auto* graph = dynamic_cast<EqResponseView*>(&control);
    for (int32_t b = 0; graph && b < eqBandCount; ++b) {
        if (!graph->enableButtons[b] || graph->enableButtons[b]->getValue() == 0.0f) continue;
        Rect label = graph->labelRect(b);
        label.offset(graph->size.left, graph->size.top);
        labels.push_back(label);
    }
    return labels;
}

}  // namespace

// Bands 1 to 3 on (a low shelf, two peaks of different qualities), band 4 off.
const ComparedFace comparedFace = {&corvaleUiDescription,
                                   {{"on1", 1.0f},
                                    {"gain1", 6.0f},
                                    {"freq1", 120.0f},
                                    {"on2", 1.0f},
                                    {"gain2", -9.0f},
                                    {"freq2", 900.0f},
                                    {"quality2", 2.5f},
                                    {"on3", 1.0f},
                                    {"gain3", 12.0f},
                                    {"freq3", 4000.0f},
                                    {"quality3", 0.8f}},
                                   tagResponse,
                                   bandLabels};

const std::vector<Gesture> comparedGestures = {
    {"GainKnobDrag", Input::drag, eqParamIndex(1, bandFieldGain), Point(3, -6), "", nullptr},
    {"HandleDrag", Input::drag, tagResponse, Point(30, -20), "", secondBandHandle},
    {"FrequencyKnobWheel", Input::wheel, eqParamIndex(2, bandFieldFrequency), Point(0, 0), "",
     frequencyRing},
    {"ArrowKey", Input::arrowUp, eqParamIndex(3, bandFieldQuality), Point(0, 0), "", nullptr},
    {"TypedGain", Input::typing, tagGainField + eqParamIndex(0, bandFieldGain), Point(0, 0), "-7.5",
     nullptr},
};
