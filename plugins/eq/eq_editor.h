// Corvale's editor: one 253 x 328 window with the response graph on top, four band
// columns of knobs, switches and number fields, a bypass switch, a reset button and the
// about screen. Controls report to controlChanged, which automates the effect and shows
// the stored result at once; changes from the host come through the base's latch and
// move the controls at the next idle.
#pragma once

#include <complex>
#include <cstdint>

#include "editor.h"
#include "eq_band_model.h"
#include "response_curve.h"

class Bitmap;
class CubicKnob;
class EqEffect;
class EqResponseView;
class InfoSwitch;
class PushButton;
class RotaryKnob;
class TextField;
class ToggleButton;

// Control tags that are not parameter indexes.
constexpr int32_t tagGainField = 100;       // + 4b
constexpr int32_t tagFrequencyField = 101;  // + 4b
constexpr int32_t tagQualityField = 102;    // + 4b
constexpr int32_t tagReset = 18;
constexpr int32_t tagAbout = 19;
constexpr int32_t tagResponse = 1000;

// Band defaults of the knobs and the reset button (normalised values).
extern const float bandDefaultFrequency[eqBandCount];
extern const float bandDefaultQuality[eqBandCount];

// Builds the editor for the effect; null when there is no memory. [ui-thread]
Editor* createEqEditor(EqEffect* effect);

class EqEditor final : public GuiEditor {
   public:
    // Attaches to the effect, raising flagHasEditor. [ui-thread]
    explicit EqEditor(EqEffect* effect);
    // The same editor over another model of the parameters (the LV2 user interface's
    // ports), with no effect: the curve comes from an effect of its own that takes the
    // model's values before each recompute, at the rate the plug-in runs at, on which
    // the bands' designs depend. eq is null when there is no memory for it, and the curve
    // then stays flat. [ui-thread]
    EqEditor(ParameterModel& model, double sampleRate);
    ~EqEditor() override;

    // Builds the frame and every control and sets them from the effect; answers 1. [ui-thread]
    int32_t open(void* window) override;
    // Deletes the frame with every control; the editor can be opened again. Asked for
    // during a mouse press (from the host's idle request in a drag), it waits for the
    // press to end. [ui-thread]
    void close() override;
    // Shows the changes noted since the last update and recomputes the curve when a band
    // moved, so the new curve goes out with this idle's redraw. [ui-thread]
    void update() override;
    // Turns a control's report into parameter changes. [ui-thread]
    void controlChanged(Canvas* canvas, Control* control) override;
    // Lays out again at the new scale and draws the curve anew, one point per physical
    // column. [ui-thread]
    void scaleChanged(double newScale) override;

    // Sets every control from the model's parameters (from open). [ui-thread]
    void syncControls();
    // The total response of the switched-on bands, from their own coefficients. [ui-thread]
    void recomputeCurve();

    EqEffect* eq;                // the effect the curve is designed by: the module's or its own
    bool ownsEq;                 // made over a model: eq is the editor's to delete
    bool controlsReady = false;  // from the end of open to the start of close
    bool curveDirty = false;
    int32_t pointCount = curvePointCount;
    EqResponseView* responseView = nullptr;
    ResponseFilter* responseFilter = nullptr;
    int32_t columnCount = 0;  // the curve's points at the display scale
    std::complex<double>* responsePoints = nullptr;
    double* curveValues = nullptr;
    RotaryKnob* gainKnobs[eqBandCount];
    CubicKnob* freqKnobs[eqBandCount];
    RotaryKnob* qualityKnobs[eqBandCount];
    TextField* gainFields[eqBandCount];
    TextField* freqFields[eqBandCount];
    TextField* qualityFields[eqBandCount];
    ToggleButton* bypassButton;
    PushButton* resetButton;
    ToggleButton* enableButtons[eqBandCount];
    InfoSwitch* aboutSwitch;

   protected:
    // Moves the controls, fields and handles of one parameter to its stored value. [ui-thread]
    void showParam(int32_t index, float value) override;

   private:
    void addBandColumn(EditorFrame* f, int32_t band, Bitmap* handle, Bitmap* bandSwitch);
    // What controlChanged does for each kind of control. [ui-thread]
    void responseChanged(Canvas* canvas);            // a handle or quality drag on the graph
    void resetBands(Canvas* canvas);                 // the reset button: every band to its default
    void fieldTyped(Canvas* canvas, int32_t index);  // a number typed for band parameter index
    void bandControlChanged(Canvas* canvas, int32_t index, float value);  // knob or switch
    void automateField(Canvas* canvas, TextField* field, Control* knob,
                       float (*reader)(const char*));
    void clearControlPointers();
    // The curve's buffers for the display scale's columns; false without memory. [ui-thread]
    bool allocateCurve();
    void freeCurve();

    Bitmap* face = nullptr;  // this editor's references to the shared pictures while open
    Bitmap* about = nullptr;
};
