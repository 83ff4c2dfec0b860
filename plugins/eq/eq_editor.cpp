/*
 * Builds and drives the equaliser's window. open lays out four band columns, the bypass and reset
 * buttons, the response graph and the about switch, then fills them from the parameter model
 * through syncControls. controlChanged dispatches each control's report by tag and sends parameter
 * changes with automate. Changes coming back reach showParam, which moves knobs and fields and
 * marks the curve dirty, so update recomputes the curve at most once per idle. The curve
 * multiplies the magnitudes of the switched-on bands, using the coefficients the effect has
 * published. controlsReady gates the entry points between open and close, and any control pointer
 * may be null after a failed allocation.
 */
#include "eq_editor.h"

#include <cmath>
#include <new>

#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "cubic_knob.h"
#include "displays.h"
#include "eq_effect.h"
#include "eq_field_text.h"
#include "eq_response_view.h"
#include "frame.h"
#include "info_switch.h"
#include "shared_picture.h"

// Normalised defaults. Through bandHz they give about 100, 800, 2000 and 12000 Hz; for example 20
// + 19980 x 0.004004003 = 100.
const float bandDefaultFrequency[eqBandCount] = {0.004004003f, 0.03903903f, 0.0990991f, 0.5995994f};
// Quality 0 is below the 0.33 factor threshold, so the outer bands start as low and high shelves.
// 0.015873 on the inner bands is a factor of about 0.57, a peak above the inner floor.
const float bandDefaultQuality[eqBandCount] = {0.0f, 0.015873f, 0.015873f, 0.0f};

namespace {

enum PictureId : int32_t {
    pictureFace = 1001,
    pictureReset = 1002,
    pictureBandSwitch = 1003,
    pictureBypass = 1004,
    pictureHandle = 1005,
    pictureAbout = 1006,
};

constexpr int32_t editorWidth = 253;
constexpr int32_t editorHeight = 328;
constexpr int32_t bandDx = 59;
const Colour fieldTextColour = {180, 210, 210, 0};

static_assert(eqParamCount <= ChangedParams::capacity, "the latch follows every parameter");

// The face and about pictures are shared by every open editor of the module: loaded by
// the first open, freed with the last close.
SharedPicture sharedFace(pictureFace);
SharedPicture sharedAbout(pictureAbout);

// Builds one number field on the frame in the editor's text style. It answers null when there is
// no memory, and every user of the fields checks for that.
TextField* makeField(EditorFrame* frame, const Rect& r, EqEditor* editor, int32_t tag,
                     SimpleTextFormatter formatter) {
    TextField* field = added(frame, new (std::nothrow) TextField(r, editor, tag, nullptr, 0));
    if (field) {
        field->setFont(fontPlain11);
        field->setFontColour(fieldTextColour);
        field->setBackColour(colourBlack);
        field->setSimpleTextFormatter(formatter);
    }
    return field;
}

// Band 1 and band 4 each get a formatter of their own, and the two inner bands share one, matching
// the split in outerBandKindText.
SimpleTextFormatter qualityFormatter(int32_t band) {
    if (band == 0) return formatLowQualityField;
    if (band == eqBandCount - 1) return formatHighQualityField;
    return formatMiddleQualityField;
}

// Redraws a control only when it exists, since any control may be missing after a failed
// allocation.
template <typename T>
void redrawControl(T* control, Canvas* canvas) {
    if (control) control->update(canvas);
}

// A band's number field is tagged with its parameter's index past tagGainField.
int32_t fieldTag(int32_t band, EqBandField field) {
    // For example band 2's quality (index 4 x 2 + 2 = 10) gets tag 110, and controlChanged
    // subtracts tagGainField to get index 10 back. This keeps tagFrequencyField and
    // tagQualityField equal to band 0's field tags.
    return tagGainField + eqParamIndex(band, field);
}

}  // namespace

// Answers null when the editor cannot be allocated.
Editor* createEqEditor(EqEffect* effect) { return new (std::nothrow) EqEditor(effect); }

