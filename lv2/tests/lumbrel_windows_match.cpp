// Lumbrel's settings and gestures for lv2_ui_windows_match_test.
#include "lv2_ui_windows_match.h"
#include "spread_effect.h"

// Lumbrel's face is compared with width at 40 and both inverse and center at 1.
const ComparedFace comparedFace = {
    &lumbrelUiDescription, {{"width", 40.0f}, {"inverse", 1.0f}, {"center", 1.0f}}, -1, nullptr};

// The drag and wheel gestures both act on width; the click acts on inverse.
const std::vector<Gesture> comparedGestures = {
    {"SliderDrag", Input::drag, paramWidth, Point(-70, 0), "", nullptr},
    {"SliderWheel", Input::wheel, paramWidth, Point(0, 0), "", nullptr},
    {"InverseClick", Input::click, paramInverse, Point(0, 0), "", nullptr},
};
