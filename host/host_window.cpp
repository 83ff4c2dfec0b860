#include "host_window.h"

#include "display_scale.h"

namespace {

const char* const windowClassName = "PlughostHostWindow";
constexpr UINT_PTR tickTimer = 1;
constexpr UINT callMessage = WM_APP + 1;  // lParam: the task, owned by the caller
constexpr int largestEditorSide = 4096;

// Each thread's newest host window; each keeps the one before it.
thread_local HostWindow* newestWindow = nullptr;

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
    // Clipping the editor out keeps the background from flashing over it.
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    SIZE outer = windowSizeForClient(width, height, style, windowDpi(nullptr));
    create(title, style, 40, 40, outer.cx, outer.cy);
    // Measured again in the window itself: its own DPI may differ from the screen's.
    if (window_) setClientSize(width, height);
}

void HostWindow::create(const char* title, DWORD style, int x, int y, int width, int height) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
    windowClass.lpszClassName = windowClassName;
    // Whatever the editor leaves uncovered is painted in the dialog colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    RegisterClassA(&windowClass);  // a second registration fails harmlessly
    window_ = CreateWindowExA(0, windowClassName, title, style, x, y, width, height, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window_) return;
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previous_ = newestWindow;
    newestWindow = this;
}

HostWindow::~HostWindow() {
    if (!window_) return;
    for (HostWindow** link = &newestWindow; *link; link = &(*link)->previous_) {
        if (*link == this) {
            *link = previous_;
            break;
        }
    }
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

void HostWindow::setClientSize(int width, int height) {
    requested_ = {width, height};
    if (!window_) return;
    auto style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    SIZE outer = windowSizeForClient(width, height, style, windowDpi(window_));
    UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy, flags);
    // Where the frame's metrics were not what the system draws (a caption that wraps, a
    // driver's own border), the difference measured once more is added.
    SIZE client = clientSize();
    if (client.cx != width || client.cy != height) {
        SetWindowPos(window_, nullptr, 0, 0, outer.cx + width - client.cx,
                     outer.cy + height - client.cy, flags);
    }
}

SIZE HostWindow::clientSize() const {
    RECT client = {0, 0, 0, 0};
    if (window_) GetClientRect(window_, &client);
    return {client.right - client.left, client.bottom - client.top};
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
        case WM_DPICHANGED: {
            // Moved to a display of another DPI: take the size the system suggests; the
            // editor then asks for its own.
            const RECT* suggested = reinterpret_cast<const RECT*>(l);
            SetWindowPos(window, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default: return DefWindowProcA(window, message, w, l);
    }
}

bool resizeEditorWindow(int width, int height) {
    HostWindow* window = newestWindow;
    if (!window || width < 1 || height < 1 || width > largestEditorSide ||
        height > largestEditorSide)
        return false;
    window->setClientSize(width, height);
    window->sizedByEditor_ = true;
    return true;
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
