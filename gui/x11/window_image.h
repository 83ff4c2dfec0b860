// A window's pixels kept in memory: every drawing on the window goes into this cairo
// image first and is then sent to the server in one request for the area it touched.
// So the window draws the same pixels on any server, and nothing of cairo's stays on
// the connection when it closes.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

#include <cstdint>

#include "geometry.h"

class WindowImage {
   public:
    // For window, of visual and depth; a size of 0 or below is taken as 1.
    WindowImage(Display* display, Window window, Visual* visual, int depth, int32_t width,
                int32_t height);
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Null when the system gave no memory for it.
    cairo_surface_t* surface() const { return image; }
    int32_t width() const { return pixelsWide; }
    int32_t height() const { return pixelsHigh; }
    // A new size, keeping the pixels that still fit.
    void resize(int32_t width, int32_t height);
    // Sends area's pixels (within the image) to the window.
    void show(const Rect& area);

   private:
    void showConverted(const Rect& area);

    Display* display;
    Window window;
    Visual* visual;
    int depth;
    GC context;
    cairo_surface_t* image;
    int32_t pixelsWide;
    int32_t pixelsHigh;
};
