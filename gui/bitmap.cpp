/*
 * Implements Bitmap. The constructor loads the 1x picture and takes its size, and release frees
 * the object through the private destructor once the count drops to 0. Both draw calls get their
 * picture from renderingFor, which reloads the resource at the canvas's scale and keeps that copy
 * until a canvas of another scale draws.
 */
#include "bitmap.h"

#include "canvas.h"
#include "platform.h"

Bitmap::Bitmap(int32_t id, int32_t states)
    : resourceId(id),
      stackedStates(states),
      transparentColour(colourTransparentKey),
      references(1),
      width(0),
      height(0),
      image(loadPicture(id, 1.0)),
      scaled(nullptr),
      scaledFor(1.0) {
    // Without a picture, width and height stay 0.
    if (image) {
        width = image->width();
        height = image->height();
    }
}

Bitmap::~Bitmap() {
    delete image;
    delete scaled;
}

void Bitmap::retain() { ++references; }

void Bitmap::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}

PlatformPicture* Bitmap::renderingFor(const Canvas& canvas) {
    // A 1x canvas always gets the 1x picture, and any cached scaled copy is kept for later.
    if (!image || canvas.scale == 1.0) return image;
    if (!scaled || scaledFor != canvas.scale) {
        delete scaled;
        scaled = loadPicture(resourceId, canvas.scale, stackedStates);
        scaledFor = canvas.scale;
    }
    // A load at the scale that fails leaves scaled null, so this draw uses the 1x picture and the
    // next draw tries the load again.
    return scaled ? scaled : image;
}

void Bitmap::draw(Canvas& canvas, const Rect& rect, Point source) {
    PlatformPicture* picture = renderingFor(canvas);
    if (!picture || !canvas.surface()) return;
    // The target rectangle is moved by the canvas offset, but source is only scaled.
    canvas.surface()->drawPicture(*picture, canvas.physical(rect),
                                  Point(canvas.physical(source.x), canvas.physical(source.y)));
}

void Bitmap::drawKeyed(Canvas& canvas, const Rect& rect, Point source) {
    PlatformPicture* picture = renderingFor(canvas);
    if (!picture || !canvas.surface()) return;
    canvas.surface()->drawPictureKeyed(*picture, canvas.physical(rect),
                                       Point(canvas.physical(source.x), canvas.physical(source.y)),
                                       transparentColour);
}
