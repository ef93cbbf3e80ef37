// The shell's menus: a menu is a plain list of items (a label, the current
// value, what left/right and choosing do), and the shell keeps a stack of
// them. Menu input is its own small set of actions, taken from keys and
// controller buttons by name, never from the game's pad bits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class MenuAction { up, down, left, right, choose, back, remove };

struct MenuItem {
    std::string label;
    std::string value;                    // shown after the label; "" for none
    std::function<void(int step)> change; // left (-1) and right (+1); null: none
    std::function<void()> choose;         // null: choosing does what right does
    // A row of bindings (the controls screen): its cells, one of them
    // picked by left and right.
    std::vector<std::string> cells;
};

struct Menu {
    std::string title;
    std::vector<std::string> head; // lines under the title
    std::vector<MenuItem> items;
    std::string help;              // the line at the foot
    int zoom = 2;                  // the items' text size
    int label_width = 0;           // characters before the values (0: values right after)
};

// The menu drawn over the frame dimmed into out; the selected item (and cell) lit.
void menu_draw(const Menu& menu, int selected, int cell, const std::uint32_t* frame, std::uint32_t* out);

// The item (and cell, else -1) at (x, y) of the picture; false for none.
bool menu_hit(const Menu& menu, int x, int y, int& item, int& cell);

// Menu actions by key and controller button name; false when the name is none of them.
bool menu_action_of_key(const std::string& key, MenuAction& action);
bool menu_action_of_pad_button(const std::string& button, MenuAction& action);
