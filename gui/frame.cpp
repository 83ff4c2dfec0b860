#include "frame.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "bitmap.h"
#include "canvas.h"
#include "displays.h"
#include "drop_target.h"
#include "editor.h"
#include "module_state.h"
#include "toolkit_form.h"

namespace {
// One class per loaded module, registered with the first live frame window.
bool registerFrameClass() {
    if (liveFrameWindows++ > 0) return true;
    WNDCLASSA windowClass = {};
    windowClass.style = CS_GLOBALCLASS;
    windowClass.lpfnWndProc = EditorFrame::windowProcedure;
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

EditorFrame* frameOf(HWND window) {
    return reinterpret_cast<EditorFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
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
}  // namespace

EditorFrame::EditorFrame(const Rect& r, HWND parent, GuiEditor* owner)
    : View(r),
      editor(owner),
      parentWindow(parent),
      background(nullptr),
      children(nullptr),
      childCount(0),
      childCapacity(0),
      modalView(nullptr),
      focusView(nullptr),
      firstDrawPending(true),
      windowAlive(true),
      dropRegistered(false),
      window(nullptr),
      msimg32(nullptr),
      dropTarget(nullptr),
      oleInitialised(false) {
    // Drag and drop needs OLE on this, the interface thread, for as long as the frame
    // lives; the destructor balances it on the same thread.
    oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    if (toolkit().usesTransparentBlt) {
        transparentBltEntry = nullptr;
        msimg32 = loadSystemMsimg32();
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof version;
        if (msimg32 && GetVersionExA(&version) && version.dwPlatformId > 1) {
            transparentBltEntry = reinterpret_cast<TransparentBltEntry>(
                reinterpret_cast<void*>(GetProcAddress(msimg32, "TransparentBlt")));
        }
    }
    if (!parentWindow) return;
    registerFrameClass();
    window = countedWindow(CreateWindowExA(0, frameWindowClassName(), "Window",
                                           WS_VISIBLE | WS_CHILD, 0, 0, size.width(), size.height(),
                                           parentWindow, nullptr, toolkitInstance(), nullptr));
    if (!window) {
        // Nothing will destroy a window that never came, so the class count goes back now.
        unregisterFrameClass();
        return;
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    DropTarget* target = new (std::nothrow) DropTarget(this);
    if (target) {
        if (SUCCEEDED(RegisterDragDrop(window, target))) {
            dropTarget = target;
            dropRegistered = true;
        } else {
            delete target;
        }
    }
}

EditorFrame::~EditorFrame() {
    if (dropRegistered) {
        dropTarget->frame = nullptr;  // OLE may still hold it for a moment
        RevokeDragDrop(window);
        dropRegistered = false;
        dropTarget = nullptr;
    }
    removeAll(true);
    if (background) background->release();
    background = nullptr;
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

LRESULT CALLBACK EditorFrame::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    EditorFrame* frame = frameOf(window);
    if (!frame) return DefWindowProcA(window, message, w, l);
    switch (message) {
        case WM_DESTROY:
            frame->windowAlive = false;
            frame->parentWindow = nullptr;
            break;
        case WM_PAINT: {
            RECT dirtyArea;
            if (!GetUpdateRect(window, &dirtyArea, FALSE)) break;
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            {
                Canvas canvas(frame, dc, window);
                if (toolkit().paintDrawsWhole) {
                    frame->draw(&canvas);
                } else {
                    Rect area(paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right,
                              paint.rcPaint.bottom);
                    frame->drawPart(&canvas, area);
                }
            }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_CTLCOLOREDIT: {
            TextField* field = dynamic_cast<TextField*>(frame->focusView);
            if (!field) break;
            return reinterpret_cast<LRESULT>(field->colourEditBox(reinterpret_cast<HDC>(w)));
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // A control may track the mouse inside the press. A close the host asks for
            // meanwhile waits for endTracking, which runs it once the frame, its canvas and
            // this window's device context are done with.
            GuiEditor* editor = frame->editor;
            if (editor) editor->beginTracking();
            HDC dc = getCountedDC(window);
            {
                Canvas canvas(frame, dc, window);
                Point point(static_cast<int32_t>(LOWORD(l)), static_cast<int32_t>(HIWORD(l)));
                frame->onMouseDown(&canvas, point);
            }
            releaseCountedDC(window, dc);
            if (editor) editor->endTracking();
            return 0;
        }
        default: break;
    }
    return DefWindowProcA(window, message, w, l);
}

GuiEditor* EditorFrame::getEditor() { return editor; }

void EditorFrame::draw(Canvas* canvas) {
    firstDrawPending = false;
    if (!canvas) return;
    if (background) {
        background->draw(*canvas, Rect(0, 0, background->getWidth(), background->getHeight()),
                         Point(0, 0));
    }
    bool keepDirty = toolkit().fullDrawKeepsDirty;
    for (int32_t i = 0; i < childCount; ++i) {
        View* child = children[i];
        bool wasDirty = keepDirty && child->isDirty();
        child->draw(canvas);
        // The older form does not count a full draw as the dirty child's redraw.
        if (wasDirty) child->markDirty(true);
    }
    if (modalView) modalView->draw(canvas);
}

void EditorFrame::drawPart(Canvas* canvas, const Rect& r) {
    firstDrawPending = false;
    if (!canvas) return;
    if (background) background->draw(*canvas, r, Point(r.left, r.top));
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i]->intersects(r)) children[i]->drawPart(canvas, r);
    }
    if (modalView && modalView->intersects(r)) modalView->draw(canvas);
}

void EditorFrame::update(Canvas* canvas) {
    if (!windowAlive) return;
    if (modalView) {
        modalView->update(canvas);
    } else if (View::isDirty()) {
        draw(canvas);
        markDirty(false);
    } else {
        for (int32_t i = 0; i < childCount; ++i) children[i]->update(canvas);
    }
}

bool EditorFrame::isDirtyAnywhere() {
    if (modalView || View::isDirty()) return true;
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i]->isDirty()) return true;
    }
    return false;
}

