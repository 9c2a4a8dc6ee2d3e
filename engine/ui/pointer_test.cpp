/*
 * Drives a PointerRouter by hand over a small board of rectangles and compares the events it sends
 * with the expected ones. The fixture supplies both callbacks: the hit test searches `elements`,
 * and the sink appends to `log`. Each test gets a fresh fixture, so its log starts empty and holds
 * the events in the order they were sent.
 */
#include "engine/ui/pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

// Two buttons side by side (keys 1 and 2) and a pedal at the bottom (key 3).
struct Board : ::testing::Test {
    // Each Rect is x, y, width, height with y upward, so the buttons leave a gap from x = 100 to
    // 200 and the pedal ends at y = 50, below both.
    std::vector<std::pair<ElementKey, Rect>> elements = {
        {1, {0, 100, 100, 100}}, {2, {200, 100, 100, 100}}, {3, {0, 0, 300, 50}}};
    struct Event {
        ElementKey target;
        PointerEventKind kind;
        int64_t pointer;
        glm::vec2 position;
        // Compares all four fields, positions exactly, so a wrong order, target or point fails the
        // test.
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> log;
    PointerRouter router{[this](glm::vec2 p) -> ElementKey {
                             for (auto& [k, r] : elements)
                                 if (r.contains(p)) return k;
                             return 0;
                         },
                         [this](ElementKey t, PointerEventKind k, const PointerData& d) {
                             log.push_back({t, k, d.pointer, d.position});
                         }};
};

using K = PointerEventKind;

TEST_F(Board, PressDragReleaseGoesToThePressedElement) {
    router.down(kMousePointer, {50, 150});
    router.move(kMousePointer, {60, 150});
    router.move(kMousePointer, {70, 160});
    router.up(kMousePointer, {70, 160});
    // The first move yields BeginDrag and Drag at the same point. The release is still over button
    // 1, so the drag does not prevent a click, which comes between Up and EndDrag.
    std::vector<Event> want = {{1, K::Down, -1, {50, 150}},   {1, K::BeginDrag, -1, {60, 150}},
                               {1, K::Drag, -1, {60, 150}},   {1, K::Drag, -1, {70, 160}},
                               {1, K::Up, -1, {70, 160}},     {1, K::Click, -1, {70, 160}},
                               {1, K::EndDrag, -1, {70, 160}}};
    EXPECT_EQ(log, want);
}

TEST_F(Board, ADragThatLeavesTheElementStaysWithItAndDoesNotClick) {
    router.down(kMousePointer, {50, 150});
    router.move(kMousePointer, {250, 150}); // over button 2 now
    router.move(kMousePointer, {500, 500}); // over nothing
    router.up(kMousePointer, {250, 150});
    for (const Event& e : log)
        EXPECT_EQ(e.target, 1u);
    // Down, BeginDrag, three moves' worth of nothing more than two Drags, then Up and EndDrag.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4].kind, K::Up);
    EXPECT_EQ(log[5].kind, K::EndDrag); // no click: released over another element
    EXPECT_EQ(log[5].position, glm::vec2(250, 150));
}

TEST_F(Board, PressOutsideEveryElementDoesNothing) {
    router.down(kMousePointer, {150, 150}); // the gap between the buttons
    router.move(kMousePointer, {50, 150});  // sliding onto a button does not press it
    router.up(kMousePointer, {50, 150});
    EXPECT_TRUE(log.empty());
}

TEST_F(Board, TwoFingersAreRoutedIndependently) {
    router.down(7, {10, 10});   // a finger holds the pedal
    router.down(8, {250, 150}); // another presses button 2 and drags
    router.move(8, {260, 140});
    router.move(7, {10, 10}); // resting finger: no event
    EXPECT_TRUE(router.held(3));
    EXPECT_TRUE(router.held(2));
    router.up(8, {260, 140});
    EXPECT_TRUE(router.held(3));
    EXPECT_FALSE(router.held(2));
    // The finger lifts 10 px from where it pressed, but no move reported that, so there is no drag
    // to end; the point is still on the pedal, so it clicks.
    router.up(7, {20, 10});
    std::vector<Event> want = {
        {3, K::Down, 7, {10, 10}},      {2, K::Down, 8, {250, 150}}, {2, K::BeginDrag, 8, {260, 140}},
        {2, K::Drag, 8, {260, 140}},    {2, K::Up, 8, {260, 140}},   {2, K::Click, 8, {260, 140}},
        {2, K::EndDrag, 8, {260, 140}}, {3, K::Up, 7, {20, 10}},     {3, K::Click, 7, {20, 10}}};
    EXPECT_EQ(log, want);
}

TEST_F(Board, CancelReleasesWithoutClicksAndForgottenElementsGetNothing) {
    router.down(1, {50, 150});
    router.down(2, {250, 150});
    // This 2 is the element's key, while the 2 in the next line is the pointer's id.
    router.forget(2);
    router.move(2, {255, 150});
    router.cancelAll();
    std::vector<Event> want = {
        {1, K::Down, 1, {50, 150}}, {2, K::Down, 2, {250, 150}}, {1, K::Up, 1, {50, 150}}};
    // Pointer 2 lost its target, so neither its move nor its cancelled release is logged. Only one
    // Up remains, which keeps the result independent of the map's iteration order.
    EXPECT_EQ(log, want);
    EXPECT_FALSE(router.isDown(1));
    EXPECT_FALSE(router.isDown(2));
}

} // namespace
} // namespace engine::ui
