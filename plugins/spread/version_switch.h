// The about switch over Lumbrel's logo: a pop-up switch whose credits picture also
// carries the version line.
#pragma once

#include "controls.h"

// The version the about picture shows.
extern const char* const spreadVersionText;

class VersionSwitch : public PopupSwitch {
   public:
    VersionSwitch(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* background,
                  const Rect& expandedRect, Point source, Point versionOffset);

    // The about picture and "Version 1.1" while on; nothing while off. [ui-thread]
    void draw(Canvas* canvas) override;

    Point versionOffset;  // from the expanded rectangle's top-left to the version line
};
