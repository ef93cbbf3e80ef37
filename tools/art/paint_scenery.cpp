// Background scenery and the clouds that come alive.
#include <cmath>

#include "painters.h"

namespace {

// The second ellipse lies 6 right and 6 lower than the 'e' one and must follow it: it covers all
// but a crescent at the upper left.
void hill(Canvas& c) {
    c.part([](Canvas& l) { l.ellipse(76, 92, 76, 90, 'f'); l.rect(0, 80, 152, 12, 'f'); });
    c.ellipse(60, 50, 30, 28, 'e');
    c.ellipse(66, 56, 30, 30, 'f');
    // Only the first point has to name its type; the rest of the list takes it from there.
    for (auto [x, y] : {std::pair{46, 30}, {98, 38}, {30, 62}, {76, 58}, {118, 66}, {56, 80}, {100, 82}}) {
        c.ellipse(x, y, 5, 7, 'F');
        c.ellipse(x - 1, y - 2, 2, 3, 'e');
    }
}

void grass(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(14, 22, 14, 14, 'f');
        l.ellipse(34, 17, 17, 17, 'f');
        l.ellipse(54, 22, 14, 14, 'f');
        l.rect(0, 22, 68, 10, 'f');
    });
    c.ellipse(30, 11, 6, 4, 'e');
    c.ellipse(11, 17, 4, 3, 'e');
    c.ellipse(52, 17, 4, 3, 'e');
}

// All measures are shares of the canvas, so one body serves clouds of different sizes. The shade
// ellipse has to come before the last fill ellipse: with a height of 100 the shade spans y 74 to
// 98 and the fill y 66 to 90, which leaves a shaded rim along the bottom.
void cloud_body(Canvas& c, char fill, char shade, char outline) {
    const double w = c.width(), h = c.height();
    c.part([&](Canvas& l) {
        l.ellipse(w * 0.5, h * 0.42, w * 0.28, h * 0.42, fill);
        l.ellipse(w * 0.24, h * 0.58, w * 0.22, h * 0.38, fill);
        l.ellipse(w * 0.76, h * 0.58, w * 0.22, h * 0.38, fill);
        l.rect(int(w * 0.12), int(h * 0.6), int(w * 0.76), int(h * 0.4), fill);
        l.ellipse(w * 0.5, h * 0.86, w * 0.4, h * 0.12, shade);
        l.ellipse(w * 0.5, h * 0.78, w * 0.42, h * 0.12, fill);
    }, outline);
}

// The eyes sit at fixed pixels while the body scales, so they fit one sprite size only.
void cloud_with_eyes(Canvas& c) {
    cloud_body(c, 'w', 'v', 'k');
    c.rect(27, 14, 3, 8, 'k');
    c.rect(41, 14, 3, 8, 'k');
}

void angry_cloud(Canvas& c, bool faint) {
    const char fill = faint ? 'i' : 'l', ink = faint ? 'g' : 'k';
    cloud_body(c, fill, faint ? 'j' : 'g', ink);
    c.stroke({22, 10}, {32, 15}, 1.1, ink);
    c.stroke({50, 10}, {40, 15}, 1.1, ink);
    c.rect(26, 15, 3, 5, ink);
    c.rect(43, 15, 3, 5, ink);
    c.rect(22, 24, 28, 9, ink);
    // The teeth repeat every 4 pixels, with the lower row shifted by 2 so that the rows interlock:
    // for x 23 the upper tip is at (24.5, 29) and the lower one at (26.5, 28).
    for (int x = 23; x < 49; x += 4) {
        c.polygon({{double(x), 25}, {x + 3.0, 25}, {x + 1.5, 29}}, faint ? 'w' : 'w');
        c.polygon({{double(x) + 2, 32}, {x + 5.0, 32}, {x + 3.5, 28}}, faint ? 'w' : 'w');
    }
}

void small_cloud(Canvas& c) {
    cloud_body(c, 'w', 'v', 'k');
}

void castle(Canvas& c) {
    c.part([](Canvas& l) {
        l.rect(10, 38, 80, 54, 'g');
        // Each battlement covers rows 30 to 38 and so shares row 38 with the wall, leaving no gap.
        for (int x = 10; x < 90; x += 16)
            l.rect(x, 30, 9, 9, 'g');
        l.rect(30, 8, 40, 31, 'g');
        for (int x = 30; x < 70; x += 12)
            l.rect(x, 0, 8, 9, 'g');
    });
    // Rows are 8 apart, so y / 8 grows by one each time and its parity shifts every other row by
    // half a brick: y 42 gives 5 and starts at x 18, y 50 gives 6 and starts at x 12. The door and
    // windows come later and cover the joints.
    for (int y = 42; y < 92; y += 8)
        for (int x = 12 + (y / 8 % 2) * 6; x + 9 < 90; x += 12)
            c.rect(x, y, 9, 1, 'G');
    for (int y = 14; y < 38; y += 8)
        c.rect(32, y, 36, 1, 'G');
    c.part([](Canvas& l) { l.ellipse(50, 70, 12, 12, 'x'); l.rect(38, 70, 24, 22, 'x'); });
    c.part([](Canvas& l) { l.ellipse(50, 20, 5, 6, 'x'); l.rect(45, 20, 10, 8, 'x'); });
    c.part([](Canvas& l) { l.rect(20, 52, 8, 12, 'x'); l.rect(72, 52, 8, 12, 'x'); });
    c.rect(11, 39, 78, 1, 'l');
    c.rect(31, 9, 38, 1, 'l');
}

