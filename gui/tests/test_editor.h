// A small editor for the tests: every kind of control at a known rectangle, over
// bitmaps built into the test executable's resources, reporting to a recording effect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap.h"
#include "canvas.h"
#include "controls.h"
#include "displays.h"
#include "editor.h"
#include "extended_effect.h"
#include "frame.h"
#include "win32_frame.h"

enum TestBitmapId : int32_t {
    bitmapBackground = 101,
    bitmapKnob,
    bitmapHandle,
    bitmapToggle,
    bitmapPush,
    bitmapPopup,
    bitmapTrack,
    bitmapSliderHandle,
    bitmapChecker,
    bitmapSolid,
};

// Tags, which are also the effect's parameter indexes.
enum TestTag : int32_t {
    tagKnob = 0,
    tagHandleKnob,
    tagToggle,
    tagPush,
    tagPopup,
    tagSlider,
    tagText,
    tagDoubleText,
    testParamCount,
};

// The rectangles, in frame coordinates.
extern const Rect knobRect, handleKnobRect, toggleRect, pushRect, popupRect, popupExpanded,
    sliderRect, textRect, displayRect, doubleTextRect, dropRect;
constexpr int32_t sliderTrackStart = 20;
constexpr int32_t sliderTrackEnd = 130;
constexpr int32_t editorWidth = 320;
constexpr int32_t editorHeight = 240;

class TestEffect : public ExtendedEffect {
   public:
    explicit TestEffect(const DeliverableForm& form, HostService host = nullptr);
    void setParam(int32_t index, float value) override;
    float getParam(int32_t index) override;
    void processAccumulate(float**, float**, int32_t) override {}
    float params[testParamCount] = {};
};

// Takes dropped data and remembers it.
class DropRecorder : public View {
   public:
    explicit DropRecorder(const Rect& r) : View(r) {}
    bool onDrop(void** data, int32_t count, int32_t kind, Point point) override;
    std::vector<std::string> names;
    std::string text;
    int32_t drops = 0;
    int32_t lastKind = -1;
};

struct Change {
    int32_t tag;
    float value;
    bool withCanvas;
};

class TestEditor : public GuiEditor {
   public:
    TestEditor(TestEffect* effect, const ToolkitForm& form);
    int32_t open(void* window) override;
    void close() override;
    void idle() override;
    void controlChanged(Canvas* canvas, Control* control) override;

    std::vector<Change> changes;
    std::vector<std::string> texts;  // text fields' texts as reported
    int32_t idleCalls = 0;

    RotaryKnob* knob = nullptr;
    RotaryKnob* handleKnob = nullptr;
    ToggleButton* toggle = nullptr;
    PushButton* push = nullptr;
    PopupSwitch* popup = nullptr;
    TrackSlider* slider = nullptr;
    TextField* text = nullptr;
    ValueDisplay* display = nullptr;
    TextField* doubleText = nullptr;
    DropRecorder* drops = nullptr;

   private:
    Bitmap* background = nullptr;
    Bitmap* knobPicture = nullptr;
    Bitmap* handlePicture = nullptr;
    Bitmap* togglePicture = nullptr;
    Bitmap* pushPicture = nullptr;
    Bitmap* popupPicture = nullptr;
    Bitmap* trackPicture = nullptr;
    Bitmap* sliderHandlePicture = nullptr;
};

// An effect with its editor, opened in a real parent window; closes and deletes all.
struct OpenEditor {
    OpenEditor(const DeliverableForm& form, const ToolkitForm& toolkitForm, HWND parent);
    ~OpenEditor();
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;
    TestEffect* effect;
    TestEditor* editor;
    HWND window() const { return frameWindow(editor->frame); }
};
