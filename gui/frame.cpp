/*
 * The editor's top-level view. It owns a platform window sized in physical pixels at the display
 * scale and a growable array of child views, along with an optional modal view, focus view and
 * dragged view. It routes the window's callbacks into them after turning physical points into
 * logical ones. Paints arrive through windowPaint, or at idle for dirty views. Presses either
 * track inside windowMouseDown, or drive a DragTarget step by step through mousePressed and
 * mouseMoved. Removing a view first clears it as the dragged, focus or modal view.
 */
#include "frame.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bitmap.h"
#include "canvas.h"
#include "display_scale.h"
#include "drag_target.h"
#include "editor.h"
#include "toolkit_form.h"

namespace {
// A physical area widened to the logical units that cover it.
Rect logicalArea(const Rect& r, double scale) {
    // Edges are floored and ceiled outward so every covered pixel is included: at scale 1.5 the
    // area 3,3 to 10,10 becomes 2,2 to 7,7.
    if (scale == 1.0) return r;
    return Rect(static_cast<int32_t>(std::floor(r.left / scale)),
                static_cast<int32_t>(std::floor(r.top / scale)),
                static_cast<int32_t>(std::ceil(r.right / scale)),
                static_cast<int32_t>(std::ceil(r.bottom / scale)));
}

// The logical point that holds a physical one.
Point logicalPoint(Point p, double scale) {
    // The corner of a zero-size area is floored: at scale 2 the point 5,7 becomes 2,3.
    const Rect at = logicalArea(Rect(p.x, p.y, p.x, p.y), scale);
    return Point(at.left, at.top);
}
}  // namespace

EditorFrame::EditorFrame(const Rect& r, void* parent, GuiEditor* owner, double displayScale)
    : View(r),
      editor(owner),
      parentWindow(parent),
      background(nullptr),
      children(nullptr),
      childCount(0),
      childCapacity(0),
      modalView(nullptr),
      focusView(nullptr),
      draggedView(nullptr),
      firstDrawPending(true),
      windowAlive(true),
      platformWindow(nullptr),
      scale(displayScale > 0.0 ? displayScale : 1.0) {
    // The constructor body runs after scale is set, and physicalWidth and physicalHeight read it;
    // a non-positive display scale has already fallen back to 1.
    platformWindow = createPlatformWindow(parent, physicalWidth(), physicalHeight(), this);
}

EditorFrame::~EditorFrame() {
    // Ends any drag and focus and releases every child while the window still exists, before the
    // background and the window go.
    removeAll(true);
    if (background) background->release();
    background = nullptr;
    delete platformWindow;
}

void* EditorFrame::nativeWindow() const {
    return platformWindow ? platformWindow->nativeHandle() : nullptr;
}

int32_t EditorFrame::physicalWidth() const { return physicalLength(size.width(), scale); }
int32_t EditorFrame::physicalHeight() const { return physicalLength(size.height(), scale); }

void EditorFrame::setScale(double newScale) {
    if (newScale <= 0.0 || newScale == scale) return;
    // An open edit box is laid out at the old scale. The scale changes when the user
    // takes the window to another display, which leaves the field as a click elsewhere
    // does: the editing ends the same way, keeping the typed text. A focus view that
    // edits nothing keeps the focus.
    if (focusView) focusView->loseFocus(nullptr);
    scale = newScale;
    // The window takes the physical size for the new scale. A dirty frame makes the next idle
    // update draw everything.
    if (platformWindow) platformWindow->resize(physicalWidth(), physicalHeight());
    markDirty(true);
}

void EditorFrame::windowPaint(PlatformSurface& surface, const Rect& area) {
    Canvas canvas(this, &surface);
    // Some toolkit forms repaint the whole frame on every paint; the others redraw only the
    // logical area that covers the invalidated physical one.
    if (toolkit().paintDrawsWhole) {
        draw(&canvas);
    } else {
        drawPart(&canvas, logicalArea(area, scale));
    }
}

void EditorFrame::windowMouseDown(Point point) {
    // A control may track the mouse inside the press. A close the host asks for
    // meanwhile waits for endTracking, which runs it once the frame, its canvas and
    // the window's surface are done with.
    GuiEditor* owner = editor;
    if (owner) owner->beginTracking();
    {
        // The surface and canvas are scoped to this block, so they are gone before endTracking
        // runs.
        std::unique_ptr<PlatformSurface> surface(platformWindow->openSurface());
        Canvas canvas(this, surface.get());
        const Rect at = logicalArea(Rect(point.x, point.y, point.x, point.y), scale);
        onMouseDown(&canvas, Point(at.left, at.top));
    }
    if (owner) owner->endTracking();
}

bool EditorFrame::windowDrop(void** data, int32_t count, int32_t kind) {
    Point p;
    // The drop point is read from the screen cursor, in logical units, rather than given by the
    // window.
    getCursorPosition(p);
    return onDrop(data, count, kind, p);
}

