// The base of everything drawn in an editor: a rectangle, a dirty flag, a reference
// count and virtual hooks for drawing, mouse, keys, wheel, drops and focus.
#pragma once

#include <cstdint>

#include "descriptor.h"
#include "geometry.h"

class Canvas;
class DragTarget;
class EditorFrame;
class GuiEditor;

// onDrop kinds: data is an array of file-name pointers (count names), or a pointer to
// one pointer to a text block (count bytes).
constexpr int32_t dropFiles = 0;
constexpr int32_t dropText = 1;

class View {
   public:
    explicit View(const Rect& size);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // All operations run on the host's user-interface thread. [ui-thread]
    virtual void draw(Canvas* canvas);
    virtual void drawPart(Canvas* canvas, const Rect& rect);
    // Shared edges count as overlap.
    virtual bool intersects(const Rect& rect);
    virtual void onMouseDown(Canvas* canvas, Point point);
    // The view's drag steps when it follows the mouse while a button is held, else null.
    virtual DragTarget* dragTarget();
    // Redraws when dirty: on the canvas, or through the frame without one.
    virtual void update(Canvas* canvas);
    virtual int32_t notify(View* sender, const char* message);
    virtual int32_t onKeyDown(KeyEvent& key);
    virtual int32_t onKeyUp(KeyEvent& key);
    virtual bool onDrop(void** data, int32_t count, int32_t kind, Point point);
    virtual bool onWheel(Canvas* canvas, Point point, float distance);
    virtual void loseFocus(Canvas* canvas);
    virtual void gainFocus(Canvas* canvas);
    virtual bool isDirty();
    virtual void markDirty(bool value);
    virtual void setMouseEnabled(bool value);
    virtual bool isMouseEnabled();
    virtual void setMouseArea(const Rect& rect);
    virtual Rect& getMouseArea(Rect& out);
    // Inside size, all four edges inclusive; buttons are for members that care.
    virtual bool hitTest(Point point, int32_t buttons);
    virtual void setTransparency(bool value);
    virtual bool isTransparent();
    virtual void setBounds(const Rect& rect);
    virtual Rect& getBounds(Rect& out);
    virtual void setParentView(View* view);
    virtual void setFrame(EditorFrame* owner);
    virtual GuiEditor* getEditor();
    virtual bool onDetach(View* parent);
    virtual bool onAttach(View* parent);
    // Deletes the view when the count reaches 0; a count already at 0 is left alone.
    virtual void release();
    virtual void retain();
    virtual int32_t referenceCount();

    Rect size;
    Rect mouseArea;
    EditorFrame* frame;
    View* parentView;
    bool dirty;
    bool mouseEnabled;
    bool transparent;

   protected:
    int32_t references;
};
