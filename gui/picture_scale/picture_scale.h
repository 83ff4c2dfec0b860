// Which stored rendering of an editor picture serves a display scale, and at what pixel
// size it must be shown. Every picture is drawn at 1x, 2x and 3x and linked in by resource
// id: picture N at scale s is N + (s - 1) * 1000, so 1001 has 2001 at 2x and 3001 at 3x.
// Any other scale loads the next larger rendering and shrinks it to the exact size with
// resamplePicture (picture_resample.h): measured against pictures drawn exactly at those
// scales, that is as close as storing them and costs no module size.
#pragma once

#include <cstdint>

constexpr int pictureIdStepPerScale = 1000;
constexpr int largestStoredScale = 3;

// Scales outside this range are taken as its nearest end; a scale that is not a number
// is taken as 1.
constexpr double smallestDisplayScale = 0.5;
constexpr double largestDisplayScale = 8.0;

// The id of picture baseId (1x) at a stored scale, 1 to largestStoredScale.
constexpr int scaledPictureId(int baseId, int storedScale) {
    return baseId + (storedScale - 1) * pictureIdStepPerScale;
}

// The display scale an editor works at: limited as above.
double usableDisplayScale(double scale);

// Pixels a logical length takes at a display scale: rounded half up, as the pictures
// were drawn. The toolkit sizes every picture, window and rectangle edge the same way.
int32_t scaledLength(int32_t logical, double scale);

struct PictureChoice {
    int resourceId = 0;          // the stored rendering to load
    int storedScale = 1;         // its scale: its pixel size is storedScale x the logical size
    bool needsResample = false;  // true when the display scale is not storedScale
    int32_t pixelWidth = 0;      // the size to show it at: scaledLength of the logical size
    int32_t pixelHeight = 0;
};

// The rendering to load for picture baseId of the given logical size at a display scale.
// Integer scales (and those within 1/1024 of one) use their own rendering unchanged;
// others the next larger stored one (3x above 3), resampled to pixelWidth x pixelHeight.
// A picture that stacks states (the two-state buttons) is resampled one state at a time,
// each scaledLength(state height) tall, so that no row mixes two states; pass the state's
// logical size here and its rows of the stored picture to resamplePicture.
PictureChoice choosePicture(int baseId, int32_t logicalWidth, int32_t logicalHeight, double scale);
