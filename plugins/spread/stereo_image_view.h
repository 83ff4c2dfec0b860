// The picture of the stereo image in Lumbrel's editor: the L and R speaker icons move
// apart as the width grows, joined by a grey line, and a C marks a kept or summed centre.
// A plain view: no value, no tag, no mouse.
#pragma once

#include <cstdint>

#include "view.h"

class Bitmap;

class StereoImageView : public View {
   public:
    // Takes a reference to background and loads its own three icons. [ui-thread]
    StereoImageView(const Rect& size, Bitmap* background);
    // Gives back all four pictures.
    ~StereoImageView() override;

    // Each stores its value and marks the view dirty; the frame's idle redraws it.
    // [ui-thread]
    void setWidthValue(float value);
    void setShowCenter(bool value);
    void setSwapped(bool value);

    void draw(Canvas* canvas) override;  // [ui-thread]

    Bitmap* background;
    Bitmap* leftIcon;
    Bitmap* rightIcon;
    Bitmap* centerIcon;
    float widthValue;
    bool showCenter;
    bool swapped;
};
