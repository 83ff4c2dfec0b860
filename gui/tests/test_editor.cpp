/*
 * Builds the test editor and the effect it reports to. TestEffect keeps its parameters in a fixed
 * array and passes each valid set on to the open editor. TestEditor's open loads the pictures,
 * places every control at its rectangle in a frame built at the editor's scale, and copies the
 * knobs' values from the effect; controlChanged records each change and sends parameter tags on as
 * automation. OpenEditor clears the host's event record, creates both objects, queries the size
 * and opens in the given parent; its destructor closes through dispatch and deletes the effect.
 */
#include "test_editor.h"

#include <cstring>

#include "test_host.h"

const Rect knobRect(20, 20, 60, 60);
const Rect handleKnobRect(80, 20, 120, 60);
const Rect toggleRect(140, 20, 160, 40);
const Rect pushRect(180, 20, 200, 40);
const Rect popupRect(220, 20, 240, 40);
const Rect popupExpanded(220, 20, 300, 80);
const Rect sliderRect(20, 100, 140, 120);
const Rect textRect(160, 100, 240, 120);
const Rect displayRect(160, 140, 240, 160);
const Rect doubleTextRect(20, 160, 100, 180);
const Rect dropRect(250, 100, 310, 230);

TestEffect::TestEffect(const DeliverableForm& form, HostService host)
    : ExtendedEffect(form, host ? host : testHostService, 1, testParamCount) {
    setCanReplace(true);
    setInputCount(2);
    setOutputCount(2);
}

void TestEffect::setParam(int32_t index, float value) {
    // Out-of-range indexes are ignored, so params is never written past its testParamCount
    // entries.
    if (index < 0 || index >= testParamCount) return;
    params[index] = value;
    // With no editor open only the stored value changes.
    if (editor) editor->paramChanged(index, value);
}

float TestEffect::getParam(int32_t index) {
    // Out-of-range reads give 0 without touching the array.
    return index < 0 || index >= testParamCount ? 0.0f : params[index];
}

// For text, data[0] is one string read for at most count bytes; for other kinds count strings each
// replace the previous names list. drops and lastKind change on every drop, and every drop is
// accepted.
bool DropRecorder::onDrop(void** data, int32_t count, int32_t kind, Point) {
    ++drops;
    lastKind = kind;
    if (kind == dropText) {
        text.assign(static_cast<const char*>(data[0]),
                    strnlen(static_cast<const char*>(data[0]), static_cast<size_t>(count)));
    } else {
        names.clear();
        for (int32_t i = 0; i < count; ++i) names.emplace_back(static_cast<const char*>(data[i]));
    }
    return true;
}

TestEditor::TestEditor(TestEffect* owner, const ToolkitForm& form) : GuiEditor(owner, form) {
    // Set at construction, so the size query OpenEditor makes before opening already has an
    // answer.
    setLogicalSize(editorWidth, editorHeight);
}

