// The about switch over the product title: each click advances hidden -> about screen
// with the version -> about screen with the mouse commands -> hidden. While open it
// covers the whole editor as the frame's modal view.
#pragma once

#include "controls.h"

// The version line shown on the about screen.
extern const char* const corvaleVersion;
// The mouse-command list, ended by a null entry.
extern const char* const keyCommands[];

class InfoSwitch : public PopupSwitch {
   public:
    InfoSwitch(const Rect& size, ControlListener* listener, int32_t tag, Bitmap* picture,
               const Rect& expanded, Point source);

    void draw(Canvas* canvas) override;                      // [ui-thread]
    void onMouseDown(Canvas* canvas, Point point) override;  // [ui-thread]

    int32_t mode;         // 0 hidden, 1 version, 2 mouse commands
    Point versionOffset;  // where the version line starts in the expanded rectangle
    Point helpOrigin;     // top-left of the command box in the expanded rectangle
};
