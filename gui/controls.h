// The control family: views that show and edit one value, report every change to their
// listener and bracket drags with the host's begin-edit and end-edit requests. Dragging
// controls are drag targets: their drags run in steps that the toolkit's tracking loop or
// a back end's own event loop drives.
#pragma once

#include <cstdint>

#include "drag_target.h"
#include "view.h"

class Bitmap;
class ControlListener;

// TrackSlider style bits.
constexpr int32_t styleSliderDirect = 8;
constexpr int32_t styleSliderInverse = 16;

// All control operations run on the host's user-interface thread. [ui-thread]
class Control : public View {
   public:
    Control(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background);
    ~Control() override;

    void draw(Canvas* canvas) override = 0;
    // Dirty when the value moved since the last clean draw, or when flagged.
    bool isDirty() override;
    void markDirty(bool value) override;
    // A control that drags follows the press in the toolkit's tracking loop.
    void onMouseDown(Canvas* canvas, Point point) override;

    // The editor's paced idle, through the frame; nothing without frame or editor.
    virtual void doIdle();
    virtual void setValue(float v);  // stored as given, not clamped
    virtual float getValue();
    virtual void setMin(float v);
    virtual float getMin();
    virtual void setMax(float v);
    virtual float getMax();
    virtual void setOldValue(float v);
    virtual float getOldValue();
    virtual void setDefaultValue(float v);
    virtual float getDefaultValue();
    virtual void setTag(int32_t t);
    virtual int32_t getTag();
    virtual void setBackground(Bitmap* bitmap);
    virtual Bitmap* getBackground();
    virtual void setBackgroundOffset(Point p);
    virtual void copyBackgroundOffset();
    virtual void setWheelIncrement(float v);
    virtual float getWheelIncrement();
    virtual void clampValue();
    // True for the second press within the double-click time.
    bool detectDoubleClick();

    ControlListener* listener;
    int32_t tag;
    float oldValue;
    float defaultValue;
    float value;
    float minValue;
    float maxValue;
    float wheelIncrement;
    uint32_t lastClickTime;    // tick of the press that may start a double click
    bool awaitingSecondClick;  // lastClickTime holds such a press
    int32_t doubleClickTime;
    Bitmap* background;
    Point backOffset;

   protected:
    void beginEdit();
    void endEdit();
    void notifyListener(Canvas* canvas);  // always
    void notifyIfDirty(Canvas* canvas);   // only when the value moved
    void drawBackground(Canvas& canvas, const Rect& into, Point source);
};

// What a knob drag keeps from one move to the next.
struct KnobDrag {
    Point start;          // the press, which linear tracking measures from
    Point last;           // the last point moved to; the same point again moves nothing
    float startValue;     // the value at start, re-anchored when the step changes
    float step;           // linear: value per pixel
    int32_t stepButtons;  // the buttons step was chosen for
    float reference;      // circular: the value under the pointer at the last move
    float jumpLimit;      // circular: a larger change crossed the gap
    float range;
    bool circular;
};

class RotaryKnob : public Control, public DragTarget {
   public:
    RotaryKnob(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
               Bitmap* handle, Point backgroundSource);
    ~RotaryKnob() override;

    void draw(Canvas* canvas) override;
    DragTarget* dragTarget() override;
    // Control with the left button restores the default without a drag; otherwise a
    // drag runs in one gesture, circular or linear as knobTracking and Alt say, finer
    // with Shift.
    bool beginDrag(Canvas* canvas, Point point, int32_t buttons) override;
    bool moveDrag(Canvas* canvas, Point point, int32_t buttons) override;
    void endDrag(Canvas* canvas) override;
    TrackingPass trackingPass() override;
    int32_t onKeyDown(KeyEvent& key) override;
    bool onWheel(Canvas* canvas, Point point, float distance) override;

    virtual void drawIndicator(Canvas* canvas);
    virtual void setSweepStart(float angle);
    virtual float getSweepStart();
    virtual void setSweepRange(float angle);
    virtual float getSweepRange();
    // The handle's end for the value, relative to the knob's top-left.
    virtual void pointForValue(Point& out);
    // The value for a point relative to the knob's top-left.
    virtual float valueForPoint(Point p);
    virtual void setInset(int32_t pixels);
    virtual void setShadowColour(Colour c);
    virtual void setIndicatorColour(Colour c);
    virtual void setIndicatorBitmap(Bitmap* bitmap);
    virtual void setFineFactor(float f);
    virtual float getFineFactor();

