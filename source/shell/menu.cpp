// Drawing a menu over the dimmed frame, and the keys and buttons that move in it.
#include "menu.h"

#include <algorithm>

#include "overlay.h"

namespace {
constexpr std::uint32_t kPanel = 0x101828D8, kEdge = 0x8090B0FF, kSelectedBar = 0xFFFFFF30;
constexpr std::uint32_t kTitle = 0xFFFFFFFF, kItem = 0xC8C8C8FF, kSelected = 0xFFE060FF, kValue = 0x90D0FFFF,
                        kHint = 0xA8A8A8FF;
constexpr int kPanelWidth = 600, kMargin = 24, kGap = 12;

int row_height(int zoom) { return 16 * zoom + 4 * zoom; }

void frame_of(std::uint32_t* out, int x, int y, int w, int h) {
    overlay_fill(out, x, y, w, h, kPanel);
    overlay_fill(out, x, y, w, 1, kEdge);
    overlay_fill(out, x, y + h - 1, w, 1, kEdge);
    overlay_fill(out, x, y, 1, h, kEdge);
    overlay_fill(out, x + w - 1, y, 1, h, kEdge);
}

void centred(std::uint32_t* out, int y, const std::string& text, std::uint32_t colour, int zoom) {
    overlay_text(out, (kOverlayWidth - overlay_text_width(text, zoom)) / 2, y, text, colour, zoom);
}

// Where everything of a menu goes in the picture: one reckoning for
// drawing it and for finding what the mouse points at.
struct Layout {
    int left = 0, top = 0, height = 0;
    int title_y = 0, head_y = 0, items_y = 0, help_y = 0;
    int rows = 0;   // an item's height
    int text_x = 0; // where the labels start
};

Layout layout_of(const Menu& menu) {
    Layout l;
    l.rows = row_height(menu.zoom);
    l.height = kMargin + 32 + kGap + int(menu.head.size()) * 20 + (menu.head.empty() ? 0 : kGap) +
               int(menu.items.size()) * l.rows + kGap + (menu.help.empty() ? 0 : 20) + kMargin / 2;
    l.left = (kOverlayWidth - kPanelWidth) / 2;
    l.top = std::max(8, (kOverlayHeight - l.height) / 2 - 12);
    l.title_y = l.top + kMargin;
    l.head_y = l.title_y + 32 + kGap;
    l.items_y = l.head_y + int(menu.head.size()) * 20 + (menu.head.empty() ? 0 : kGap);
    l.help_y = l.items_y + int(menu.items.size()) * l.rows + kGap;
    l.text_x = l.left + kMargin + 8 * menu.zoom * 2;
    return l;
}

int values_x(const Menu& menu, const Layout& l, const MenuItem& item) {
    return menu.label_width > 0 ? l.text_x + menu.label_width * 8 * menu.zoom
                                : l.text_x + overlay_text_width(item.label + " ", menu.zoom);
}

// A binding's chip: from x, its text's width, then a gap to the next.
int cell_gap(int zoom) { return 12 * zoom; }

// The value or the cells of an item, from x on.
void draw_values(std::uint32_t* out, const MenuItem& item, bool selected, int cell, int x, int y, int zoom) {
    if (!item.cells.empty()) {
        for (std::size_t i = 0; i < item.cells.size(); ++i) {
            const std::string& text = item.cells[i];
            const int w = overlay_text_width(text, zoom);
            const bool lit = selected && int(i) == cell;
            // Each binding on a chip of its own: names have spaces in them.
            overlay_fill(out, x - 3, y - 1, w + 6, 16 * zoom + 2, lit ? 0xFFE06070 : 0xFFFFFF20);
            overlay_text(out, x, y, text, lit ? kSelected : kValue, zoom);
            x += w + cell_gap(zoom);
        }
        return;
    }
    if (item.value.empty()) return;
    const std::string shown = selected && item.change ? "< " + item.value + " >" : "  " + item.value;
    overlay_text(out, x, y, shown, selected ? kSelected : kValue, zoom);
}
}  // namespace

void menu_draw(const Menu& menu, int selected, int cell, const std::uint32_t* frame, std::uint32_t* out) {
    overlay_dim(frame, out);
    const Layout l = layout_of(menu);
    frame_of(out, l.left, l.top, kPanelWidth, l.height);
    centred(out, l.title_y, menu.title, kTitle, menu.title.size() * 16 > kPanelWidth - 2 * kMargin ? 1 : 2);
    for (std::size_t i = 0; i < menu.head.size(); ++i) centred(out, l.head_y + int(i) * 20, menu.head[i], kHint, 1);
    for (int i = 0; i < int(menu.items.size()); ++i) {
        const MenuItem& item = menu.items[i];
        const bool lit = i == selected;
        const int y = l.items_y + i * l.rows, ty = y + 2 * menu.zoom;
        if (lit) {
            overlay_fill(out, l.left + 8, y, kPanelWidth - 16, l.rows, kSelectedBar);
            overlay_text(out, l.left + kMargin, ty, ">", kSelected, menu.zoom);
        }
        overlay_text(out, l.text_x, ty, item.label, lit ? kSelected : kItem, menu.zoom);
        draw_values(out, item, lit, cell, values_x(menu, l, item), ty, menu.zoom);
    }
    if (!menu.help.empty()) centred(out, l.help_y, menu.help, kHint, 1);
}

bool menu_hit(const Menu& menu, int x, int y, int& item, int& cell) {
    const Layout l = layout_of(menu);
    if (x < l.left + 8 || x >= l.left + kPanelWidth - 8 || y < l.items_y) return false;
    const int i = (y - l.items_y) / l.rows;
    if (i >= int(menu.items.size())) return false;
    item = i;
    cell = -1;
    int cx = values_x(menu, l, menu.items[i]);
    for (int c = 0; c < int(menu.items[i].cells.size()); ++c) {
        const int w = overlay_text_width(menu.items[i].cells[c], menu.zoom);
        if (x >= cx - cell_gap(menu.zoom) / 2 && x < cx + w + cell_gap(menu.zoom) / 2) cell = c;
        cx += w + cell_gap(menu.zoom);
    }
    return true;
}

namespace {
struct ActionName {
    const char* name;
    MenuAction action;
};

template <std::size_t N>
bool action_in(const ActionName (&table)[N], const std::string& name, MenuAction& action) {
    for (const ActionName& n : table)
        if (name == n.name) {
            action = n.action;
            return true;
        }
    return false;
}
}  // namespace

bool menu_action_of_key(const std::string& key, MenuAction& action) {
    static const ActionName kKeys[] = {
        {"Up", MenuAction::up},          {"Down", MenuAction::down},     {"Left", MenuAction::left},
        {"Right", MenuAction::right},    {"Return", MenuAction::choose}, {"Keypad Enter", MenuAction::choose},
        {"Space", MenuAction::choose},   {"Backspace", MenuAction::remove}, {"Delete", MenuAction::remove},
    };
    return action_in(kKeys, key, action);
}

bool menu_action_of_pad_button(const std::string& button, MenuAction& action) {
    // The south button chooses, the east one goes back, as on most pads.
    static const ActionName kButtons[] = {
        {"dpup", MenuAction::up},    {"dpdown", MenuAction::down}, {"dpleft", MenuAction::left},
        {"dpright", MenuAction::right}, {"a", MenuAction::choose}, {"start", MenuAction::choose},
        {"b", MenuAction::back},     {"back", MenuAction::back},   {"x", MenuAction::remove},
    };
    return action_in(kButtons, button, action);
}