void EditorFrame::idle() {
    if (!windowAlive || firstDrawPending || !window) return;
    if (!isDirtyAnywhere()) return;
    HDC dc = getCountedDC(window);
    {
        Canvas canvas(this, dc, window);
        update(&canvas);
    }
    releaseCountedDC(window, dc);
}

void EditorFrame::drawView(View* view) {
    if (!window || !windowAlive) return;
    HDC dc = getCountedDC(window);
    {
        Canvas canvas(this, dc, window);
        if (view && isChild(view)) {
            view->draw(&canvas);
        } else {
            draw(&canvas);
        }
    }
    releaseCountedDC(window, dc);
}

void EditorFrame::takeFocus(View* view) {
    View* previous = focusView;
    focusView = view;
    if (previous && previous != view) previous->loseFocus(nullptr);
}

bool EditorFrame::hitsView(View* view, Point p, int32_t buttons) {
    return toolkit().usesHitTest ? view->hitTest(p, buttons) : view->size.contains(p);
}

void EditorFrame::onMouseDown(Canvas* canvas, Point p) {
    if (focusView) {
        // A click anywhere ends text editing.
        focusView->loseFocus(nullptr);
        focusView = nullptr;
    }
    int32_t buttons = canvas ? canvas->readMouseButtons() : -1;
    if (modalView) {
        if (hitsView(modalView, p, buttons)) modalView->onMouseDown(canvas, p);
        return;
    }
    for (int32_t i = childCount - 1; i >= 0; --i) {
        View* child = children[i];
        if (child->isMouseEnabled() && hitsView(child, p, buttons)) {
            child->onMouseDown(canvas, p);
            return;
        }
    }
}

int32_t EditorFrame::onKeyDown(KeyEvent& key) {
    int32_t result = -1;
    if (focusView && (result = focusView->onKeyDown(key)) != -1) return result;
    if (modalView && (result = modalView->onKeyDown(key)) != -1) return result;
    for (int32_t i = childCount - 1; i >= 0; --i) {
        if ((result = children[i]->onKeyDown(key)) != -1) return result;
    }
    return -1;
}

