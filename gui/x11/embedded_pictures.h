// The pictures linked into the module: the BMP files its resource script names, as one
// table the build writes (embed_pictures.py) and each module or test links once.
#pragma once

#include <cstdint>

struct EmbeddedPicture {
    int32_t resourceId;
    const uint8_t* bytes;  // the whole BMP file
    uint32_t size;
};

extern const EmbeddedPicture embeddedPictures[];
extern const int32_t embeddedPictureCount;
