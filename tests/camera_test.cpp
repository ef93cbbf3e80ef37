// The view follows the hero to the right only, up to the section's limit.
#include <gtest/gtest.h>

#include "main.h"
#include "open_field.h"

namespace {

class Camera : public ::testing::Test {
protected:
    static void SetUpTestSuite() { harness::boot(); }

    // The hero gliding right at 7 px per update, high above the floor, so
    // nothing but the camera changes its pace.
    static void glide_right(int scroll_limit) {
        open_field::open(scroll_limit);
        ma = 19000;
        mb = 1000;
        mc = 700;
        md = 0;
        mzimen = 0;
    }
};

TEST_F(Camera, HoldsTheHeroAt210PixelsWhileTheViewMoves) {
    glide_right(360000);
    harness::updates(3); // 197, 204, then 211 px: the first push is 1 px
    EXPECT_EQ(ma, 21000);
    EXPECT_EQ(fx, 100);
    for (int i = 0; i < 10; ++i) {
        const int before = fx;
        harness::updates(1);
        EXPECT_EQ(ma, 21000);
        EXPECT_EQ(fx - before, 700);
        EXPECT_EQ(fzx, fx);
    }
    EXPECT_EQ(fy, 0);
}

TEST_F(Camera, StopsOnceTheScrollLimitIsReachedWithoutClamping) {
    glide_right(2000);
    harness::updates(7);
    EXPECT_EQ(fzx, 2200) << "the last push carries the view past the limit";
    EXPECT_EQ(fx, 2200);
    EXPECT_EQ(ma, 21700) << "the hero walks on across the screen";
}

TEST_F(Camera, WithoutAScrollLimitTheHeroReachesTheRightEdge) {
    glide_right(0);
    harness::feed("120 right\n");
    harness::updates(120);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(ma + mnobia, fxmax);
}

TEST_F(Camera, NeverFollowsBackToTheLeft) {
    glide_right(360000);
    harness::updates(20);
    mc = -300; // turned round in the air
    const int view = fx;
    ASSERT_GT(view, 0);
    harness::feed("200 left\n");
    harness::updates(200);
    EXPECT_EQ(fx, view);
    EXPECT_EQ(ma, 100) << "the screen's left edge is a wall at 1 px";
}

} // namespace
