// Start-up draws the first screen once, unseen, so that its textures and
// the frame are in the cache for the first update: nothing of it is shown,
// and the world is left as it starts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "harness.h"
#include "main.h"
#include "platform.h"

TEST(StartUp, ShowsNothingAndLeavesTheWorldAsItStarts) {
    harness::boot();
    EXPECT_EQ(platform_frames_presented(), 0);
    const auto booted = std::make_unique<WorldSnapshot>();
    world_save(*booted);
    world_reset_to_start();
    const auto fresh = std::make_unique<WorldSnapshot>();
    world_save(*fresh);
    EXPECT_EQ(std::memcmp(booted.get(), fresh.get(), sizeof(WorldSnapshot)), 0);
}
