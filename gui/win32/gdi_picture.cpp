/*
 * Wraps a GDI bitmap whose size is read once at construction. Each draw selects the bitmap into a
 * temporary memory context, blits it and restores the context. Keyed drawing takes one of three
 * forms, chosen from the toolkit settings. The first is a mask built once and cached; the second
 * is the TransparentBlt entry when it is present; the third is a mask rebuilt on every draw. The
 * cached form also borrows the image bitmap itself as scratch space during a draw and copies it
 * back afterwards.
 */
#include "gdi_picture.h"

#include "toolkit_form.h"
#include "win32_state.h"

GdiPicture::GdiPicture(HBITMAP bitmap)
    : image(bitmap), mask(nullptr), pixelsWide(0), pixelsHigh(0) {
    BITMAP description;
    // When the bitmap is null or cannot be queried, the size stays 0 by 0; the cached-mask form
    // then draws nothing.
    if (image && GetObjectA(image, sizeof description, &description)) {
        pixelsWide = description.bmWidth;
        pixelsHigh = description.bmHeight;
    }
}

GdiPicture::~GdiPicture() {
    deleteCountedObject(image);
    deleteCountedObject(mask);
}

void GdiPicture::draw(HDC target, const Rect& to, Point source) {
    if (!image || !target) return;
    HDC imageDc = createCountedDC(target);
    if (!imageDc) return;
    HGDIOBJ old = SelectObject(imageDc, image);
    BitBlt(target, to.left, to.top, to.width(), to.height(), imageDc, source.x, source.y, SRCCOPY);
    SelectObject(imageDc, old);
    deleteCountedDC(imageDc);
}

void GdiPicture::drawKeyed(HDC target, const Rect& to, Point source, Colour key) {
    if (!image || !target) return;
    HDC imageDc = createCountedDC(target);
    if (!imageDc) return;
    HGDIOBJ old = SelectObject(imageDc, image);
    // The cached form keys on colourTransparentKey and ignores key; the other two forms use key.
    if (toolkit().cachesMask) {
        drawWithCachedMask(target, imageDc, to, source);
    } else if (toolkit().usesTransparentBlt && transparentBltEntry) {
        drawWithTransparentBlt(target, imageDc, to, source, key);
    } else {
        drawWithMask(target, imageDc, to, source, key);
    }
    SelectObject(imageDc, old);
    deleteCountedDC(imageDc);
}

void GdiPicture::drawWithTransparentBlt(HDC target, HDC imageDc, const Rect& to, Point source,
                                        Colour key) {
    transparentBltEntry(target, to.left, to.top, to.width(), to.height(), imageDc, source.x,
                        source.y, to.width(), to.height(), key.native());
}

