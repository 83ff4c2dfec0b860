#include "canvas.h"

#include <cstring>

#include "frame.h"
#include "module_state.h"
#include "toolkit_form.h"

namespace {
struct FontEntry {
    const char* face;
    int32_t height;
};
const FontEntry fontTable[fontCount] = {
    {"Arial", 12}, {"Arial", 18}, {"Arial", 14}, {"Arial", 12},
    {"Arial", 11}, {"Arial", 10}, {"Arial", 9},  {"Symbol", 13},
};

int32_t validFont(int32_t id) { return id < 0 || id >= fontCount ? 0 : id; }
bool keyDown(int key) { return (asyncKeyState(key) & 0x8000) != 0; }
}  // namespace

const char* fontFace(int32_t id) { return fontTable[validFont(id)].face; }
int32_t fontDefaultHeight(int32_t id) { return fontTable[validFont(id)].height; }

HFONT createToolkitFont(int32_t id, int32_t height, int32_t style) {
    id = validFont(id);
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = -height;
    description.lfWeight = (style & styleBold) || id == fontBold12 ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (style & styleItalic) ? 1 : 0;
    description.lfUnderline = (style & styleUnderline) ? 1 : 0;
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_STRING_PRECIS;
    description.lfClipPrecision = CLIP_STROKE_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily =
        id == fontSymbol13 ? (DEFAULT_PITCH | FF_DECORATIVE) : (VARIABLE_PITCH | FF_SWISS);
    strncpy(description.lfFaceName, fontTable[id].face, LF_FACESIZE - 1);
    return counted(CreateFontIndirectA(&description));
}

int32_t readMouseButtonsNow() {
    int32_t buttons = 0;
    bool left = keyDown(VK_LBUTTON);
    bool right = keyDown(VK_RBUTTON);
    // GetAsyncKeyState reports physical buttons; the logical primary one follows the
    // user's swap setting where the form reads it.
    if (toolkit().readsButtonSwap && buttonsSwapped) {
        bool physicalLeft = left;
        left = right;
        right = physicalLeft;
    }
    if (left) buttons |= buttonLeft;
    if (keyDown(VK_MBUTTON)) buttons |= buttonMiddle;
    if (right) buttons |= buttonRight;
    if (keyDown(VK_SHIFT)) buttons |= modShift;
    if (keyDown(VK_CONTROL)) buttons |= modControl;
    if (keyDown(VK_MENU)) buttons |= modAlt;
    return buttons;
}

Canvas::Canvas(EditorFrame* owner, HDC context, HWND windowHandle)
    : frame(owner),
      fontHeight(0),
      fontId(0),
      fontColour(colourWhite),
      lineWidth(1),
      frameColour(colourWhite),
      fillColour(colourBlack),
      lineStyle(0),
      dc(context),
      window(windowHandle),
      brush(nullptr),
      pen(nullptr),
      font(nullptr),
      savedBrush(nullptr),
      savedPen(nullptr),
      savedFont(nullptr),
      penStyle(PS_SOLID) {
    if (dc) {
        savedBrush = GetCurrentObject(dc, OBJ_BRUSH);
        savedPen = GetCurrentObject(dc, OBJ_PEN);
        savedFont = GetCurrentObject(dc, OBJ_FONT);
        SetBkMode(dc, TRANSPARENT);
        pen = counted(CreatePen(PS_SOLID, 1, frameColour.native()));
        if (pen) SelectObject(dc, pen);
        brush = counted(CreateSolidBrush(fillColour.native()));
        if (brush) SelectObject(dc, brush);
        SetTextColor(dc, fontColour.native());
    }
    if (window) {
        RECT r;
        if (GetWindowRect(window, &r)) windowOrigin = Point(r.left, r.top);
    }
}

Canvas::~Canvas() {
    if (dc) {
        if (savedBrush) SelectObject(dc, savedBrush);
        if (savedPen) SelectObject(dc, savedPen);
        if (savedFont) SelectObject(dc, savedFont);
    }
    deleteCountedObject(brush);
    deleteCountedObject(pen);
    deleteCountedObject(font);
}

void Canvas::replacePen() {
    HPEN created = counted(CreatePen(penStyle, 1, frameColour.native()));
    if (!created) return;
    if (dc) SelectObject(dc, created);
    deleteCountedObject(pen);
    pen = created;
}

void Canvas::setLineStyle(int32_t style) {
    lineStyle = style;
    penStyle = style == 1 ? PS_DOT : PS_SOLID;
    replacePen();
}

void Canvas::setFrameColour(Colour colour) {
    frameColour = colour;
    replacePen();
}