// Designs the curve with the module's effect, which this editor never deletes.
EqEditor::EqEditor(EqEffect* effect)
    : GuiEditor(effect, corvaleToolkit), eq(effect), ownsEq(false) {
    setLogicalSize(editorWidth, editorHeight);
    // The control arrays have no initialisers. They must be null before the first open, because
    // syncControls, showParam and recomputeCurve test them.
    clearControlPointers();
}

// Designs the curve with an effect of its own. If that allocation fails, eq stays null and
// recomputeCurve stops after filling unity magnitudes.
EqEditor::EqEditor(ParameterModel& model, double sampleRate)
    : GuiEditor(model, eqParamCount, corvaleToolkit),
      eq(new (std::nothrow) EqEffect(nullptr)),
      ownsEq(true) {
    // The band designs depend on the rate, so the editor's own effect takes the plug-in's rate
    // before any curve is drawn.
    if (eq) eq->onSampleRate(static_cast<float>(sampleRate));
    setLogicalSize(editorWidth, editorHeight);
    clearControlPointers();
}

EqEditor::~EqEditor() {
    // A host may delete the effect with the editor still open.
    if (frame) close();
    // Only the effect built by the model constructor is deleted here.
    if (ownsEq) delete eq;
}

// Nulls every control pointer, so the null checks skip controls that do not exist: before the
// first open, and after close once the frame has deleted them.
void EqEditor::clearControlPointers() {
    for (int32_t b = 0; b < eqBandCount; ++b) {
        gainKnobs[b] = nullptr;
        freqKnobs[b] = nullptr;
        qualityKnobs[b] = nullptr;
        gainFields[b] = nullptr;
        freqFields[b] = nullptr;
        qualityFields[b] = nullptr;
        enableButtons[b] = nullptr;
    }
    bypassButton = nullptr;
    resetButton = nullptr;
    responseView = nullptr;
    aboutSwitch = nullptr;
}

// One band's column, bandDx to the right of the last: switch, frequency knob and field,
// gain knob and field, quality knob and field, in the order they overlap. [ui-thread]
void EqEditor::addBandColumn(EditorFrame* f, int32_t b, Bitmap* handle, Bitmap* bandSwitch) {
    // Band b is shifted b x 59 pixels, so band 3 sits 177 pixels to the right of band 0.
    const int32_t dx = bandDx * b;
    enableButtons[b] =
        added(f, new (std::nothrow) ToggleButton(Rect(12 + dx, 120, 29 + dx, 135), this,
                                                 eqParamIndex(b, bandFieldSwitch), bandSwitch));
    // The frequency knob's 44-pixel square shares its centre (within a pixel) with the gain knob's
    // 22-pixel square, which is added after it. The gain knob therefore sits inside the frequency
    // knob.
    freqKnobs[b] = added(f, new (std::nothrow) CubicKnob(Rect(16 + dx, 171, 60 + dx, 215), this,
                                                         eqParamIndex(b, bandFieldFrequency), face,
                                                         handle, Point(16 + dx, 171)));
    if (freqKnobs[b]) {
        // setDefaultValue takes the normalised value, and CubicKnob turns it into its cube-root
        // position.
        freqKnobs[b]->setDefaultValue(bandDefaultFrequency[b]);
        // The wheel moves the cube-root position p, and the value is p cubed. A step of 0.03
        // therefore spans fewer hertz near the bottom of the range than near the top.
        freqKnobs[b]->setWheelIncrement(0.03f);
    }
    freqFields[b] = makeField(f, Rect(13 + dx, 224, 62 + dx, 238), this,
                              fieldTag(b, bandFieldFrequency), formatFrequencyField);
    gainKnobs[b] = added(f, new (std::nothrow) RotaryKnob(Rect(27 + dx, 181, 49 + dx, 203), this,
                                                          eqParamIndex(b, bandFieldGain), face,
                                                          handle, Point(27 + dx, 181)));
    if (gainKnobs[b]) {
        // Through gainDb, 0.5 is 0 dB.
        gainKnobs[b]->setDefaultValue(0.5f);
        gainKnobs[b]->setWheelIncrement(0.020833334f);  // one decibel
    }
    gainFields[b] = makeField(f, Rect(13 + dx, 146, 62 + dx, 160), this, fieldTag(b, bandFieldGain),
                              formatGainField);
    qualityKnobs[b] = added(f, new (std::nothrow) RotaryKnob(Rect(26 + dx, 283, 49 + dx, 306), this,
                                                             eqParamIndex(b, bandFieldQuality),
                                                             face, handle, Point(26 + dx, 283)));
    if (qualityKnobs[b]) {
        qualityKnobs[b]->setDefaultValue(bandDefaultQuality[b]);
        // One twelfth of the travel, which is a factor step of 3 on the 0..36 quality scale.
        qualityKnobs[b]->setWheelIncrement(0.083333336f);
    }
    qualityFields[b] = makeField(f, Rect(13 + dx, 262, 62 + dx, 276), this,
                                 fieldTag(b, bandFieldQuality), qualityFormatter(b));
}

