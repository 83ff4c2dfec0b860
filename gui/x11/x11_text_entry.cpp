/*
 * Edits one field's text in a child window of the frame: the constructor creates and maps it,
 * takes the focus when it is viewable, and draws. X11Window::route passes the box's events to
 * handle, which turns keys, left-button presses and drags, and paste answers into EntryText calls
 * and redraws. Each draw repaints the whole box into its WindowImage and sends it, recording
 * origin so positionAt maps a click against the text as last shown. Return or a real loss of focus
 * tells the listener, which may delete the box.
 */
#include "x11_text_entry.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "cairo_text.h"
#include "canvas.h"
#include "window_image.h"
#include "x11_clipboard.h"
#include "x11_display.h"
#include "x11_window.h"

namespace {
// Button1MotionMask reports a drag only while the left button is held, which extends the
// selection.
constexpr long entryEvents =
    ExposureMask | KeyPressMask | ButtonPressMask | Button1MotionMask | FocusChangeMask;
// The selection's colours, the system's highlight on Windows.
const Colour highlightBack = {0, 120, 215, 0};
const Colour highlightText = {255, 255, 255, 0};

// Components run 0 to 255 and are scaled to cairo's 0 to 1; the fourth is not used.
void useColour(cairo_t* cr, Colour c) {
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}
}  // namespace

X11TextEntry::X11TextEntry(X11Window* windowOwner, const Rect& r, const char* text,
                           const TextEntryLook& entryLook, TextEntryListener* entryListener)
    : owner(windowOwner),
      listener(entryListener),
      look(entryLook),
      editing(text),
      window(0),
      image(nullptr),
      pixelsWide(r.width() > 0 ? r.width() : 1),
      pixelsHigh(r.height() > 0 ? r.height() : 1),
      scroll(0.0),
      origin(0.0) {
    Display* display = owner->display;
    TolerantRequests requests(display);
    XSetWindowAttributes attributes = {};
    attributes.event_mask = entryEvents;
    window = XCreateWindow(display, owner->window, r.left, r.top, static_cast<unsigned>(pixelsWide),
                           static_cast<unsigned>(pixelsHigh), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWEventMask, &attributes);
    // window 0 makes created() false, and beginTextEntry then deletes the box; image stays null.
    if (requests.failed()) {
        window = 0;
        return;
    }
    image = new (std::nothrow)
        WindowImage(display, window, owner->visual, owner->depth, pixelsWide, pixelsHigh);
    XMapRaised(display, window);
    // Waits for the map to be processed so map_state below is current.
    XSync(display, False);
    // The focus can go only to a window on the screen: a host's hidden window leaves the
    // keys where they were.
    XWindowAttributes described = {};
    if (XGetWindowAttributes(display, window, &described) && described.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    draw();
}

X11TextEntry::~X11TextEntry() {
    // Cleared first so the owner never keeps a pointer to a deleted box.
    owner->forgetTextEntry(this);
    delete image;
    if (!window) return;
    TolerantRequests requests(owner->display);
    XDestroyWindow(owner->display, window);
}

void X11TextEntry::readText(char* out, int32_t capacity) {
    if (!out || capacity <= 0) return;
    const std::string& text = editing.text();
    // Leaves room for the terminating zero: capacity 5 with "hello!" copies "hell".
    const size_t length = text.size() < static_cast<size_t>(capacity - 1)
                              ? text.size()
                              : static_cast<size_t>(capacity - 1);
    memcpy(out, text.data(), length);
    out[length] = 0;
}

void* X11TextEntry::nativeHandle() const {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void X11TextEntry::handle(XEvent& event) {
    switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) draw();
            return;
        case KeyPress: key(event.xkey); return;
        case ButtonPress: press(event.xbutton); return;
        case MotionNotify:
            editing.moveTo(positionAt(event.xmotion.x), true);
            draw();
            return;
        case SelectionNotify: {
            std::string pasted;
            // False also when the owner was only asked again for STRING; the next SelectionNotify
            // brings the text.
            if (!receivePastedText(event.xselection, pasted)) return;
            editing.paste(pasted);
            draw();
            return;
        }
        case FocusOut:
            // The focus went elsewhere, not to a window inside the box or with the pointer.
            if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
                event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer)
                return;
            // The listener may delete this box, so nothing of it is touched after.
            if (listener) listener->textEntryDone();
            return;
        default: return;
    }
}

void X11TextEntry::key(XKeyEvent& event) {
    char typed[8] = {};
    KeySym symbol = NoSymbol;
    const int length = XLookupString(&event, typed, sizeof typed, &symbol, nullptr);
    const bool shift = (event.state & ShiftMask) != 0;
    switch (symbol) {
        case XK_Return:
        case XK_KP_Enter:
            if (listener) listener->textEntryDone();
            return;
        case XK_Escape:
        case XK_Tab:
        // Taken without a change or a redraw.
        case XK_ISO_Left_Tab: return;
        case XK_BackSpace: editing.eraseBackward(); break;
        case XK_Delete:
        case XK_KP_Delete: editing.eraseForward(); break;
        case XK_Left:
        case XK_KP_Left: editing.moveBy(-1, shift); break;
        case XK_Right:
        case XK_KP_Right: editing.moveBy(1, shift); break;
        case XK_Home:
        case XK_KP_Home: editing.moveTo(0, shift); break;
        case XK_End:
        case XK_KP_End: editing.moveTo(editing.text().size(), shift); break;
        default:
            // Other Ctrl combinations change nothing and skip the redraw.
            if (event.state & ControlMask) {
                if (symbol == XK_a || symbol == XK_A) {
                    editing.selectAll();
                } else if (!clipboardKey(symbol, event.time)) {
                    return;
                }
            } else if (length == 1) {
                editing.type(typed[0]);
            } else {
                return;
            }
            break;
    }
    draw();
}

