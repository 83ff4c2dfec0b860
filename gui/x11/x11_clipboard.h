// The CLIPBOARD selection for the typed-entry boxes, which Ctrl+C, Ctrl+X and Ctrl+V use
// as the Windows box uses the system's clipboard. Copied text is offered to every client
// from the frame's window while it owns the selection; a paste of another client's text
// arrives later, with an event to the box that asked for it. Text is Latin-1 here and
// UTF-8 (or Latin-1, to clients asking for STRING) on the server. [ui-thread]
#pragma once

#include <X11/Xlib.h>

#include <string>

// owner takes the selection with text.
void copyToClipboard(Display* display, Window owner, const std::string& text, Time time);
// The clipboard's text in out at once when it is ours (true); otherwise the owner is asked
// to send it to requestor, whose receivePastedText then has it.
bool pasteFromClipboard(Display* display, Window requestor, Time time, std::string& out);
// What an owner window does with the selection events it gets.
void answerClipboardRequest(const XSelectionRequestEvent& request);
void clipboardTaken(const XSelectionClearEvent& event);
// The text an answer brought to requestor; false when there is none (yet: an owner that
// has no UTF-8 is asked again for STRING).
bool receivePastedText(const XSelectionEvent& event, std::string& out);
