// The module's one connection to the X server, open while any frame window lives, and
// the input state of the report being handled.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

// Opens the connection for the first holder (DISPLAY names the server) and counts the
// holder; null, counting nothing, when no server answers. [ui-thread]
Display* holdSharedDisplay();
// The last holder's release closes the connection and with it every X resource the
// module made on it. [ui-thread]
void releaseSharedDisplay();
// The connection while anyone holds it, else null. [ui-thread]
Display* sharedDisplay();

// The buttons and modifiers (buttonLeft ... modAlt) of X's state bits.
int32_t buttonsOfState(unsigned int state);

// While an input report is handled, readMouseButtonsNow answers the buttons it carries,
// so a view asking at the press sees the button that made it, and platformTicks answers
// the tick the user acted at, so two presses handled in one pump are timed apart as they
// were made. Scoped. [ui-thread]
class EventReport {
   public:
    EventReport(int32_t buttons, Time serverTime);
    ~EventReport();
    EventReport(const EventReport&) = delete;
    EventReport& operator=(const EventReport&) = delete;

   private:
    bool hadReport;
    int32_t previousButtons;
    uint32_t previousTick;
};
// The tick of the report being handled, when one is.
bool reportTick(uint32_t& tick);
// The millisecond tick count of the monotonic clock; it wraps.
uint32_t monotonicTicks();

// Errors of the requests made while it lives are noted instead of ending the process
// (Xlib's own handler exits): a host's window may go at any moment. Its end waits for
// the server to answer them. [ui-thread]
class TolerantRequests {
   public:
    explicit TolerantRequests(Display* display);
    ~TolerantRequests();
    TolerantRequests(const TolerantRequests&) = delete;
    TolerantRequests& operator=(const TolerantRequests&) = delete;
    // Waits for the server; whether any request so far failed.
    bool failed();

   private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};
