// Drawing of the world during play, layer by layer from the back: scenery,
// effects, lifts, the hero, enemies and items, blocks, trap objects, fire
// chains. Positions are world units turned into play-area pixels here.
#include <cmath>

#include "DxLib-wii.h"
#include "game.h"
#include "kinds.h"
#include "lifts.h"
#include "main.h"
#include "sprite_table.h"

namespace {

struct Rgb {
    int r, g, b;
};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kPipeGreen{0, 230, 0};
constexpr Rgb kPoleYellow{250, 250, 0};
constexpr int kSpriteRows = 161;
constexpr int kSpriteFamilies = 8;
constexpr int kTileStep = 29; // tiled 30 px sprites overlap by one pixel

// The values are the second index into grap, so they cannot be renumbered without moving the
// pictures in that table.
enum Family { kHero = 0, kBlocks = 1, kItems = 2, kEnemies = 3, kScenery = 4, kObjects = 5 };

// Kinds run past the end of the sprite table (enemy kinds up to 199, block
// kinds plus the ice set's offset up to 189); those simply have no picture.
GRRLIB_texImg* sprite(int index, int family) {
    // A row past the table, such as block kind 75 in the ice set (75 + 90 = 165), gives nullptr
    // instead of reading outside grap. Most callers hand the result straight to drawimage;
    // block_pictures is the one that drops it.
    if (index < 0 || index >= kSpriteRows || family < 0 || family >= kSpriteFamilies)
        return nullptr;
    return grap[index][family];
}

// The block sets lie 30 rows apart in the table. With stagecolor 4, block kind 5 becomes row 65,
// the same row the trap drawing names directly when it wants that look in any section.
int block_set_offset() {
    switch (stagecolor) {
    case 2: return 30;
    case 4: return 60;
    case 5: return 90;
    default: return 0;
    }
}

GRRLIB_texImg* block_sprite(int k) { return sprite(k + block_set_offset(), kBlocks); }

void draw_mirrored(GRRLIB_texImg* picture, int x, int y) {
    mirror = 1;
    drawimage(picture, x, y);
    mirror = 0;
}

// The current colour is shared and outlives the call. draw_screen_cover fills with whatever is
// current, so the last colour set in a frame can decide how the cover looks.
void use(Rgb c) { setcolor(c.r, c.g, c.b); }

// Fill goes first so that the outline stays visible on top of it; the outline colour is left
// current.
void box(int x, int y, int w, int h, Rgb fill, Rgb outline) {
    use(fill);
    fillrect(x, y, w, h);
    use(outline);
    drawrect(x, y, w, h);
}

void disc(int cx, int cy, int r, Rgb fill, Rgb outline) {
    use(fill);
    fillarc(cx, cy, r, r);
    use(outline);
    drawarc(cx, cy, r, r);
}

// A white pole with a coloured ball on top (the goal pole and its likes).
void pole(int sx, int sy, int h, Rgb ball) {
    box(sx + 10, sy, 10, h, kWhite, kBlack);
    disc(sx + 14, sy, 10, ball, kBlack);
}

// Units to play-area pixels, truncating toward zero like the rest of the game.
int screen_x(int world_x) { return (world_x - fx) / 100; }
// Offsets from -99 to 99 units all land on pixel 0, and -150 gives -1, not -2.
int screen_y(int world_y) { return (world_y - fy) / 100; }

// Scenery kinds 100 to 102 are signs: a text over their picture.
constexpr int kFirstSign = 100;
constexpr const char* kSignTexts[] = {"51", "Game Clear!!", "Thank you for playing!!"};

void draw_scenery() {
    for (int i = 0; i < T_SCENERY; ++i) {
        const int x = na[i] - fx, y = nb[i] - fy;
        if (x < -16010 || x > fxmax || y < -16010) continue;
        const int sx = x / 100, sy = y / 100, kind = ntype[i];
        if (kind == 3) {
            drawimage(sprite(3, kScenery), sx - 5, sy);
        } else {
            const bool icy_variant = stagecolor == 5 && (kind == 1 || kind == 2);
            drawimage(sprite(icy_variant ? kind + 30 : kind, kScenery), sx, sy);
        }
        if (kind >= kFirstSign && kind < kFirstSign + int(std::size(kSignTexts))) {
            use(kWhite);
            str(kSignTexts[kind - kFirstSign], sx, sy);
        }
    }
}

Rgb fragment_color() {
    switch (stagecolor) {
    case 2: return {0, 120, 160};
    case 4: return {192, 192, 192};
    default: return {144, 96, 48};
    }
}

void draw_effects() {
    for (int i = 0; i < T_EFFECT; ++i) {
        const int w = enobia[i] / 100, h = enobib[i] / 100;
        const int x = ea[i] - fx, y = eb[i] - fy;
        // The right and bottom edges count here, in whole pixels: an enobia of 2950 becomes w = 29
        // and is tested as 2900 units. Effects beyond the right or bottom edge still go to the
        // drawing calls.
        if (x + 100 * w < -10 || y + 100 * h < -8010) continue;
        const int sx = x / 100, sy = y / 100;
        switch (egtype[i]) {
        case 0: drawimage(sprite(0, kItems), sx, sy); break;
        case 1: disc(sx, sy, 7, fragment_color(), kBlack); break;
        case 2: drawimage(sprite(0, kObjects), sx, sy); break;
        case 3: draw_mirrored(sprite(0, kObjects), sx, sy); break;
        case 4: pole(sx, sy, h, kPoleYellow); break;
        default: break;
        }
    }
}

void draw_lift(int i) {
    const int sx = screen_x(sra[i]), sy = screen_y(srb[i]), w = src[i] / 100;
    const int special = srsp[i];
    if (special >= lift::kMushroomFirst && special <= lift::kMushroomLast) {
        if (special <= lift::kMushroomOnStemLast && src[i] >= 5000) { // a mushroom platform on its stem
            box(sx, sy, w, 30, {0, 200, 0}, {0, 160, 0});
            box(sx + 20, sy + 30, w - 40, 480, {180, 120, 60}, {100, 80, 20});
        }
    } else {
        Rgb fill{220, 220, 0}, outline{180, 180, 0};
        if (special == lift::kConveyorLeft || special == lift::kConveyorRight) fill = {0, 220, 0}, outline = {0, 180, 0};
        if (special == lift::kGrey) fill = {180, 180, 180}, outline = {150, 150, 150};
        box(sx, sy, w, special == lift::kBreaks ? 12 : 14, fill, outline);
    }
    if (special == lift::kBrickTopped)
        for (int k = 0; k < 3; ++k) drawimage(sprite(1, kBlocks), sx + 29 * k, sy);
}

void draw_lifts() {
    for (int i = 0; i < T_LIFT; ++i) {
        // A width under 100 units would round to zero pixels, which also skips slots whose width
        // is zero.
        if (sra[i] - fx + src[i] < -10 || src[i] < 100) continue;
        draw_lift(i);
    }
}

// move() adds the distance walked to mactp, and every 20 px swaps the walking picture. The
// remainder is kept: at a speed of 800 the third update reaches 2400, the picture swaps and 400
// carries over. One call swaps at most once, so a larger backlog is worked off over later
// drawings.
void advance_walk_animation() {
    if (mactp >= 2000) {
        mactp -= 2000;
        mact = mact == 0 ? 1 : 0;
    }
}

// The order decides: dying beats everything, and the giant has a single picture whether walking or
// jumping. Otherwise mzimen, set by the collision passes, separates the two walking pictures from
// the airborne one.
GRRLIB_texImg* hero_sprite() {
    if (mtype == 200) return sprite(3, kHero);
    if (mtype == 1) return sprite(41, kHero);
    if (mzimen == 1) return sprite(mact == 1 ? 1 : 0, kHero);
    return sprite(2, kHero);
}

void draw_hero() {
    advance_walk_animation();
    if (mmuki == 0) mirror = 1; // the pictures face right
    // ma and mb are already relative to the view, unlike the positions of enemies and blocks, so
    // fx and fy must not be subtracted here.
    drawimage(hero_sprite(), ma / 100, mb / 100);
    mirror = 0;
}

bool drawn_upside_down(int i) {
    return (atype[i] == 3 && axtype[i] == 1) || (atype[i] == 9 && ad[i] > 0);
}

// Keeps draw_enemy from drawing the plain row for slots that are turned over or get their whole
// picture from draw_enemy_special. Kinds 82, 83 and 85 do pass, so their special picture goes on
// top of their own row. Kind 80 with variant 1 gets no picture from either.
bool has_upright_sprite(int i) {
    const int kind = atype[i];
    if (kind > 199 || drawn_upside_down(i)) return false;
    if (kind == 6 || kind == 30 || kind == 79 || kind == 86) return false;
    return !((kind == 80 || kind == 81) && axtype[i] == 1);
}

bool in_arms_up_pose(int timer) {
    return (timer >= 10 && timer <= 19) || (timer >= 100 && timer <= 119) || timer >= 200;
}

// Compares horizontally only, with 40 px to spare on both sides. For an enemy at x = 30000, with
// both widths 3000, ma counts as near from 23000 to 37000. fx is taken off because ma is relative
// to the view.
bool hero_near(int i) {
    const int x = aa[i] - fx;
    return ma >= x - mnobia - 4000 && ma <= x + anobia[i] + 4000;
}

void draw_enemy_special(int i, int sx, int sy) {
    const int variant = axtype[i], h = anobib[i] / 100;
    switch (atype[i]) {
    case 6: drawimage(sprite(in_arms_up_pose(atm[i]) ? 150 : 6, kEnemies), sx, sy); break;
    case 30:
        if (variant == 0) drawimage(sprite(30, kEnemies), sx, sy);
        if (variant == 1) drawimage(sprite(155, kEnemies), sx, sy);
        break;
    case 79: box(sx, sy, anobia[i] / 100, h, kPoleYellow, kBlack); break;
    case 81:
        if (variant == 1) drawimage(sprite(130, kEnemies), sx, sy);
        break;
    case 82:
        // Kinds 82 and 83 pass as blocks, so they use the section's own block set; 83 sits 10 px
        // right and 9 px down from its corner.
        if (variant == 0) drawimage(block_sprite(5), sx, sy);
        if (variant == 1) drawimage(block_sprite(4), sx, sy);
        if (variant == 2) drawimage(sprite(1, kObjects), sx, sy);
        break;
    case 83:
        if (variant == 0) drawimage(block_sprite(5), sx + 10, sy + 9);
        if (variant == 1) drawimage(block_sprite(4), sx + 10, sy + 9);
        break;
    case 85: pole(sx, sy, h, {0, 250, 200}); break;
    case 86: drawimage(sprite(hero_near(i) ? 152 : 86, kEnemies), sx, sy); break;
    case 200: drawimage(sprite(0, kEnemies), sx, sy); break;
    default: break;
    }
}

void draw_enemy(int i) {
    const int sx = screen_x(aa[i]), sy = screen_y(ab[i]);
    if (amuki[i] == 1) mirror = 1; // enemies face left unless turned
    // DrawRotaGraph takes the centre of the picture, not its corner, hence the 13 and 15 px; pai
    // is half a turn. This precedes the reset for kinds of 100 and up, and has_upright_sprite
    // refuses the same slots, so the picture is not drawn twice.
    if (drawn_upside_down(i)) DrawRotaGraph(sx + 13, sy + 15, 1.0, pai, sprite(atype[i], kEnemies), 1);
    if (atype[i] >= 100) mirror = 0; // items always show their face
    if (has_upright_sprite(i)) drawimage(sprite(atype[i], kEnemies), sx, sy);
    draw_enemy_special(i, sx, sy);
    mirror = 0;
}

void draw_enemies() {
    for (int i = 0; i < T_ENEMY; ++i) {
        const int w = anobia[i] / 100, h = anobib[i] / 100;
        if (aa[i] - fx + 100 * w < -3010 || ab[i] - fy + 100 * h < -10) continue;
        draw_enemy(i);
    }
}

// The face a trick block shows, or -1 when it shows none (hidden variants).
int disguise_of(int kind, int variant) {
    // Tested first, so variant 10 hides every kind handled here. Kinds 117 and 120 are not, and
    // block_pictures still shows them at variant 10.
    if (variant == 10) return -1;
    if ((kind >= 100 && kind <= 103) || kind == 116) return 2;
    if (kind == 104) return variant == 1 ? 2 : variant == 0 ? 1 : -1;
    if (kind == 114) return variant == 1 ? 2 : -1;
    if (kind == 112) return 1;
    if (kind == 115) return variant == 1 ? 1 : variant == 0 ? 3 : -1;
    if (kind == 111 || kind == 113 || kind == 124) return 3;
    return -1;
}

// Extra blocks and objects with a picture of their own in family 5.
int object_picture_of(int kind) {
    switch (kind) {
    case 130: return 10;
    case 131: return 11;
    case 140: return 12;
    case 141: return 13;
    case 142: return 14;
    case 300:
    case 301: return 1;
    case 400: return 2;
    default: return -1;
    }
}

struct Placed {
    GRRLIB_texImg* picture;
    int dx, dy;
};
constexpr int kMostBlockPictures = 4;

// The pictures a block shows, in drawing order, each offset from its corner;
// none for invisible kinds and hidden variants.
int block_pictures(int kind, int variant, Placed (&out)[kMostBlockPictures]) {
    // The tests below do not overlap: a kind and variant adds one picture at most. add() does not
    // check the array's size, so kMostBlockPictures must grow if a kind is ever given more than
    // four.
    int n = 0;
    auto add = [&](GRRLIB_texImg* picture, int dx = 0, int dy = 0) {
        // Missing pictures are not counted, so block_shows_picture reports a block with an empty
        // table entry as showing nothing.
        if (picture) out[n++] = {picture, dx, dy};
    };
    if (kind < 100) add(block_sprite(kind));
    if (const int face = disguise_of(kind, variant); face >= 0) add(block_sprite(face));
    if (kind == 117 && variant == 1) add(sprite(4, kObjects));
    if (kind == 117 && variant >= 3) add(sprite(3, kObjects));
    if (kind == 115 && variant == 3) add(block_sprite(1));
    if (kind == 120 && variant != 1) add(sprite(16, kBlocks), 3, 2);
    if (const int picture = object_picture_of(kind); picture >= 0) add(sprite(picture, kObjects));
    if (kind == 800) add(sprite(0, kItems), 2, 1);
    return n;
}

void draw_block(int i) {
    const int sx = screen_x(ta[i]), sy = screen_y(tb[i]);
    Placed pictures[kMostBlockPictures];
    const int n = block_pictures(ttype[i], txtype[i], pictures);
    for (int k = 0; k < n; ++k) drawimage(pictures[k].picture, sx + pictures[k].dx, sy + pictures[k].dy);
}

void draw_blocks() {
    for (int i = 0; i < T_BLOCK; ++i) {
        // Only the left edge is tested; blocks to the right of the view, above or below it still
        // go to drawimage.
        if (ta[i] - fx < -3210) continue;
        draw_block(i);
    }
}

// A trap object's rectangle in pixels, with its tile counts (inclusive).
struct TrapRect {
    int sx, sy, w, h, columns, rows;
};

TrapRect trap_rect(int i) {
    // The tile counts are really the last index. A width of 8900 gives w = 89 and columns = 2:
    // three tiles at 0, 29 and 58 px, ending at 88. From 9000 on there is a fourth.
    return {screen_x(sa[i]), screen_y(sb[i]), sc[i] / 100, sd[i] / 100, sc[i] / 3000, sd[i] / 3000};
}

void tile_row(GRRLIB_texImg* picture, const TrapRect& r) {
    for (int p = 0; p <= r.columns; ++p) drawimage(picture, r.sx + kTileStep * p, r.sy);
}

void tile_grid(GRRLIB_texImg* picture, const TrapRect& r) {
    for (int p = 0; p <= r.columns; ++p)
        for (int q = 0; q <= r.rows; ++q)
            drawimage(picture, r.sx + kTileStep * p, r.sy + kTileStep * q);
}

// These rows are fixed, so a ceiling looks the same in every section, while draw_dropping_floor
// follows the section's block set.
void draw_falling_ceiling(int variant, const TrapRect& r) {
    if (variant == 0) tile_row(sprite(1, kBlocks), r);
    if (variant == 1 || variant == 2) tile_row(sprite(31, kBlocks), r);
    if (variant == 3 || variant == 4) tile_grid(sprite(65, kBlocks), r);
    if (variant == 10) tile_row(sprite(65, kBlocks), r);
}

void draw_dropping_floor(int variant, const TrapRect& r) {
    // Variant 0 is two tiles deep whatever the trap's height; the lower row differs from the upper
    // one except with stagecolor 4.
    if (variant == 0) {
        const int below = stagecolor == 4 ? 5 : 6;
        for (int p = 0; p <= r.columns; ++p) {
            drawimage(block_sprite(5), r.sx + kTileStep * p, r.sy);
            drawimage(block_sprite(below), r.sx + kTileStep * p, r.sy + kTileStep);
        }
    }
    if (variant == 1) tile_grid(block_sprite(1), r);
    if (variant == 2) tile_grid(block_sprite(5), r);
}

// This pass runs before draw_trap_back, so where the two overlap the shapes of the other pass lie
// on top. No stype is handled by both, and a type in neither stays invisible.
void draw_trap_front(int i) {
    const TrapRect r = trap_rect(i);
    switch (stype[i]) {
    case 0: box(r.sx, r.sy, r.w, r.h, {40, 200, 40}, {40, 200, 40}); break;
    case 1: box(r.sx, r.sy, r.w, r.h, kPipeGreen, kBlack); break;
    case 2: // a sideways pipe: open at both ends
        use(kPipeGreen);
        fillrect(r.sx, r.sy + 1, r.w, r.h);
        use(kBlack);
        drawline(r.sx, r.sy, r.w, 0);
        drawline(r.sx, r.sy + r.h, r.w, 0);
        break;
    case 5: // an upright pipe body
        use(kPipeGreen);
        fillrect(r.sx, r.sy + 1, r.w, r.h);
        use(kBlack);
        drawline(r.sx, r.sy, 0, r.h);
        drawline(r.sx + r.w, r.sy, 0, r.h);
        break;
    case 51: draw_falling_ceiling(sxtype[i], r); break;
    case 52: draw_dropping_floor(sxtype[i], r); break;
    case 300: pole(r.sx, r.sy, r.h - 8, kPoleYellow); break;
    case 500: drawimage(sprite(20, kScenery), r.sx, r.sy); break;
    default: break;
    }
}

void draw_trap_back(int i) {
    const TrapRect r = trap_rect(i);
    switch (stype[i]) {
    case 40: box(r.sx, r.sy + 1, r.w, r.h, kPipeGreen, kBlack); break;
    case 50: // an enterable pipe: body first, then the rim over its top
        use(kPipeGreen);
        // The width is fixed: a 50 px body centred under a 60 px rim, whatever sc says. Only the
        // height follows the trap: an sd of 9000 gives 30 px of rim and 60 px of body.
        fillrect(r.sx + 5, r.sy + 30, 50, r.h - 30);
        use(kBlack);
        drawline(r.sx + 5, r.sy + 30, 0, r.h - 30);
        drawline(r.sx + 55, r.sy + 30, 0, r.h - 30);
        box(r.sx, r.sy + 1, 60, 30, kPipeGreen, kBlack);
        break;
    case 200: tile_grid(sprite(65, kBlocks), r); break;
    default: break;
    }
}

// Horizontal test only, in world units, with 11 px to spare on the right; height plays no part.
bool trap_in_view(int i) {
    const int x = sa[i] - fx;
    return x + sc[i] >= -10 && x <= fxmax + 1100;
}

void draw_traps(void (*draw)(int)) {
    for (int i = 0; i < T_TRAP; ++i)
        if (trap_in_view(i)) draw(i);
}

void draw_fire_chain(int i) {
    const int sx = screen_x(aa[i]), sy = screen_y(ab[i]);
    const int side = atype[i] == 87 ? 1 : -1; // 88 turns the other way
    // atm counts half degrees: 180 is a quarter turn and 720 a full one. Negative starting values
    // work as well.
    const double angle = atm[i] * pai / 180 * 0.5;
    // The last two digits of axtype number the outermost ball, and ball 0 sits on the pivot: 105
    // gives six balls, reaching 90 px out. At 18 px apart with a radius of 8 they leave small
    // gaps. Flipping only dx is what makes the same growing angle turn the other way.
    for (int k = 0; k <= axtype[i] % 100; ++k) {
        const double radius = 18 * k;
        const int dx = int(radius * std::cos(angle)), dy = int(radius * std::sin(angle));
        disc(sx + side * dx, sy + dy, 8, {230, 120, 0}, kBlack);
    }
}

// A pass of its own, after the traps, so the balls swing in front of blocks and pipes instead of
// vanishing behind them.
void draw_fire_chains() {
    for (int i = 0; i < T_ENEMY; ++i) {
        if (atype[i] != 87 && atype[i] != 88) continue;
        const int x = aa[i] - fx, y = ab[i] - fy;
        if (x < -15210 || y > fxmax + 12000 || y < -3210) continue;
        draw_fire_chain(i);
    }
}

}  // namespace