bool X11TextEntry::clipboardKey(KeySym symbol, Time time) {
    switch (symbol) {
        case XK_c:
        case XK_C:
        case XK_x:
        case XK_X:
            // Nothing selected leaves the clipboard as it was.
            if (!editing.hasSelection()) return true;
            // The frame's window owns the text, so the copy can still be served after this box is
            // gone.
            copyToClipboard(owner->display, owner->window, editing.selected(), time);
            if (symbol == XK_x || symbol == XK_X) editing.eraseSelected();
            return true;
        case XK_v:
        case XK_V: {
            std::string pasted;
            // The box's window asks, so the answer's SelectionNotify is routed to this box.
            if (pasteFromClipboard(owner->display, window, time, pasted)) editing.paste(pasted);
            return true;
        }
        default: return false;
    }
}

void X11TextEntry::press(const XButtonEvent& event) {
    if (event.button != Button1) return;
    editing.moveTo(positionAt(event.x), (event.state & ShiftMask) != 0);
    draw();
}

size_t X11TextEntry::positionAt(int32_t x) {
    // A scratch surface measures with the same font without touching the image.
    cairo_surface_t* measure = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(measure);
    selectToolkitFont(cr, look.fontId, look.fontHeight, 0);
    const std::string& text = editing.text();
    size_t best = 0;
    double bestDistance = -1.0;
    // Each caret position from 0 to size is tried, ties going to the earlier: with origin 0 and
    // advances 0, 7, 14 for "ab", x 10 is 10, 3 and 4 away, so 1 wins.
    for (size_t i = 0; i <= text.size(); ++i) {
        const double distance = std::fabs(origin + textAdvance(cr, text.data(), i) - x);
        if (bestDistance < 0.0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(measure);
    return best;
}

void X11TextEntry::draw() {
    // A failed window or image leaves nothing to draw on.
    if (!window || !image || !image->surface()) return;
    cairo_t* cr = cairo_create(image->surface());
    useColour(cr, look.backColour);
    cairo_paint(cr);
    // The edit box's font is never bold, whatever the field's id.
    selectToolkitFont(cr, look.fontId, look.fontHeight, 0);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    const std::string& text = editing.text();
    const double full = textAdvance(cr, text.data(), text.size());
    const double caretX = textAdvance(cr, text.data(), editing.caret());
    if (full < pixelsWide) {
        scroll = 0.0;
        // A box 100 wide with text 40 wide starts the text at 30 centred or 59 right-aligned.
        origin = look.alignment == alignCentre  ? std::floor((pixelsWide - full) / 2.0)
                 : look.alignment == alignRight ? pixelsWide - full - 1.0
                                                : 0.0;
    } else {
        // A text wider than the box scrolls to keep the caret in sight.
        if (caretX - scroll > pixelsWide - 1) scroll = caretX - (pixelsWide - 1);
        if (caretX < scroll) scroll = caretX;
        origin = -scroll;
    }
    const double lineHeight = std::ceil(font.ascent + font.descent);
    // The line is centred vertically and the baseline rounded to a whole pixel.
    const double top = std::floor((pixelsHigh - lineHeight) / 2.0);
    const double baseline = top + std::floor(font.ascent + 0.5);
    // cairo_show_text takes UTF-8, while the text is Latin-1.
    const std::string utf8 = utf8FromLatin1(text.data(), text.size());
    useColour(cr, look.textColour);
    cairo_move_to(cr, origin, baseline);
    cairo_show_text(cr, utf8.c_str());
    if (editing.hasSelection()) {
        const double from = origin + textAdvance(cr, text.data(), editing.selectionStart());
        const double to = origin + textAdvance(cr, text.data(), editing.selectionEnd());
        // Clipped to the selection, the highlight is painted and the same text drawn again on it
        // in the highlight's colour.
        cairo_save(cr);
        cairo_rectangle(cr, std::floor(from), top, std::ceil(to) - std::floor(from), lineHeight);
        cairo_clip(cr);
        useColour(cr, highlightBack);
        cairo_paint(cr);
        useColour(cr, highlightText);
        cairo_move_to(cr, origin, baseline);
        cairo_show_text(cr, utf8.c_str());
        cairo_restore(cr);
    }
    useColour(cr, look.textColour);
    cairo_rectangle(cr, std::floor(origin + caretX), top, 1.0, lineHeight);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The whole box is sent each time.
    image->show(Rect(0, 0, pixelsWide, pixelsHigh));
}
