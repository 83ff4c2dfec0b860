/*
 * A popup switch that, on each left click, moves through hidden, version and command-list modes
 * and draws the matching text over its expanded rectangle. onMouseDown advances the mode before
 * the base handler runs, so the next draw already sees the new mode. Draw shows nothing while
 * value is zero; otherwise it draws the base picture and then the mode's text.
 */
#include "info_switch.h"

#include <cstdio>
#include <cstring>

#include "canvas.h"

const char* const corvaleVersion = "1.4.2.0";

const char* const keyCommands[] = {
    "     Corvale  -   Key Commands",
    "",
    "Alt+Move: Change only Frequency",
    "Ctrl+Move: Change only Gain",
    "Shift+Move: Change only Q",
    "Left Button: Select & Move a EQ",
    "Right Button: Change only Q",
    "Drag outside: Disable a EQ",
    nullptr,
};

namespace {
const Colour textColour = {180, 210, 210, 0};
const Colour boxColour = {30, 30, 30, 0};
}  // namespace

InfoSwitch::InfoSwitch(const Rect& r, ControlListener* owner, int32_t t, Bitmap* picture,
                       const Rect& expanded, Point source)
    : PopupSwitch(r, owner, t, picture, expanded, source),
      mode(0),
      versionOffset(0, 220),
      helpOrigin(21, 120) {}

void InfoSwitch::onMouseDown(Canvas* canvas, Point point) {
    // The switch only reacts to the left button; the cycle must not advance without it.
    if (!canvas || !mouseEnabled || !(canvas->readMouseButtons() & buttonLeft)) return;
    markDirty(true);
    // From the version screen the switch's own toggle must turn it on again.
    if (mode == 1) value = 0.0f;
    // Counts 0 -> 1 -> 2 -> 0. Value is reset at mode 1 before this, so the base handler acts on
    // the zeroed value.
    mode = mode == 2 ? 0 : mode + 1;
    PopupSwitch::onMouseDown(canvas, point);
}

void InfoSwitch::draw(Canvas* canvas) {
    // A switch whose value is zero draws nothing at all, including the base picture.
    if (value == 0.0f) return;
    PopupSwitch::draw(canvas);
    if (!canvas) return;
    const Rect& e = expandedRect;
    if (mode == 1) {
        canvas->setFont(fontPlain11, 0, 0);
        canvas->setFontColour(textColour);
        char line[64];
        std::snprintf(line, sizeof line, "Version %s", corvaleVersion);
        const int32_t left = e.left + versionOffset.x;
        const int32_t top = e.top + versionOffset.y;
        // The line is as wide as the switch itself and 15 pixels high, starting versionOffset into
        // the expanded rectangle: 220 pixels below its top with the default offset.
        canvas->drawText(line, Rect(left, top, left + size.width(), top + 15), false, alignCentre);
    } else if (mode == 2) {
        int32_t n = 0;
        while (keyCommands[n]) ++n;
        // The box is inset helpOrigin.x from both sides and takes 14 pixels per entry plus 3. The
        // eight entries give 115 pixels, from e.top + 120 to e.top + 235 with the default origin.
        const Rect box(e.left + helpOrigin.x, e.top + helpOrigin.y, e.right - helpOrigin.x,
                       e.top + helpOrigin.y + 14 * n + 3);
        canvas->setFillColour(boxColour);
        canvas->fillRect(box);
        canvas->setFrameColour(colourGrey);
        canvas->frameRect(box);
        canvas->setFont(fontPlain11, 0, 0);
        canvas->setFontColour(textColour);
        const int32_t left = box.left + 3;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t top = box.top + 1 + 14 * k;
            const char* entry = keyCommands[k];
            const char* colon = std::strchr(entry, ':');
            // Entries without a colon, the title and the blank spacer, go out whole in one column.
            if (!colon) {
                canvas->drawText(entry, Rect(left, top, left + e.width(), top + 14), false,
                                 alignLeft);
                continue;
            }
            char head[64];
            size_t length = static_cast<size_t>(colon - entry);
            // Truncation keeps room for the terminator in the 64-byte buffer.
            if (length >= sizeof head) length = sizeof head - 1;
            std::memcpy(head, entry, length);
            head[length] = 0;
            canvas->drawText(head, Rect(left, top, left + e.width(), top + 14), false, alignLeft);
            // The second column starts 80 pixels to the right and begins with the colon itself, so
            // "Alt+Move: Change only Frequency" becomes "Alt+Move" and ": Change only Frequency".
            canvas->drawText(colon, Rect(left + 80, top, left + 80 + e.width(), top + 14), false,
                             alignLeft);
        }
    }
}
