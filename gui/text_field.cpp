#include <cstring>

#include "canvas.h"
#include "displays.h"
#include "editor.h"
#include "frame.h"
#include "module_state.h"

namespace {
// The edit box's own procedure while a field has it; one text field edits at a time,
// because taking the focus ends the previous editing.
WNDPROC previousEditProcedure = nullptr;

TextField* fieldOf(HWND window) {
    return reinterpret_cast<TextField*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}
}  // namespace

TextField::TextField(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap, int32_t bits)
    : ValueDisplay(r, bitmap, bits),
      editWindow(nullptr),
      editFont(nullptr),
      editBrush(nullptr),
      simpleTextFormatter(nullptr),
      textFormatter(nullptr) {
    listener = owner;
    tag = t;
    text[0] = 0;
}

TextField::~TextField() {
    // A field freed while editing must not leave its edit box pointing at it.
    if (editWindow) {
        SetWindowLongPtrA(editWindow, GWLP_USERDATA, 0);
        destroyCountedWindow(editWindow);
        editWindow = nullptr;
    }
    deleteCountedObject(editFont);
    deleteCountedObject(editBrush);
}

void TextField::draw(Canvas* canvas) {
    if (editWindow || !canvas) {
        markDirty(false);
        return;
    }
    char shown[256];
    shown[0] = 0;
    if (textFormatter) {
        textFormatter(text, shown, userData);
    } else if (simpleTextFormatter) {
        simpleTextFormatter(text, shown);
    } else if (valueFormatter || simpleValueFormatter) {
        formatValue(shown);
    } else {
        strcpy(shown, text);
    }
    drawWithText(*canvas, shown);
}

void TextField::onMouseDown(Canvas* canvas, Point) {
    if (!canvas || !frame || !mouseEnabled || frame->focusView == this) return;
    if (!(canvas->readMouseButtons() & buttonLeft)) return;
    if ((style & styleEditOnDoubleClick) && !detectDoubleClick()) return;
    frame->takeFocus(this);
    gainFocus(canvas);
}

void TextField::gainFocus(Canvas* canvas) {
    if (!frame || !frame->window || editWindow) return;
    Rect r = size;
    if (canvas) r.offset(canvas->offset.x, canvas->offset.y);
    DWORD alignStyle = alignment == alignCentre  ? ES_CENTER
                       : alignment == alignRight ? ES_RIGHT
                                                 : ES_LEFT;
    editWindow = countedWindow(CreateWindowExA(
        0, "EDIT", text, WS_VISIBLE | WS_CHILD | ES_AUTOHSCROLL | alignStyle, r.left, r.top,
        r.width() + 1, r.height() + 1, frame->window, nullptr, toolkitInstance(), nullptr));
    if (!editWindow) {
        frame->focusView = nullptr;
        return;
    }
    int32_t height = r.height() - 2;
    if (height > fontDefaultHeight(fontId)) height = fontDefaultHeight(fontId);
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = -height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_STRING_PRECIS;
    description.lfClipPrecision = CLIP_STROKE_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    strncpy(description.lfFaceName, fontFace(fontId), LF_FACESIZE - 1);
    editFont = counted(CreateFontIndirectA(&description));

    SetWindowLongPtrA(editWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageA(editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(editFont), TRUE);
    SendMessageA(editWindow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SendMessageA(editWindow, EM_SETSEL, 0, -1);
    SendMessageA(editWindow, EM_LIMITTEXT, 255, 0);
    SetFocus(editWindow);
    previousEditProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextField::editProcedure)));
}

LRESULT CALLBACK TextField::editProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    WNDPROC previous = previousEditProcedure;
    TextField* field = fieldOf(window);
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (field && (message == WM_KILLFOCUS || (message == WM_KEYDOWN && w == VK_RETURN))) {
        field->loseFocus(nullptr);
        // The edit box is gone once editing ended; its own procedure has nothing to do.
        if (!IsWindow(window)) return 0;
    }
    return previous ? CallWindowProcA(previous, window, message, w, l)
                    : DefWindowProcA(window, message, w, l);
}

HBRUSH TextField::colourEditBox(HDC dc) {
    SetTextColor(dc, fontColour.native());
    SetBkColor(dc, backColour.native());
    deleteCountedObject(editBrush);
    editBrush = counted(CreateSolidBrush(backColour.native()));
    return editBrush;
}

void TextField::loseFocus(Canvas* canvas) {
    if (!editWindow || !frame || frame->focusView != this) return;
    frame->focusView = nullptr;
    char oldText[256];
    memcpy(oldText, text, sizeof text);
    GetWindowTextA(editWindow, text, 255);
    text[255] = 0;

    HWND closing = editWindow;
    SetWindowLongPtrA(closing, GWLP_USERDATA, 0);
    destroyCountedWindow(closing);
    deleteCountedObject(editFont);
    editFont = nullptr;
    deleteCountedObject(editBrush);
    editBrush = nullptr;
    editWindow = nullptr;
    markDirty(true);

    HDC dc = nullptr;
    Canvas* temporary = nullptr;
    if (!canvas && frame->window) {
        dc = getCountedDC(frame->window);
        temporary = new Canvas(frame, dc, frame->window);
        if (parentView) temporary->offset = Point(parentView->size.left, parentView->size.top);
        canvas = temporary;
    }
    if (strcmp(oldText, text) != 0) notifyListener(canvas);
    delete temporary;
    if (dc) releaseCountedDC(frame->window, dc);

    View* told = parentView ? parentView : static_cast<View*>(frame);
    told->notify(this, "LooseFocus");
}

void TextField::setText(const char* newText) {
    if (!newText) return;
    char copy[256];
    strncpy(copy, newText, 255);
    copy[255] = 0;
    if (strcmp(copy, text) == 0) return;
    memcpy(text, copy, sizeof text);
    markDirty(true);
}

void TextField::getText(char* out) {
    if (out) strcpy(out, text);
}

void TextField::setTextFormatter(TextFormatter formatter, void* data) {
    textFormatter = formatter;
    userData = data;
}

void TextField::setSimpleTextFormatter(SimpleTextFormatter formatter) {
    simpleTextFormatter = formatter;
}