// A mask made for this one draw: transparent pixels 1, the rest 0; then XOR, AND, XOR
// leaves masked pixels as they were and puts the image everywhere else.
void GdiPicture::drawWithMask(HDC target, HDC imageDc, const Rect& to, Point source, Colour key) {
    int32_t w = to.width();
    int32_t h = to.height();
    if (w <= 0 || h <= 0) return;
    HDC maskDc = createCountedDC(target);
    HBITMAP drawMask = counted(CreateBitmap(w, h, 1, 1, nullptr));
    if (!maskDc || !drawMask) {
        deleteCountedObject(drawMask);
        deleteCountedDC(maskDc);
        return;
    }
    HGDIOBJ oldMask = SelectObject(maskDc, drawMask);
    COLORREF oldImageBack = SetBkColor(imageDc, key.native());
    // Blitting colour into a monochrome bitmap turns pixels equal to imageDc's background colour
    // into 1 and every other pixel into 0, so key is set as that background for this one blit.
    BitBlt(maskDc, 0, 0, w, h, imageDc, source.x, source.y, SRCCOPY);
    SetBkColor(imageDc, oldImageBack);

    // With a white background and black text on target, a mask bit of 1 expands to all ones and a
    // bit of 0 to all zeros when it is blitted onto colour.
    COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
    // For target pixel T and image pixel I, the three blits give T^I, then (T^I)&mask, then a
    // final ^I. Where the mask is all ones the result is T, and where it is zero the result is I.
    BitBlt(target, to.left, to.top, w, h, imageDc, source.x, source.y, SRCINVERT);
    BitBlt(target, to.left, to.top, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(target, to.left, to.top, w, h, imageDc, source.x, source.y, SRCINVERT);
    SetBkColor(target, oldBack);
    SetTextColor(target, oldText);

    SelectObject(maskDc, oldMask);
    deleteCountedObject(drawMask);
    deleteCountedDC(maskDc);
}

// One mask per bitmap, built on the first keyed draw and kept; each draw then composes
// background and image in a work bitmap the size of the whole image.
void GdiPicture::drawWithCachedMask(HDC target, HDC imageDc, const Rect& to, Point source) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) return;
    if (!mask) {
        HDC maskDc = createCountedDC(target);
        if (!maskDc) return;
        // The mask context takes target's mapping mode, and DPtoLP turns the pixel size into
        // logical units for the blit that builds the mask.
        SetMapMode(maskDc, GetMapMode(target));
        POINT size = {pixelsWide, pixelsHigh};
        DPtoLP(imageDc, &size, 1);
        mask = counted(CreateBitmap(pixelsWide, pixelsHigh, 1, 1, nullptr));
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
    HBITMAP backup = counted(CreateCompatibleBitmap(target, pixelsWide, pixelsHigh));
    HBITMAP inverse = counted(CreateBitmap(pixelsWide, pixelsHigh, 1, 1, nullptr));
    HBITMAP work = counted(CreateCompatibleBitmap(target, pixelsWide, pixelsHigh));
    if (backupDc && maskDc && inverseDc && workDc && backup && inverse && work) {
        HGDIOBJ oldBackup = SelectObject(backupDc, backup);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        HGDIOBJ oldInverse = SelectObject(inverseDc, inverse);
        HGDIOBJ oldWork = SelectObject(workDc, work);
        COLORREF oldBack = SetBkColor(target, RGB(255, 255, 255));
        COLORREF oldText = SetTextColor(target, RGB(0, 0, 0));
        SetBkColor(workDc, RGB(255, 255, 255));
        SetTextColor(workDc, RGB(0, 0, 0));
        // imageDc gets the same white and black so that the monochrome inverse, ANDed into it,
        // expands to all ones or all zeros.
        SetBkColor(imageDc, RGB(255, 255, 255));
        SetTextColor(imageDc, RGB(0, 0, 0));

        BitBlt(backupDc, 0, 0, pixelsWide, pixelsHigh, imageDc, 0, 0, SRCCOPY);
        BitBlt(inverseDc, 0, 0, pixelsWide, pixelsHigh, maskDc, 0, 0, NOTSRCCOPY);
        // The work bitmap lines up with the whole image, so the background under image pixel (0,0)
        // sits at to.left - source.x, to.top - source.y on target.
        BitBlt(workDc, 0, 0, pixelsWide, pixelsHigh, target, to.left - source.x, to.top - source.y,
               SRCCOPY);
        // A transparent pixel has mask 1, so work keeps the background there; an opaque pixel has
        // mask 0, so work clears it to zero.
        BitBlt(workDc, 0, 0, pixelsWide, pixelsHigh, maskDc, 0, 0, SRCAND);
        // This writes into the picture's own bitmap, which turns the transparent pixels black so
        // the OR below leaves the background showing through.
        BitBlt(imageDc, 0, 0, pixelsWide, pixelsHigh, inverseDc, 0, 0, SRCAND);
        BitBlt(workDc, 0, 0, pixelsWide, pixelsHigh, imageDc, 0, 0, SRCPAINT);
        BitBlt(target, to.left, to.top, to.width(), to.height(), workDc, source.x, source.y,
               SRCCOPY);
        // The backup taken first puts the image back, so the next draw starts from the unchanged
        // picture.
        BitBlt(imageDc, 0, 0, pixelsWide, pixelsHigh, backupDc, 0, 0, SRCCOPY);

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
