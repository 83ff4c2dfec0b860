// The desktop's DPI as X11 programs read it: Xft.dpi in the root window's resources.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Sets Xft.dpi on the display's root window and waits until the server has it; a dpi of
// 0 or less removes the resources, so programs fall back to their default.
void setDesktopDpi(Display* display, int32_t dpi);
