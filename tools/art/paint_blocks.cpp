// The block rows: one set of shapes, coloured per stage kind.
#include "painters.h"

namespace {

// The tones are palette keys, not colours, so a shape is recoloured by handing it another set.
struct Tones {
    char light, mid, dark;
    bool glints = false;  // ice shines
};

constexpr Tones brown{'n', 'b', 'B'};
constexpr Tones teal{'c', 't', 'T'};
constexpr Tones grey{'l', 'g', 'G'};
constexpr Tones ice{'i', 'j', 'J', true};

// Four courses of 8 pixels, the odd ones moved half a brick left: their bricks start at -8, 8 and
// 24, and the canvas clips the first and last. The dark fill stays visible between bricks as
// mortar.
void brick(Canvas& c, Tones t) {
    c.rect(0, 0, 32, 32, t.dark);
    for (int row = 0; row < 4; ++row) {
        const int y = row * 8, shift = row % 2 ? -8 : 0;
        for (int x = shift; x < 32; x += 16) {
            c.rect(x + 1, y + 1, 15, 6, t.mid);
            c.rect(x + 1, y + 1, 15, 1, t.light);
            c.rect(x + 1, y + 1, 1, 6, t.light);
        }
    }
    c.frame(0, 0, 32, 32, 'k');
}

void plain_block(Canvas& c, Tones t) {
    c.rect(0, 0, 32, 32, t.mid);
    c.bevel(2, t.light, t.dark);
    // The 2 pixel dots cover 5-6 and 25-26, which leaves five pixels free on either side.
    for (int x : {5, 25})
        for (int y : {5, 25})
            c.rect(x, y, 2, 2, t.dark);
    c.frame(0, 0, 32, 32, 'k');
}

void hard_block(Canvas& c, Tones t) {
    // The two triangles meet on the diagonal from top right to bottom left and together fill the
    // square, before the raised face covers its middle.
    c.polygon({{0, 0}, {32, 0}, {0, 32}}, t.light);
    c.polygon({{32, 0}, {32, 32}, {0, 32}}, t.dark);
    c.rect(6, 6, 20, 20, t.mid);
    c.frame(6, 6, 20, 20, t.dark);
    c.line(6, 6, 25, 6, t.dark);
    c.line(1, 1, 6, 6, t.mid);
    c.line(30, 30, 25, 25, t.mid);
    c.frame(0, 0, 32, 32, 'k');
}

void cracked_stone(Canvas& c, Tones t) {
    c.rect(0, 0, 32, 32, t.mid);
    c.bevel(1, t.light, t.dark);
    // Each entry is a line from its first point to its second; shared ends such as (12, 12) join
    // them into branching cracks.
    const int cracks[][4] = {{4, 3, 12, 12}, {12, 12, 9, 21}, {12, 12, 22, 15}, {22, 15, 27, 9},
                             {22, 15, 25, 27}, {9, 21, 4, 27}, {16, 26, 25, 27}};
    for (const auto& k : cracks) {
        c.line(k[0], k[1], k[2], k[3], t.dark);
        // The light copy, one pixel down and right, makes the crack look cut in.
        c.line(k[0] + 1, k[1] + 1, k[2] + 1, k[3] + 1, t.light);
    }
    c.frame(0, 0, 32, 32, 'k');
}

void ground(Canvas& c, Tones t) {
    c.rect(0, 0, 32, 32, t.mid);
    c.rect(0, 0, 32, 3, t.light);
    c.rect(0, 3, 32, 1, t.dark);
    const int seams[][4] = {{0, 12, 13, 12}, {13, 4, 13, 12}, {13, 12, 31, 14}, {22, 14, 22, 23},
                            {0, 23, 22, 23}, {8, 23, 8, 31}, {22, 23, 31, 24}};
    for (const auto& s : seams)
        c.line(s[0], s[1], s[2], s[3], t.dark);
    // Naming std::pair once gives the list its type, which the bare pairs after it then take.
    for (auto [x, y] : {std::pair{4, 7}, {19, 8}, {27, 18}, {4, 17}, {15, 18}, {14, 27}, {26, 28}})
        c.rect(x, y, 2, 1, t.light);
    c.frame(0, 0, 32, 32, 'k');
}

// Drawn as a part, so the outline follows the teeth instead of the square. The points hang down
// from the bar, each tip at x + 4.5, a pixel centre, so it stays visible as it narrows.
void spike(Canvas& c, Tones t) {
    c.part([&](Canvas& l) {
        l.rect(0, 0, 32, 7, t.mid);
        for (int i = 0; i < 4; ++i) {
            const double x = i * 8;
            l.polygon({{x, 6}, {x + 8, 6}, {x + 4.5, 31}}, t.mid);
            l.polygon({{x + 1, 6}, {x + 4, 6}, {x + 4.5, 28}}, t.light);
        }
        l.rect(0, 0, 32, 2, t.light);
        l.rect(0, 5, 32, 2, t.dark);
    });
}

void question_block(Canvas& c, const ArtSources& sources) {
    c.rect(0, 0, 32, 32, 'y');
    c.bevel(2, 'y', 'Y');
    for (int x : {3, 27})
        for (int y : {3, 27})
            c.rect(x, y, 2, 2, 'O');
    // A missing question_mark grid throws here, when the painter runs, and not while the book is
    // filled.
    c.grid(10, 7, sources.grid("question_mark"));
    c.frame(0, 0, 32, 32, 'k');
}

void cloud_block(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(16, 18, 15.5, 13, 'w');
        l.ellipse(9, 11, 8, 8, 'w');
        l.ellipse(22, 10, 9, 9, 'w');
        // The white ellipse drawn next covers all but the lower rim of this one, which is left as
        // shading.
        l.ellipse(16, 24, 14, 7.5, 'v');
        l.ellipse(16, 20, 14, 8, 'w');
    });
    // The face goes on after the part has been laid down, or the cloud would cover it.
    c.rect(10, 11, 2, 5, 'k');
    c.rect(19, 11, 2, 5, 'k');
    c.line(12, 20, 14, 22, 'k');
    c.line(15, 22, 17, 20, 'k');
    c.dot(7, 18, 'q');
    c.dot(24, 18, 'q');
}

