/*
 * The base of every view: bounds, mouse area, links to frame and parent, a dirty flag and a
 * reference count. Most virtuals are defaults that do nothing or answer -1 or false. update draws
 * only dirty views, and without a canvas asks the frame to draw when the toolkit form says so.
 * Lifetime follows retain and release, starting at one reference.
 */
#include "view.h"

#include "frame.h"
#include "toolkit_form.h"

// The starting dirty flag comes from the toolkit form, so the form must be set before any view is
// built. references starts at 1 for the creator.
View::View(const Rect& r)
    : size(r),
      mouseArea(r),
      frame(nullptr),
      parentView(nullptr),
      dirty(toolkit().viewsStartDirty),
      mouseEnabled(true),
      transparent(false),
      references(1) {}

View::~View() = default;

void View::draw(Canvas*) { markDirty(false); }
void View::drawPart(Canvas* canvas, const Rect&) { draw(canvas); }

// Edges are inclusive: r.right == size.left still intersects.
bool View::intersects(const Rect& r) {
    return !(r.right < size.left || r.left > size.right || r.bottom < size.top ||
             r.top > size.bottom);
}

void View::onMouseDown(Canvas*, Point) {}
DragTarget* View::dragTarget() { return nullptr; }

// The flag is cleared even when nothing drew, such as with no canvas and no frame.
void View::update(Canvas* canvas) {
    if (!isDirty()) return;
    if (canvas) {
        draw(canvas);
    } else if (frame && toolkit().updateDrawsWithoutCanvas) {
        frame->drawView(this);
    }
    markDirty(false);
}

int32_t View::notify(View*, const char*) { return 0; }
int32_t View::onKeyDown(KeyEvent&) { return -1; }
int32_t View::onKeyUp(KeyEvent&) { return -1; }
bool View::onDrop(void**, int32_t, int32_t, Point) { return false; }
bool View::onWheel(Canvas*, Point, float) { return false; }
void View::loseFocus(Canvas*) {}
void View::gainFocus(Canvas*) {}
bool View::isDirty() { return dirty; }
void View::markDirty(bool value) { dirty = value; }
void View::setMouseEnabled(bool value) { mouseEnabled = value; }
bool View::isMouseEnabled() { return mouseEnabled; }
void View::setMouseArea(const Rect& r) { mouseArea = r; }
Rect& View::getMouseArea(Rect& out) { return out = mouseArea; }
// Tests the bounds, not mouseArea, and ignores the second argument.
bool View::hitTest(Point p, int32_t) { return size.contains(p); }
void View::setTransparency(bool value) { transparent = value; }
bool View::isTransparent() { return transparent; }
void View::setBounds(const Rect& r) {
    size = r;
    markDirty(true);
}
Rect& View::getBounds(Rect& out) { return out = size; }
void View::setParentView(View* view) { parentView = view; }
void View::setFrame(EditorFrame* owner) { frame = owner; }
GuiEditor* View::getEditor() { return frame ? frame->editor : nullptr; }
bool View::onDetach(View*) { return true; }
bool View::onAttach(View*) { return true; }
// Deletes at zero; a release on a count already at zero does nothing.
void View::release() {
    if (references <= 0) return;
    if (--references == 0) delete this;
}
void View::retain() { ++references; }
int32_t View::referenceCount() { return references; }
