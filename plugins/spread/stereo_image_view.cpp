/*
 * Draws a stereo-width picture: the background first, then two icons placed symmetrically by
 * widthValue and joined by a grey line, then an optional centre icon on top. Each setter only
 * stores its value and marks the view dirty, and draw reads all three fields and then clears the
 * dirty mark. The view holds one reference to each of the four pictures it draws and releases all
 * of them in its destructor.
 */
#include "stereo_image_view.h"

#include <new>

#include "bitmap.h"
#include "canvas.h"
#include "spread_pictures.h"

namespace {
// An icon that did not load is left out rather than drawn as nothing.
Bitmap* loadIcon(int32_t id) {
    // The nothrow new may give null, and a bitmap that was made but failed to load is released at
    // once, so callers see null in both cases.
    Bitmap* icon = new (std::nothrow) Bitmap(id);
    if (icon && !icon->loaded()) {
        icon->release();
        icon = nullptr;
    }
    return icon;
}
}  // namespace

StereoImageView::StereoImageView(const Rect& r, Bitmap* picture)
    : View(r),
      background(picture),
      leftIcon(loadIcon(pictureLeftIcon)),
      rightIcon(loadIcon(pictureRightIcon)),
      centerIcon(loadIcon(pictureCenterIcon)),
      widthValue(0.0f),
      showCenter(true),
      swapped(false) {
    // This reference is matched by the release in the destructor, and the caller keeps its own.
    if (background) background->retain();
    setMouseEnabled(false);
}

StereoImageView::~StereoImageView() {
    if (background) background->release();
    if (leftIcon) leftIcon->release();
    if (rightIcon) rightIcon->release();
    if (centerIcon) centerIcon->release();
}

void StereoImageView::setWidthValue(float value) {
    widthValue = value;
    markDirty(true);
}

void StereoImageView::setShowCenter(bool value) {
    showCenter = value;
    markDirty(true);
}

void StereoImageView::setSwapped(bool value) {
    swapped = value;
    markDirty(true);
}

void StereoImageView::draw(Canvas* canvas) {
    if (!canvas) return;
    const int32_t x0 = size.left;
    const int32_t y0 = size.top;
    const int32_t w = size.width();
    if (background) background->draw(*canvas, size, Point(x0, y0));

    if (leftIcon && rightIcon) {
        const int32_t l = leftIcon->getWidth();
        // Width 1 puts the icons at the two ends, 0.5 at 61, 0 on top of each other.
        const float travel = static_cast<float>(w - l);
        // With w - l = 246, width 0.5 gives trunc(0.5 * 246 / 2) = 61, so the icons sit at 61 and
        // 185. Width 0 gives an offset of 123 for both icons.
        const int32_t offset = static_cast<int32_t>((1.0f - widthValue) * travel / 2.0f);
        const int32_t lineY = y0 + l / 2;
        canvas->setFrameColour(colourGrey);
        canvas->moveTo(Point(x0 + offset + l, lineY));
        canvas->lineTo(Point(x0 + w - l - offset, lineY));
        // Swapping only exchanges which picture goes at each position; the positions and the line
        // stay where they are.
        Bitmap* first = swapped ? rightIcon : leftIcon;
        Bitmap* second = swapped ? leftIcon : rightIcon;
        const int32_t firstX = x0 + offset;
        const int32_t secondX = x0 + w - l - offset;
        first->draw(*canvas, Rect(firstX, y0, firstX + first->getWidth(), y0 + first->getHeight()),
                    Point(0, 0));
        second->draw(*canvas,
                     Rect(secondX, y0, secondX + second->getWidth(), y0 + second->getHeight()),
                     Point(0, 0));
    }

    if (centerIcon && showCenter) {
        const int32_t k = centerIcon->getWidth();
        // The icon is centred with a one-pixel shift to the left. With w = 263 and k = 11, x is
        // 131 - 5 - 1 = 125.
        const int32_t x = x0 + w / 2 - k / 2 - 1;
        const int32_t y = y0 + 3;
        centerIcon->drawKeyed(*canvas, Rect(x, y, x + k, y + centerIcon->getHeight()), Point(0, 0));
    }
    markDirty(false);
}