// Two short streaks of light across the top-left corner.
void glint(Canvas& c) {
    c.line(4, 11, 11, 4, 'w');
    c.line(4, 16, 16, 4, 'w');
    c.line(5, 16, 16, 5, 'i');
}

using BlockShape = void (*)(Canvas&, Tones);

}  // namespace

void add_block_painters(PainterBook& book) {
    const Tones rows[] = {brown, teal, grey, ice};
    // Position t - 1 holds the shape for number base + t. The empty second place is left for the
    // question block, which needs the sources and has its own signature.
    const BlockShape shapes[] = {brick, nullptr, plain_block, hard_block, cracked_stone, ground};
    for (int row = 0; row < 4; ++row) {
        const Tones tones = rows[row];
        // Rows are 30 numbers apart: hard_block, fourth in the list, is 64 in the grey row.
        const int base = row * 30;
        const char square = row == 1 || row == 2 ? 'w' : 'x';
        book[{base, 1}] = [square](Canvas& c, const ArtSources&) { c.rect(0, 0, 32, 32, square); };
        for (int t = 1; t <= 6; ++t)
            if (shapes[t - 1])
                book[{base + t, 1}] = [tones, shape = shapes[t - 1]](Canvas& c, const ArtSources&) {
                    shape(c, tones);
                    if (tones.glints)
                        glint(c);
                };
        book[{base + 2, 1}] = [](Canvas& c, const ArtSources& s) { question_block(c, s); };
        book[{base + 10, 1}] = [tones](Canvas& c, const ArtSources&) { spike(c, tones); };
    }
    book[{8, 1}] = [](Canvas& c, const ArtSources&) { cloud_block(c); };
    // The same brown pictures as {5, 1} and {6, 1}, entered again under a second number of 5.
    book[{5, 5}] = [](Canvas& c, const ArtSources&) { cracked_stone(c, brown); };
    book[{6, 5}] = [](Canvas& c, const ArtSources&) { ground(c, brown); };
}
