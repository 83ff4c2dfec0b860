// The frame's native child window: the window class, its procedure, OLE and the drop
// target, msimg32's transparent blit, and the typed-entry box laid over it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform.h"

class DropTarget;
class EditBox;

class Win32Window final : public PlatformWindow {
   public:
    Win32Window(HWND parent, int32_t width, int32_t height, WindowListener* listener);
    ~Win32Window() override;

    void* nativeHandle() const override { return window; }
    bool alive() const override { return window && windowAlive; }
    PlatformSurface* openSurface() override;
    PlatformSurface* createOffscreen(int32_t width, int32_t height) override;
    Point screenOrigin() override;
    void resize(int32_t width, int32_t height) override;
    PlatformTextEntry* beginTextEntry(const Rect& r, const char* text, const TextEntryLook& look,
                                      TextEntryListener* listener) override;
    double displayScale() override;

    // The edit box now over the window goes, when it is box.
    void forgetEditBox(const EditBox* box);
    // The registered OLE drop target, null without a window.
    DropTarget* registeredDropTarget() const { return dropTarget; }

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND window;
    HMODULE msimg32;

   private:
    void registerDropTarget();
    LRESULT paint();
    LRESULT mouseDown(LPARAM l);

    WindowListener* listener;
    EditBox* editBox;
    DropTarget* dropTarget;
    bool windowAlive;
    bool oleInitialised;
};

// The display scale of a window (its own DPI where the system tells one, else the
// screen's logical pixels) over 96; for null the system's.
double displayScaleOfWindow(HWND window);
