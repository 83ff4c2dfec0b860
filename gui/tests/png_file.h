// Reading a PNG screenshot back through the platform's imaging component.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct PngImage {
    UINT width = 0, height = 0;
    std::vector<BYTE> bgr;  // rows top to bottom, 3 bytes a pixel
    COLORREF at(UINT x, UINT y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return RGB(bgr[i + 2], bgr[i + 1], bgr[i]);
    }
};

// Decodes the file as 24-bit pixels; false when it is missing or not an image. COM must
// be initialised on the calling thread.
bool readPng(const std::string& path, PngImage& image);
