#include "host_window.h"

namespace {

const char* const windowClassName = "PlughostHostWindow";
constexpr UINT_PTR tickTimer = 1;
constexpr UINT callMessage = WM_APP + 1;  // lParam: the task, owned by the caller

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Which mouse button a message presses, or 0.
int pressedButton(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: return VK_LBUTTON;
        case WM_RBUTTONDOWN: return VK_RBUTTON;
        case WM_MBUTTONDOWN: return VK_MBUTTON;
        default: return 0;
    }
}

}  // namespace

HostWindow::HostWindow() { create("plughost", WS_OVERLAPPEDWINDOW, 0, 0, 1200, 900); }

HostWindow::HostWindow(const char* title, int width, int height) {
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, style, FALSE);
    create(title, style, 40, 40, outer.right - outer.left, outer.bottom - outer.top);
}

void HostWindow::create(const char* title, DWORD style, int x, int y, int width, int height) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    windowClass.lpszClassName = windowClassName;
    RegisterClassA(&windowClass);  // a second registration fails harmlessly
    window_ = CreateWindowExA(0, windowClassName, title, style, x, y, width, height, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window_) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

HostWindow::~HostWindow() {
    if (!window_) return;
    stopTimer();
    // Messages sent while the window goes must not reach this half-destroyed object.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void HostWindow::show() {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    UpdateWindow(window_);
}

void HostWindow::startTimer(UINT intervalMs, std::function<void()> tick) {
    tick_ = std::move(tick);
    SetTimer(window_, tickTimer, intervalMs, nullptr);
}

void HostWindow::stopTimer() {
    KillTimer(window_, tickTimer);
    tick_ = nullptr;
}

void HostWindow::call(const std::function<void()>& task) {
    SendMessageA(window_, callMessage, 0, reinterpret_cast<LPARAM>(&task));
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self) return DefWindowProcA(window, message, w, l);
    switch (message) {
        case WM_TIMER:
            if (w == tickTimer && self->tick_) self->tick_();
            return 0;
        case callMessage: (*reinterpret_cast<const std::function<void()>*>(l))(); return 0;
        case WM_CLOSE: self->closeRequested_ = true; return 0;
        default: return DefWindowProcA(window, message, w, l);
    }
}

// Wine may answer GetAsyncKeyState from a cache for up to 50 ms after it last saw a button
// up, while Windows reports a press as it arrives; a press is handed on once the state
// shows it, so a control polling the buttons sees it.
void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        int button = pressedButton(message.message);
        for (int waited = 0; button && waited < 300 && !(GetAsyncKeyState(button) & 0x8000);
             waited += 5)
            Sleep(5);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

int childWindows(HWND parent) {
    int count = 0;
    EnumChildWindows(parent, countChild, reinterpret_cast<LPARAM>(&count));
    return count;
}