int32_t EditorFrame::onKeyUp(KeyEvent& key) {
    int32_t result = -1;
    if (focusView && (result = focusView->onKeyUp(key)) != -1) return result;
    if (modalView && (result = modalView->onKeyUp(key)) != -1) return result;
    for (int32_t i = childCount - 1; i >= 0; --i) {
        if ((result = children[i]->onKeyUp(key)) != -1) return result;
    }
    return -1;
}

bool EditorFrame::onDrop(void** data, int32_t count, int32_t kind, Point p) {
    if (modalView || focusView) return false;
    for (int32_t i = childCount - 1; i >= 0; --i) {
        View* child = children[i];
        if (child->isMouseEnabled() && child->size.contains(p) &&
            child->onDrop(data, count, kind, p)) {
            return true;
        }
    }
    return false;
}

bool EditorFrame::onWheel(Canvas*, Point, float distance) {
    View* target = modalView && toolkit().modalTakesWheel ? modalView : viewUnderCursor();
    if (!target || !window) return false;
    HDC dc = getCountedDC(window);
    bool handled = false;
    {
        Canvas canvas(this, dc, window);
        Point p;
        getCursorPosition(p);
        handled = target->onWheel(&canvas, p, distance);
    }
    releaseCountedDC(window, dc);
    return handled;
}

void EditorFrame::getCursorPosition(Point& out) {
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    RECT r = {0, 0, 0, 0};
    if (window) GetWindowRect(window, &r);
    out = Point(cursor.x - r.left, cursor.y - r.top);
}

View* EditorFrame::viewUnderCursor() {
    Point p;
    getCursorPosition(p);
    for (int32_t i = childCount - 1; i >= 0; --i) {
        if (children[i]->size.contains(p)) return children[i];
    }
    return nullptr;
}

int32_t EditorFrame::setModal(View* view) {
    if (view && modalView) return 0;
    if (!toolkit().notifiesAttach) {
        modalView = view;
        return 1;
    }
    if (modalView) modalView->onDetach(this);
    modalView = view;
    if (modalView) modalView->onAttach(this);
    return 1;
}

void EditorFrame::setBackground(Bitmap* bitmap) {
    if (bitmap) bitmap->retain();
    if (background) background->release();
    background = bitmap;
}

bool EditorFrame::addView(View* view) {
    if (!view) return false;
    if (childCount == childCapacity) {
        int32_t capacity = childCapacity + toolkit().viewGrowth;
        // NOLINTNEXTLINE(bugprone-sizeof-expression): an array of pointers, each a pointer's size
        void* grown = realloc(children, sizeof(View*) * static_cast<size_t>(capacity));
        if (!grown) return false;
        children = static_cast<View**>(grown);
        childCapacity = capacity;
    }
    children[childCount++] = view;
    view->setFrame(this);
    if (toolkit().notifiesAttach) view->onAttach(this);
    return true;
}

bool EditorFrame::removeView(View* view, bool releaseIt) {
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i] != view) continue;
        // A removed view must not stay behind as the focus or the modal view.
        if (focusView == view) {
            view->loseFocus(nullptr);
            focusView = nullptr;
        }
        if (modalView == view) modalView = nullptr;
        if (toolkit().notifiesAttach) view->onDetach(this);
        for (int32_t j = i + 1; j < childCount; ++j) children[j - 1] = children[j];
        --childCount;
        if (releaseIt) view->release();
        break;
    }
    return true;
}

bool EditorFrame::removeAll(bool releaseIt) {
    if (focusView) {
        focusView->loseFocus(nullptr);
        focusView = nullptr;
    }
    modalView = nullptr;
    bool notifies = toolkit().notifiesAttach;
    for (int32_t i = 0; i < childCount; ++i) {
        if (notifies) children[i]->onDetach(this);
        if (releaseIt) children[i]->release();
    }
    free(children);
    children = nullptr;
    childCount = 0;
    childCapacity = 0;
    return true;
}

bool EditorFrame::isChild(View* view) {
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i] == view) return true;
    }
    return false;
}

int32_t EditorFrame::viewCount() { return childCount; }

View* EditorFrame::getView(int32_t index) {
    return index < 0 || index >= childCount ? nullptr : children[index];
}
