#include "picture_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct ChoiceCase {
    double scale;
    int resourceId;
    int storedScale;
    bool needsResample;
    int32_t pixelWidth;
    int32_t pixelHeight;
};

// Corvale's face, 253 x 328, at every scale the editors support and a few they must survive.
TEST(PictureScale, PicksTheStoredRenderingAndThePixelSizeForEachScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const ChoiceCase cases[] = {
        {1.0, 1001, 1, false, 253, 328},
        {1.25, 2001, 2, true, 316, 410},
        {1.5, 2001, 2, true, 380, 492},
        {1.75, 2001, 2, true, 443, 574},
        {2.0, 2001, 2, false, 506, 656},
        {2.25, 3001, 3, true, 569, 738},
        {2.5, 3001, 3, true, 633, 820},
        {2.75, 3001, 3, true, 696, 902},
        {3.0, 3001, 3, false, 759, 984},
        {2.0004, 2001, 2, false, 506, 656},
        {144.0 / 96.0, 2001, 2, true, 380, 492},
        // Beyond the stored scales: the largest, enlarged; below 1x: 1x, shrunk.
        {3.5, 3001, 3, true, 886, 1148},
        {0.75, 1001, 1, true, 190, 246},
        // Nonsense answers sensibly: no number is 1x, the rest are limited.
        {nan, 1001, 1, false, 253, 328},
        {inf, 3001, 3, true, 2024, 2624},
        {-2.0, 1001, 1, true, 127, 164},
        {0.0, 1001, 1, true, 127, 164},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.scale);
        const PictureChoice choice = choosePicture(1001, 253, 328, c.scale);
        EXPECT_EQ(choice.resourceId, c.resourceId);
        EXPECT_EQ(choice.storedScale, c.storedScale);
        EXPECT_EQ(choice.needsResample, c.needsResample);
        EXPECT_EQ(choice.pixelWidth, c.pixelWidth);
        EXPECT_EQ(choice.pixelHeight, c.pixelHeight);
    }
}

TEST(PictureScale, IdsFollowTheStoredScales) {
    EXPECT_EQ(scaledPictureId(1005, 1), 1005);
    EXPECT_EQ(scaledPictureId(1005, 2), 2005);
    EXPECT_EQ(scaledPictureId(1009, 3), 3009);
}

TEST(PictureScale, LengthsRoundHalfUpAsThePicturesWereDrawn) {
    // A two-state picture's 15-pixel state at 1.5x is 23 pixels, like the 22.5 it rounds from.
    EXPECT_EQ(scaledLength(15, 1.5), 23);
    EXPECT_EQ(scaledLength(17, 2.5), 43);
    EXPECT_EQ(scaledLength(17, 1.25), 21);
    EXPECT_EQ(scaledLength(0, 2.5), 0);
}

}  // namespace
