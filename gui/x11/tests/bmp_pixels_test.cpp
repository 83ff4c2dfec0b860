// The embedded artwork's decoding: both layouts the drawing kit writes (24-bit, and 8-bit
// with a colour table), and a sound answer for anything else.
#include "bmp_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "embedded_pictures.h"

namespace {
const EmbeddedPicture* embedded(int32_t id) {
    for (int32_t i = 0; i < embeddedPictureCount; ++i)
        if (embeddedPictures[i].resourceId == id) return &embeddedPictures[i];
    return nullptr;
}

// A 2 x 2 8-bit bottom-up file: the bottom row indexes colours 0 and 1, the top 1 and 0.
std::vector<uint8_t> paletted() {
    std::vector<uint8_t> file(14 + 40 + 8 + 8, 0);
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 14 + 40 + 8;
    file[14] = 40;
    file[18] = 2;
    file[22] = 2;
    file[26] = 1;
    file[28] = 8;
    file[46] = 2;                                               // two colours
    const uint8_t palette[8] = {10, 20, 30, 0, 40, 50, 60, 0};  // blue, green, red, 0
    std::copy(palette, palette + 8, file.begin() + 54);
    file[62] = 0;
    file[63] = 1;
    file[66] = 1;
    file[67] = 0;
    return file;
}

TEST(BmpPixels, PalettedRowsComeTopDownInBlueGreenRedOrder) {
    const std::vector<uint8_t> file = paletted();
    const BmpPixels pixels = decodeBmp(file.data(), file.size());
    ASSERT_EQ(pixels.width, 2);
    ASSERT_EQ(pixels.height, 2);
    const std::vector<uint8_t> expected = {40, 50, 60, 0, 10, 20, 30, 0,
                                           10, 20, 30, 0, 40, 50, 60, 0};
    EXPECT_EQ(pixels.bgrx, expected);
}

TEST(BmpPixels, TheEmbeddedArtworkDecodesAtItsStoredSizes) {
    const EmbeddedPicture* face = embedded(1001);
    const EmbeddedPicture* face2x = embedded(2001);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face2x, nullptr);
    EXPECT_EQ(decodeBmp(face->bytes, face->size).width, 253);
    EXPECT_EQ(decodeBmp(face2x->bytes, face2x->size).height, 656);
}

TEST(BmpPixels, AnythingElseIsEmpty) {
    std::vector<uint8_t> file = paletted();
    EXPECT_EQ(decodeBmp(file.data(), file.size() - 1).width, 0);  // short of its pixels
    EXPECT_EQ(decodeBmp(nullptr, 0).width, 0);
    std::vector<uint8_t> compressed = file;
    compressed[30] = 1;
    EXPECT_EQ(decodeBmp(compressed.data(), compressed.size()).width, 0);
    std::vector<uint8_t> badIndex = file;
    badIndex[62] = 200;  // past the colour table: colour 0
    EXPECT_EQ(decodeBmp(badIndex.data(), badIndex.size()).bgrx[8], 10);
    std::vector<uint8_t> huge = file;
    huge[21] = 0x7F;  // width far beyond any picture
    EXPECT_EQ(decodeBmp(huge.data(), huge.size()).width, 0);
}
}  // namespace
