// The title logo and the start-up logo: opaque pictures of their own.
#include <cmath>

#include "painters.h"
#include "sprite_table.h"

namespace {

// Builds two finished pictures, each on an opaque ground sized from the sheet table. The title is
// made in layers: letters, then rims grown from a copy of them, then a shadow cast by the rims,
// laid on the ground in the reverse order. The start-up picture is painted straight onto its
// ground, a cat's face on a disc beside a name written by draw_text.
Image opaque_sheet(Sheet sheet, Rgba ground) {
    const SheetInfo& info = sheet_info(sheet);
    return Image(info.width, info.height, ground);
}

// Grows every pixel of `key` outwards by one pixel in colour `rim`.
void grow(Canvas& c, char key, char rim) {
    const Rgba inner = c.palette()[key];
    // Positions are gathered before any is painted, so a fresh rim pixel can't seed another and
    // growth stays at one pixel even if key and rim share a colour.
    std::vector<std::pair<int, int>> around;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            if (c.pixel(x, y) == inner)
                continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}})
                if (c.inside(x + dx, y + dy) && c.pixel(x + dx, y + dy) == inner) {
                    around.emplace_back(x, y);
                    break;
                }
        }
    for (auto [x, y] : around)
        c.dot(x, y, rim);
}

constexpr int logo_unit = 5;

// One letter of the logo, lit from above: yellow crown, orange waist, brown feet.
void logo_letter(Canvas& c, const PixelGrid& glyph, int x, int y) {
    for (int gy = 0; gy < glyph.height; ++gy)
        for (int gx = 0; gx < glyph.width; ++gx)
            if (glyph.key(gx, gy) != '.')
                c.rect(x + gx * logo_unit, y + gy * logo_unit, logo_unit, logo_unit,
                       gy < 3 ? 'y' : gy < 6 ? 'o' : 'O');
}

}  // namespace

Image paint_title_logo(const ArtSources& sources) {
    const Rgb ground = title_logo_ground;
    Image logo = opaque_sheet(Sheet::quillo3, Rgba{ground.r, ground.g, ground.b, 255});
    Image faces(logo.width, logo.height, Rgba{});
    Canvas face(faces, 0, 0, faces.width, faces.height, sources.palette);
    const std::string name = "PRATFALL";
    // Seven units for a letter plus a gap of 6 make a pitch of 41. Eight letters take 8 * 41 - 6 =
    // 322 pixels, without the last gap, and that width is centred.
    const int pitch = 7 * logo_unit + 6, left = (logo.width - (int(name.size()) * pitch - 6)) / 2;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const int bounce = i % 2 ? 5 : 1;
        logo_letter(face, sources.grid(std::string("logo_") + name[i]), left + int(i) * pitch, bounce);
    }
    Image rims = faces;
    Canvas rim(rims, 0, 0, rims.width, rims.height, sources.palette);
    // Gives the letters a single colour, or grow would also draw rims along the borders between
    // their bands.
    for (char key : {'o', 'O'})
        rim.recolour(key, 'y');
    grow(rim, 'y', 'k');
    // This also turns the outermost 'y' pixels of the letters to 'K', since they touch 'k' too;
    // laying faces over rims covers that up.
    grow(rim, 'k', 'K');
    Image shadow(logo.width, logo.height, Rgba{});
    // Stopping three short of the right and bottom edges keeps (x + 3, y + 3) on the image.
    for (int y = 0; y + 3 < logo.height; ++y)
        for (int x = 0; x + 3 < logo.width; ++x)
            if (rims.at(x, y).a)
                shadow.at(x + 3, y + 3) = sources.palette['M'];
    blit(logo, shadow, 0, 0);
    blit(logo, rims, 0, 0);
    blit(logo, faces, 0, 0);
    return logo;
}

// Shown on the white start-up screen, so its ground is that same white.
Image paint_startup_logo(const ArtSources& sources) {
    Image logo = opaque_sheet(Sheet::vek_logo, Rgba{255, 255, 255, 255});
    Canvas c(logo, 0, 0, logo.width, logo.height, sources.palette);
    c.ellipse(42, 48, 33, 33, 'k');
    c.ellipse(42, 48, 31, 31, 'o');
    c.ellipse(42, 48, 27, 27, 'y');
    c.part([](Canvas& l) {
        l.polygon({{22, 48}, {25, 24}, {37, 35}}, 'w');
        l.polygon({{47, 35}, {59, 24}, {62, 48}}, 'w');
        l.ellipse(42, 52, 20, 16, 'w');
    });
    c.polygon({{26, 38}, {27, 29}, {33, 35}}, 'q');
    c.polygon({{51, 35}, {57, 29}, {58, 38}}, 'q');
    c.rect(34, 46, 3, 6, 'k');
    c.rect(47, 46, 3, 6, 'k');
    c.rect(41, 56, 3, 2, 'q');
    const std::string name = "Pratfall";
    // The 'l' copy lies two pixels right and down and goes first, as a shadow under the 'k' text.
    draw_text(c, 87, 33, name, 3, 'l', sources);
    draw_text(c, 85, 31, name, 3, 'k', sources);
    c.rect(86, 76, text_width(name, 3), 3, 'o');
    c.rect(86, 79, text_width(name, 3), 1, 'O');
    return logo;
}
