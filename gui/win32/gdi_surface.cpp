/*
 * Implements the toolkit's drawing surface on a GDI device context, either one supplied by the
 * caller or a memory context over a bitmap of its own. The surface owns the pen, brush, font and
 * bitmap it creates. Each setter creates the new object and selects it before deleting the old
 * one. The objects that were selected at construction are put back in the destructor so that the
 * owned objects can be deleted. createToolkitFont builds the fonts, and gdiContext reaches the
 * context behind a canvas.
 */
#include "gdi_surface.h"

#include <cstring>

#include "canvas.h"
#include "gdi_picture.h"
#include "win32_state.h"

HFONT createToolkitFont(int32_t id, int32_t height, int32_t style) {
    // An id out of range falls back to font 0.
    if (id < 0 || id >= fontCount) id = 0;
    LOGFONTA description;
    memset(&description, 0, sizeof description);
    description.lfHeight = -height;
    // Bold comes from the style flag or from the fontBold12 id, whichever is set.
    description.lfWeight = (style & styleBold) || id == fontBold12 ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (style & styleItalic) ? 1 : 0;
    description.lfUnderline = (style & styleUnderline) ? 1 : 0;
    description.lfCharSet = ANSI_CHARSET;
    description.lfOutPrecision = OUT_STRING_PRECIS;
    description.lfClipPrecision = CLIP_STROKE_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily =
        id == fontSymbol13 ? (DEFAULT_PITCH | FF_DECORATIVE) : (VARIABLE_PITCH | FF_SWISS);
    strncpy(description.lfFaceName, fontFace(id), LF_FACESIZE - 1);
    return counted(CreateFontIndirectA(&description));
}

HDC gdiContext(const Canvas& canvas) {
    // Answers null when the canvas has no surface or its surface is not a GdiSurface.
    auto* surface = dynamic_cast<GdiSurface*>(canvas.surface());
    return surface ? surface->context() : nullptr;
}

GdiSurface::GdiSurface(HDC context, HWND window)
    : dc(context),
      releaseTo(window),
      memory(false),
      brush(nullptr),
      pen(nullptr),
      font(nullptr),
      memoryBitmap(nullptr),
      savedBrush(nullptr),
      savedPen(nullptr),
      savedFont(nullptr),
      savedBitmap(nullptr) {
    if (!dc) return;
    // The current selection is recorded before the surface's own pen and brush replace it, so the
    // destructor can restore it.
    saveSelection();
    SetBkMode(dc, TRANSPARENT);
    // A caller's context starts with a white pen, a black brush, white text and a transparent
    // background.
    pen = counted(CreatePen(PS_SOLID, 1, colourWhite.native()));
    if (pen) SelectObject(dc, pen);
    brush = counted(CreateSolidBrush(colourBlack.native()));
    if (brush) SelectObject(dc, brush);
    SetTextColor(dc, colourWhite.native());
}

GdiSurface::GdiSurface(HWND window, int32_t width, int32_t height)
    : dc(nullptr),
      releaseTo(nullptr),
      memory(true),
      brush(nullptr),
      pen(nullptr),
      font(nullptr),
      memoryBitmap(nullptr),
      savedBrush(nullptr),
      savedPen(nullptr),
      savedFont(nullptr),
      savedBitmap(nullptr) {
    HDC windowDc = getCountedDC(window);
    dc = createCountedDC(windowDc);
    if (dc && width > 0 && height > 0)
        memoryBitmap = counted(CreateCompatibleBitmap(windowDc, width, height));
    releaseCountedDC(window, windowDc);
    if (!dc) return;
    // The memory context's own stock objects go back before anything is deleted.
    saveSelection();
    if (memoryBitmap) savedBitmap = SelectObject(dc, memoryBitmap);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colourWhite.native());
}

void GdiSurface::saveSelection() {
    savedBrush = GetCurrentObject(dc, OBJ_BRUSH);
    savedPen = GetCurrentObject(dc, OBJ_PEN);
    savedFont = GetCurrentObject(dc, OBJ_FONT);
}

