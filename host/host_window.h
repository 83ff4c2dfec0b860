// The window a host gives an editor to open in, and the message pumping a host's interface
// thread does: for the validator's editor and thread checks and for the editor command.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

// A top-level window of plughost's own. Holds null where windows cannot be made (no
// display). Everything but `call` runs on the thread that made it. [ui-thread]
//
// While it lives, the newest host window of a thread is the one a plug-in's window-size
// request from that thread resizes. Any part of its client area the editor leaves
// uncovered shows the window's own background, never stale pixels.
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

    // Sizes the client area to width x height pixels at the window's own DPI. The system
    // may keep a window wider than a very narrow client (its caption needs the room);
    // the client is then wider than asked.
    void setClientSize(int width, int height);
    // The client size last asked for, and whether an editor asked for it.
    SIZE requestedSize() const { return requested_; }
    bool sizedByEditor() const { return sizedByEditor_; }
    // The client area as it is.
    SIZE clientSize() const;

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
    friend bool resizeEditorWindow(int width, int height);

    void create(const char* title, DWORD style, int x, int y, int width, int height);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND window_ = nullptr;
    HostWindow* previous_ = nullptr;  // this thread's host window before this one
    SIZE requested_ = {0, 0};
    bool sizedByEditor_ = false;
    std::function<void()> tick_;
    bool closeRequested_ = false;
};

// Answers a plug-in's window-size request: sizes the client area of the calling thread's
// newest host window to width x height. False when the thread has no host window or the
// size is not usable (each side 1 to 4096). [any-thread]
bool resizeEditorWindow(int width, int height);

// Dispatches every message waiting for this thread. [ui-thread]
void pumpMessages();

// How many windows live inside `parent`, at any depth.
int childWindows(HWND parent);
