/*
 * Keeps one reference-counted Xlib connection for all frame windows, turns X state bits into the
 * toolkit's button flags, and reads a wrapping millisecond clock. EventReport puts the buttons and
 * time of the report being handled into file-wide state, saving the previous values so reports
 * nest, and readMouseButtonsNow and reportTick answer from it. TolerantRequests swaps in a handler
 * that only counts errors, syncing at each end so the count covers just its own requests.
 */
#include "x11_display.h"

#include <ctime>

#include "canvas.h"

namespace {
Display* display = nullptr;
int32_t holders = 0;
bool reportSet = false;
int32_t reportButtons = 0;
uint32_t reportTickCount = 0;
// The server's clock to ours: the smallest difference seen between our tick at fetching an
// event and its server time, which is the one with the least delay in it.
bool clockOffsetKnown = false;
uint32_t clockOffset = 0;

uint32_t tickOfServerTime(Time serverTime) {
    const uint32_t now = monotonicTicks();
    const uint32_t offset = now - static_cast<uint32_t>(serverTime);
    // The signed difference tolerates wrap, and a smaller offset had less delay in it. Fetched at
    // 10000 with server time 4000 gives 6000; a later fetch at 12100 with 6050 gives 6050, so 6000
    // stays and the tick is 12050.
    if (!clockOffsetKnown || static_cast<int32_t>(offset - clockOffset) < 0) clockOffset = offset;
    clockOffsetKnown = true;
    const uint32_t tick = static_cast<uint32_t>(serverTime) + clockOffset;
    // Never later than now: a server clock that jumped is taken at its word no further.
    return static_cast<int32_t>(now - tick) < 0 ? now : tick;
}
}  // namespace

Display* holdSharedDisplay() {
    if (!display) display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    ++holders;
    return display;
}

void releaseSharedDisplay() {
    // An unmatched release does nothing; only the last holder's release closes.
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

uint32_t monotonicTicks() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

EventReport::EventReport(int32_t buttons, Time serverTime)
    : hadReport(reportSet), previousButtons(reportButtons), previousTick(reportTickCount) {
    reportSet = true;
    reportButtons = buttons;
    reportTickCount = tickOfServerTime(serverTime);
}

EventReport::~EventReport() {
    reportSet = hadReport;
    reportButtons = previousButtons;
    reportTickCount = previousTick;
}

bool reportTick(uint32_t& tick) {
    if (reportSet) tick = reportTickCount;
    return reportSet;
}

// Outside a report the server tells the state as it stands.
int32_t readMouseButtonsNow() {
    if (reportSet) return reportButtons;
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
    // Errors of earlier requests are reported before the count is reset, so none of them is
    // counted here.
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
    // Errors of this scope's requests arrive while the counting handler is still in place.
    XSync(display, False);
    XSetErrorHandler(previous);
}
