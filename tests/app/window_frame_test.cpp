/*
 * Checks where a window is placed, using tables of hand-worked cases. One test keeps a designed
 * window and its frame inside the available area; the other centres a framed window and asks for
 * its client corner.
 */
#include "app/window_frame.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

TEST(WindowFrameTest, AWindowStandsWhereDesignedUnlessItWouldLeaveTheAvailableArea)
{
    // The designed point is the frame's corner but the size is the client's, so side margins of 5
    // make the outer width 948. In a width of 1000 the corner moves from 73 to 52; in 640 it stops
    // at 0 and the client shrinks to 630.
    const QPoint designed{73, 49};
    const QSize client{938, 657};
    const struct {
        const char* name;
        QRect available;
        QMargins frame;
        WindowPlacement placement;
    } cases[] = {
        {"no frame known yet", {0, 0, 1280, 1024}, {}, {{73, 49}, {938, 657}}},
        {"a frame thicker than designed keeps the client area", {0, 0, 1280, 999}, {5, 24, 5, 5}, {{73, 49}, {938, 657}}},
        {"a panel above the designed place", {0, 60, 1280, 964}, {5, 24, 5, 5}, {{73, 60}, {938, 657}}},
        {"a panel left of it", {100, 0, 1180, 1024}, {4, 20, 4, 4}, {{100, 49}, {938, 657}}},
        {"the frame just fits", {0, 0, 1021, 735}, {5, 24, 5, 5}, {{73, 49}, {938, 657}}},
        {"one row too low", {0, 0, 1021, 734}, {5, 24, 5, 5}, {{73, 48}, {938, 657}}},
        {"a small screen moves it left and up", {0, 0, 1000, 700}, {5, 24, 5, 5}, {{52, 14}, {938, 657}}},
        {"a screen smaller than the window shrinks it", {0, 0, 640, 497}, {5, 24, 5, 5}, {{0, 0}, {630, 468}}},
        {"a second screen's area, narrower than the window", {1280, 10, 900, 1000}, {2, 10, 2, 2}, {{1280, 49}, {896, 657}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlacement placed = FitInto(c.available, designed, client, c.frame);
        EXPECT_EQ(placed.frameTopLeft, c.placement.frameTopLeft);
        EXPECT_EQ(placed.clientSize, c.placement.clientSize);
        const QRect outer(placed.frameTopLeft, placed.clientSize.grownBy(c.frame));
        EXPECT_TRUE(c.available.contains(outer)) << "the frame leaves the area";
    }
}

TEST(WindowFrameTest, AFramedWindowIsCentredWithItsFrame)
{
    // The expected point is the centred outer corner plus the left and top margins. For height
    // 1024, client 72 and margins 24 and 5, the outer height is 101, (1024 - 101) / 2 gives 461,
    // and the client starts at 485.
    const struct {
        QRect available;
        QSize clientSize;
        QMargins frame;
        QPoint client;
    } cases[] = {
        {{0, 0, 1280, 1024}, {259, 72}, {}, {510, 476}},
        {{0, 0, 1280, 1024}, {259, 72}, {5, 24, 5, 5}, {510, 485}},
        {{0, 0, 1280, 994}, {260, 73}, {5, 24, 5, 5}, {510, 470}},  // a task bar below; odd sizes round down
        {{100, 30, 800, 600}, {200, 100}, {2, 10, 2, 2}, {400, 284}},  // a second screen's area
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CentredClientPosition(c.available, c.clientSize, c.frame), c.client)
            << c.available.width() << "x" << c.available.height() << " client " << c.clientSize.width();
    }
}

}  // namespace
}  // namespace qsplot
