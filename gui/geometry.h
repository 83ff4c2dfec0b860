// Pixel rectangles, points and colours shared by every drawing and hit test.
#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    Point() = default;
    Point(int32_t px, int32_t py) : x(px), y(py) {}
    Point& offset(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
        return *this;
    }
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point& o) const { return !(*this == o); }
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    Rect() = default;
    // Four edges taken as given.
    Rect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    // Two corners in any order: normalised.
    Rect(Point a, Point b)
        : left(a.x < b.x ? a.x : b.x),
          top(a.y < b.y ? a.y : b.y),
          right(a.x < b.x ? b.x : a.x),
          bottom(a.y < b.y ? b.y : a.y) {}
    Rect& offset(int32_t dx, int32_t dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
        return *this;
    }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    // Hit tests count all four edges as inside.
    bool contains(Point p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t unused = 0;  // 0 in every constant; drawing ignores it
    // The native colour value.
    uint32_t native() const { return red + green * 256u + blue * 65536u; }
    bool sameRgb(const Colour& o) const {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

extern const Colour colourTransparentKey;
extern const Colour colourWhite;
extern const Colour colourBlack;
extern const Colour colourGrey;
extern const Colour colourRed;
extern const Colour colourGreen;
extern const Colour colourBlue;
extern const Colour colourYellow;
extern const Colour colourMagenta;
extern const Colour colourCyan;
