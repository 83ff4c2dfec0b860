// The response graph's quality drag: a drag sideways from where it started sets the
// band's quality, and the tracking loop asks on every pass whether there is something to
// report. Portable, so the rule is checked without a window.
#pragma once

#include <cstdint>

// The drag amount 0..1 of a pointer at column x in a drag anchored at column anchorX: 60
// pixels or more sideways is the whole range. [ui-thread]
float qualityDragAmount(int32_t x, int32_t anchorX);

// What one press of the graph has reported of its quality drag.
class QualityDragReports {
   public:
    // One pass of the tracking loop with the pointer at column x and the drag amount it
    // gives: true when the amount is to be reported, that is when the pointer is off the
    // anchor's column and the amount differs from the last one reported in this press.
    // The loop passes every few milliseconds; a pointer held still reports nothing more.
    // [ui-thread]
    bool due(int32_t x, int32_t anchorX, float amount);

   private:
    float reported_ = -1.0f;  // the last amount reported; below 0 before the first
};