void EditorFrame::windowDestroyed() {
    // After this, update, idle and drawView draw nothing.
    windowAlive = false;
    parentWindow = nullptr;
}

void EditorFrame::windowScaleChanged(double newScale) {
    // Without an editor the frame rescales itself. With one, the editor's scaleChanged resizes the
    // rectangle and calls setScale on this frame.
    if (!editor) {
        setScale(newScale);
        return;
    }
    // A scale the host chose holds whatever the display's becomes.
    if (editor->hostScale <= 0.0) editor->scaleChanged(newScale);
}

void EditorFrame::windowMousePressed(Point point, int32_t buttons) {
    mousePressed(logicalPoint(point, scale), buttons);
}

void EditorFrame::windowMouseMoved(Point point, int32_t buttons) {
    mouseMoved(logicalPoint(point, scale), buttons);
}

// Wheel and keys take the way a host's would, through the editor when there is one.
void EditorFrame::windowWheel(float distance) {
    if (editor) {
        editor->onWheel(distance);
    } else {
        onWheel(nullptr, Point(), distance);
    }
}

bool EditorFrame::windowKey(KeyEvent& key, bool down) {
    int32_t taken;
    // -1 means no one took the key; the editor also answers -1 when its form does not forward keys
    // or it has no frame.
    if (editor) {
        taken = down ? editor->onKeyDown(key) : editor->onKeyUp(key);
    } else {
        taken = down ? onKeyDown(key) : onKeyUp(key);
    }
    return taken != -1;
}

GuiEditor* EditorFrame::getEditor() { return editor; }

void EditorFrame::draw(Canvas* canvas) {
    // Cleared even with a null canvas; until a draw clears it, idle updates nothing.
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
    // The modal view is drawn last, over the children.
    if (modalView) modalView->draw(canvas);
}

void EditorFrame::drawPart(Canvas* canvas, const Rect& r) {
    firstDrawPending = false;
    if (!canvas) return;
    // The background is copied only within r, at the same offset for source and destination. Only
    // children intersecting r redraw, each limited to r.
    if (background) background->draw(*canvas, r, Point(r.left, r.top));
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i]->intersects(r)) children[i]->drawPart(canvas, r);
    }
    if (modalView && modalView->intersects(r)) modalView->draw(canvas);
}

void EditorFrame::update(Canvas* canvas) {
    if (!windowAlive) return;
    // A modal view takes every update. Otherwise a dirty frame redraws everything and clears its
    // own flag, and a clean frame lets each child update itself.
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
    // An open modal view counts as dirty, so each idle opens a surface while one is shown.
    if (modalView || View::isDirty()) return true;
    for (int32_t i = 0; i < childCount; ++i) {
        if (children[i]->isDirty()) return true;
    }
    return false;
}

void EditorFrame::idle() {
    // Events are pumped on every call, even when nothing will be drawn.
    if (platformWindow) platformWindow->pumpEvents();
    if (!windowAlive || firstDrawPending || !nativeWindow()) return;
    if (!isDirtyAnywhere()) return;
    std::unique_ptr<PlatformSurface> surface(platformWindow->openSurface());
    Canvas canvas(this, surface.get());
    update(&canvas);
}

void EditorFrame::drawView(View* view) {
    if (!nativeWindow() || !windowAlive) return;
    std::unique_ptr<PlatformSurface> surface(platformWindow->openSurface());
    Canvas canvas(this, surface.get());
    // A null view, or one that is not a child, redraws the whole frame.
    if (view && isChild(view)) {
        view->draw(&canvas);
    } else {
        draw(&canvas);
    }
}

void EditorFrame::takeFocus(View* view) {
    View* previous = focusView;
    // The field is changed before the old view is told, so a loseFocus that asks the frame sees
    // the new focus. Giving the focus to the view that holds it tells no one.
    focusView = view;
    if (previous && previous != view) previous->loseFocus(nullptr);
}

bool EditorFrame::hitsView(View* view, Point p, int32_t buttons) {
    // Depending on the toolkit form, either the view decides the hit or its rectangle does.
    return toolkit().usesHitTest ? view->hitTest(p, buttons) : view->size.contains(p);
}

void EditorFrame::endTextEditing() {
    if (focusView) {
        focusView->loseFocus(nullptr);
        focusView = nullptr;
    }
}

View* EditorFrame::pressedView(Point p, int32_t buttons) {
    // While a modal view is shown, only it can be pressed. Otherwise children are searched from
    // the last added and mouse-disabled ones are skipped.
    if (modalView) return hitsView(modalView, p, buttons) ? modalView : nullptr;
    for (int32_t i = childCount - 1; i >= 0; --i) {
        View* child = children[i];
        if (child->isMouseEnabled() && hitsView(child, p, buttons)) return child;
    }
    return nullptr;
}

