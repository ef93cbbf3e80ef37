// The ending: the ending music while the staff roll scrolls up one pixel per
// update, then back to the title with the lives reset.
#include "DxLib-wii.h"
#include "game.h"
#include "main.h"

namespace {

struct RollLine {
    int x;
    int start_y; // pixels
    const char* text;
};

// Line 0 opens with a byte that has no glyph: an empty cell before the text.
constexpr RollLine kStaffRoll[] = {
    {110, 460, "\x90" "People who are employed to this work"},
    {150, 540, "Stage 1 Play"},
    {180, 590, "Senpai B-D"},
    {150, 650, "Stage 2 Play"},
    {160, 700, "Friend brambleton"},
    {150, 760, "Stage 3 Play"},
    {160, 810, "brambleton"},
    {150, 870, "Stage 4 Play"},
    {180, 920, "Friend ivo"},
    {210, 1000, "Collaborators"},
    {210, 1050, "Senpai W"},
    {210, 1100, "Senpai P"},
    {180, 1180, "Animations:"},
    {210, 1230, "Senpai M"},
    {80, 1360, "Movie capture, editing, encoding"},
    {190, 1410, "Program, illustration, material, film editing"},
    {80, 1540, "Tobel "},
    {220, 1590, "Thank you very much for playing!"},
    {20, 1800, "Test Hoge"},
};
constexpr int kRollLines = int(sizeof kStaffRoll / sizeof kStaffRoll[0]);
constexpr int kFirstSlot = 12; // the roll's positions live in xx[12] ... xx[30]
constexpr int kLastSlot = kFirstSlot + kRollLines - 1;
constexpr int kEndingMusic = 106;
constexpr int kMusicStopsAt = -200;  // units: 2 px above the play area
constexpr int kRollEndsAt = -400;

void start_ending() {
    maintm = 2;
    bgmchange(kEndingMusic);
    PlaySoundMem(oto[0], 0);
    for (int i = 0; i < kRollLines; ++i) xx[kFirstSlot + i] = kStaffRoll[i].start_y * 100;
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
    for (int i = 0; i < kRollLines; ++i) str(kStaffRoll[i].text, kStaffRoll[i].x, xx[kFirstSlot + i] / 100);
}
