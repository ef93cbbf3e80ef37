// Speech bubbles and the hint box. The box freezes the stage while it is
// open (the update loop skips play while tmsgtype is set); its own phases
// run here, in the drawing, and the wait for a button sits inside them.
#include "messages.h"

#include "DxLib-wii.h"
#include "main.h"

namespace {

// Turns message numbers into text through fixed tables and draws the text beside the hero, beside
// enemies or in the hint box. Game code starts a bubble by setting a number and a timer; the
// drawing calls count the timers down, so durations are measured in drawings and a second call per
// frame would halve them. For the hint box, ttmsg paints the current phase from tmsgtype and
// tmsgy, then advance_hint_box prepares the next one. A number without a table row gives a null
// pointer, which the drawing code skips.
struct Numbered {
    int number;
    const char* text;
};

struct HintLine {
    int message;
    int line;
    const char* text;
};

constexpr Numbered kHeroBubbles[] = {
    {1, "Delicious..."},
    {2, "Not good..."},
    {3, "Guhihh!!"},
    {10, "\x90!!!!Wow!!!!"}, // the first cell stays empty
    {11, "!!Buuurns!!"},
    {50, "Hooot!!"},
    {51, "Fire!!!!"},
    {52, "We did it!"},
    {53, "Ah, my legs...!"},
    {54, "Too hot!!"},
    {55, "I'm burnout!!"},
};

constexpr Numbered kEnemyBubbles[] = {
    {15, "I'm iron wall, so you can do nothing!"},
    {16, "SUCCA 16 times!"},
    {17, "SUCCA 17 times"},
    {18, "Ihihih! >D"},
    {20, "Zzz"},
    {21, "Ku, kuma"},
    {24, "?"},
    {25, "Oooohhh"},
    {30, "!!Yuum!!"},
    {31, "Shakiin!!"},
    {32, "SUCCA 32"},
    {50, "Beeeep!!"},
    {85, "!!Pole Attack!!"},
    {86, "86"},
    // Taunts by stage: (stage - 1) * 10 + 1001 ... + 1008.
    {1001, "Too late!!!"},
    {1002, "Wastewastewastee!!"},
    {1003, "Tremendously weak!"},
    {1004, "Huuhihihihi"},
    {1005, "Strong!!Invincible!!The best!!!!"},
    {1006, "Difference of ability, uh?"},
    {1007, "Go back!!"},
    {1008, "Grinned!!"},
    {1011, "It's a lie!!"},
    {1012, "The difference of specs"},
    {1013, "W-I-M-P!!"},
    {1014, "So you are a soldier too?"},
    {1015, "Space available is good..."},
    {1016, "Let's purge them all!!"},
    {1017, "SUCCA 1017 times!"},
    {1018, "Fight power is a lame 1"},
    {1021, "Great!!"},
    {1022, "!!Poruporuporuporu!!"},
    {1023, "!!Yahoo!!"},
    {1024, "Bwahahahahahaha"},
    {1025, "Let's make room for praying gods"},
    {1026, "OOOOOHHHH!!"},
    {1027, "Eh? Did I win?"},
    {1028, "This is the blow!!"},
    {1031, "SUCCA 1031"},
    {1032, "SUCCA 1032"},
    {1033, "SUCCA 1033"},
    {1034, "SUCCA 1034"},
    {1035, "SUCCA 1035"},
    {1036, "SUCCA 1036"},
    {1037, "SUCCA 1037"},
    {1038, "SUCCA 1038"},
};

// Leading spaces place a text along its line.
constexpr HintLine kHints[] = {
    {0, 0, "tmsg==0"},
    {1, 0, "From the first stage."},
    {1, 1, "Since special items are increased"},
    {1, 2, "be careful!! Also, maybe you can "},
    {1, 3, "use an item."},
    {1, 6, "                       By Tobel"},
    {2, 3, "            tmsg==2 3"},
    {2, 6, "                         tmsg==2 6"},
    {3, 3, "But coins do not matter"},
    {3, 6, "                      ..."},
    {4, 2, "A little further the is a block secret,"},
    {4, 4, "beware!"},
    {5, 1, "Since I also lowered the difficulty than"},
    {5, 3, "last time, play a more carefree."},
    {5, 6, "                       By Tobel"},
    {6, 1, "Closer to that enemy and jump with me."},
    {6, 2, " It's nice, right?"},
    {7, 1, "Did You brought with you that enemy?"},
    {7, 2, "If you did not bring from that trap,"},
    {7, 3, "let's dive!"},
    {8, 1, "Don't rely on suggestions so lightly!"},
    {8, 2, "Look! Go quickly to the next!!"},
    {9, 1, "tmsg==9    "},
    {9, 2, " tmsg==9!!    "},
    {9, 3, " tmsg==9?   "},
    {10, 1, "Since the floor is frozen"},
    {10, 2, "it is very slippery!"},
    {100, 0, "Uhm? Me?"},
    {100, 2, "Noo, it's a very normal "},
    {100, 3, "suggestion block lilke many other"},
    {100, 5, "It's not a suspect block"},
    {100, 6, "                           (Tch...)"},
};

// Rows 0 to 6 are drawn; a hint entry with a higher line number would never appear.
constexpr int kHintLines = 7;
constexpr int kBoxLeft = 60, kBoxRight = 420, kBoxTop = 40;
constexpr int kBoxBottomRollingUp = 223; // px; the roll-up shrinks toward it
constexpr int kRollStep = 1200;          // units per drawing
constexpr int kPhaseFrames = 15;
constexpr int kShowing = 79999999;       // never runs out: the next drawing leaves it

enum Phase { kClosed = 0, kUnrolling = 1, kShown = 2, kRollingUp = 3 };

// The array reference lets N follow the table, so rows can be added freely. The scan stops at the
// first match, so a duplicate number further down is never reached.
template <int N>
const char* lookup(const Numbered (&table)[N], int number) {
    for (const Numbered& entry : table)
        if (entry.number == number) return entry.text;
    return nullptr;
}

// Black at both diagonal neighbours under white, so it reads on any sky.
void outlined_text(const char* text, int x, int y) {
    setc0();
    str(text, x - 1, y - 1);
    str(text, x + 1, y + 1);
    setc1();
    str(text, x, y);
}

// The timer runs down even when the number has no text. ma and mb are already screen positions in
// hundredths of a pixel, so no scroll is subtracted; the 300 leaves 3 px beside the hero.
void hero_bubble() {
    if (mmsgtm <= 0) return;
    mmsgtm -= 1;
    const char* text = hero_bubble_text(mmsgtype);
    if (!text) return;
    outlined_text(text, (ma + mnobia + 300) / 100, mb / 100);
}

// Enemy positions are world coordinates, so fx and fy come off before the division by 100.
void enemy_bubble(int slot) {
    if (amsgtm[slot] <= 0) return;
    amsgtm[slot] -= 1;
    const char* text = enemy_bubble_text(amsgtype[slot]);
    if (!text) return;
    int y = ab[slot] - fy;
    if (amsgtype[slot] == 31) y -= 800; // this taunt of the block mimic sits higher
    setc1();
    str(text, (aa[slot] + anobia[slot] + 300 - fx) / 100, y / 100);
}

// The filled black box goes first, since it would cover the white frame.
void boxed(int top, int bottom) {
    DrawBox(kBoxLeft, top, kBoxRight, bottom, GetColor(0, 0, 0), 1);
    DrawBox(kBoxLeft, top, kBoxRight, bottom, GetColor(255, 255, 255), 0);
}

void advance_hint_box() {
    switch (tmsgtype) {
    case kUnrolling:
        // Each step adds 12 px of height, the last one included, so the text phase gets the full
        // box.
        tmsgy += kRollStep;
        if (tmsgtm == 1) {
            tmsgtype = kShown;
            tmsgtm = kShowing;
        } else {
            tmsgtm -= 1;
        }
        break;
    // The text phase lasts a single drawing; the wait in the next one keeps it visible.
    case kShown:
        tmsgtype = kRollingUp;
        tmsgy = 0;
        tmsgtm = kPhaseFrames;
        break;
    case kRollingUp:
        tmsgy += kRollStep;
        // The frame with the text stays on screen while this waits: the
        // empty box drawn just now has not been presented yet.
        if (tmsgtm == kPhaseFrames) WaitKey();
        // The roll-up ends after 15 drawings. The timer is left at -1, so draw_hint_box returns
        // early until it is set above zero again.
        if (tmsgtm == 1) {
            tmsgtype = kClosed;
            tmsgy = 0;
            tmsgtm = -1;
        } else {
            tmsgtm -= 1;
        }
        break;
    default: tmsgtm -= 1; break;
    }
}

}  // namespace

