// The response graph: the equaliser's total magnitude response from 20 Hz to 20 kHz on
// a square-root level scale, one handle per switched-on band, and the mouse handling
// that selects, creates, moves and switches off bands. The view's value is the index of
// the selected band; the editor turns its reports into parameter changes.
#pragma once

#include <cstdint>

#include "controls.h"
#include "eq_band_model.h"
#include "quality_drag.h"

class ToggleButton;

// What a press in the graph keeps from one move to the next.
struct GraphDrag {
    int32_t band;                       // the band pressed on
    ToggleButton* bandSwitch;           // its switch
    Point anchor;                       // where the handle last went; quality counts from it
    QualityDragReports qualityReports;  // what the quality drag has reported
};

class EqResponseView : public Control, public DragTarget {
   public:
    // bandSwitches points at the editor's array of four band switches and bypass at its
    // bypass switch; neither is owned. [ui-thread]
    EqResponseView(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
                   int32_t pointCount, ToggleButton* const* bandSwitches, ToggleButton* bypass);
    ~EqResponseView() override;

    // Curve values are levels in dB / 24 on the square-root scale, one per physical
    // column of the plot at the display scale (curveColumnCount). [ui-thread]
    void setCurve(int32_t count, const double* values, double scale);
    void setBandGain(int32_t band, float value);  // moves the handle's row [ui-thread]
    void setBandFreq(int32_t band, float value);  // moves the handle's column [ui-thread]
    float gainFromHandle(int32_t band);           // [ui-thread]
    float frequencyFromHandle(int32_t band);      // [ui-thread]
    // Where a switched-on band's number is written beside its handle, in the view's own
    // logical pixels. [ui-thread]
    Rect labelRect(int32_t band) const;

    void draw(Canvas* canvas) override;  // [ui-thread]
    DragTarget* dragTarget() override;   // [ui-thread]
    // A press picks a band and, beside a handle, switches a free band on there; the drag
    // moves its handle, or with Shift or the right button sets its quality. Alt keeps
    // the handle's row, Control or the middle button its column. [ui-thread]
    bool beginDrag(Canvas* canvas, Point point, int32_t buttons) override;
    bool moveDrag(Canvas* canvas, Point point, int32_t buttons) override;
    void endDrag(Canvas* canvas) override;
    TrackingPass trackingPass() override;

    int32_t pointCount;
    ToggleButton* const* enableButtons;
    ToggleButton* bypassButton;
    Point handles[eqBandCount];  // logical
    int32_t* curve;              // physical rows, one per physical column from plotLeft on
    int32_t columnCount;         // points in curve
    int32_t curveCapacity;
    int32_t width;
    int32_t height;
    float qualityDrag;  // -1 outside a quality drag, else the drag amount 0..1

   private:
    void drawCurve(Canvas& canvas);
    void drawHandle(Canvas& canvas, Point handle);
    int32_t pickBand(Point& p, bool quality, bool& handleHit);
    void dragHandle(Canvas* canvas, int32_t band, ToggleButton* bandSwitch, Point& p,
                    Point& anchor);
    void dragStep(Canvas* canvas, Point p, bool quality);
    bool bandOn(int32_t band);
    int32_t freeBandAt(int32_t x);
    GraphDrag drag{};
};

// Secondary mouse buttons in the graph: the right button drags the quality (as the
// command list says), the middle button drags the gain alone.
constexpr int32_t qualityMouseButton = 4;  // buttonRight
constexpr int32_t gainMouseButton = 2;     // buttonMiddle
