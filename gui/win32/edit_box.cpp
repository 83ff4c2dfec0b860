/*
 * Lays a native EDIT child window over a text field for typing, in the look's font, colours and
 * alignment. The constructor replaces the control's window procedure with EditBox::procedure and
 * keeps the old one in a file-wide variable. It also stores the box in the window's user data, and
 * that is how the procedure finds the box again. Return or loss of focus calls the listener's
 * textEntryDone, which may destroy the box, so the procedure checks that the window still exists
 * before passing the message on.
 */
#include "edit_box.h"

#include <cstring>

#include "canvas.h"
#include "win32_state.h"
#include "win32_window.h"

namespace {
// The edit control's own procedure while a box has it; one box edits at a time,
// because taking the focus ends the previous editing.
WNDPROC previousEditProcedure = nullptr;

EditBox* boxOf(HWND window) {
    return reinterpret_cast<EditBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

HFONT createEditFont(int32_t fontId, int32_t height) {
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    // A negative GDI height asks for the character height in pixels rather than the cell height.
    description.lfHeight = -height;
    description.lfWeight = FW_NORMAL;
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_STRING_PRECIS;
    description.lfClipPrecision = CLIP_STROKE_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // Copying at most LF_FACESIZE - 1 bytes into the zeroed struct always leaves the face name
    // terminated.
    strncpy(description.lfFaceName, fontFace(fontId), LF_FACESIZE - 1);
    return counted(CreateFontIndirectA(&description));
}
}  // namespace

EditBox::EditBox(Win32Window* windowOwner, const Rect& r, const char* text,
                 const TextEntryLook& entryLook, TextEntryListener* entryListener)
    : owner(windowOwner),
      listener(entryListener),
      look(entryLook),
      window(nullptr),
      font(nullptr),
      brush(nullptr) {
    DWORD alignStyle = look.alignment == alignCentre  ? ES_CENTER
                       : look.alignment == alignRight ? ES_RIGHT
                                                      : ES_LEFT;
    window = countedWindow(CreateWindowExA(
        0, "EDIT", text, WS_VISIBLE | WS_CHILD | ES_AUTOHSCROLL | alignStyle, r.left, r.top,
        r.width(), r.height(), owner->window, nullptr, toolkitInstance(), nullptr));
    // When the window could not be made, no font is created and no procedure is replaced;
    // created() then reports false.
    if (!window) return;
    font = createEditFont(look.fontId, look.fontHeight);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageA(window, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // The whole text starts selected, so the first key typed replaces it.
    SendMessageA(window, EM_SETSEL, 0, -1);
    SendMessageA(window, EM_LIMITTEXT, 255, 0);
    SetFocus(window);
    // The procedure is swapped last, so messages sent during setup, including the focus change,
    // still go to the control's own procedure.
    previousEditProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditBox::procedure)));
}

EditBox::~EditBox() {
    owner->forgetEditBox(this);
    if (window) {
        // The box must not point at an entry that is gone while it is being destroyed.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        destroyCountedWindow(window);
    }
    deleteCountedObject(font);
    deleteCountedObject(brush);
}

void EditBox::readText(char* out, int32_t capacity) {
    if (!out || capacity <= 0) return;
    // out is emptied first, so a missing window or a failed read gives an empty string; capacity 1
    // always gives "".
    out[0] = 0;
    if (window) GetWindowTextA(window, out, capacity);
    out[capacity - 1] = 0;
}

HBRUSH EditBox::colour(HDC dc) {
    SetTextColor(dc, look.textColour.native());
    SetBkColor(dc, look.backColour.native());
    // The previous brush is deleted and a new one made on each call, so the returned brush stays
    // valid only until the next call or until the box is destroyed.
    deleteCountedObject(brush);
    brush = counted(CreateSolidBrush(look.backColour.native()));
    return brush;
}

LRESULT CALLBACK EditBox::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    // Both the previous procedure and the box are read before textEntryDone can destroy the box,
    // so the message can still be passed on afterwards.
    WNDPROC previous = previousEditProcedure;
    EditBox* box = boxOf(window);
    // Asking for all keys makes Return reach the control as WM_KEYDOWN instead of being handled by
    // dialog navigation.
    if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
    if (box && box->listener &&
        (message == WM_KILLFOCUS || (message == WM_KEYDOWN && w == VK_RETURN))) {
        box->listener->textEntryDone();
        // The box is gone once editing ended; its own procedure has nothing to do.
        if (!IsWindow(window)) return 0;
    }
    return previous ? CallWindowProcA(previous, window, message, w, l)
                    : DefWindowProcA(window, message, w, l);
}