const char* hero_bubble_text(int number) { return lookup(kHeroBubbles, number); }
const char* enemy_bubble_text(int number) { return lookup(kEnemyBubbles, number); }

const char* hint_line_text(int message, int line) {
    for (const HintLine& h : kHints)
        if (h.message == message && h.line == line) return h.text;
    return nullptr;
}

// The loop runs on the shared t and leaves it at T_ENEMY, so code that needs a current enemy
// afterwards must set t again.
void draw_speech_bubbles() {
    hero_bubble();
    for (t = 0; t < T_ENEMY; ++t) enemy_bubble(t);
}

// Uses the current color, so set it first. Row 6 starts at y = 46 + 144 = 190.
void txmsg(const char* text, int k) { DrawString(66, 46 + 24 * k, text, color); }

void ttmsg() {
    const int h = tmsgy / 100;
    if (tmsgtype == kUnrolling || tmsgtype == kShown) boxed(kBoxTop, kBoxTop + h);
    if (tmsgtype == kShown) {
        setc1();
        for (int k = 0; k < kHintLines; ++k)
            if (const char* text = hint_line_text(tmsg, k)) txmsg(text, k);
    }
    if (tmsgtype == kRollingUp) {
        // The bottom edge stays at 223 while the top drops: g is 183 at h = 0 and 15 at the last
        // step, h = 168.
        const int g = kBoxBottomRollingUp - kBoxTop - h;
        if (g > 0) boxed(kBoxTop + h, kBoxTop + h + g);
    }
}

// Paint before advancing: in the other order the empty box would already be on screen when WaitKey
// blocks.
void draw_hint_box() {
    if (tmsgtm <= 0) return;
    ttmsg();
    advance_hint_box();
}