    Point backgroundSource;
    Colour handleColour;
    Colour shadowColour;
    Bitmap* indicatorBitmap;
    int32_t inset;
    float startAngle;
    float rangeAngle;
    float deadHalfAngle;
    float coefficientA;
    float coefficientB;
    float radius;
    float fineFactor;

   private:
    void recomputeSweep();
    KnobDrag drag{};
};

class ToggleButton : public Control {
   public:
    ToggleButton(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background);
    void draw(Canvas* canvas) override;
    void onMouseDown(Canvas* canvas, Point point) override;
};

class PushButton : public Control, public DragTarget {
   public:
    PushButton(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background);
    void draw(Canvas* canvas) override;
    DragTarget* dragTarget() override;
    // The left button alone holds the button pressed while the pointer is over it, in
    // one gesture; any other press with the left button flips it once. Either way it
    // reports released (0) at the end.
    bool beginDrag(Canvas* canvas, Point point, int32_t buttons) override;
    bool moveDrag(Canvas* canvas, Point point, int32_t buttons) override;
    void endDrag(Canvas* canvas) override;
    TrackingPass trackingPass() override;

    Point sourcePoint;
    int32_t stateHeight;

   private:
    void showPress(Canvas* canvas, Point point);
    float releasedValue = 0.0f;  // the value at the press
    float pressedValue = 0.0f;   // the value while the pointer is over the button
};

class PopupSwitch : public Control {
   public:
    PopupSwitch(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
                const Rect& expandedRect, Point source);
    void draw(Canvas* canvas) override;
    bool hitTest(Point point, int32_t buttons) override;
    void onMouseDown(Canvas* canvas, Point point) override;

    Rect expandedRect;
    Rect normalRect;
    Point sourcePoint;
};

// What a slider drag keeps from one move to the next.
struct SliderDrag {
    int32_t grab;           // the track position that the pointer's column stands for
    float span;             // track length in pixels, never 0
    float anchor;           // Shift moves the value from here by a fine fraction
    int32_t anchorButtons;  // the buttons anchor was taken with
};

class TrackSlider : public Control, public DragTarget {
   public:
    TrackSlider(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
                int32_t trackStart, int32_t trackEnd, Bitmap* handle, Point backgroundSource,
                int32_t style);
    ~TrackSlider() override;

    void draw(Canvas* canvas) override;
    DragTarget* dragTarget() override;
    // Control with the left button restores the default without a drag; otherwise the
    // handle (anywhere on the track with jump-to-click) follows the pointer's column in
    // one gesture, finer with Shift.
    bool beginDrag(Canvas* canvas, Point point, int32_t buttons) override;
    bool moveDrag(Canvas* canvas, Point point, int32_t buttons) override;
    void endDrag(Canvas* canvas) override;
    TrackingPass trackingPass() override;
    bool onWheel(Canvas* canvas, Point point, float distance) override;

    virtual void setTransparentHandle(bool on);
    virtual void setJumpToClick(bool on);
    virtual bool isJumpToClick();
    virtual void setHandleOffset(Point p);
    // Keeps the handle size taken at construction.
    virtual void setIndicatorBitmap(Bitmap* bitmap);
    virtual Bitmap* getIndicatorBitmap();
    virtual void setFineFactor(float f);
    virtual float getFineFactor();

    Point backgroundSource;
    Bitmap* indicatorBitmap;
    int32_t handleWidth;
    int32_t handleHeight;
    Point handleOffset;
    int32_t trackStart;
    int32_t trackEnd;
    int32_t style;
    int32_t handleX;
    int32_t viewWidth;
    int32_t viewHeight;
    float fineFactor;
    bool transparentHandle;
    bool freeClick;

   private:
    void followPointer(Canvas* canvas, Point point, int32_t buttons);
    SliderDrag drag{};
};
