/*
 * Out-of-line default destructors for the back-end interfaces, and pumpEvents's default, which
 * hands over nothing.
 */
#include "platform.h"

PlatformPicture::~PlatformPicture() = default;
PlatformSurface::~PlatformSurface() = default;
PlatformTextEntry::~PlatformTextEntry() = default;
TextEntryListener::~TextEntryListener() = default;
WindowListener::~WindowListener() = default;
PlatformWindow::~PlatformWindow() = default;
void PlatformWindow::pumpEvents() {}
