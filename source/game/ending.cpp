// The ending: the ending music while the staff roll scrolls up one pixel per
// update, then back to the title with the lives reset.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"
#include "staff_roll.h"

namespace {

constexpr int kRollLines = staff_roll::kLineCount;
constexpr int kFirstSlot = 12; // the roll's positions live in xx[12] ... xx[30]
constexpr int kLastSlot = kFirstSlot + kRollLines - 1;
constexpr int kEndingMusic = 106;
constexpr int kMusicStopsAt = -200;  // units: 2 px above the play area
constexpr int kRollEndsAt = -400;

void start_ending() {
    maintm = 2;
    bgmchange(kEndingMusic);
    PlaySoundMem(oto[0], 0);
    for (int i = 0; i < kRollLines; ++i) xx[kFirstSlot + i] = staff_roll::kLines[i].start_y * 100;
}

void back_to_title() {
    main_ = 100;
    nokori = 2;
    maintm = 0;
    ending = 0;
}

}  // namespace

void ending_update() {
    maintm += 1;
    if (maintm <= 1) start_ending();
    for (int i = kFirstSlot; i <= kLastSlot; ++i) xx[i] -= 100;
    // The music ends just before the roll does; bgmchange only stops it.
    if (xx[kLastSlot] == kMusicStopsAt) bgmchange(kEndingMusic);
    if (xx[kLastSlot] <= kRollEndsAt) back_to_title();
}

void draw_staff_roll() {
    setc1();
    for (int i = 0; i < kRollLines; ++i) str(staff_roll::kLines[i].text, staff_roll::kLines[i].x, xx[kFirstSlot + i] / 100);
}
