#include "win32_window.h"

#include <cstring>
#include <new>

#include "drop_target.h"
#include "edit_box.h"
#include "gdi_surface.h"
#include "toolkit_form.h"
#include "win32_state.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

namespace {
// One class per loaded module, registered with the first live frame window.
bool registerFrameClass() {
    if (liveFrameWindows++ > 0) return true;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = Win32Window::windowProcedure;
    windowClass.hInstance = toolkitInstance();
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = frameWindowClassName();
    if (toolkit().readsButtonSwap) buttonsSwapped = GetSystemMetrics(SM_SWAPBUTTON) > 0;
    return RegisterClassA(&windowClass) != 0;
}

void unregisterFrameClass() {
    if (--liveFrameWindows == 0) UnregisterClassA(frameWindowClassName(), toolkitInstance());
}

Win32Window* windowOf(HWND window) {
    return reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The system's msimg32 by its full path: a bare name would take a DLL of that name from
// the host's folder first. Null when the library or the path is not there.
HMODULE loadSystemMsimg32() {
    static const char name[] = "\\msimg32.dll";
    char path[MAX_PATH];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length + sizeof name > sizeof path) return nullptr;
    memcpy(path + length, name, sizeof name);
    return LoadLibraryA(path);
}

void lookUpTransparentBlt(HMODULE& msimg32) {
    transparentBltEntry = nullptr;
    msimg32 = loadSystemMsimg32();
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (msimg32 && GetVersionExA(&version) && version.dwPlatformId > 1) {
        transparentBltEntry = reinterpret_cast<TransparentBltEntry>(
            reinterpret_cast<void*>(GetProcAddress(msimg32, "TransparentBlt")));
    }
}
}  // namespace

PlatformWindow* createPlatformWindow(void* parent, int32_t width, int32_t height,
                                     WindowListener* listener) {
    return new (std::nothrow) Win32Window(static_cast<HWND>(parent), width, height, listener);
}

Win32Window::Win32Window(HWND parent, int32_t width, int32_t height, WindowListener* owner)
    : window(nullptr),
      msimg32(nullptr),
      listener(owner),
      editBox(nullptr),
      dropTarget(nullptr),
      windowAlive(true),
      oleInitialised(false) {
    // Drag and drop needs OLE on this, the interface thread, for as long as the window
    // lives; the destructor balances it on the same thread.
    oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    if (toolkit().usesTransparentBlt) lookUpTransparentBlt(msimg32);
    if (!parent) return;
    registerFrameClass();
    window = countedWindow(CreateWindowExA(0, frameWindowClassName(), "Window",
                                           WS_VISIBLE | WS_CHILD, 0, 0, width, height, parent,
                                           nullptr, toolkitInstance(), nullptr));
    if (!window) {
        // Nothing will destroy a window that never came, so the class count goes back now.
        unregisterFrameClass();
        return;
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    registerDropTarget();
}

void Win32Window::registerDropTarget() {
    DropTarget* target = new (std::nothrow) DropTarget(listener);
    if (!target) return;
    if (SUCCEEDED(RegisterDragDrop(window, target))) {
        dropTarget = target;
    } else {
        delete target;
    }
}

Win32Window::~Win32Window() {
    if (dropTarget) {
        dropTarget->listener = nullptr;  // OLE may still hold it for a moment
        RevokeDragDrop(window);
        dropTarget = nullptr;
    }
    if (oleInitialised) OleUninitialize();
    if (msimg32) {
        // The entry point lives in the library being freed.
        transparentBltEntry = nullptr;
        FreeLibrary(msimg32);
    }
    if (window) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (windowAlive) {
            destroyCountedWindow(window);
        } else {
            // The host already destroyed it together with its parent.
            forgetCountedWindow(window);
        }
        unregisterFrameClass();
    }
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    Win32Window* self = windowOf(window);
    if (!self) return DefWindowProcA(window, message, w, l);
    switch (message) {
        case WM_DESTROY:
            self->windowAlive = false;
            if (self->listener) self->listener->windowDestroyed();
            break;
        case WM_PAINT: return self->paint();
        case WM_CTLCOLOREDIT:
            if (!self->editBox) break;
            return reinterpret_cast<LRESULT>(self->editBox->colour(reinterpret_cast<HDC>(w)));
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: return self->mouseDown(l);
        case WM_DPICHANGED:
            // The new DPI comes with the message; the window's own may lag behind it.
            if (self->listener)
                self->listener->windowScaleChanged(LOWORD(w) ? LOWORD(w) / 96.0
                                                             : self->displayScale());
            return 0;
        case WM_DPICHANGED_AFTERPARENT:
            if (self->listener) self->listener->windowScaleChanged(self->displayScale());
            return 0;
        default: break;
    }
    return DefWindowProcA(window, message, w, l);
}

LRESULT Win32Window::paint() {
    RECT dirtyArea;
    if (!GetUpdateRect(window, &dirtyArea, FALSE)) return DefWindowProcA(window, WM_PAINT, 0, 0);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    {
        GdiSurface surface(dc);
        const Rect area(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                        paint.rcPaint.bottom);
        if (listener) listener->windowPaint(surface, area);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT Win32Window::mouseDown(LPARAM l) {
    // The press may close the editor and with it this window: nothing of it is used after.
    if (listener)
        listener->windowMouseDown(
            Point(static_cast<int32_t>(LOWORD(l)), static_cast<int32_t>(HIWORD(l))));
    return 0;
}

PlatformSurface* Win32Window::openSurface() {
    if (!window) return nullptr;
    return new (std::nothrow) GdiSurface(getCountedDC(window), window);
}

PlatformSurface* Win32Window::createOffscreen(int32_t width, int32_t height) {
    return new (std::nothrow) GdiSurface(window, width, height);
}

Point Win32Window::screenOrigin() {
    RECT r = {0, 0, 0, 0};
    if (window) GetWindowRect(window, &r);
    return Point(r.left, r.top);
}

void Win32Window::resize(int32_t width, int32_t height) {
    if (window) SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

PlatformTextEntry* Win32Window::beginTextEntry(const Rect& r, const char* text,
                                               const TextEntryLook& look,
                                               TextEntryListener* entryListener) {
    if (!window || editBox) return nullptr;
    EditBox* box = new (std::nothrow) EditBox(this, r, text, look, entryListener);
    if (box && !box->created()) {
        delete box;
        box = nullptr;
    }
    editBox = box;
    return box;
}

void Win32Window::forgetEditBox(const EditBox* box) {
    if (editBox == box) editBox = nullptr;
}

double Win32Window::displayScale() { return displayScaleOfWindow(window); }
