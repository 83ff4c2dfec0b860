/*
 * Keeps a picture as a cairo RGB24 image copied from BGRX rows and paints it onto a cairo context,
 * either opaque with the SOURCE operator or, with OVER, through an ARGB32 copy in which one colour
 * is fully transparent. The keyed copy is built on first use, cached with its key and rebuilt when
 * a key that fails the cached key's sameRgb test is asked for. The destructor destroys both
 * surfaces. If construction fails, the picture is 0 x 0 and its draws paint nothing, because
 * paintFrom returns on a null surface.
 */
#include "cairo_picture.h"

#include <cstddef>
#include <cstring>

namespace {
// The surface is offset so that point source lands on to's top-left corner: to.left 10 and
// source.x 4 put the surface's origin at x 6. Save and restore keep the operator and source from
// leaking into later drawing.
void paintFrom(cairo_t* cr, cairo_surface_t* from, const Rect& to, Point source,
               cairo_operator_t op) {
    if (!cr || !from || to.width() <= 0 || to.height() <= 0) return;
    cairo_save(cr);
    cairo_set_operator(cr, op);
    cairo_set_source_surface(cr, from, to.left - source.x, to.top - source.y);
    // Pixel for pixel: whole-pixel offsets and no smoothing.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, to.left, to.top, to.width(), to.height());
    cairo_fill(cr);
    cairo_restore(cr);
}
}  // namespace

CairoPicture::CairoPicture(const std::vector<uint8_t>& pixels, int32_t width, int32_t height)
    : image(nullptr), keyed(nullptr), pixelsWide(0), pixelsHigh(0) {
    // Pixel data shorter than width * height * 4 is refused, leaving the empty picture.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(made) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(made);
        return;
    }
    // Cairo's stride may be wider than width * 4, so rows are copied one at a time. The flush
    // before writing and the mark-dirty after are how cairo expects direct access to its data.
    cairo_surface_flush(made);
    unsigned char* rows = cairo_image_surface_get_data(made);
    const int stride = cairo_image_surface_get_stride(made);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t y = 0; y < height; ++y)
        memcpy(rows + static_cast<ptrdiff_t>(stride) * y, pixels.data() + rowBytes * y, rowBytes);
    cairo_surface_mark_dirty(made);
    image = made;
    pixelsWide = width;
    pixelsHigh = height;
}

CairoPicture::~CairoPicture() {
    if (image) cairo_surface_destroy(image);
    if (keyed) cairo_surface_destroy(keyed);
}

void CairoPicture::draw(cairo_t* cr, const Rect& to, Point source) {
    paintFrom(cr, image, to, source, CAIRO_OPERATOR_SOURCE);
}

void CairoPicture::drawKeyed(cairo_t* cr, const Rect& to, Point source, Colour key) {
    paintFrom(cr, keyedImage(key), to, source, CAIRO_OPERATOR_OVER);
}

cairo_surface_t* CairoPicture::keyedImage(Colour key) {
    if (!image) return nullptr;
    // The cached copy is reused while the key passes sameRgb against keyedFor.
    if (keyed && keyedFor.sameRgb(key)) return keyed;
    if (keyed) cairo_surface_destroy(keyed);
    // On failure keyed goes back to null and keyedFor is left alone, so the next keyed draw tries
    // again.
    keyed = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    if (cairo_surface_status(keyed) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(keyed);
        keyed = nullptr;
        return nullptr;
    }
    keyedFor = key;
    cairo_surface_flush(keyed);
    const unsigned char* from = cairo_image_surface_get_data(image);
    unsigned char* to = cairo_image_surface_get_data(keyed);
    const int fromStride = cairo_image_surface_get_stride(image);
    const int toStride = cairo_image_surface_get_stride(keyed);
    // Packs the key into RGB24's 0x00RRGGBB order: red 255, green 0 and blue 255 give 0x00FF00FF.
    const uint32_t keyPixel = (uint32_t{key.red} << 16) | (uint32_t{key.green} << 8) | key.blue;
    for (int32_t y = 0; y < pixelsHigh; ++y) {
        for (int32_t x = 0; x < pixelsWide; ++x) {
            uint32_t pixel;
            memcpy(&pixel, from + static_cast<ptrdiff_t>(fromStride) * y + ptrdiff_t{x} * 4, 4);
            // RGB24 leaves the top byte unused, so it is masked off before comparing with the key.
            pixel &= 0x00FFFFFFu;
            // Premultiplied: a see-through pixel is all zero, an opaque one keeps its colour.
            const uint32_t result = pixel == keyPixel ? 0u : (pixel | 0xFF000000u);
            memcpy(to + static_cast<ptrdiff_t>(toStride) * y + ptrdiff_t{x} * 4, &result, 4);
        }
    }
    cairo_surface_mark_dirty(keyed);
    return keyed;
}
