// The editor's surface: a native child window in the host's parent window, holding a flat
// list of views. It turns the window's reports into view calls, redraws dirty views at
// idle time and accepts text and files dropped on it. Its size and every view's are
// logical units; the window is that times the frame's display scale.
#pragma once

#include <cstdint>

#include "platform.h"
#include "view.h"

class Bitmap;
class GuiEditor;

// Final: its destructor removes the views through its own removeAll.
class EditorFrame final : public View, public WindowListener {
   public:
    // Creates the window when a parent is given, at the given display scale. [ui-thread]
    EditorFrame(const Rect& size, void* parentWindow, GuiEditor* editor, double scale = 1.0);
    // Releases every child and the background and destroys the window. [ui-thread]
    ~EditorFrame() override;

    // All operations run on the host's user-interface thread. [ui-thread]
    void draw(Canvas* canvas) override;
    void drawPart(Canvas* canvas, const Rect& rect) override;
    void onMouseDown(Canvas* canvas, Point point) override;
    void update(Canvas* canvas) override;
    int32_t onKeyDown(KeyEvent& key) override;
    int32_t onKeyUp(KeyEvent& key) override;
    bool onDrop(void** data, int32_t count, int32_t kind, Point point) override;
    bool onWheel(Canvas* canvas, Point point, float distance) override;
    GuiEditor* getEditor() override;

    // Takes over the reference the view was created with; false (view not added) when
    // memory runs out.
    virtual bool addView(View* view);
    virtual bool removeView(View* view, bool releaseIt);
    virtual bool removeAll(bool releaseIt);
    virtual bool isChild(View* view);
    virtual int32_t viewCount();
    virtual View* getView(int32_t index);

    // Pointer reports from a back end whose own event loop runs and that never tracks
    // inside a press: points in logical units, buttons the buttons and modifiers held
    // after the report (buttonLeft ... modAlt). A press on a view that drags begins its
    // drag, and every later report, the release and a press of another button included,
    // moves it until the view says the buttons no longer hold it; other views take the
    // press as onMouseDown. A press ends text editing, as onMouseDown's does. [ui-thread]
    void mousePressed(Point point, int32_t buttons);
    void mouseMoved(Point point, int32_t buttons);

    // Lets the window hand over its waiting reports, then redraws dirty views once the
    // window has been painted. Called by the editor's idle.
    void idle();
    // Draws view (or, when it is not a child or null, everything) at once.
    void drawView(View* view);
    // 0 when another modal view is already set; null clears.
    int32_t setModal(View* view);
    // The last child whose rectangle holds the cursor, mouse-enabled or not.
    View* viewUnderCursor();
    // The cursor relative to the frame window.
    void getCursorPosition(Point& out);
    void setBackground(Bitmap* bitmap);
    // Makes view the focus view; the previous one loses the focus.
    void takeFocus(View* view);

    // The native window, null without one.
    void* nativeWindow() const;
    // Takes a new display scale: the window's size follows, and everything is drawn
    // anew at it. [ui-thread]
    void setScale(double newScale);
    // The window's size for the frame's size at its scale.
    int32_t physicalWidth() const;
    int32_t physicalHeight() const;

    // What the window reports. [ui-thread]
    void windowPaint(PlatformSurface& surface, const Rect& area) override;
    void windowMouseDown(Point point) override;
    bool windowDrop(void** data, int32_t count, int32_t kind) override;
    void windowDestroyed() override;
    void windowScaleChanged(double scale) override;
    void windowMousePressed(Point point, int32_t buttons) override;
    void windowMouseMoved(Point point, int32_t buttons) override;
    void windowWheel(float distance) override;
    bool windowKey(KeyEvent& key, bool down) override;

    GuiEditor* editor;
    void* parentWindow;
    Bitmap* background;
    View** children;
    int32_t childCount;
    int32_t childCapacity;
    View* modalView;
    View* focusView;
    View* draggedView;  // the view whose drag mousePressed began, until it ends
    bool firstDrawPending;
    bool windowAlive;
    PlatformWindow* platformWindow;  // there with or without a parent
    double scale;

   private:
    bool isDirtyAnywhere();
    bool hitsView(View* view, Point point, int32_t buttons);
    void endTextEditing();
    // The view a press at point goes to: the modal view when it takes it, else the last
    // mouse-enabled child that does; null for none.
    View* pressedView(Point point, int32_t buttons);
    void moveDraggedView(Canvas* canvas, Point point, int32_t buttons);
    void endDragOf(View* view);
};

// Adds a newly made view to frame, which then holds it, and answers it; a view that could
// not be made (null) or added is dropped and answered null, so an editor short of memory
// simply lacks that view. [ui-thread]
template <typename V>
V* added(EditorFrame* frame, V* view) {
    if (!view) return nullptr;
    if (frame->addView(view)) return view;
    view->release();
    return nullptr;
}
