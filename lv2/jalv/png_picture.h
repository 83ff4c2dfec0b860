// Pictures of 0xRRGGBB pixels: read off an X drawable, and saved as PNG files through
// cairo.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

// The drawable's pixels in the rectangle at x, y of width x height, as 0xRRGGBB values row
// by row; empty when the server gives none.
std::vector<uint32_t> drawablePixels(Display* display, Drawable drawable, int32_t x, int32_t y,
                                     int32_t width, int32_t height);

// The pixels as a 24-bit PNG file; false when it cannot be written.
bool writePng(const std::string& path, int32_t width, int32_t height,
              const std::vector<uint32_t>& pixels);
