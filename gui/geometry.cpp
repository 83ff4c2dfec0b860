/*
 * Defines the colour constants geometry.h declares, each with its unused byte 0; the transparent
 * key has the same red, green and blue as white.
 */
#include "geometry.h"

const Colour colourTransparentKey = {255, 255, 255, 0};
const Colour colourWhite = {255, 255, 255, 0};
const Colour colourBlack = {0, 0, 0, 0};
const Colour colourGrey = {127, 127, 127, 0};
const Colour colourRed = {255, 0, 0, 0};
const Colour colourGreen = {0, 255, 0, 0};
const Colour colourBlue = {0, 0, 255, 0};
const Colour colourYellow = {255, 255, 0, 0};
const Colour colourMagenta = {255, 0, 255, 0};
const Colour colourCyan = {0, 255, 255, 0};
