/*
 * Keeps an off-screen cairo RGB24 image of a window's size and copies chosen areas of it onto the
 * window. Drawing goes into the image, and show then sends a clipped area to the server. It sends
 * cairo's memory directly when the window's visual stores pixels the way cairo does; otherwise
 * showConverted rebuilds the area pixel by pixel. resize keeps the old contents at the top-left of
 * the new image.
 */
#include "window_image.h"

#include <X11/Xutil.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {
// Callers only test for null, so a surface in an error state, such as one with an impossible size,
// is destroyed here rather than returned.
cairo_surface_t* madeImage(int32_t width, int32_t height) {
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(made) == CAIRO_STATUS_SUCCESS) return made;
    cairo_surface_destroy(made);
    return nullptr;
}

// An 8-bit channel placed in a visual's mask, scaled to the mask's width.
unsigned long intoMask(unsigned long mask, uint32_t channel) {
    if (!mask) return 0;
    // shift finds the mask's lowest set bit and bits counts the run of ones above it. For a 5-bit
    // mask 0xF800, shift is 11 and bits is 5, so channel 0xFF becomes 0x1F and then 0xF800.
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    int bits = 0;
    while ((mask >> (shift + bits)) & 1) ++bits;
    const unsigned long value = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
    return (value << shift) & mask;
}
}  // namespace

// Sizes below 1 become 1 so cairo gets a valid size. image can still be null if cairo fails, and
// show then draws nothing.
WindowImage::WindowImage(Display* server, Window target, Visual* windowVisual, int windowDepth,
                         int32_t width, int32_t height)
    : display(server),
      window(target),
      visual(windowVisual),
      depth(windowDepth),
      context(XCreateGC(server, target, 0, nullptr)),
      image(nullptr),
      pixelsWide(width > 0 ? width : 1),
      pixelsHigh(height > 0 ? height : 1) {
    image = madeImage(pixelsWide, pixelsHigh);
}

WindowImage::~WindowImage() {
    if (image) cairo_surface_destroy(image);
    if (context) XFreeGC(display, context);
}

void WindowImage::resize(int32_t width, int32_t height) {
    // Non-positive or unchanged sizes are ignored. If the new surface cannot be made, the old
    // image and size are kept.
    if (width <= 0 || height <= 0 || (width == pixelsWide && height == pixelsHigh)) return;
    cairo_surface_t* grown = madeImage(width, height);
    if (!grown) return;
    if (image) {
        // The old pixels are painted at the origin, so a smaller image keeps only their top-left
        // part.
        cairo_t* cr = cairo_create(grown);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(image);
    }
    image = grown;
    pixelsWide = width;
    pixelsHigh = height;
}

void WindowImage::show(const Rect& area) {
    if (!image || !context) return;
    Rect r = area;
    // The area is clipped to the image. In a 10 x 10 image, (-5, 0, 20, 10) becomes (0, 0, 10,
    // 10).
    if (r.left < 0) r.left = 0;
    if (r.top < 0) r.top = 0;
    if (r.right > pixelsWide) r.right = pixelsWide;
    if (r.bottom > pixelsHigh) r.bottom = pixelsHigh;
    if (r.width() <= 0 || r.height() <= 0) return;
    // Pending cairo drawing must reach the memory before the server reads it.
    cairo_surface_flush(image);
    // The usual visual keeps pixels as cairo does (0x00RRGGBB in 32 bits, low byte first):
    // the image goes as it is.
    const bool sameLayout = (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
                            visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF &&
                            ImageByteOrder(display) == LSBFirst;
    if (!sameLayout) {
        showConverted(r);
        return;
    }
    // The whole surface is wrapped with cairo's stride, and only the clipped area is sent, at the
    // same position.
    XImage* sent =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                     reinterpret_cast<char*>(cairo_image_surface_get_data(image)),
                     static_cast<unsigned>(pixelsWide), static_cast<unsigned>(pixelsHigh), 32,
                     cairo_image_surface_get_stride(image));
    if (!sent) return;
    // If Xlib picks another pixel size for this depth, cairo's memory does not fit, and the area
    // goes the converted way.
    const bool whole32 = sent->bits_per_pixel == 32;
    if (whole32) {
        XPutImage(display, window, context, sent, r.left, r.top, r.left, r.top,
                  static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()));
    }
    sent->data = nullptr;  // cairo's memory, not Xlib's to free
    XDestroyImage(sent);
    if (!whole32) showConverted(r);
    XFlush(display);
}

// Any other visual: the area pixel by pixel into the server's own layout.
void WindowImage::showConverted(const Rect& r) {
    // The image covers only the area, and a line length of 0 lets Xlib compute bytes_per_line,
    // which the allocation below uses.
    XImage* sent =
        XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), 32, 0);
    if (!sent) return;
    sent->data = static_cast<char*>(
        malloc(static_cast<size_t>(sent->bytes_per_line) * static_cast<size_t>(r.height())));
    if (!sent->data) {
        XDestroyImage(sent);
        return;
    }
    const unsigned char* rows = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int32_t y = 0; y < r.height(); ++y) {
        for (int32_t x = 0; x < r.width(); ++x) {
            uint32_t pixel;
            // memcpy reads each pixel at row r.top + y and column r.left + x without assuming
            // alignment.
            memcpy(&pixel,
                   rows + static_cast<ptrdiff_t>(stride) * (r.top + y) + ptrdiff_t{r.left + x} * 4,
                   4);
            XPutPixel(sent, x, y,
                      intoMask(visual->red_mask, (pixel >> 16) & 0xFF) |
                          intoMask(visual->green_mask, (pixel >> 8) & 0xFF) |
                          intoMask(visual->blue_mask, pixel & 0xFF));
        }
    }
    XPutImage(display, window, context, sent, 0, 0, r.left, r.top, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()));
    XDestroyImage(sent);  // frees the data too
    XFlush(display);
}
