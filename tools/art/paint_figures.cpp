// Upright figures that are neither cats nor blocks: robots, caped figures, the muscleman.
#include "painters.h"

namespace {

// Paints three upright characters and enters them in the painter book, the robot and the plain
// person in two variants chosen by a flag. The robot takes width and height from the canvas, the
// person only the height, and the muscleman uses fixed coordinates. Limbs go down first, then the
// torso over their joints, then head and face.
void robot(Canvas& c, bool arms_up) {
    const int w = c.width(), h = c.height();
    c.part([&](Canvas& l) {
        // Raised arms fill rows 3 to 25 with hands at 0 to 4; lowered ones fill rows 27 to 41 with
        // hands at 40 to 44. Either way hand and arm overlap by two rows.
        const int arm_top = arms_up ? 0 : 24, arm_len = arms_up ? 26 : 18;
        l.rect(1, arm_top + 3, 5, arm_len - 3, 'l');
        l.rect(w - 6, arm_top + 3, 5, arm_len - 3, 'l');
        const int hand_y = arms_up ? arm_top : arm_top + arm_len - 2;
        l.rect(0, hand_y, 7, 5, 'g');
        l.rect(w - 7, hand_y, 7, 5, 'g');
    });
    c.part([&](Canvas& l) { l.rect(9, h - 10, 7, 10, 'g'); l.rect(w - 16, h - 10, 7, 10, 'g'); });
    // The body ends at row h - 10, the first row of the legs, so no gap opens at the hips whatever
    // the height.
    c.part([&](Canvas& l) { l.rect(5, 21, w - 10, h - 30, 'l'); });
    c.part([&](Canvas& l) { l.rect(8, 5, w - 16, 17, 'l'); l.rect(w / 2 - 1, 1, 2, 5, 'g'); });
    c.rect(11, 9, w - 22, 9, 'x');
    c.rect(13, 12, 3, 3, 'r');
    c.rect(w - 16, 12, 3, 3, 'r');
    c.rect(10, 26, w - 20, 10, 'g');
    // x steps by 4 from 12, so x % 8 is 4 and 0 in turn and the lights alternate: 'y' at 12, 'e'
    // at 16.
    for (int x = 12; x < w - 12; x += 4)
        c.rect(x, 28, 2, 2, x % 8 ? 'y' : 'e');
    c.rect(10, 38, w - 20, 1, 'G');
}

// A plain white person; the caped one wears a blue cape with a gold clasp.
void figure(Canvas& c, bool cape) {
    const double h = c.height();
    if (cape)
        c.part([&](Canvas& l) {
            // Goes first so that it hangs behind the body; its collar and clasp wait until after
            // the torso, which would cover them.
            l.polygon({{9, 15}, {27, 15}, {35, h - 5}, {30, h - 3}, {18, h - 6}, {6, h - 3}, {1, h - 5}}, 'm');
        });
    c.part([&](Canvas& l) { l.rect(11, int(h) - 13, 6, 13, 'w'); l.rect(19, int(h) - 13, 6, 13, 'w'); });
    c.part([&](Canvas& l) { l.stroke({10, 19}, {6, 32}, 2, 'w'); l.stroke({26, 19}, {30, 32}, 2, 'w'); });
    c.part([&](Canvas& l) {
        l.ellipse(18, 19, 9, 5, 'w');
        l.polygon({{9, 18}, {27, 18}, {26, h - 11}, {10, h - 11}}, 'w');
    });
    c.rect(11, int(h) - 16, 14, 2, 'v');
    if (cape) {
        c.part([](Canvas& l) { l.rect(9, 14, 18, 4, 'm'); });
        c.part([](Canvas& l) { l.rect(16, 14, 4, 4, 'y'); });
    }
    c.part([&](Canvas& l) { l.ellipse(18, 8, 8, 8, 'w'); });
    c.rect(13, 6, 2, 4, 'k');
    c.rect(20, 6, 2, 4, 'k');
    c.rect(15, 12, 5, 1, 'k');
}

void chicken_muscleman(Canvas& c) {
    c.part([](Canvas& l) { l.rect(10, 56, 8, 20, 'h'); l.rect(22, 56, 8, 20, 'h'); });
    c.part([](Canvas& l) {
        l.ellipse(7, 34, 6, 8, 'h');
        l.ellipse(33, 34, 6, 8, 'h');
        l.ellipse(6, 47, 5, 6, 'h');
        l.ellipse(34, 47, 5, 6, 'h');
    });
    c.part([](Canvas& l) { l.polygon({{4, 26}, {36, 26}, {30, 58}, {10, 58}}, 'h'); });
    c.line(20, 30, 20, 52, 'H');
    c.rect(12, 36, 7, 1, 'H');
    c.rect(22, 36, 7, 1, 'H');
    c.rect(14, 44, 12, 1, 'H');
    c.rect(14, 49, 12, 1, 'H');
    // The shorts fill rows 53 to 59 and hide the seam where the torso ends at 58 and the legs
    // begin at 56.
    c.part([](Canvas& l) { l.rect(8, 53, 24, 7, 'm'); });
    c.part([](Canvas& l) { l.ellipse(9, 78, 7, 2.5, 'y'); l.ellipse(31, 78, 7, 2.5, 'y'); });
    c.part([](Canvas& l) { l.ellipse(20, 6, 4, 3, 'r'); l.ellipse(15, 7, 3, 3, 'r'); l.ellipse(25, 7, 3, 3, 'r'); });
    c.part([](Canvas& l) { l.ellipse(20, 16, 9, 10, 'w'); l.rect(14, 16, 12, 12, 'w'); });
    c.part([](Canvas& l) { l.polygon({{4, 15}, {13, 12}, {13, 19}}, 'y'); });
    c.part([](Canvas& l) { l.ellipse(14, 22, 2.5, 3.5, 'r'); });
    c.rect(15, 12, 2, 3, 'k');
    c.rect(22, 12, 2, 3, 'k');
}

}  // namespace

void add_figure_painters(PainterBook& book) {
    book[{6, 3}] = [](Canvas& c, const ArtSources&) { robot(c, false); };
    book[{150, 3}] = [](Canvas& c, const ArtSources&) { robot(c, true); };
    book[{8, 3}] = [](Canvas& c, const ArtSources&) { figure(c, true); };
    book[{151, 3}] = [](Canvas& c, const ArtSources&) { figure(c, false); };
    book[{31, 3}] = [](Canvas& c, const ArtSources&) { chicken_muscleman(c); };
}
