// What lv2_ui_windows_match_test compares for one plug-in: its interface at a few settings
// away from the defaults, and gestures on its controls. Each plug-in's table is linked
// into a test of its own, with its editor alone: the editors' pictures share their ids.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry.h"
#include "ui_description.h"

class Control;

struct PortSetting {
    const char* symbol;
    float value;  // in the port's unit
};

struct ComparedFace {
    const UiDescription* ui;
    std::vector<PortSetting> settings;
    int32_t curveTag;  // the control whose view draws an antialiased curve, or -1
    // The text written over that curve, in the editor's logical pixels.
    std::vector<Rect> (*curveLabels)(Control& curve);
};

enum class Input { drag, typing, wheel, arrowUp, click };

// A gesture on the control tagged `tag`: a drag by `move`, a click into a number field and
// `text` typed there, one step of the wheel, one press of the Up key, or a click.
struct Gesture {
    const char* name;
    Input input;
    int32_t tag;
    Point move;
    const char* text;
    // Where on the control it starts, in the editor's logical pixels; null: its centre.
    Point (*start)(Control& control);
};

extern const ComparedFace comparedFace;
extern const std::vector<Gesture> comparedGestures;
