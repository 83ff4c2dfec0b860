// The text-showing members of the control family: a value shown as text in a box, and
// a text field edited in a temporary typed-entry box laid over it.
#pragma once

#include <cstdint>

#include "controls.h"
#include "platform.h"

// ValueDisplay and TextField style bits.
constexpr int32_t styleShadowText = 4;
constexpr int32_t styleBevelIn = 128;
constexpr int32_t styleBevelOut = 256;
constexpr int32_t styleNoText = 2048;
constexpr int32_t styleNoDraw = 4096;
constexpr int32_t styleEditOnDoubleClick = 8192;

typedef void (*SimpleValueFormatter)(float value, char* text);
typedef void (*ValueFormatter)(float value, char* text, void* userData);
typedef void (*SimpleTextFormatter)(const char* input, char* text);
typedef void (*TextFormatter)(const char* input, char* text, void* userData);

// All operations run on the host's user-interface thread. [ui-thread]
class ValueDisplay : public Control {
   public:
    ValueDisplay(const Rect& size, Bitmap* background, int32_t style);

    void draw(Canvas* canvas) override;

    virtual void setFont(int32_t id);
    virtual void setFontColour(Colour c);
    virtual void setBackColour(Colour c);
    virtual void setFrameColour(Colour c);
    virtual void setShadowColour(Colour c);
    virtual void setAlignment(int32_t alignment);
    virtual void setValueFormatter(ValueFormatter formatter, void* userData);
    virtual void setSimpleValueFormatter(SimpleValueFormatter formatter);
    virtual void setStyle(int32_t bits);
    virtual void setFontStyle(int32_t bits);
    virtual void setTransparentText(bool on);

    SimpleValueFormatter simpleValueFormatter;
    ValueFormatter valueFormatter;
    void* userData;
    int32_t alignment;
    int32_t style;
    int32_t fontId;
    int32_t fontStyle;
    Colour fontColour;
    Colour backColour;
    Colour frameColour;
    Colour shadowColour;
    bool transparentText;

   protected:
    // The value's text from the formatters, or "%2.2f".
    void formatValue(char* text);
    void drawWithText(Canvas& canvas, const char* text);
    void changeColour(Colour& field, Colour c);
};

class TextField : public ValueDisplay, public TextEntryListener {
   public:
    TextField(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
              int32_t style);
    ~TextField() override;

    void draw(Canvas* canvas) override;
    void onMouseDown(Canvas* canvas, Point point) override;
    // Lays a typed-entry box over the field and gives it the keyboard focus.
    void gainFocus(Canvas* canvas) override;
    // Takes the edited text, removes the edit box and reports a changed text once.
    void loseFocus(Canvas* canvas) override;

    virtual void setText(const char* text);
    virtual void getText(char* out);
    virtual void setTextFormatter(TextFormatter formatter, void* userData);
    virtual void setSimpleTextFormatter(SimpleTextFormatter formatter);

    // The box ended the editing (Return, or it lost the focus).
    void textEntryDone() override;
    bool isEditing() const { return entry != nullptr; }

    PlatformTextEntry* entry;  // while editing
    char text[256];
    SimpleTextFormatter simpleTextFormatter;
    TextFormatter textFormatter;
};