void Canvas::setFillColour(Colour colour) {
    fillColour = colour;
    if (dc) SetBkColor(dc, colour.native());
    HBRUSH created = counted(CreateSolidBrush(colour.native()));
    if (!created) return;  // the previous brush stays in use
    if (dc) SelectObject(dc, created);
    deleteCountedObject(brush);
    brush = created;
}

void Canvas::setFontColour(Colour colour) {
    fontColour = colour;
    if (dc) SetTextColor(dc, colour.native());
}

void Canvas::setFont(int32_t id, int32_t height, int32_t style) {
    id = validFont(id);
    fontId = id;
    if (height == 0) height = fontTable[id].height;
    fontHeight = height;
    HFONT created = createToolkitFont(id, height, style);
    if (!created) return;
    if (dc) SelectObject(dc, created);
    deleteCountedObject(font);
    font = created;
}

void Canvas::moveTo(Point p) {
    if (dc) MoveToEx(dc, p.x + offset.x, p.y + offset.y, nullptr);
}

void Canvas::lineTo(Point p) {
    if (dc) LineTo(dc, p.x + offset.x, p.y + offset.y);
}

void Canvas::frameRect(const Rect& r) {
    moveTo(Point(r.left, r.top));
    lineTo(Point(r.right, r.top));
    lineTo(Point(r.right, r.bottom));
    lineTo(Point(r.left, r.bottom));
    lineTo(Point(r.left, r.top));
}

void Canvas::fillRect(const Rect& r) {
    if (!dc || !brush) return;
    RECT inside = {r.left + 1 + offset.x, r.top + 1 + offset.y, r.right + offset.x,
                   r.bottom + offset.y};
    FillRect(dc, &inside, brush);
}

void Canvas::setPixel(Point p, Colour colour) {
    if (dc) SetPixel(dc, p.x + offset.x, p.y + offset.y, colour.native());
}

void Canvas::drawText(const char* text, const Rect& r, bool opaque, int32_t alignment) {
    if (!text || !dc) return;
    SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    RECT target = {r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (alignment == alignCentre) {
        format |= DT_CENTER;
    } else if (alignment == alignRight) {
        format |= DT_RIGHT;
    } else {
        target.left += 1;
    }
    DrawTextA(dc, text, static_cast<int>(strlen(text)), &target, format);
    SetBkMode(dc, TRANSPARENT);
}

int32_t Canvas::readMouseButtons() { return readMouseButtonsNow(); }

void Canvas::getMousePosition(Point& out) {
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    out = Point(cursor.x - windowOrigin.x, cursor.y - windowOrigin.y);
}

OffscreenCanvas::OffscreenCanvas(EditorFrame* owner, int32_t w, int32_t h, Colour colour)
    : Canvas(owner, nullptr, nullptr),
      width(w),
      height(h),
      background(colour),
      memoryBitmap(nullptr),
      savedBitmap(nullptr) {
    HWND target = owner ? owner->window : nullptr;
    HDC windowDc = getCountedDC(target);
    dc = createCountedDC(windowDc);
    if (dc && w > 0 && h > 0) memoryBitmap = counted(CreateCompatibleBitmap(windowDc, w, h));
    releaseCountedDC(target, windowDc);
    if (!dc) return;
    // The memory context's own stock objects go back before anything is deleted.
    savedBrush = GetCurrentObject(dc, OBJ_BRUSH);
    savedPen = GetCurrentObject(dc, OBJ_PEN);
    savedFont = GetCurrentObject(dc, OBJ_FONT);
    if (memoryBitmap) savedBitmap = SelectObject(dc, memoryBitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, fontColour.native());
    setFillColour(colour);
    setFrameColour(colour);
    fillRect(Rect(0, 0, w, h));
    frameRect(Rect(0, 0, w, h));
}

OffscreenCanvas::~OffscreenCanvas() {
    // GDI refuses to delete objects still selected into a context, so everything is
    // deselected first; the base destructor then deletes pen, brush and font.
    if (dc) {
        if (savedBrush) SelectObject(dc, savedBrush);
        if (savedPen) SelectObject(dc, savedPen);
        if (savedFont) SelectObject(dc, savedFont);
        if (savedBitmap) SelectObject(dc, savedBitmap);
        savedBrush = savedPen = savedFont = nullptr;
        deleteCountedDC(dc);
        dc = nullptr;
    }
    deleteCountedObject(memoryBitmap);
}

void OffscreenCanvas::copyTo(Canvas& destination, const Rect& r, Point source) {
    if (!dc || !destination.context()) return;
    BitBlt(destination.context(), r.left + destination.offset.x, r.top + destination.offset.y,
           r.width(), r.height(), dc, source.x, source.y, SRCCOPY);
}