int32_t TestEditor::open(void* window) {
    GuiEditor::open(window);
    background = new Bitmap(bitmapBackground);
    knobPicture = new Bitmap(bitmapKnob);
    handlePicture = new Bitmap(bitmapHandle);
    togglePicture = new Bitmap(bitmapToggle);
    pushPicture = new Bitmap(bitmapPush);
    popupPicture = new Bitmap(bitmapPopup);
    trackPicture = new Bitmap(bitmapTrack);
    sliderHandlePicture = new Bitmap(bitmapSliderHandle);

    EditorFrame* built =
        new EditorFrame(Rect(0, 0, editorWidth, editorHeight), window, this, scale);
    built->setBackground(background);
    knob = new RotaryKnob(knobRect, this, tagKnob, knobPicture, nullptr, Point(0, 0));
    // Transparency lets the background show through the knob picture's see-through corners.
    knob->setTransparency(true);
    built->addView(knob);
    handleKnob = new RotaryKnob(handleKnobRect, this, tagHandleKnob, knobPicture, handlePicture,
                                Point(0, 0));
    handleKnob->setTransparency(true);
    built->addView(handleKnob);
    toggle = new ToggleButton(toggleRect, this, tagToggle, togglePicture);
    built->addView(toggle);
    push = new PushButton(pushRect, this, tagPush, pushPicture);
    // The push picture is read as two states stacked, each half its height.
    push->stateHeight = pushPicture->getHeight() / 2;
    built->addView(push);
    popup = new PopupSwitch(popupRect, this, tagPopup, popupPicture, popupExpanded, Point(0, 0));
    built->addView(popup);
    slider = new TrackSlider(sliderRect, this, tagSlider, trackPicture, sliderTrackStart,
                             sliderTrackEnd, sliderHandlePicture, Point(0, 0), styleSliderDirect);
    built->addView(slider);
    text = new TextField(textRect, this, tagText, nullptr, 0);
    text->setFontColour(colourYellow);
    text->setBackColour(Colour{0, 64, 0, 0});
    built->addView(text);
    display = new ValueDisplay(displayRect, nullptr, 0);
    display->setFrameColour(colourRed);
    built->addView(display);
    doubleText =
        new TextField(doubleTextRect, this, tagDoubleText, nullptr, styleEditOnDoubleClick);
    built->addView(doubleText);
    drops = new DropRecorder(dropRect);
    built->addView(drops);

    // Only the two knobs start from the effect's values; the other controls keep their own
    // defaults.
    knob->setValue(effect->getParam(tagKnob));
    handleKnob->setValue(effect->getParam(tagHandleKnob));
    // frame is set only once every view has been added.
    frame = built;
    return 0;
}

void TestEditor::close() {
    // Inside a mouse press a control's tracking loop may still be using the frame.
    if (deferCloseWhileTracking()) return;
    delete frame;
    frame = nullptr;
    Bitmap** pictures[] = {&background,  &knobPicture,  &handlePicture, &togglePicture,
                           &pushPicture, &popupPicture, &trackPicture,  &sliderHandlePicture};
    // The frame is deleted first since its views draw with these pictures; null pictures are
    // skipped, so a close without an open releases nothing.
    for (Bitmap** picture : pictures) {
        if (*picture) (*picture)->release();
        *picture = nullptr;
    }
    GuiEditor::close();
}

void TestEditor::idle() {
    ++idleCalls;
    GuiEditor::idle();
}

void TestEditor::controlChanged(Canvas* canvas, Control* control) {
    // As a real editor does: the control shows its new value at once.
    if (canvas) control->draw(canvas);
    int32_t t = control->getTag();
    changes.push_back({t, control->getValue(), canvas != nullptr});
    if (TextField* field = dynamic_cast<TextField*>(control)) {
        char buffer[256];
        field->getText(buffer);
        // Each text field change adds one entry here besides its entry in changes.
        texts.emplace_back(buffer);
    }
    // Only tags that are parameter indexes reach the host: tagSlider (5) is sent, a tag of
    // testParamCount (8) or a negative tag is not.
    if (t >= 0 && t < testParamCount) effect->notifyAutomation(t, control->getValue());
}

OpenEditor::OpenEditor(const DeliverableForm& form, const ToolkitForm& toolkitForm, HWND parent) {
    // Cleared first so the record holds only this editor's host events.
    hostEvents().clear();
    effect = new TestEffect(form);
    editor = new TestEditor(effect, toolkitForm);
    EditorRect* r = nullptr;
    // The size is queried before opening, as a host does; the result is not used.
    effect->dispatch(opEditorRect, 0, 0, &r, 0);
    effect->dispatch(opEditorOpen, 0, 0, parent, 0);
    // Messages are pumped so the new window is drawn before tests read its pixels.
    pumpMessages(80);
}

OpenEditor::~OpenEditor() {
    effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
    delete effect;  // deletes the editor too
    // Pumping after the deletes lets the messages of the closing window be handled.
    pumpMessages(10);
}