void pine(Canvas& c) {
    // The trunk goes first, so the lowest tier, which ends at y 49, hides its top.
    c.part([](Canvas& l) { l.rect(11, 46, 6, 14, 'b'); });
    c.part([](Canvas& l) {
        l.polygon({{14, 0}, {25, 20}, {3, 20}}, 'f');
        l.polygon({{14, 10}, {27, 34}, {1, 34}}, 'f');
        l.polygon({{14, 22}, {28, 49}, {0, 49}}, 'f');
    });
    c.polygon({{14, 3}, {17, 18}, {9, 18}}, 'e');
    c.line(5, 32, 22, 32, 'F');
    c.line(4, 47, 25, 47, 'F');
    c.line(7, 19, 20, 19, 'F');
    c.rect(12, 50, 1, 9, 'n');
}

void lava(Canvas& c) {
    c.part([](Canvas& l) {
        for (int x = 0; x < 92; ++x) {
            // A wave is 23 pixels long and 92 holds exactly four, so copies set side by side join
            // without a step. The surface moves between y 2 and 10.
            const int top = int(std::lround(6 + 4 * std::sin(x * M_PI / 11.5)));
            l.rect(x, top, 1, 40 - top, 'r');
        }
    });
    for (int x = 1; x < 91; ++x) {
        // The same wave 3 rows lower, so the glow follows the surface: at x 6 the surface is at
        // 10, the 'y' dot at 12 and the 'o' band at 13 and 14.
        const int top = int(std::lround(9 + 4 * std::sin(x * M_PI / 11.5)));
        c.rect(x, top, 1, 2, 'o');
        c.dot(x, top - 1, 'y');
    }
    for (auto [x, y] : {std::pair{12, 24}, {40, 30}, {66, 22}, {84, 32}, {26, 34}}) {
        c.ellipse(x, y, 3, 2, 'o');
        c.dot(x - 1, y - 1, 'y');
    }
    // Deeper down the lava darkens, in a slow swell of its own.
    for (int x = 1; x < 91; ++x) {
        const int top = int(std::lround(30 + 2 * std::sin(x * M_PI / 9)));
        c.rect(x, top, 1, 39 - top, 'R');
    }
}

void midpoint_flag(Canvas& c) {
    c.part([](Canvas& l) { l.rect(4, 4, 5, 56, 'l'); });
    c.part([](Canvas& l) { l.ellipse(6.5, 4, 4.5, 4, 'y'); });
    c.part([](Canvas& l) { l.rect(0, 58, 14, 6, 'G'); });
    c.part([](Canvas& l) { l.polygon({{9, 8}, {44, 16}, {44, 30}, {9, 36}}, 'r'); });
    c.polygon({{10, 10}, {30, 15}, {10, 19}}, 'o');
    c.part([](Canvas& l) { l.ellipse(28, 22, 6, 6, 'w'); });
    c.rect(27, 19, 2, 6, 'r');
}

}  // namespace

void add_scenery_painters(PainterBook& book) {
    book[{0, 4}] = [](Canvas& c, const ArtSources&) { hill(c); };
    book[{1, 4}] = [](Canvas& c, const ArtSources&) { grass(c); };
    book[{2, 4}] = [](Canvas& c, const ArtSources&) { cloud_with_eyes(c); };
    // This copies the painter stored just above, so it must stay below that line; earlier,
    // operator[] would create an empty function and copy that.
    book[{80, 3}] = book[{2, 4}];
    book[{81, 3}] = [](Canvas& c, const ArtSources&) { angry_cloud(c, false); };
    book[{130, 3}] = [](Canvas& c, const ArtSources&) { angry_cloud(c, true); };
    book[{3, 4}] = [](Canvas& c, const ArtSources&) { castle(c); };
    book[{4, 4}] = [](Canvas& c, const ArtSources&) { small_cloud(c); };
    book[{5, 4}] = [](Canvas& c, const ArtSources&) { pine(c); };
    book[{6, 4}] = [](Canvas& c, const ArtSources&) { lava(c); };
    book[{20, 4}] = [](Canvas& c, const ArtSources&) { midpoint_flag(c); };
}
