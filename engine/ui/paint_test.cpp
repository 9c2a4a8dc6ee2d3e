#include "engine/ui/paint.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

TEST(NineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
    // A 32 px sprite with 8 px borders over a 200 x 100 button at scale 2.
    auto patches = nineSlice({10, 20, 200, 100}, {32, 32}, {8, 8, 8, 8}, 2);
    ASSERT_EQ(patches.size(), 9u);
    const Patch& bottomLeft = patches[0];
    EXPECT_EQ(bottomLeft.min, glm::vec2(10, 20));
    EXPECT_EQ(bottomLeft.max, glm::vec2(26, 36));
    EXPECT_FLOAT_EQ(bottomLeft.uvMin.x, 0);
    EXPECT_FLOAT_EQ(bottomLeft.uvMax.x, 0.25f);
    EXPECT_FLOAT_EQ(bottomLeft.uvMax.y, 1.0f); // the picture's bottom row
    EXPECT_FLOAT_EQ(bottomLeft.uvMin.y, 0.75f);
    const Patch& middle = patches[4];
    EXPECT_EQ(middle.min, glm::vec2(26, 36));
    EXPECT_EQ(middle.max, glm::vec2(194, 104));
    const Patch& topRight = patches[8];
    EXPECT_EQ(topRight.max, glm::vec2(210, 120));
    EXPECT_FLOAT_EQ(topRight.uvMin.y, 0); // the picture's top row
}

TEST(NineSlice, BordersWiderThanTheRectangleShrinkTogether) {
    auto patches = nineSlice({0, 0, 20, 100}, {32, 32}, {10, 0, 30, 0}, 1);
    ASSERT_FALSE(patches.empty());
    // 10 + 30 squeezed into 20: 5 and 15, and no middle column is left.
    EXPECT_FLOAT_EQ(patches[0].max.x, 5);
    EXPECT_FLOAT_EQ(patches[1].min.x, 5);
    EXPECT_FLOAT_EQ(patches[1].max.x, 20);
    for (const Patch& p : patches)
        EXPECT_LE(p.max.x, 20.0f);
}

TEST(NineSlice, NoBordersIsOnePatchOverTheWholePicture) {
    auto patches = nineSlice({5, 5, 50, 40}, {16, 16}, {0, 0, 0, 0}, 3);
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(patches[0].min, glm::vec2(5, 5));
    EXPECT_EQ(patches[0].max, glm::vec2(55, 45));
}

TEST(ElementPose, TurnsAnticlockwiseAndScalesAboutThePivot) {
    ElementPose pose{{100, 100}, 90, {2, 2}};
    glm::vec2 p = pose.apply({110, 100}); // 10 px right of the pivot
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 120, 1e-4);
}

} // namespace
} // namespace engine::ui
