#include "hero_icon.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sprite_table.h"

namespace {

const SpriteEntry& standing_hero() {
    for (const SpriteEntry& entry : sprite_table)
        if (entry.index == 0 && entry.category == category_hero)
            return entry;
    throw std::runtime_error("the sprite table has no standing hero");
}

// Below 32 px the sprite cannot be shrunk without its outline breaking up
// into specks, so the two smallest sizes are drawn for their size, pixel by
// pixel, in the hero's own colours: the outline closed all round, so that
// the figure stands out on a light panel as its white fur does on a dark one.
// o outline, w fur, p ears and cheeks, b belly; . clear.
constexpr const char* kDrawn16[] = {
    "................",
    "..oo........oo..",
    "..opo......opo..",
    "..oppooooooppo..",
    ".owwwwwwwwwwwwo.",
    ".owwwowwwwowwwo.",
    ".owwwowwwwowwwo.",
    ".owpwwwwwwwwpwo.",
    ".owwwwwoowwwwwo.",
    "..oowwwwwwwwoo..",
    "..owowwwwwwowo..",
    "..owowwwwwwowo..",
    "...oowbbbbwoo...",
    "....owwoowwo....",
    "....owwoowwo....",
    ".....oo..oo.....",
};

constexpr const char* kDrawn24[] = {
    "........................",
    ".....oo..........oo.....",
    ".....opo........opo.....",
    ".....oppo......oppo.....",
    "....opppoooooooopppo....",
    "....owwwwwwwwwwwwwwo....",
    "...owwwwwwwwwwwwwwwwo...",
    "...owwwwwwwwwwwwwwwwo...",
    "...owwwwoowwwwoowwwwo...",
    "...owwwwoowwwwoowwwwo...",
    "...owwwwwwwwwwwwwwwwo...",
    "...owppwwwwwwwwwwppwo...",
    "...owwwwwwwoowwwwwwwo...",
    "....owwwwwwwwwwwwwwo....",
    "....oooowwwwwwwwoooo....",
    "....owwowwwwwwwwowwo....",
    "....owwowwwwwwwwowwo....",
    "....owwowwwwwwwwowwo....",
    ".....ooowwwwwwwwooo.....",
    ".......owwbbbbwwo.......",
    ".......owwwwwwwwo.......",
    ".......owwwoowwwo.......",
    "......owwwwoowwwwo......",
    ".......oooo..oooo.......",
};

Rgba drawn_colour(char c) {
    switch (c) {
    case 'o': return {28, 24, 40, 255};
    case 'w': return {252, 252, 248, 255};
    case 'p': return {250, 160, 176, 255};
    case 'b': return {192, 200, 224, 255};
    default: return {};
    }
}

Image drawn_icon(const char* const* rows, int size) {
    Image icon(size, size, Rgba{});
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            icon.at(x, y) = drawn_colour(rows[y][x]);
    return icon;
}

Image crop(const Image& src, int x0, int y0, int w, int h) {
    Image out(w, h, Rgba{});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.at(x, y) = src.at(x0 + x, y0 + y);
    return out;
}

}  // namespace

Image hero_figure(const SheetImages& sheets) {
    const SpriteEntry& hero = standing_hero();
    const Image sprite = crop(sheets[std::size_t(hero.sheet)], hero.x, hero.y, hero.w, hero.h);
    int left = sprite.width, top = sprite.height, right = -1, bottom = -1;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x)
            if (sprite.at(x, y).a != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // right starts at -1 and only an opaque pixel raises it, so a negative value means no bounds
    // were found.
    if (right < 0)
        throw std::runtime_error("the standing hero has no opaque pixel");
    return crop(sprite, left, top, right - left + 1, bottom - top + 1);
}

Image hero_icon(const Image& figure, int size) {
    if (size < 1)
        throw std::runtime_error("icon size " + std::to_string(size) + " is not positive");
    if (size == 16)
        return drawn_icon(kDrawn16, 16);
    if (size == 24)
        return drawn_icon(kDrawn24, 24);
    const int longest = std::max(figure.width, figure.height);
    // Icon pixels per drawn pixel, and the box the figure is drawn into before
    // that enlargement: the figure's own size when it fits, else a shrunk copy.
    const int factor = std::max(1, (2 * size + longest) / (2 * longest));
    const int box = size / factor;
    int w = figure.width, h = figure.height;
    if (longest > box) {
        w = std::max(1, figure.width * box / longest);
        h = std::max(1, figure.height * box / longest);
    }
    // The figure pixel under the centre of drawn pixel i of `drawn`.
    auto source = [](int i, int drawn, int length) { return int((2 * i + 1) * std::int64_t(length) / (2 * drawn)); };
    Image icon(size, size, Rgba{});
    const int x0 = (size - w * factor) / 2, y0 = (size - h * factor) / 2;
    for (int y = 0; y < h * factor; ++y)
        for (int x = 0; x < w * factor; ++x)
            icon.at(x0 + x, y0 + y) =
                figure.at(source(x / factor, w, figure.width), source(y / factor, h, figure.height));
    return icon;
}
