#include "picture_resample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A grey picture, one byte a channel, the same value in all three.
struct GreyPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes;

    PixelRows rows() const { return {bytes.data(), width * 3, width, height, 3}; }
};

GreyPicture greyPicture(const std::vector<std::vector<uint8_t>>& rows) {
    GreyPicture picture;
    for (const auto& row : rows) {
        for (uint8_t v : row) picture.bytes.insert(picture.bytes.end(), {v, v, v});
        picture.width = static_cast<int32_t>(row.size());
        ++picture.height;
    }
    return picture;
}

std::vector<uint8_t> greyRow(const ResampledPicture& picture, int32_t y) {
    std::vector<uint8_t> row;
    for (int32_t x = 0; x < picture.width; ++x) row.push_back(picture.pixel(x, y)[0]);
    return row;
}

TEST(PictureResample, AveragesTheAreaEachNewPixelCovers) {
    // 5 pixels into 4: each new pixel covers 1.25 old ones.
    const GreyPicture source = greyPicture({{0, 100, 200, 100, 0}});
    const ResampledPicture shrunk = resamplePicture(source.rows(), 4, 1);
    EXPECT_EQ(greyRow(shrunk, 0), (std::vector<uint8_t>{20, 140, 140, 20}));
    // Halving is the plain 2 x 2 average; the same size changes nothing.
    const GreyPicture blocks = greyPicture({{0, 40, 90, 90}, {80, 120, 90, 90}});
    EXPECT_EQ(greyRow(resamplePicture(blocks.rows(), 2, 1), 0), (std::vector<uint8_t>{60, 90}));
    const ResampledPicture same = resamplePicture(blocks.rows(), 4, 2);
    EXPECT_EQ(greyRow(same, 0), (std::vector<uint8_t>{0, 40, 90, 90}));
    EXPECT_EQ(greyRow(same, 1), (std::vector<uint8_t>{80, 120, 90, 90}));
}

TEST(PictureResample, KeyNeverBlendsIntoAnEdge) {
    // Red on a white key, shrunk from 2x (6 pixels) to 1.5x (4): every new pixel is either
    // exactly the key or exactly red, never pink.
    std::vector<uint8_t> bytes;
    const char* rows[] = {"..RRRR", "RRRR.."};
    for (const char* row : rows) {
        for (const char* p = row; *p != 0; ++p) {
            if (*p == 'R') {
                bytes.insert(bytes.end(), {0, 0, 200});  // B, G, R
            } else {
                bytes.insert(bytes.end(), {255, 255, 255});
            }
        }
    }
    const PixelRows source{bytes.data(), 6 * 3, 6, 2, 3};
    const ResampledPicture shrunk = resamplePicture(source, 4, 2, KeyColour{});
    std::vector<bool> keyed;
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            const uint8_t* p = shrunk.pixel(x, y);
            const bool key = p[0] == 255 && p[1] == 255 && p[2] == 255;
            const bool red = p[0] == 0 && p[1] == 0 && p[2] == 200;
            EXPECT_TRUE(key || red) << x << "," << y;
            keyed.push_back(key);
        }
    }
    // A new pixel 1.5 old ones wide: wholly on the key it is the key; a third on it, red.
    EXPECT_EQ(keyed, (std::vector<bool>{true, false, false, false, false, false, false, true}));
}

TEST(PictureResample, PaintedPixelsThatWouldRoundOntoTheKeyStayOffIt) {
    const uint8_t bytes[] = {255, 254, 255, 254, 255, 255};  // two near-white painted pixels
    const PixelRows source{bytes, 6, 2, 1, 3};
    const ResampledPicture one = resamplePicture(source, 1, 1, KeyColour{});
    const uint8_t* p = one.pixel(0, 0);
    EXPECT_FALSE(p[0] == 255 && p[1] == 255 && p[2] == 255);
    // Without a key the plain average stands.
    const ResampledPicture plain = resamplePicture(source, 1, 1);
    EXPECT_EQ(plain.pixel(0, 0)[0], 255);
    EXPECT_EQ(plain.pixel(0, 0)[1], 255);
}

TEST(PictureResample, ReadsBottomUpPaddedRowsAndFourBytePixels) {
    // A 24-bit bitmap stores its bottom row first, each row padded to 4 bytes.
    const uint8_t bottomUp[] = {
        10, 10, 10, 30, 30, 30, 0, 0,  // bottom row, 2 bytes of padding
        50, 50, 50, 70, 70, 70, 0, 0,  // top row
    };
    const PixelRows rows{bottomUp + 8, -8, 2, 2, 3};
    const ResampledPicture one = resamplePicture(rows, 1, 2);
    EXPECT_EQ(one.rowStride, 4);
    EXPECT_EQ(one.pixel(0, 0)[0], 60);  // the top row first
    EXPECT_EQ(one.pixel(0, 1)[0], 20);

    const uint8_t fourBytes[] = {0, 0, 0, 100, 200, 200, 200, 200};
    const ResampledPicture half = resamplePicture(PixelRows{fourBytes, 8, 2, 1, 4}, 1, 1);
    EXPECT_EQ(half.bytesPerPixel, 4);
    EXPECT_EQ(half.pixel(0, 0)[0], 100);
    EXPECT_EQ(half.pixel(0, 0)[3], 150);
}

TEST(PictureResample, RefusesWhatItCannotRead) {
    const uint8_t bytes[12] = {};
    const PixelRows good{bytes, 6, 2, 2, 3};
    EXPECT_EQ(resamplePicture(good, 1, 1).width, 1);
    PixelRows missing = good;
    missing.firstRow = nullptr;
    PixelRows shortRows = good;
    shortRows.rowStride = 5;
    PixelRows oddPixels = good;
    oddPixels.bytesPerPixel = 2;
    for (const PixelRows& bad : {missing, shortRows, oddPixels}) {
        const ResampledPicture none = resamplePicture(bad, 1, 1);
        EXPECT_EQ(none.width, 0);
        EXPECT_TRUE(none.pixels.empty());
    }
    EXPECT_EQ(resamplePicture(good, 0, 1).width, 0);
    EXPECT_EQ(resamplePicture(good, 1, -3).width, 0);
    EXPECT_EQ(resamplePicture(good, largestResampledSide + 1, 1).width, 0);
}

}  // namespace
