#include "app/window_frame.h"

#include <gtest/gtest.h>

namespace qsplot {
namespace {

TEST(WindowFrameTest, TheClientSizeIsWhatTheFrameLeavesOfTheOuterSize)
{
    EXPECT_EQ(ClientSizeInside({946, 684}, QMargins(5, 24, 5, 5)), QSize(936, 655));
    EXPECT_EQ(ClientSizeInside({946, 684}, QMargins(1, 2, 3, 4)), QSize(942, 678));
    EXPECT_EQ(ClientSizeInside({946, 684}, QMargins()), QSize(946, 684));
}

TEST(WindowFrameTest, AFramedWindowIsCentredWithItsFrame)
{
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
