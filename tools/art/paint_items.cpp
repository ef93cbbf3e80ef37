// The items that come out of blocks.
#include <cmath>

#include "painters.h"

namespace {

// Paints each item on fixed coordinates for a canvas about 32 pixels square and enters it in the
// painter book. The main shapes go down as parts, with shading, eyes and highlights on top. One
// mushroom routine serves three entries through its tones, star_points feeds the star's polygons,
// and only the question ball reads a grid from the sources.
void coin(Canvas& c) {
    c.part([](Canvas& l) { l.ellipse(16, 16, 10, 14.5, 'y'); });
    c.ellipse(16, 16, 6.5, 11, 'Y');
    c.ellipse(15.5, 15.5, 5.5, 10, 'y');
    c.rect(15, 8, 2, 16, 'Y');
    c.rect(10, 6, 2, 4, 'w');
}

// Filled by position in add_item_painters, so the order of the fields matters.
struct MushroomTones {
    char cap, cap_dark, spot;
};

void mushroom(Canvas& c, MushroomTones t) {
    c.part([](Canvas& l) { l.rect(8, 16, 16, 12, 'h'); l.ellipse(16, 27, 9.5, 5, 'h'); });
    c.rect(9, 27, 14, 2, 'H');
    c.rect(12, 20, 2, 5, 'k');
    c.rect(18, 20, 2, 5, 'k');
    c.part([&](Canvas& l) {
        l.ellipse(16, 15, 16, 15, t.cap);
        // Cuts the cap off at row 19, just above the eyes that start at row 20; the full ellipse
        // would reach row 30 and cover them.
        l.erase(0, 19, 32, 13);
        l.rect(1, 16, 30, 3, t.cap_dark);
    });
    c.ellipse(16, 7, 5, 4, t.spot);
    c.ellipse(5, 12, 3, 3.5, t.spot);
    c.ellipse(27, 12, 3, 3.5, t.spot);
}

std::vector<Point> star_points(double cx, double cy, double outer, double inner) {
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i) {
        // Starts straight up, as y grows downwards, and turns 36 degrees a step, with even points
        // on the outer radius and odd ones on the inner. Centre (16, 17.5) and outer 17.5 give
        // (16, 0) as the first point.
        const double angle = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? inner : outer;
        points.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return points;
}

void star(Canvas& c) {
    c.part([](Canvas& l) { l.polygon(star_points(16, 17.5, 17.5, 7.5), 'y'); });
    c.polygon(star_points(16, 17.5, 10, 4.5), 'y');
    c.rect(8, 14, 16, 2, 'k');
    c.rect(8, 15, 7, 4, 'k');
    c.rect(17, 15, 7, 4, 'k');
    c.rect(9, 15, 2, 1, 'g');
    c.rect(18, 15, 2, 1, 'g');
    c.line(13, 23, 16, 24, 'k');
    c.line(16, 24, 19, 22, 'k');
}

void question_ball(Canvas& c, const ArtSources& sources) {
    c.part([](Canvas& l) { l.ellipse(16, 16, 16, 16, 'f'); });
    c.ellipse(17.5, 17.5, 12, 12, 'F');
    c.ellipse(15.5, 15.5, 12.5, 12.5, 'f');
    c.ellipse(9, 8, 3, 2.5, 'e');
    c.grid(10, 7, sources.grid("question_mark"));
}

void hourglass(Canvas& c) {
    c.part([](Canvas& l) {
        l.polygon({{6, 4}, {26, 4}, {17.5, 16}, {26, 28}, {6, 28}, {14.5, 16}}, 'i');
    });
    c.polygon({{10, 20}, {22, 20}, {25, 27}, {7, 27}}, 'y');
    c.polygon({{11, 7}, {21, 7}, {16.5, 13}, {15.5, 13}}, 'y');
    // Falling sand in rows 13 to 20 joins the upper heap, which ends at 13, to the lower one,
    // which begins at 20.
    c.rect(15, 13, 2, 8, 'y');
    c.part([](Canvas& l) { l.rect(2, 0, 28, 5, 'f'); l.rect(2, 27, 28, 5, 'f'); });
    c.rect(3, 1, 26, 1, 'e');
    c.rect(3, 28, 26, 1, 'e');
    c.part([](Canvas& l) { l.rect(4, 4, 3, 24, 'f'); l.rect(25, 4, 3, 24, 'f'); });
}

void flower(Canvas& c) {
    c.part([](Canvas& l) {
        l.rect(14, 17, 4, 15, 'f');
        l.ellipse(9, 26, 6, 3.5, 'f');
        l.ellipse(23, 24, 6, 3.5, 'f');
    });
    c.part([](Canvas& l) {
        // Six petals 60 degrees apart, the first straight to the right at (24.5, 11). The lower
        // ones cover the stem's top, and the disc painted next fills the middle.
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            l.ellipse(16 + 8.5 * std::cos(a), 11 + 6.5 * std::sin(a), 6, 5, 'o');
        }
    });
    c.part([](Canvas& l) { l.ellipse(16, 11, 7, 5.5, 'y'); });
    c.rect(13, 9, 2, 4, 'k');
    c.rect(18, 9, 2, 4, 'k');
}

}  // namespace

void add_item_painters(PainterBook& book) {
    book[{0, 2}] = [](Canvas& c, const ArtSources&) { coin(c); };
    book[{1, 2}] = [](Canvas& c, const ArtSources&) { mushroom(c, {'r', 'R', 'w'}); };
    book[{2, 2}] = [](Canvas& c, const ArtSources&) { mushroom(c, {'b', 'B', 'n'}); };
    book[{3, 2}] = [](Canvas& c, const ArtSources&) { mushroom(c, {'p', 'P', 'y'}); };
    book[{4, 2}] = [](Canvas& c, const ArtSources&) { star(c); };
    book[{5, 2}] = [](Canvas& c, const ArtSources& s) { question_ball(c, s); };
    book[{16, 1}] = [](Canvas& c, const ArtSources&) { hourglass(c); };
    book[{101, 3}] = [](Canvas& c, const ArtSources&) { flower(c); };
}
