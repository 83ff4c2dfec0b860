// The colour key of the toolkit's pictures as the back ends' pixel buffers hold it.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_resample.h"

// colourTransparentKey as blue, green, red: the order of a 32-bit pixel row in memory.
KeyColour keyInPixelOrder();
// Whether any pixel of blue-green-red-x pixels is the key colour: such a picture is drawn
// keyed somewhere, and a blend would fringe its see-through areas with colours near the key.
bool holdsKeyColour(const std::vector<uint8_t>& pixels);
