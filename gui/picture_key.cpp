/*
 * Puts the picture key into pixel byte order and searches 4-byte pixel buffers for it.
 */
#include "picture_key.h"

#include "geometry.h"

KeyColour keyInPixelOrder() {
    KeyColour key;
    key.channel[0] = colourTransparentKey.blue;
    key.channel[1] = colourTransparentKey.green;
    key.channel[2] = colourTransparentKey.red;
    return key;
}

bool holdsKeyColour(const std::vector<uint8_t>& pixels) {
    const KeyColour key = keyInPixelOrder();
    // A trailing partial pixel is skipped; an empty buffer answers false.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        if (pixels[i] == key.channel[0] && pixels[i + 1] == key.channel[1] &&
            pixels[i + 2] == key.channel[2])
            return true;
    return false;
}
