/*
 * Moves pictures between the X server and PNG files. drawablePixels copies a rectangle out of a
 * drawable with XGetImage and keeps the low 24 bits of each pixel. writePng copies such rows into
 * a cairo RGB24 image surface and has cairo encode it.
 */
#include "png_picture.h"

#include <X11/Xutil.h>
#include <cairo.h>

#include <cstring>

std::vector<uint32_t> drawablePixels(Display* display, Drawable drawable, int32_t x, int32_t y,
                                     int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    if (width <= 0 || height <= 0) return pixels;
    // ZPixmap with AllPlanes gives whole pixel values, which XGetPixel decodes whatever the
    // server's byte layout.
    XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

bool writePng(const std::string& path, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels) {
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    // On failure cairo still returns a surface, but one without data; the checks on data below
    // then turn that into false.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Flush before touching the data and mark it dirty after, as cairo requires for direct writes.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Row by row because the stride may exceed width * 4; RGB24 keeps each pixel in a 32-bit word
    // with the top byte unused, as the input does.
    for (int32_t y = 0; data && y < height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    static_cast<size_t>(width) * sizeof(uint32_t));
    cairo_surface_mark_dirty(surface);
    const bool written =
        data && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}