int32_t EqEditor::open(void* window) {
    // A second open without a close first would leak the frame: close it.
    if (frame) close();
    GuiEditor::open(window);

    // The face is taken before the frame so it can be the background. If the frame cannot be
    // built, the face is given back at once and open answers 0 with controlsReady still false.
    face = sharedFace.take();
    EditorFrame* f =
        new (std::nothrow) EditorFrame(Rect(0, 0, editorWidth, editorHeight), window, this, scale);
    if (!f) {
        sharedFace.giveBack(face);
        return 0;
    }
    f->setBackground(face);

    // All four columns share these two bitmaps. The editor releases its own references once the
    // columns are built. A bitmap that could not be allocated is passed on as null.
    Bitmap* handle = new (std::nothrow) Bitmap(pictureHandle);
    Bitmap* bandSwitch = new (std::nothrow) Bitmap(pictureBandSwitch, 2);
    for (int32_t b = 0; b < eqBandCount; ++b) addBandColumn(f, b, handle, bandSwitch);
    if (handle) handle->release();
    if (bandSwitch) bandSwitch->release();

    Bitmap* reset = new (std::nothrow) Bitmap(pictureReset, 2);
    resetButton =
        added(f, new (std::nothrow) PushButton(Rect(192, 7, 215, 22), this, tagReset, reset));
    if (resetButton) {
        // stateHeight matches the button's height of 22 - 7 = 15 pixels.
        resetButton->sourcePoint = Point(0, 0);
        resetButton->stateHeight = 15;
    }
    if (reset) reset->release();
    Bitmap* bypass = new (std::nothrow) Bitmap(pictureBypass, 2);
    bypassButton = added(
        f, new (std::nothrow) ToggleButton(Rect(217, 7, 240, 22), this, eqBypassParam, bypass));
    if (bypass) bypass->release();

    pointCount = curvePointCount;
    // The graph comes after the band columns and the bypass button because it is handed the switch
    // array and the bypass pointer, which must be filled by then.
    responseView =
        added(f, new (std::nothrow) EqResponseView(Rect(9, 29, 239, 106), this, tagResponse, face,
                                                   pointCount, enableButtons, bypassButton));

    // Taken here and given back in close, like the face.
    about = sharedAbout.take();
    aboutSwitch =
        added(f, new (std::nothrow) InfoSwitch(Rect(12, 3, 117, 26), this, tagAbout, about,
                                               Rect(0, 0, editorWidth, editorHeight), Point(0, 0)));

    // If the filter or either curve buffer cannot be allocated, recomputeCurve returns at its
    // first check and draws nothing.
    responseFilter = new (std::nothrow) ResponseFilter();
    allocateCurve();

    // controlsReady is raised only once every control has been built, so syncControls, the first
    // call to pass its guard, sets all of them from the model.
    frame = f;
    controlsReady = true;
    syncControls();
    return 1;
}

void EqEditor::close() {
    // Inside a mouse press a control's tracking loop may still be using the frame.
    if (deferCloseWhileTracking()) return;
    // Lowered first, so that reports and parameter changes arriving while the frame and its
    // controls are deleted stop at the guards.
    controlsReady = false;
    delete frame;
    frame = nullptr;
    responseView = nullptr;
    // Handing the pictures back frees them when this was the last open editor.
    sharedFace.giveBack(face);
    sharedAbout.giveBack(about);
    delete responseFilter;
    responseFilter = nullptr;
    freeCurve();
    // The frame has deleted the controls. Nulling their pointers keeps the later null checks from
    // reaching them.
    clearControlPointers();
    GuiEditor::close();
}

