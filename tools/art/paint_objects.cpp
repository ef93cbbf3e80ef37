// Extra blocks and objects: switches, note blocks, rods and the odd prop.
#include "painters.h"

namespace {

// Paints blocks and props and enters them in the painter book. The square blocks are filled, then
// bevelled, then framed, so that the frame ends up over the bevel's outer edge, and symbols or
// words go on after that. Note blocks, switch blocks and rods take their colours as arguments, so
// one routine serves two entries.
void framed_ball(Canvas& c) {
    c.rect(0, 0, 32, 32, 'm');
    c.bevel(3, 'u', 'M');
    c.rect(5, 5, 22, 22, 'M');
    c.frame(0, 0, 32, 32, 'k');
    c.part([](Canvas& l) { l.ellipse(16, 16, 10, 10, 'o'); });
    c.ellipse(17.5, 17.5, 6.5, 6.5, 'O');
    c.ellipse(15.5, 15.5, 6.5, 6.5, 'o');
    c.ellipse(12.5, 12.5, 2, 1.8, 'y');
}

void p_switch(Canvas& c, const ArtSources& sources) {
    c.part([](Canvas& l) { l.rect(0, 26, 32, 6, 'l'); });
    c.part([](Canvas& l) { l.ellipse(16, 10, 14, 10, 'm'); l.rect(2, 10, 28, 17, 'm'); });
    c.rect(3, 21, 26, 4, 'M');
    c.rect(6, 4, 8, 2, 'u');
    c.grid(10, 6, sources.grid("letter_p"));
}

void note_block(Canvas& c, const ArtSources& sources, char fill, char shade) {
    c.rect(0, 0, 32, 32, fill);
    c.bevel(2, fill, shade);
    c.frame(0, 0, 32, 32, 'k');
    c.grid(9, 6, sources.grid("note"));
}

void switch_block(Canvas& c, const ArtSources& sources, const char* text, char fill, char light, char dark) {
    c.rect(0, 0, 32, 32, fill);
    c.bevel(2, light, dark);
    c.frame(0, 0, 32, 32, 'k');
    const int width = text_width(text, 1);
    // Halving rounds down: "OFF" is 17 wide and starts at 7, "ON" is 11 wide and starts at 10.
    // Five characters, 29 pixels, are the most that fit the block. The dark copy goes first, one
    // pixel right and down.
    draw_text(c, (32 - width) / 2 + 1, 9, text, 1, 'k', sources);
    draw_text(c, (32 - width) / 2, 8, text, 1, 'w', sources);
}

void sword(Canvas& c) {
    c.part([](Canvas& l) { l.polygon({{30, 1}, {31, 2}, {13, 22}, {9, 18}}, 'l'); });
    c.line(28, 3, 13, 19, 'w');
    // The guard runs along the blade's lower end, from (9, 18) to (13, 22), and hides it; the
    // pommel later does the same for the grip.
    c.part([](Canvas& l) { l.stroke({6, 15}, {16, 25}, 1.8, 'Y'); });
    c.part([](Canvas& l) { l.stroke({3, 28}, {10, 21}, 2.2, 'b'); });
    c.part([](Canvas& l) { l.ellipse(3, 29, 3, 3, 'y'); });
}

void diagonal_rod(Canvas& c, char fill, char shade) {
    const double w = c.width(), h = c.height();
    c.part([&](Canvas& l) { l.stroke({3, h - 3}, {w - 3, 3}, 3.2, fill); });
    // The light streak runs above the rod's axis and the shade below it, as if lit from the upper
    // left.
    c.stroke({4, h - 5}, {w - 5, 4}, 0.8, 'w');
    c.stroke({6, h - 2}, {w - 2, 6}, 0.9, shade);
}

void melon(Canvas& c) {
    c.part([](Canvas& l) {
        l.ellipse(16, 17, 15, 14.5, 'e');
        // Crossing diagonals every six pixels, kept to places where the layer is already painted
        // so that they don't leave the melon. x - y falls to -31; adding 60, a multiple of 6,
        // keeps it positive without moving the lines.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (!l.clear(x, y) && ((x + y) % 6 == 0 || (x - y + 60) % 6 == 0))
                    l.dot(x, y, 'f');
    });
    c.part([](Canvas& l) { l.rect(14, 0, 4, 4, 'b'); });
    c.ellipse(10, 10, 2.5, 2, 'i');
}

}  // namespace

void add_object_painters(PainterBook& book) {
    book[{82, 3}] = [](Canvas& c, const ArtSources&) { framed_ball(c); };
    // Copies the entry stored just above, so it has to stay after it.
    book[{1, 5}] = book[{82, 3}];
    book[{2, 5}] = [](Canvas& c, const ArtSources& s) { p_switch(c, s); };
    book[{3, 5}] = [](Canvas& c, const ArtSources& s) { note_block(c, s, 'w', 'v'); };
    book[{4, 5}] = [](Canvas& c, const ArtSources& s) { note_block(c, s, 'o', 'O'); };
    book[{10, 5}] = [](Canvas& c, const ArtSources& s) { switch_block(c, s, "ON", 'r', 'q', 'R'); };
    book[{11, 5}] = [](Canvas& c, const ArtSources& s) { switch_block(c, s, "OFF", 'm', 'u', 'M'); };
    book[{12, 5}] = [](Canvas& c, const ArtSources&) { sword(c); };
    book[{13, 5}] = [](Canvas& c, const ArtSources&) { diagonal_rod(c, 'a', 'A'); };
    book[{0, 5}] = [](Canvas& c, const ArtSources&) { diagonal_rod(c, 'y', 'Y'); };
    book[{14, 5}] = [](Canvas& c, const ArtSources&) { melon(c); };
}
