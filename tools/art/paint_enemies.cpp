// Enemies and the dangers that move. They face left: the game mirrors them.
#include <cmath>

#include "painters.h"

namespace {

// Eyes looking left and a flat, unimpressed mouth.
void plain_face(Canvas& c, double cx, double cy, double size) {
    // Eyes are 0.3 of size tall but at least three rows. For the crowned face, size 18 about (16,
    // 23), they are five rows tall at columns 8 and 17, and the mouth is seven wide from column
    // 10. As a group they sit left of centre, which turns the gaze.
    const int eye_h = std::max(3, int(size * 0.3));
    c.rect(int(cx - size * 0.42), int(cy - size * 0.25), 2, eye_h, 'k');
    c.rect(int(cx + size * 0.08), int(cy - size * 0.25), 2, eye_h, 'k');
    c.rect(int(cx - size * 0.3), int(cy + size * 0.3), int(size * 0.4), 1, 'k');
}

// Fits a disc to the canvas width and to a height the caller picks, which need not be the canvas
// height. The width must exceed 6 and the height 7 to keep the shading radii positive.
void round_face(Canvas& c, int height) {
    const double w = c.width();
    c.part([&](Canvas& l) { l.ellipse(w / 2, height / 2.0, w / 2, height / 2.0, 'w'); });
    c.ellipse(w / 2 + 1, height / 2.0 + 2, w / 2 - 3, height / 2.0 - 3, 'v');
    // Smaller than the 'v' disc and set up and to the left of it, this one leaves a crescent of
    // shade at the lower right, two pixels deep at the bottom.
    c.ellipse(w / 2 - 0.5, height / 2.0 + 0.5, w / 2 - 3, height / 2.0 - 3.5, 'w');
    plain_face(c, w / 2, height / 2.0, std::min(w, double(height)) * 0.6);
}

// A shell seen from the side: a green dome on a cream rim, its plates drawn lighter.
void shell_dome(Canvas& c, int top, int bottom) {
    // The dome's centre lies five rows above bottom, so this radius puts its crest at top: 16 and
    // 42 give 21, centred on row 37. bottom must exceed top + 5.
    const double rise = bottom - top - 5;
    c.part([&](Canvas& l) {
        l.ellipse(16, bottom - 5, 16, rise, 'f');
        // Cuts the ellipse to its upper half; the rim painted next begins two rows higher and
        // covers the cut.
        l.erase(0, bottom - 5, 32, 64);
        l.rect(0, bottom - 7, 32, 6, 'h');
    });
    c.part([&](Canvas& l) { l.ellipse(16, bottom - 7, 8, rise * 0.62, 'e'); l.erase(0, bottom - 8, 32, 64); });
    c.part([&](Canvas& l) { l.ellipse(4, bottom - 8, 4, rise * 0.4, 'e'); l.erase(0, bottom - 8, 32, 64); });
    c.part([&](Canvas& l) { l.ellipse(28, bottom - 8, 4, rise * 0.4, 'e'); l.erase(0, bottom - 8, 32, 64); });
    c.rect(1, bottom - 5, 30, 1, 'H');
}

// Feet, head and neck come before the dome, which covers the neck's lower end and the tops of the
// feet.
void shell_with_face(Canvas& c) {
    c.part([](Canvas& l) { l.ellipse(8, 41, 5, 3, 'y'); l.ellipse(24, 41, 5, 3, 'y'); });
    c.part([](Canvas& l) { l.ellipse(9, 9, 8.5, 9, 'y'); l.rect(5, 9, 8, 14, 'y'); });
    c.rect(4, 5, 2, 4, 'k');
    c.rect(9, 5, 2, 4, 'k');
    c.line(3, 13, 7, 13, 'k');
    shell_dome(c, 16, 42);
}

// The same dome twelve rows higher: 4 and 30 give the rise of 21 that 16 and 42 give.
void empty_shell(Canvas& c) {
    shell_dome(c, 4, 30);
}

void ghost(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(16, 15, 15.5, 15, 'l');
        l.rect(0, 15, 32, 22, 'l');
        // Four lobes on a pitch of eight make the wavy hem; a radius of 4.2 rather than 4 lets
        // neighbours overlap slightly.
        for (int i = 0; i < 4; ++i)
            l.ellipse(4 + i * 8, 37, 4.2, 6.5, 'l');
    });
    c.ellipse(17, 16, 13.5, 13, 'i');
    c.rect(3, 16, 28, 18, 'i');
    c.ellipse(9, 15, 3, 4.5, 'k');
    c.ellipse(20, 15, 3, 4.5, 'k');
    c.dot(8, 13, 'w');
    c.dot(19, 13, 'w');
    c.ellipse(14, 27, 3.5, 3, 'K');
}

void crowned_face(Canvas& c) {
    c.part([](Canvas& l) {
        l.polygon({{5, 13}, {5, 1}, {10, 7}, {16, 0}, {22, 7}, {27, 1}, {27, 13}}, 'y');
    });
    c.rect(6, 9, 20, 2, 'Y');
    c.rect(15, 5, 2, 2, 'r');
    c.part([](Canvas& l) { l.ellipse(16, 22.5, 16, 13.5, 'w'); });
    c.ellipse(17, 24, 13, 10.5, 'v');
    c.ellipse(15.5, 22.5, 13, 11, 'w');
    plain_face(c, 16, 23, 18);
    // Painted after the face, whose top at row 9 would otherwise cover it.
    c.rect(8, 11, 16, 1, 'k');
}

