// The window a host gives an editor to open in, and the message pumping a host's interface
// thread does: for the validator's editor and thread checks and for the editor command.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

// A top-level window of plughost's own. Holds null where windows cannot be made (no
// display). Everything but `call` runs on the thread that made it. [ui-thread]
class HostWindow {
   public:
    // A hidden window, larger than any editor, for the validator to open editors in.
    HostWindow();
    // A window titled `title` whose client area is exactly width x height, for a user to
    // see an editor in. Shown by `show`.
    HostWindow(const char* title, int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND get() const { return window_; }
    // Brings the window up in front, painted.
    void show();

    // Calls `tick` every `intervalMs` while this thread pumps messages, until stopTimer.
    void startTimer(UINT intervalMs, std::function<void()> tick);
    void stopTimer();

    // Runs `task` on the window's thread the next time that thread looks at its messages,
    // and waits until it has run. [any-thread]
    void call(const std::function<void()>& task);

    // Whether the user asked to close the window. It stays open: its owner closes the
    // editor inside first.
    bool closeRequested() const { return closeRequested_; }

   private:
    void create(const char* title, DWORD style, int x, int y, int width, int height);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    std::function<void()> tick_;
    bool closeRequested_ = false;
};

// Dispatches every message waiting for this thread. [ui-thread]
void pumpMessages();

// How many windows live inside `parent`, at any depth.
int childWindows(HWND parent);