// Pushes each band's switch, gain, frequency and quality from the model to its knobs and fields,
// and gain and frequency to the graph's handles. It then recomputes the curve and asks for one
// redraw.
void EqEditor::syncControls() {
    if (!controlsReady) return;
    char text[64];
    for (int32_t b = 0; b < eqBandCount; ++b) {
        if (enableButtons[b])
            enableButtons[b]->setValue(params->value(eqParamIndex(b, bandFieldSwitch)));
        const float gain = params->value(eqParamIndex(b, bandFieldGain));
        if (gainKnobs[b]) gainKnobs[b]->setValue(gain);
        gainFieldText(gain, text);
        if (gainFields[b]) gainFields[b]->setText(text);
        if (responseView) responseView->setBandGain(b, gain);
        const float freq = params->value(eqParamIndex(b, bandFieldFrequency));
        if (freqKnobs[b]) freqKnobs[b]->setValue(freq);
        frequencyFieldText(freq, text);
        if (freqFields[b]) freqFields[b]->setText(text);
        if (responseView) responseView->setBandFreq(b, freq);
        const float quality = params->value(eqParamIndex(b, bandFieldQuality));
        if (qualityKnobs[b]) qualityKnobs[b]->setValue(quality);
        qualityFieldText(b, quality, text);
        if (qualityFields[b]) qualityFields[b]->setText(text);
    }
    if (bypassButton) bypassButton->setValue(params->value(eqBypassParam));
    recomputeCurve();
    requestUpdate();
}

// freeCurve runs first so a new scale does not leak the old buffers. columnCount is set only on
// success. After a failure it stays 0, which differs from any column count, so scaleChanged tries
// again.
bool EqEditor::allocateCurve() {
    freeCurve();
    const int32_t count = curveColumnCount(scale);
    responsePoints = new (std::nothrow) std::complex<double>[count]();
    curveValues = new (std::nothrow) double[count];
    if (!responsePoints || !curveValues) {
        freeCurve();
        return false;
    }
    columnCount = count;
    return true;
}

void EqEditor::freeCurve() {
    delete[] responsePoints;
    responsePoints = nullptr;
    delete[] curveValues;
    curveValues = nullptr;
    columnCount = 0;
}

// Every column starts at magnitude 1, and each switched-on band's magnitude is multiplied in,
// which gives the response of the sections in cascade. curveValue then maps the product for the
// graph.
void EqEditor::recomputeCurve() {
    if (!controlsReady || !responseFilter || !responsePoints || !curveValues) return;
    double* m = curveValues;
    for (int32_t i = 0; i < columnCount; ++i) m[i] = 1.0;
    if (!eq) return;
    // An effect of the editor's own designs from the model's values.
    if (ownsEq)
        for (int32_t index = 0; index < eqParamCount; ++index)
            eq->setParam(index, params->value(index));
    responseFilter->sampleRate = eq->getSampleRate();
    for (int32_t b = 0; b < eqBandCount; ++b) {
        // A band is counted by its on-screen switch, not by the model. The bypass is not applied
        // to the curve.
        if (!enableButtons[b] || enableButtons[b]->getValue() == 0.0f) continue;
        const BandCoefficients c = eq->bandCoefficients(b);
        responseFilter->numerator[0] = c.feedForward[0];
        responseFilter->numerator[1] = c.feedForward[1];
        responseFilter->numerator[2] = c.feedForward[2];
        // The designs hold normalised sections. feedBack carries only the second and third
        // denominator terms, so the first is 1.
        responseFilter->denominator[0] = 1.0;
        responseFilter->denominator[1] = c.feedBack[0];
        responseFilter->denominator[2] = c.feedBack[1];
        // Each band is evaluated at columnCount frequencies from 20 Hz to 20 kHz, one per graph
        // column at this scale.
        frequencyResponse(responsePoints, columnCount, 20.0, 20000.0, *responseFilter);
        for (int32_t i = 0; i < columnCount; ++i) m[i] *= std::abs(responsePoints[i]);
    }
    for (int32_t i = 0; i < columnCount; ++i) m[i] = curveValue(m[i]);
    if (responseView) responseView->setCurve(columnCount, m, scale);
    // Cleared only when the curve gets this far; any early return leaves the flag set for the next
    // update.
    curveDirty = false;
}