// A kind with a picture of its own, or a sign.
bool scenery_kind_known(int kind) {
    if (kind >= kFirstSign && kind < kFirstSign + int(std::size(kSignTexts))) return true;
    for (const SpriteEntry& e : sprite_table)
        if (e.category == kScenery && e.index == kind) return true;
    return false;
}

// Asks the same function the drawing uses, so the answer cannot drift from what is seen. It
// depends on the current stagecolor but not on whether the block is in view.
bool block_shows_picture(int slot) {
    Placed pictures[kMostBlockPictures];
    return block_pictures(ttype[slot], txtype[slot], pictures) > 0;
}

// Runs at the start of every drawn frame, whatever the screen: the ground
// is slippery exactly when the section looks icy.
std::uint32_t stage_background_color() {
    ClearDrawScreen();
    // The hero's physics read this flag: on ice walk() accelerates by 20 instead of 40 and
    // ground_friction() takes off 10 per update instead of 60. Without this call the grip of the
    // previous section would stay in force.
    mrzimen = stagecolor == 5 ? 1 : 0;
    switch (stagecolor) {
    case 1:
    case 3:
    case 5: return GetColor(160, 180, 250);
    case 2:
    case 4: return GetColor(10, 10, 10);
    default: return GetColor(0, 0, 0);
    }
}

void draw_world() {
    // With no pixels to draw, only what the drawing changes in the world
    // goes on; every layer leaves the mirror flag off behind it.
    if (!frame_is_drawn()) {
        // mactp keeps growing with the hero's movement, so the swap has to go on here too or the
        // walking picture would fall behind in undrawn frames.
        advance_walk_animation();
        mirror = 0;
        return;
    }
    // Later calls paint over earlier ones. The hero comes before the traps, which is why he
    // disappears behind a pipe as in_pipe() moves him 240 units per update into it; drawn later,
    // he would slide down in front of it.
    draw_scenery();
    draw_effects();
    draw_lifts();
    draw_hero();
    draw_enemies();
    draw_blocks();
    draw_traps(draw_trap_front);
    draw_traps(draw_trap_back);
    draw_fire_chains();
}
