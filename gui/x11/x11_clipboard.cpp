/*
 * Holds the text this process copied and the window that owns the CLIPBOARD selection for it, and
 * moves text both ways over the selection protocol. copyToClipboard stores the text and takes
 * ownership, after which the server sends that window SelectionRequest and SelectionClear events,
 * passed on to answerClipboardRequest and clipboardTaken. A paste is answered from memory when the
 * owner is ours; otherwise pasteFromClipboard asks the owner for UTF8_STRING into the requestor's
 * TOOLKIT_PASTE property, and receivePastedText reads it when SelectionNotify arrives, asking once
 * more for STRING if UTF-8 was refused.
 */
#include "x11_clipboard.h"

#include <X11/Xatom.h>

#include <cstdint>

#include "cairo_text.h"
#include "x11_display.h"

namespace {
std::string copied;
// Zero when none of our windows holds the selection; compared with the server's owner to tell our
// own text from another client's.
Window copiedFrom = 0;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The property an answer is put in on the asking box's window.
const char* const pastePropertyName = "TOOLKIT_PASTE";

// Characters past Latin-1 become '?': the toolkit's text is one byte a character.
std::string latin1FromUtf8(const unsigned char* text, unsigned long length) {
    std::string out;
    for (unsigned long i = 0; i < length;) {
        const unsigned char lead = text[i];
        // Continuation bytes after the lead: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3, and a byte
        // from 0x80 to 0xBF gives -1.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<unsigned long>(extra) >= length)) {
            ++i;  // a stray continuation or a cut-off sequence
            continue;
        }
        // The lead's payload bits, then six from each continuation: C3 A9 gives (0x03 << 6) | 0x29
        // = 0xE9, which is kept; E2 82 AC gives 0x20AC, which becomes '?'.
        uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int k = 1; k <= extra; ++k) code = (code << 6) | (text[i + k] & 0x3Fu);
        out += code <= 0xFF ? static_cast<char>(code) : '?';
        i += static_cast<unsigned long>(extra) + 1;
    }
    return out;
}
}  // namespace

void copyToClipboard(Display* display, Window owner, const std::string& text, Time time) {
    copied = text;
    copiedFrom = owner;
    XSetSelectionOwner(display, atom(display, "CLIPBOARD"), owner, time);
    XFlush(display);
}

bool pasteFromClipboard(Display* display, Window requestor, Time time, std::string& out) {
    const Atom clipboard = atom(display, "CLIPBOARD");
    const Window owner = XGetSelectionOwner(display, clipboard);
    if (owner == None) return false;
    // Our own text needs no round trip through the server.
    if (owner == copiedFrom) {
        out = copied;
        return true;
    }
    // The answer comes later as a SelectionNotify to requestor, so nothing is in out yet.
    XConvertSelection(display, clipboard, atom(display, "UTF8_STRING"),
                      atom(display, pastePropertyName), requestor, time);
    XFlush(display);
    return false;
}

void answerClipboardRequest(const XSelectionRequestEvent& request) {
    Display* display = request.display;
    XSelectionEvent reply = {};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients of the old protocol name no property: the target is the property then.
    const Atom property = request.property != None ? request.property : request.target;
    const Atom utf8 = atom(display, "UTF8_STRING");
    const Atom targets = atom(display, "TARGETS");
    // The asking window may be gone by now.
    TolerantRequests requests(display);
    // Only the current owner window's CLIPBOARD is served; anything else is refused by leaving the
    // property None.
    if (request.selection == atom(display, "CLIPBOARD") && request.owner == copiedFrom) {
        if (request.target == targets) {
            const Atom offered[] = {targets, utf8, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 3);
            reply.property = property;
        } else if (request.target == utf8 || request.target == XA_STRING) {
            // copied is Latin-1, so STRING gets its bytes as they are and UTF8_STRING a converted
            // copy.
            const std::string sent =
                request.target == utf8 ? utf8FromLatin1(copied.data(), copied.size()) : copied;
            XChangeProperty(display, request.requestor, property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(sent.data()),
                            static_cast<int>(sent.size()));
            reply.property = property;
        }
    }
    XEvent event = {};
    event.xselection = reply;
    // With no event mask the reply goes to the client that created the requestor window.
    XSendEvent(display, request.requestor, False, NoEventMask, &event);
}

void clipboardTaken(const XSelectionClearEvent& event) {
    if (event.window != copiedFrom) return;
    copiedFrom = 0;
    copied.clear();
}

bool receivePastedText(const XSelectionEvent& event, std::string& out) {
    Display* display = event.display;
    if (event.selection != atom(display, "CLIPBOARD")) return false;
    // None means the owner refused the target; a refused STRING asks nothing more, so the retry
    // happens once.
    if (event.property == None) {
        // No UTF-8 from this owner: plain STRING is Latin-1 already.
        if (event.target == atom(display, "UTF8_STRING"))
            XConvertSelection(display, event.selection, XA_STRING, atom(display, pastePropertyName),
                              event.requestor, event.time);
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 16384 bytes are read; True deletes the property
    // once it has been read whole.
    if (XGetWindowProperty(display, event.requestor, event.property, 0, 4096, True, AnyPropertyType,
                           &type, &format, &items, &left, &data) != Success)
        return false;
    bool got = false;
    if (data && format == 8) {
        out = type == XA_STRING ? std::string(reinterpret_cast<char*>(data), items)
                                : latin1FromUtf8(data, items);
        got = true;
    }
    if (data) XFree(data);
    return got;
}
