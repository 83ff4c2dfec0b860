// The window a host gives an editor to open in, and the message pumping a host's
// interface thread does, for the validator's editor and thread checks.
#pragma once

#include <windows.h>

// A top-level window of plughost's own. Holds null where windows cannot be made (no
// display). [ui-thread]
class HostWindow {
   public:
    HostWindow();
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND get() const { return window_; }

   private:
    HWND window_ = nullptr;
};

// Dispatches every message waiting for this thread. [ui-thread]
void pumpMessages();

// How many windows live inside `parent`, at any depth.
int childWindows(HWND parent);