void EqEditor::scaleChanged(double newScale) {
    GuiEditor::scaleChanged(newScale);
    if (!controlsReady) return;
    // The buffers are reallocated only when the scale changes the number of columns, but the curve
    // is recomputed either way.
    if (columnCount != curveColumnCount(scale)) allocateCurve();
    recomputeCurve();
}

void EqEditor::update() {
    // The base's pass calls showParam for the latched changes, and each of those sets curveDirty.
    // Several changes in one idle therefore cost a single recompute.
    GuiEditor::update();
    if (curveDirty) recomputeCurve();
}

void EqEditor::showParam(int32_t index, float value) {
    if (!controlsReady) return;
    char text[64];
    if (index == eqBypassParam) {
        if (bypassButton) bypassButton->setValue(value);
        // The curve's colour follows the switch: redraw it for the host's changes too.
        if (responseView) responseView->markDirty(true);
        return;
    }
    // Past the bypass check, only band indexes below eqBypassParam remain.
    if (index < 0 || index > eqBypassParam) return;
    const int32_t b = paramBand(index);
    switch (paramField(index)) {
        case bandFieldGain:
            gainFieldText(value, text);
            if (gainFields[b]) gainFields[b]->setText(text);
            if (gainKnobs[b]) gainKnobs[b]->setValue(value);
            if (responseView) responseView->setBandGain(b, value);
            break;
        case bandFieldFrequency:
            frequencyFieldText(value, text);
            if (freqFields[b]) freqFields[b]->setText(text);
            if (freqKnobs[b]) freqKnobs[b]->setValue(value);
            // The frequency knob's redraw covers the gain knob inside it.
            if (gainKnobs[b]) gainKnobs[b]->markDirty(true);
            if (responseView) responseView->setBandFreq(b, value);
            break;
        case bandFieldQuality:
            qualityFieldText(b, value, text);
            // Worked case for the knob check: an inner band's knob dragged to 0.005 (factor 0.18)
            // is stored as 0.009166667. storedQuality(b, 0.005) gives that same value, so the knob
            // stays at 0.005.
            if (qualityFields[b]) qualityFields[b]->setText(text);
            // An inner band stores every quality under its floor as the floor. A knob
            // the user turned below it stays where it was turned: moved to the floor, the
            // next pass of its drag would find it moved and report the same value again.
            if (qualityKnobs[b] && storedQuality(b, qualityKnobs[b]->getValue()) != value)
                qualityKnobs[b]->setValue(value);
            break;
        default:
            if (enableButtons[b]) {
                enableButtons[b]->setValue(value);
                enableButtons[b]->markDirty(true);
            }
            break;
    }
    // Every band change marks the curve, and update recomputes it once per idle rather than once
    // per parameter.
    curveDirty = true;
}

void EqEditor::automateField(Canvas* canvas, TextField* field, Control* knob,
                             float (*reader)(const char*)) {
    if (!field || !knob) return;
    char text[256];
    field->getText(text);
    // The typed value goes through the knob's own path, so it is automated and redrawn exactly as
    // a turn would be.
    knob->setValue(reader(text));
    controlChanged(canvas, knob);
}

void EqEditor::controlChanged(Canvas* canvas, Control* control) {
    if (!controlsReady || !control) return;
    // The field range, tagGainField up to tagGainField + 15, is checked before the plain band
    // indexes. Tags that fall in no range, such as tagAbout, do nothing here.
    const int32_t t = control->getTag();
    if (t == tagResponse) {
        responseChanged(canvas);
    } else if (t == tagReset) {
        resetBands(canvas);
    } else if (t == eqBypassParam) {
        redrawControl(bypassButton, canvas);
        automate(eqBypassParam, control->getValue());
        if (responseView) responseView->markDirty(true);
    } else if (t >= tagGainField && t < tagGainField + eqBandParamCount) {
        fieldTyped(canvas, t - tagGainField);
    } else if (t >= 0 && t < eqBandParamCount) {
        bandControlChanged(canvas, t, control->getValue());
    }
    // The about switch redraws itself.
}