void EditorFrame::onMouseDown(Canvas* canvas, Point p) {
    // A click anywhere ends text editing.
    endTextEditing();
    // Without a canvas to read them from, the buttons are passed as -1.
    int32_t buttons = canvas ? canvas->readMouseButtons() : -1;
    if (View* view = pressedView(p, buttons)) view->onMouseDown(canvas, p);
}

void EditorFrame::mousePressed(Point p, int32_t buttons) {
    // A press while a drag runs (a second button) is one of its moves.
    if (draggedView) {
        mouseMoved(p, buttons);
        return;
    }
    endTextEditing();
    View* view = pressedView(p, buttons);
    if (!view) return;
    // With no platform window, the canvas gets a null surface.
    std::unique_ptr<PlatformSurface> surface(platformWindow ? platformWindow->openSurface()
                                                            : nullptr);
    Canvas canvas(this, surface.get());
    DragTarget* target = view->dragTarget();
    if (!target) {
        view->onMouseDown(&canvas, p);
        return;
    }
    // A press that starts no drag was complete in beginDrag, and nothing is remembered.
    if (!target->beginDrag(&canvas, p, buttons)) return;
    draggedView = view;
    // Such a view's tracking loop makes the press point its first move.
    if (target->trackingPass() == TrackingPass::moveThenPointerThenIdle)
        moveDraggedView(&canvas, p, buttons);
}

void EditorFrame::mouseMoved(Point p, int32_t buttons) {
    if (!draggedView) return;
    std::unique_ptr<PlatformSurface> surface(platformWindow ? platformWindow->openSurface()
                                                            : nullptr);
    Canvas canvas(this, surface.get());
    moveDraggedView(&canvas, p, buttons);
}

void EditorFrame::moveDraggedView(Canvas* canvas, Point p, int32_t buttons) {
    DragTarget* target = draggedView->dragTarget();
    // The dragged view is cleared before endDrag, so a press reported afterwards starts anew
    // instead of counting as a move.
    if (target->moveDrag(canvas, p, buttons)) return;
    draggedView = nullptr;
    target->endDrag(canvas);
}

// A view that goes away while it drags ends its drag first, so its gesture closes.
void EditorFrame::endDragOf(View* view) {
    // A null view ends any drag; any other view ends only its own.
    if (!draggedView || (view && view != draggedView)) return;
    View* dragged = draggedView;
    draggedView = nullptr;
    dragged->dragTarget()->endDrag(nullptr);
}

int32_t EditorFrame::onKeyDown(KeyEvent& key) {
    int32_t result = -1;
    // Keys go first to the focus view, then the modal view, then the children from the last added.
    // The first answer other than -1 wins, and children still receive keys while a modal view is
    // shown.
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
    // Drops are refused while a modal view is shown or a view holds the focus.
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
    // The point passed in is ignored. The wheel goes to the view under the screen cursor, or to
    // the modal view when the form says so.
    View* target = modalView && toolkit().modalTakesWheel ? modalView : viewUnderCursor();
    if (!target || !nativeWindow()) return false;
    std::unique_ptr<PlatformSurface> surface(platformWindow->openSurface());
    Canvas canvas(this, surface.get());
    Point p;
    getCursorPosition(p);
    return target->onWheel(&canvas, p, distance);
}

void EditorFrame::getCursorPosition(Point& out) {
    const Point cursor = screenCursor();
    // Without a native window the origin is 0,0, and the screen position is used as it is.
    const Point origin = nativeWindow() ? platformWindow->screenOrigin() : Point();
    const int32_t x = cursor.x - origin.x;
    const int32_t y = cursor.y - origin.y;
    const Rect at = logicalArea(Rect(x, y, x, y), scale);
    out = Point(at.left, at.top);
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
    // A second modal view is refused while one is shown; passing null clears it.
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
    // Retaining before releasing keeps alive a bitmap that is set again.
    if (bitmap) bitmap->retain();
    if (background) background->release();
    background = bitmap;
}

bool EditorFrame::addView(View* view) {
    if (!view) return false;
    if (childCount == childCapacity) {
        // The array grows by viewGrowth slots at a time. A failed realloc leaves the array and
        // count as they were, and the view is not added.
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
        // A removed view must not stay behind as the focus, the modal or the dragged view.
        endDragOf(view);
        if (focusView == view) {
            view->loseFocus(nullptr);
            focusView = nullptr;
        }
        if (modalView == view) modalView = nullptr;
        if (toolkit().notifiesAttach) view->onDetach(this);
        // Later children shift down one place, keeping drawing and hit order.
        for (int32_t j = i + 1; j < childCount; ++j) children[j - 1] = children[j];
        --childCount;
        if (releaseIt) view->release();
        break;
    }
    // Answers true whether or not the view was found.
    return true;
}

bool EditorFrame::removeAll(bool releaseIt) {
    endDragOf(nullptr);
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
    // An out-of-range index answers null.
    return index < 0 || index >= childCount ? nullptr : children[index];
}
