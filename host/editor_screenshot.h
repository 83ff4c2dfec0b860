// A PNG picture of an editor as the screen shows it, for `plughost editor --screenshot`.
#pragma once

#include <windows.h>

#include <string>

// Saves the width x height pixels at the top-left of `window`'s client area, as they are on
// the screen, as a 24-bit PNG file. On failure answers false with a one-line reason.
// Needs COM initialised on this thread. [ui-thread]
bool saveEditorScreenshot(const std::string& path, HWND window, int width, int height,
                          std::string& error);