GdiSurface::~GdiSurface() {
    // GDI refuses to delete objects still selected into a context, so everything is
    // deselected first.
    if (dc) {
        if (savedBrush) SelectObject(dc, savedBrush);
        if (savedPen) SelectObject(dc, savedPen);
        if (savedFont) SelectObject(dc, savedFont);
        if (savedBitmap) SelectObject(dc, savedBitmap);
        // A memory context belongs to the surface and is deleted; a caller's context is released
        // only when releaseTo was given, and is otherwise left to the caller.
        if (memory) {
            deleteCountedDC(dc);
        } else if (releaseTo) {
            releaseCountedDC(releaseTo, dc);
        }
    }
    deleteCountedObject(brush);
    deleteCountedObject(pen);
    deleteCountedObject(font);
    deleteCountedObject(memoryBitmap);
}

void GdiSurface::setPen(Colour colour, bool dotted, int32_t width) {
    HPEN created = counted(CreatePen(dotted ? PS_DOT : PS_SOLID, width, colour.native()));
    if (!created) return;
    // The new pen is selected before the old one is deleted, so the old one is no longer selected
    // when it goes.
    if (dc) SelectObject(dc, created);
    deleteCountedObject(pen);
    pen = created;
}

void GdiSurface::setBrush(Colour colour) {
    // The background colour follows the brush, so text drawn opaque is backed by the brush colour
    // even when creating the brush fails.
    if (dc) SetBkColor(dc, colour.native());
    HBRUSH created = counted(CreateSolidBrush(colour.native()));
    if (!created) return;  // the previous brush stays in use
    if (dc) SelectObject(dc, created);
    deleteCountedObject(brush);
    brush = created;
}

void GdiSurface::setTextColour(Colour colour) {
    if (dc) SetTextColor(dc, colour.native());
}

void GdiSurface::setFont(int32_t id, int32_t pixelHeight, int32_t style) {
    HFONT created = createToolkitFont(id, pixelHeight, style);
    if (!created) return;
    if (dc) SelectObject(dc, created);
    deleteCountedObject(font);
    font = created;
}

void GdiSurface::moveTo(Point p) {
    if (dc) MoveToEx(dc, p.x, p.y, nullptr);
}

void GdiSurface::lineTo(Point p) {
    if (dc) LineTo(dc, p.x, p.y);
}

void GdiSurface::fill(const Rect& r) {
    // A memory surface has no brush until setBrush succeeds, so fill draws nothing before then.
    if (!dc || !brush) return;
    RECT inside = {r.left, r.top, r.right, r.bottom};
    FillRect(dc, &inside, brush);
}

void GdiSurface::setPixel(Point p, Colour colour) {
    if (dc) SetPixel(dc, p.x, p.y, colour.native());
}

void GdiSurface::drawText(const char* text, const Rect& r, bool opaque, int32_t alignment,
                          int32_t leftMargin) {
    if (!text || !dc) return;
    SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
    RECT target = {r.left, r.top, r.right, r.bottom};
    // The text is drawn on one line, centred vertically, and with "&" shown as written.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (alignment == alignCentre) {
        format |= DT_CENTER;
    } else if (alignment == alignRight) {
        format |= DT_RIGHT;
    } else {
        // leftMargin applies only to left-aligned text; centred and right-aligned text ignore it.
        target.left += leftMargin;
    }
    DrawTextA(dc, text, static_cast<int>(strlen(text)), &target, format);
    // The background mode always returns to transparent, whatever opaque was.
    SetBkMode(dc, TRANSPARENT);
}

void GdiSurface::drawPicture(PlatformPicture& picture, const Rect& to, Point source) {
    // picture must be a GdiPicture, because the cast is not checked.
    static_cast<GdiPicture&>(picture).draw(dc, to, source);
}

void GdiSurface::drawPictureKeyed(PlatformPicture& picture, const Rect& to, Point source,
                                  Colour key) {
    static_cast<GdiPicture&>(picture).drawKeyed(dc, to, source, key);
}

void GdiSurface::copyTo(PlatformSurface& destination, const Rect& r, Point source) {
    // destination must be a GdiSurface; nothing is copied when either surface has no context.
    HDC target = static_cast<GdiSurface&>(destination).dc;
    if (!dc || !target) return;
    BitBlt(target, r.left, r.top, r.width(), r.height(), dc, source.x, source.y, SRCCOPY);
}
