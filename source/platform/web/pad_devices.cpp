// The keyboard as the settings' keys (the Wii Remote held sideways, and
// whatever keys a player gives the GameCube controller) and the first
// gamepad of the Gamepad API, read from the page.
#ifdef __EMSCRIPTEN__
#include "pad_devices.h"

#include <emscripten.h>

#include <cctype>
#include <string>

#include "page.h"
#include "pads.h"

namespace {
// The page names a key by its place (KeyboardEvent.code); the settings name
// it by the name the desktop uses for the same place.
struct KeyName {
    const char* code;
    const char* name;
};
constexpr KeyName kKeyNames[] = {
    {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"}, {"ArrowDown", "Down"},
    {"Space", "Space"}, {"Enter", "Return"}, {"NumpadEnter", "Keypad Enter"}, {"Backspace", "Backspace"},
    {"Home", "Home"}, {"End", "End"}, {"PageUp", "PageUp"}, {"PageDown", "PageDown"}, {"Insert", "Insert"},
    {"Delete", "Delete"}, {"Tab", "Tab"}, {"ShiftLeft", "Left Shift"}, {"ShiftRight", "Right Shift"},
    {"ControlLeft", "Left Ctrl"}, {"ControlRight", "Right Ctrl"}, {"AltLeft", "Left Alt"},
    {"AltRight", "Right Alt"}, {"Comma", "Comma"}, {"Period", "."}, {"Slash", "/"}, {"Semicolon", ";"},
    {"Quote", "'"}, {"BracketLeft", "["}, {"BracketRight", "]"}, {"Backslash", "\\"}, {"Backquote", "`"},
    {"KeyA", "A"}, {"KeyB", "B"}, {"KeyC", "C"}, {"KeyD", "D"}, {"KeyE", "E"}, {"KeyF", "F"}, {"KeyG", "G"},
    {"KeyH", "H"}, {"KeyI", "I"}, {"KeyJ", "J"}, {"KeyK", "K"}, {"KeyL", "L"}, {"KeyN", "N"}, {"KeyO", "O"},
    {"KeyQ", "Q"}, {"KeyR", "R"}, {"KeyS", "S"}, {"KeyT", "T"}, {"KeyU", "U"}, {"KeyV", "V"}, {"KeyW", "W"},
    {"KeyX", "X"}, {"KeyY", "Y"}, {"KeyZ", "Z"}, {"Digit0", "0"}, {"Digit1", "1"}, {"Digit2", "2"},
    {"Digit3", "3"}, {"Digit4", "4"}, {"Digit5", "5"}, {"Digit6", "6"}, {"Digit7", "7"}, {"Digit8", "8"},
    {"Digit9", "9"}, {"Numpad0", "Keypad 0"}, {"Numpad1", "Keypad 1"}, {"Numpad2", "Keypad 2"},
    {"Numpad3", "Keypad 3"}, {"Numpad4", "Keypad 4"}, {"Numpad5", "Keypad 5"}, {"Numpad6", "Keypad 6"},
    {"Numpad7", "Keypad 7"}, {"Numpad8", "Keypad 8"}, {"Numpad9", "Keypad 9"},
};
// M, P, Escape, - and = belong to the platform (the page sends them as
// signals), so no button can have them.

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const KeyName* key_named(std::string_view name) {
    for (const KeyName& k : kKeyNames)
        if (same_name(k.name, name)) return &k;
    return nullptr;
}

struct KeyBit {
    const char* code;
    PadKind pad;
    std::uint32_t bit;
};
std::vector<KeyBit> keyboard;

struct ButtonBit {
    int button; // in the standard gamepad layout
    PadKind pad;
    std::uint32_t bit;
};
std::vector<ButtonBit> gamepad;
constexpr PadKind kGc = PadKind::gamecube;

// The settings name a controller's buttons as SDL's mappings do; the page
// numbers them in the standard gamepad layout.
struct PadButtonNumber {
    const char* name;
    int number;
};
constexpr PadButtonNumber kPadButtonNumbers[] = {
    {"a", 0},          {"b", 1},           {"x", 2},       {"y", 3},       {"leftshoulder", 4},
    {"rightshoulder", 5}, {"back", 8},     {"start", 9},   {"leftstick", 10}, {"rightstick", 11},
    {"dpup", 12},      {"dpdown", 13},     {"dpleft", 14}, {"dpright", 15}, {"guide", 16},
};
// Half-way out, so a stick resting a little off centre does not walk.
constexpr double kStickThreshold = 0.5;
}  // namespace

// Held now, or pressed since the last scan: a tap shorter than the time
// between two scans still counts at the next.
EM_JS(int, page_key_counts, (const char* code), {
    return Module.page.keyCounts(UTF8ToString(code)) ? 1 : 0;
});
EM_JS(void, page_keys_scanned, (), {
    Module.page.keysScanned();
});
// The first connected gamepad's pressed buttons as bits of their standard
// numbers and its left stick; 0 when there is none.
EM_JS(int, page_gamepad, (unsigned* buttons, double* x, double* y), {
    const pad = Module.page.gamepad();
    if (!pad) return 0;
    HEAPU32[buttons >> 2] = pad.buttons;
    HEAPF64[x >> 3] = pad.x;
    HEAPF64[y >> 3] = pad.y;
    return 1;
});

std::string page_key_name(std::string_view code) {
    for (const KeyName& k : kKeyNames)
        if (k.code == code) return k.name;
    return "";
}

std::string platform_key_name(std::string_view name) {
    const KeyName* k = key_named(name);
    return k ? k->name : "";
}

void pad_devices_bind_keys(const std::vector<ButtonKeys>& buttons) {
    keyboard.clear();
    gamepad.clear();
    for (const ButtonKeys& b : buttons) {
        if (b.pad == PadKind::practice) continue;  // the shell's, never a pad's
        for (const std::string& name : b.keys)
            if (const KeyName* k = key_named(name)) keyboard.push_back({k->code, b.pad, b.bit});
        for (const std::string& name : b.pad_buttons)
            for (const PadButtonNumber& n : kPadButtonNumbers)
                if (name == n.name) gamepad.push_back({n.number, b.pad, b.bit});
    }
}

void pad_devices_open() { pad_devices_bind_keys(platform_settings().keys); }

namespace {
// Both pads' bits of one scan; each pad's scan asks for its own.
std::uint32_t held_bits(PadKind pad) {
    std::uint32_t bits = 0;
    for (const KeyBit& k : keyboard)
        if (k.pad == pad && page_key_counts(k.code)) bits |= k.bit;
    unsigned buttons = 0;
    double x = 0, y = 0;
    if (page_gamepad(&buttons, &x, &y)) {
        for (const ButtonBit& b : gamepad)
            if (b.pad == pad && (buttons & (1u << b.button))) bits |= b.bit;
        if (pad == kGc) {
            if (x <= -kStickThreshold) bits |= PAD_BUTTON_LEFT;
            if (x >= kStickThreshold) bits |= PAD_BUTTON_RIGHT;
            if (y >= kStickThreshold) bits |= PAD_BUTTON_DOWN;
        }
    }
    return bits;
}

// The keys pressed since the last scan count once for each pad's scan.
bool wii_scanned = false, gc_scanned = false;
void scanned(bool& pad, bool& other) {
    pad = true;
    if (!other) return;
    page_keys_scanned();
    pad = other = false;
}
}  // namespace

std::uint32_t pad_devices_wii_held() {
    const std::uint32_t bits = held_bits(PadKind::wii_remote);
    scanned(wii_scanned, gc_scanned);
    return bits;
}

std::uint16_t pad_devices_gc_held() {
    const std::uint16_t bits = std::uint16_t(held_bits(PadKind::gamecube));
    scanned(gc_scanned, wii_scanned);
    return bits;
}
#endif
