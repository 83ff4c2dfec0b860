/*
 * Draws a pop-up switch that, while on, also writes a centred "Version" line into its expanded
 * picture at a fixed offset.
 */
#include "version_switch.h"

#include <cstdio>

#include "canvas.h"

const char* const spreadVersionText = "1.1";

namespace {
const Colour versionColour = {180, 210, 210, 0};
constexpr int32_t versionLineHeight = 15;
}  // namespace

VersionSwitch::VersionSwitch(const Rect& r, ControlListener* owner, int32_t t, Bitmap* bitmap,
                             const Rect& expanded, Point source, Point offset)
    : PopupSwitch(r, owner, t, bitmap, expanded, source), versionOffset(offset) {}

void VersionSwitch::draw(Canvas* canvas) {
    // Off means nothing is drawn at all, not even the base switch.
    if (value == 0.0f) return;
    PopupSwitch::draw(canvas);
    if (!canvas) return;
    char line[32];
    // snprintf cuts the line to fit the 32 bytes and always ends it with a null.
    std::snprintf(line, sizeof line, "Version %s", spreadVersionText);
    canvas->setFont(fontPlain11, 0, 0);
    canvas->setFontColour(versionColour);
    // Measured from the expanded rectangle, so the line moves with the picture.
    const int32_t left = expandedRect.left + versionOffset.x;
    const int32_t top = expandedRect.top + versionOffset.y;
    // As wide as the view is now: the whole picture while it is open.
    canvas->drawText(line, Rect(left, top, left + size.width(), top + versionLineHeight), false,
                     alignCentre);
}
