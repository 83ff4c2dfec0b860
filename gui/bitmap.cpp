#include "bitmap.h"

#include "canvas.h"
#include "module_state.h"
#include "toolkit_form.h"

Bitmap::Bitmap(int32_t id)
    : resourceId(id),
      transparentColour(colourTransparentKey),
      references(1),
      width(0),
      height(0),
      image(nullptr),
      mask(nullptr) {
    image = counted(LoadBitmapA(toolkitInstance(), MAKEINTRESOURCEA(id)));
    BITMAP description;
    if (image && GetObjectA(image, sizeof description, &description)) {
        width = description.bmWidth;
        height = description.bmHeight;
    }
}

Bitmap::~Bitmap() {
    deleteCountedObject(image);
    deleteCountedObject(mask);
}

void Bitmap::retain() { ++references; }

void Bitmap::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}

void Bitmap::draw(Canvas& canvas, const Rect& rect, Point source) {
    HDC target = canvas.context();
    if (!image || !target) return;
    HDC imageDc = createCountedDC(target);
    if (!imageDc) return;
    HGDIOBJ old = SelectObject(imageDc, image);
    BitBlt(target, rect.left + canvas.offset.x, rect.top + canvas.offset.y, rect.width(),
           rect.height(), imageDc, source.x, source.y, SRCCOPY);
    SelectObject(imageDc, old);
    deleteCountedDC(imageDc);
}

void Bitmap::drawKeyed(Canvas& canvas, const Rect& rect, Point source) {
    HDC target = canvas.context();
    if (!image || !target) return;
    HDC imageDc = createCountedDC(target);
    if (!imageDc) return;
    HGDIOBJ old = SelectObject(imageDc, image);
    Point to(rect.left + canvas.offset.x, rect.top + canvas.offset.y);
    if (toolkit().cachesMask) {
        drawWithCachedMask(target, imageDc, rect, source, to);
    } else if (toolkit().usesTransparentBlt && transparentBltEntry) {
        drawWithTransparentBlt(target, imageDc, rect, source, to);
    } else {
        drawWithMask(target, imageDc, rect, source, to);
    }
    SelectObject(imageDc, old);
    deleteCountedDC(imageDc);
}

void Bitmap::drawWithTransparentBlt(HDC target, HDC imageDc, const Rect& rect, Point source,
                                    Point to) {
    transparentBltEntry(target, to.x, to.y, rect.width(), rect.height(), imageDc, source.x,
                        source.y, rect.width(), rect.height(), transparentColour.native());
}

// A mask made for this one draw: transparent pixels 1, the rest 0; then XOR, AND, XOR
// leaves masked pixels as they were and puts the image everywhere else.
void Bitmap::drawWithMask(HDC target, HDC imageDc, const Rect& rect, Point source, Point to) {
    int32_t w = rect.width();
    int32_t h = rect.height();
    if (w <= 0 || h <= 0) return;
    HDC maskDc = createCountedDC(target);
    HBITMAP drawMask = counted(CreateBitmap(w, h, 1, 1, nullptr));
    if (!maskDc || !drawMask) {
        deleteCountedObject(drawMask);
        deleteCountedDC(maskDc);
        return;
    }
    HGDIOBJ oldMask = SelectObject(maskDc, drawMask);
    COLORREF oldImageBack = SetBkColor(imageDc, transparentColour.native());
    BitBlt(maskDc, 0, 0, w, h, imageDc, source.x, source.y, SRCCOPY);
    SetBkColor(imageDc, oldImageBack);

    COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    BitBlt(target, to.x, to.y, w, h, imageDc, source.x, source.y, SRCINVERT);
    BitBlt(target, to.x, to.y, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(target, to.x, to.y, w, h, imageDc, source.x, source.y, SRCINVERT);
    SetBkColor(target, oldBack);
    SetTextColor(target, oldText);

    SelectObject(maskDc, oldMask);
    deleteCountedObject(drawMask);
    deleteCountedDC(maskDc);
}

// One mask per bitmap, built on the first keyed draw and kept; each draw then composes
// background and image in a work bitmap the size of the whole image.
void Bitmap::drawWithCachedMask(HDC target, HDC imageDc, const Rect& rect, Point source, Point to) {
    if (width <= 0 || height <= 0) return;
    if (!mask) {
        HDC maskDc = createCountedDC(target);
        if (!maskDc) return;
        SetMapMode(maskDc, GetMapMode(target));
        POINT size = {width, height};
        DPtoLP(imageDc, &size, 1);
        mask = counted(CreateBitmap(width, height, 1, 1, nullptr));
        if (mask) {
            HGDIOBJ oldMask = SelectObject(maskDc, mask);
            COLORREF oldImageBack = SetBkColor(imageDc, colourTransparentKey.native());
            BitBlt(maskDc, 0, 0, size.x, size.y, imageDc, 0, 0, SRCCOPY);
            SetBkColor(imageDc, oldImageBack);
            SelectObject(maskDc, oldMask);
        }
        deleteCountedDC(maskDc);
        if (!mask) return;
    }

    HDC backupDc = createCountedDC(target);
    HDC maskDc = createCountedDC(target);
    HDC inverseDc = createCountedDC(target);
    HDC workDc = createCountedDC(target);
    HBITMAP backup = counted(CreateCompatibleBitmap(target, width, height));
    HBITMAP inverse = counted(CreateBitmap(width, height, 1, 1, nullptr));
    HBITMAP work = counted(CreateCompatibleBitmap(target, width, height));
    if (backupDc && maskDc && inverseDc && workDc && backup && inverse && work) {
        HGDIOBJ oldBackup = SelectObject(backupDc, backup);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        HGDIOBJ oldInverse = SelectObject(inverseDc, inverse);
        HGDIOBJ oldWork = SelectObject(workDc, work);
        COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
        COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
        SetBkColor(workDc, RGB(255, 255, 255));
        SetTextColor(workDc, RGB(0, 0, 0));
        SetBkColor(imageDc, RGB(255, 255, 255));
        SetTextColor(imageDc, RGB(0, 0, 0));

        BitBlt(backupDc, 0, 0, width, height, imageDc, 0, 0, SRCCOPY);
        BitBlt(inverseDc, 0, 0, width, height, maskDc, 0, 0, NOTSRCCOPY);
        BitBlt(workDc, 0, 0, width, height, target, to.x - source.x, to.y - source.y, SRCCOPY);
        BitBlt(workDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
        BitBlt(imageDc, 0, 0, width, height, inverseDc, 0, 0, SRCAND);
        BitBlt(workDc, 0, 0, width, height, imageDc, 0, 0, SRCPAINT);
        BitBlt(target, to.x, to.y, rect.width(), rect.height(), workDc, source.x, source.y,
               SRCCOPY);
        BitBlt(imageDc, 0, 0, width, height, backupDc, 0, 0, SRCCOPY);

        SetBkColor(target, oldBack);
        SetTextColor(target, oldText);
        SelectObject(backupDc, oldBackup);
        SelectObject(maskDc, oldMask);
        SelectObject(inverseDc, oldInverse);
        SelectObject(workDc, oldWork);
    }
    deleteCountedObject(backup);
    deleteCountedObject(inverse);
    deleteCountedObject(work);
    deleteCountedDC(backupDc);
    deleteCountedDC(maskDc);
    deleteCountedDC(inverseDc);
    deleteCountedDC(workDc);
}
