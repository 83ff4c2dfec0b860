// The bitmap resource ids of Lumbrel's editor (artwork/lumbrel_artwork.rc links them in).
#pragma once

#include <cstdint>

enum SpreadPicture : int32_t {
    pictureFace = 1001,           // 292 x 100: face and frame background
    pictureSliderHandle = 1002,   // 17 x 15
    pictureInverseSwitch = 1004,  // 27 x 26: off above, lit below
    pictureCenterSwitch = 1005,   // 27 x 26: off above, lit below
    pictureAbout = 1006,          // 292 x 100: credits, shown by the about switch
    pictureLeftIcon = 1007,       // 17 x 17: speaker marked L
    pictureRightIcon = 1008,      // 17 x 17: speaker marked R
    pictureCenterIcon = 1009,     // 11 x 11: yellow C, white is see-through
};
