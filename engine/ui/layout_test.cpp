#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::ui {
namespace {

struct ScreenCase {
    int width, height;
};

class AnchoredLayout : public ::testing::TestWithParam<ScreenCase> {};

// A layout authored at 960 x 540 keeps its proportions on any screen of that shape: a button
// in the bottom-right corner, a full-width bar across the top, and a centred panel.
TEST_P(AnchoredLayout, KeepsItsProportionsOnEveryScreen) {
    const ScreenCase sc = GetParam();
    const float s = canvasScale(sc.width, sc.height);
    const Rect screen{0, 0, float(sc.width), float(sc.height)};
    EXPECT_NEAR(s, float(sc.width) / 960.0f, 1e-3);

    RectLayout corner;
    corner.anchorMin = corner.anchorMax = {1, 0};
    corner.pivot = {1, 0};
    corner.position = {-20, 20};
    corner.size = {160, 60};
    Placement c = place(corner, screen, s);
    EXPECT_NEAR(c.rect.x + c.rect.width, sc.width - 20 * s, 1e-3);
    EXPECT_NEAR(c.rect.y, 20 * s, 1e-3);
    EXPECT_NEAR(c.rect.width, 160 * s, 1e-3);
    EXPECT_NEAR(c.rect.height, 60 * s, 1e-3);
    EXPECT_NEAR(c.pivot.x, sc.width - 20 * s, 1e-3);

    RectLayout bar;
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    bar.size = {-40, 50}; // stretches across, 20 reference pixels in from each side
    Placement b = place(bar, screen, s);
    EXPECT_NEAR(b.rect.x, 20 * s, 1e-3);
    EXPECT_NEAR(b.rect.width, sc.width - 40 * s, 1e-3);
    EXPECT_NEAR(b.rect.y + b.rect.height, float(sc.height), 1e-3);
    EXPECT_NEAR(b.rect.height, 50 * s, 1e-3);

    RectLayout panel; // centred by default
    panel.size = {400, 300};
    Placement p = place(panel, screen, s);
    EXPECT_NEAR(p.pivot.x, sc.width / 2.0f, 1e-3);
    EXPECT_NEAR(p.pivot.y, sc.height / 2.0f, 1e-3);
    EXPECT_NEAR(p.rect.width / float(sc.width), 400.0f / 960.0f, 1e-3);
    EXPECT_NEAR(p.rect.height / float(sc.height), 300.0f / 540.0f, 1e-3);

    // A child anchored to the panel's top-left corner moves with the panel.
    RectLayout child;
    child.anchorMin = child.anchorMax = {0, 1};
    child.pivot = {0, 1};
    child.position = {10, -10};
    child.size = {50, 20};
    Placement k = place(child, p.rect, s);
    EXPECT_NEAR(k.rect.x, p.rect.x + 10 * s, 1e-3);
    EXPECT_NEAR(k.rect.y + k.rect.height, p.rect.y + p.rect.height - 10 * s, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Screens, AnchoredLayout,
                         ::testing::Values(ScreenCase{960, 540}, ScreenCase{1920, 1080},
                                           ScreenCase{1280, 720}),
                         [](const ::testing::TestParamInfo<ScreenCase>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

// The 16:9 reference fits on every screen: a wide phone scales by its height, a 4:3 tablet and a
// tall window by their width.
TEST(Layout, TheReferenceFitsInsideEveryScreen) {
    struct Case {
        int width, height;
        float scale;
    };
    for (Case c : {Case{1280, 720, 1280 / 960.0f}, Case{2340, 1080, 2.0f}, Case{1440, 720, 720 / 540.0f},
                   Case{1024, 768, 1024 / 960.0f}, Case{1280, 400, 400 / 540.0f}, Case{720, 1280, 0.75f}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const float s = canvasScale(c.width, c.height);
        EXPECT_NEAR(s, c.scale, 1e-4);
        EXPECT_LE(960 * s, c.width + 1e-3f);
        EXPECT_LE(540 * s, c.height + 1e-3f);
    }
}

TEST(Layout, PositionForPivotUndoesPlacement) {
    RectLayout l;
    l.anchorMin = {0.2f, 0.1f};
    l.anchorMax = {0.6f, 0.3f};
    l.pivot = {0.25f, 0.75f};
    l.position = {33, -12};
    l.size = {10, 40};
    const Rect parent{100, 50, 800, 400};
    Placement p = place(l, parent, 1.5f);
    glm::vec2 back = positionForPivot(l, parent, 1.5f, p.pivot);
    EXPECT_NEAR(back.x, 33, 1e-4);
    EXPECT_NEAR(back.y, -12, 1e-4);
}

TEST(Layout, TurnedRectangleHitsAlongItsOwnAxes) {
    const Rect r{90, 95, 20, 10}; // a long bar lying along x about (100, 100)
    const glm::vec2 pivot{100, 100};
    EXPECT_TRUE(containsTransformed(r, pivot, 0, {1, 1}, {108, 100}));
    EXPECT_FALSE(containsTransformed(r, pivot, 0, {1, 1}, {100, 108}));
    // Turned a quarter, the bar stands upright.
    EXPECT_FALSE(containsTransformed(r, pivot, 90, {1, 1}, {108, 100}));
    EXPECT_TRUE(containsTransformed(r, pivot, 90, {1, 1}, {100, 108}));
    // Doubled in size it reaches further; at zero scale it catches nothing.
    EXPECT_TRUE(containsTransformed(r, pivot, 0, {2, 2}, {118, 100}));
    EXPECT_FALSE(containsTransformed(r, pivot, 0, {0, 1}, {100, 100}));
}

} // namespace
} // namespace engine::ui
