// Reading an editor back from the screen and comparing it with the pictures it is drawn
// from, as they are linked into its module.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// A bitmap resource read into plain RGB pixels.
struct Picture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int32_t x, int32_t y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

inline Picture loadPicture(HMODULE module, int32_t id) {
    Picture picture;
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(id));
    BITMAP description;
    if (!bitmap || !GetObjectA(bitmap, sizeof description, &description)) return picture;
    picture.width = description.bmWidth;
    picture.height = description.bmHeight;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bgra(static_cast<size_t>(picture.width * picture.height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(picture.height), bgra.data(), &info,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    picture.pixels.reserve(bgra.size());
    for (uint32_t p : bgra) picture.pixels.push_back(RGB((p >> 16) & 255, (p >> 8) & 255, p & 255));
    return picture;
}

// The window's client area as it is on the screen now.
inline Picture grabWindow(HWND window, int32_t width, int32_t height) {
    Picture shot;
    shot.width = width;
    shot.height = height;
    shot.pixels.resize(static_cast<size_t>(width * height));
    HDC dc = GetDC(window);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            shot.pixels[static_cast<size_t>(y * width + x)] = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return shot;
}

inline std::string colourText(COLORREF c) {
    return "(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

// Counts the pixels of the picture placed at (left, top) of the shot that differ from
// it; white pixels count only when opaque (a keyed picture leaves them to what is under
// them, taken from under). Pixels inside skip are not compared. Describes the first mismatch in
// why.
inline int32_t mismatches(const Picture& shot, const Picture& picture, int32_t left, int32_t top,
                          bool keyed, const Picture* under, std::string* why = nullptr,
                          const RECT* skip = nullptr) {
    int32_t bad = 0;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            if (skip && left + x >= skip->left && left + x < skip->right && top + y >= skip->top &&
                top + y < skip->bottom)
                continue;
            COLORREF want = picture.at(x, y);
            if (keyed && want == RGB(255, 255, 255)) {
                if (!under) continue;
                want = under->at(left + x, top + y);
            }
            COLORREF got = shot.at(left + x, top + y);
            if (got != want) {
                if (bad == 0 && why)
                    *why = "at (" + std::to_string(left + x) + "," + std::to_string(top + y) +
                           ") " + colourText(got) + " instead of " + colourText(want);
                ++bad;
            }
        }
    }
    return bad;
}

// Counts the pixels of the rectangle (left, top, right, bottom exclusive) that differ
// between the shot and the picture at the same place.
inline int32_t differences(const Picture& shot, const Picture& picture, int32_t left, int32_t top,
                           int32_t right, int32_t bottom) {
    int32_t bad = 0;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) bad += shot.at(x, y) != picture.at(x, y);
    return bad;
}
