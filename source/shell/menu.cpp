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
            x += w + 12 * zoom;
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
    const int rows = row_height(menu.zoom);
    const int height = kMargin + 32 + kGap + int(menu.head.size()) * 20 + (menu.head.empty() ? 0 : kGap) +
                       int(menu.items.size()) * rows + kGap + (menu.help.empty() ? 0 : 20) + kMargin / 2;
    const int left = (kOverlayWidth - kPanelWidth) / 2;
    int y = std::max(8, (kOverlayHeight - height) / 2 - 12);
    frame_of(out, left, y, kPanelWidth, height);
    y += kMargin;
    centred(out, y, menu.title, kTitle, menu.title.size() * 16 > kPanelWidth - 2 * kMargin ? 1 : 2);
    y += 32 + kGap;
    for (const std::string& line : menu.head) {
        centred(out, y, line, kHint, 1);
        y += 20;
    }
    if (!menu.head.empty()) y += kGap;
    const int text_x = left + kMargin + 8 * menu.zoom * 2;
    for (int i = 0; i < int(menu.items.size()); ++i) {
        const MenuItem& item = menu.items[i];
        const bool lit = i == selected;
        const int ty = y + 2 * menu.zoom;
        if (lit) {
            overlay_fill(out, left + 8, y, kPanelWidth - 16, rows, kSelectedBar);
            overlay_text(out, left + kMargin, ty, ">", kSelected, menu.zoom);
        }
        overlay_text(out, text_x, ty, item.label, lit ? kSelected : kItem, menu.zoom);
        const int value_x = menu.label_width > 0 ? text_x + menu.label_width * 8 * menu.zoom
                                                 : text_x + overlay_text_width(item.label + " ", menu.zoom);
        draw_values(out, item, lit, cell, value_x, ty, menu.zoom);
        y += rows;
    }
    y += kGap;
    if (!menu.help.empty()) centred(out, y, menu.help, kHint, 1);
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
