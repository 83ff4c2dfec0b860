// The X11 tests' own connection to the server xvfb-run starts for them, and the desktop's
// DPI as X11 programs read it there.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Opens a connection to $DISPLAY, waiting up to five seconds for a server that is still
// starting; null without one.
Display* openTestDisplay();

// Sets Xft.dpi in the root window's resources and waits until the server has it; a dpi
// of 0 or less removes the resources, so programs fall back to their default.
void setDesktopDpi(Display* display, int32_t dpi);
