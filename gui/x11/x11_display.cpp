#include "x11_display.h"

#include "canvas.h"

namespace {
Display* display = nullptr;
int32_t holders = 0;
bool eventButtonsSet = false;
int32_t eventButtons = 0;
}  // namespace

Display* holdSharedDisplay() {
    if (!display) display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    ++holders;
    return display;
}

void releaseSharedDisplay() {
    if (holders <= 0 || --holders > 0) return;
    XCloseDisplay(display);
    display = nullptr;
}

Display* sharedDisplay() { return display; }

int32_t buttonsOfState(unsigned int state) {
    int32_t buttons = 0;
    if (state & Button1Mask) buttons |= buttonLeft;
    if (state & Button2Mask) buttons |= buttonMiddle;
    if (state & Button3Mask) buttons |= buttonRight;
    if (state & ShiftMask) buttons |= modShift;
    if (state & ControlMask) buttons |= modControl;
    if (state & Mod1Mask) buttons |= modAlt;
    return buttons;
}

EventButtons::EventButtons(int32_t buttons) : hadButtons(eventButtonsSet), previous(eventButtons) {
    eventButtonsSet = true;
    eventButtons = buttons;
}

EventButtons::~EventButtons() {
    eventButtonsSet = hadButtons;
    eventButtons = previous;
}

// Outside a report the server tells the state as it stands.
int32_t readMouseButtonsNow() {
    if (eventButtonsSet) return eventButtons;
    if (!display) return 0;
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int state = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                       &state))
        return 0;
    return buttonsOfState(state);
}

namespace {
int requestErrors = 0;
int noteError(Display*, XErrorEvent*) {
    ++requestErrors;
    return 0;
}
}  // namespace

TolerantRequests::TolerantRequests(Display* server) : display(server), previous(nullptr) {
    if (!display) return;
    XSync(display, False);
    requestErrors = 0;
    previous = XSetErrorHandler(noteError);
}

bool TolerantRequests::failed() {
    if (display) XSync(display, False);
    return requestErrors > 0;
}

TolerantRequests::~TolerantRequests() {
    if (!display) return;
    XSync(display, False);
    XSetErrorHandler(previous);
}