void orange_ball(Canvas& c) {
    const double r = std::min(c.width(), c.height()) / 2.0;
    c.part([&](Canvas& l) { l.ellipse(c.width() / 2.0, c.height() / 2.0, r, r, 'o'); });
    c.ellipse(c.width() / 2.0 + r * 0.15, c.height() / 2.0 + r * 0.15, r * 0.75, r * 0.75, 'O');
    c.ellipse(c.width() / 2.0 - r * 0.05, c.height() / 2.0 - r * 0.05, r * 0.72, r * 0.72, 'o');
    c.ellipse(c.width() / 2.0 - r * 0.4, c.height() / 2.0 - r * 0.4, r * 0.22, r * 0.18, 'y');
}

void bullet_rider(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(12, 22, 11.5, 9.5, 'K');
        l.rect(12, 13, 17, 19, 'K');
        l.rect(28, 15, 4, 15, 'G');
    });
    c.rect(9, 16, 18, 2, 'g');
    c.ellipse(8, 24, 3, 3, 'w');
    c.rect(7, 23, 2, 2, 'k');
    c.part([](Canvas& l) { l.ellipse(18, 8, 9, 8, 'w'); });
    plain_face(c, 17, 8, 11);
}

// Three nested layers, each smaller than the one before, go from 'r' through 'o' to 'y'; another
// order would bury the inner ones.
void fireball(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(14, 21, 12, 10.5, 'r');
        l.polygon({{3, 18}, {8, 4}, {11, 12}, {15, 0}, {19, 11}, {23, 5}, {25, 18}}, 'r');
    });
    c.ellipse(14, 22, 8.5, 7.5, 'o');
    c.polygon({{8, 20}, {12, 9}, {15, 15}, {18, 9}, {20, 20}}, 'o');
    c.ellipse(14, 24, 4.5, 4, 'y');
}

void flame(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(10, 8, 10, 7.5, 'r');
        // The notch at (36, 8) splits the tail into two tips at column 47, trailing to the right
        // of the round head.
        l.polygon({{8, 1}, {47, 5}, {36, 8}, {47, 11}, {8, 15}}, 'r');
    });
    c.ellipse(10, 8, 6.5, 4.5, 'o');
    c.polygon({{10, 4}, {38, 7}, {10, 12}}, 'o');
    c.ellipse(9, 8, 3.5, 2, 'y');
    c.polygon({{9, 6}, {24, 8}, {9, 10}}, 'y');
}

void spiked_frame(Canvas& c) {
    c.part([](Canvas& l) {
        for (int i = 0; i < 3; ++i) {
            // Spike centres fall at 10, 24 and 38 on all four sides. The spikes' bases at 9 and 39
            // lie under the square painted next, which spans 6 to 41.
            const double p = 10 + i * 14;
            l.polygon({{p - 5, 9}, {p, 0}, {p + 5, 9}}, 'l');
            l.polygon({{p - 5, 39}, {p, 48}, {p + 5, 39}}, 'l');
            l.polygon({{9, p - 5}, {0, p}, {9, p + 5}}, 'l');
            l.polygon({{39, p - 5}, {48, p}, {39, p + 5}}, 'l');
        }
    });
    c.part([](Canvas& l) { l.rect(6, 6, 36, 36, 'm'); });
    c.rect(7, 7, 34, 2, 'u');
    c.rect(7, 7, 2, 34, 'u');
    c.part([](Canvas& l) { l.rect(11, 11, 26, 26, 'M'); });
    c.part([](Canvas& l) { l.ellipse(24, 24, 10.5, 10.5, 'o'); });
    c.ellipse(25.5, 25.5, 7, 7, 'O');
    c.ellipse(23.5, 23.5, 7, 7, 'o');
    c.ellipse(20, 20, 2.5, 2, 'y');
}

void large_face(Canvas& c) {
    c.part([](Canvas& l) { l.ellipse(32, 32, 32, 32, 'w'); });
    c.ellipse(34, 35, 26, 26, 'v');
    c.ellipse(31, 31, 26.5, 26.5, 'w');
    c.rect(15, 20, 4, 9, 'k');
    c.rect(34, 20, 4, 9, 'k');
    c.rect(17, 44, 18, 2, 'k');
}

}  // namespace

// These painters draw their subjects facing left from the start, so unlike the cat enemies no
// entry calls mirror.
void add_enemy_painters(PainterBook& book) {
    book[{0, 3}] = [](Canvas& c, const ArtSources&) { round_face(c, 31); };
    book[{1, 3}] = [](Canvas& c, const ArtSources&) { shell_with_face(c); };
    book[{2, 3}] = [](Canvas& c, const ArtSources&) { empty_shell(c); };
    book[{3, 3}] = [](Canvas& c, const ArtSources&) { ghost(c); };
    book[{4, 3}] = [](Canvas& c, const ArtSources&) { crowned_face(c); };
    book[{7, 3}] = [](Canvas& c, const ArtSources&) { bullet_rider(c); };
    book[{9, 3}] = [](Canvas& c, const ArtSources&) { fireball(c); };
    book[{10, 3}] = [](Canvas& c, const ArtSources&) { flame(c); };
    book[{83, 3}] = [](Canvas& c, const ArtSources&) { spiked_frame(c); };
    book[{84, 3}] = [](Canvas& c, const ArtSources&) { orange_ball(c); };
    book[{90, 3}] = [](Canvas& c, const ArtSources&) { large_face(c); };
}