void EqEditor::responseChanged(Canvas* canvas) {
    if (!responseView) return;
    // The graph's value names the band being dragged; any value outside 0..3 is ignored.
    const int32_t b = static_cast<int32_t>(responseView->getValue());
    if (b < 0 || b >= eqBandCount) return;
    // A qualityDrag above -1 marks a quality drag. It is sent inverted, so a drag value of 0.25
    // becomes a quality value of 0.75.
    if (responseView->qualityDrag > -1.0f) {
        automate(eqParamIndex(b, bandFieldQuality), 1.0f - responseView->qualityDrag);
    } else {
        const int32_t on = eqParamIndex(b, bandFieldSwitch);
        automate(eqParamIndex(b, bandFieldFrequency), responseView->frequencyFromHandle(b));
        automate(eqParamIndex(b, bandFieldGain), responseView->gainFromHandle(b));
        // The switch is sent only when the band's button differs from the model.
        if (enableButtons[b] && enableButtons[b]->getValue() != params->value(on))
            automate(on, enableButtons[b]->getValue());
    }
    responseView->update(canvas);
}

// Each band gets its default frequency, 0 dB gain and default quality, and is then switched off.
// The switch is first sent again at its current value, the same double send a clicked band switch
// makes.
void EqEditor::resetBands(Canvas* canvas) {
    redrawControl(resetButton, canvas);
    for (int32_t b = 0; b < eqBandCount; ++b) {
        const int32_t on = eqParamIndex(b, bandFieldSwitch);
        automate(eqParamIndex(b, bandFieldFrequency), bandDefaultFrequency[b]);
        automate(eqParamIndex(b, bandFieldGain), 0.5f);
        automate(eqParamIndex(b, bandFieldQuality), bandDefaultQuality[b]);
        automate(on, params->value(on));
        automate(on, 0.0f);
    }
}

void EqEditor::fieldTyped(Canvas* canvas, int32_t index) {
    const int32_t b = paramBand(index);
    // Only gain, frequency and quality have fields; the switch index falls to the default.
    switch (paramField(index)) {
        case bandFieldGain: automateField(canvas, gainFields[b], gainKnobs[b], readGainText); break;
        case bandFieldFrequency:
            automateField(canvas, freqFields[b], freqKnobs[b], readFrequencyText);
            break;
        case bandFieldQuality:
            automateField(canvas, qualityFields[b], qualityKnobs[b], readQualityText);
            break;
        default: break;
    }
}

// Each case sends the value, then redraws whatever shows it: the control, its field and the graph.
void EqEditor::bandControlChanged(Canvas* canvas, int32_t index, float value) {
    const int32_t b = paramBand(index);
    switch (paramField(index)) {
        case bandFieldSwitch:
            // The host sees the old value once more first.
            automate(index, params->value(index));
            automate(index, value);
            redrawControl(enableButtons[b], canvas);
            break;
        case bandFieldGain:
            automate(index, value);
            redrawControl(gainKnobs[b], canvas);
            redrawControl(gainFields[b], canvas);
            redrawControl(responseView, canvas);
            break;
        case bandFieldFrequency:
            automate(index, value);
            redrawControl(freqKnobs[b], canvas);
            redrawControl(freqFields[b], canvas);
            // Marked before its redraw, so it is drawn again over the frequency knob that was just
            // repainted.
            if (gainKnobs[b]) gainKnobs[b]->markDirty(true);
            redrawControl(gainKnobs[b], canvas);
            redrawControl(responseView, canvas);
            break;
        // Only the quality field reaches this case, because the switch has its own case above.
        default:
            automate(index, value);
            redrawControl(qualityKnobs[b], canvas);
            redrawControl(qualityFields[b], canvas);
            redrawControl(responseView, canvas);
            break;
    }
}
