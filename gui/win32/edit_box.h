// The typed-entry box: a native edit control laid over a text field while it is edited,
// in the field's font and colours, ending on Return or when it loses the focus.
#pragma once

#include <windows.h>

#include "platform.h"

class Win32Window;

class EditBox final : public PlatformTextEntry {
   public:
    // A box over r (physical pixels) of owner's window; check created() after.
    EditBox(Win32Window* owner, const Rect& r, const char* text, const TextEntryLook& look,
            TextEntryListener* listener);
    ~EditBox() override;
    EditBox(const EditBox&) = delete;
    EditBox& operator=(const EditBox&) = delete;

    bool created() const { return window != nullptr; }
    void readText(char* out, int32_t capacity) override;
    void* nativeHandle() const override { return window; }
    // Colours the box as the frame window is asked to; answers the brush for its
    // background.
    HBRUSH colour(HDC dc);

   private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    Win32Window* owner;
    TextEntryListener* listener;
    TextEntryLook look;
    HWND window;
    HFONT font;
    HBRUSH brush;
};
