// Keyboard as a sideways Wii Remote; game controllers as the GameCube pad.
#include "pad_devices_sdl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pads.h"

namespace {
struct KeyBit {
    SDL_Scancode key;
    PadKind pad;
    std::uint32_t bit;
};

// The settings name keys by SDL's scancode names, the places on a US
// keyboard: the same keys on any layout. A comma cannot stand in a list
// of names, so it goes by a word.
constexpr const char* kCommaName = "Comma";

SDL_Scancode scancode_of(std::string_view name) {
    const std::string word(name);
    if (SDL_strcasecmp(word.c_str(), kCommaName) == 0) return SDL_SCANCODE_COMMA;
    return SDL_GetScancodeFromName(word.c_str());
}

std::vector<KeyBit> resolve(const std::vector<ButtonKeys>& buttons) {
    std::vector<KeyBit> keys;
    for (const ButtonKeys& b : buttons)
        for (const std::string& name : b.keys)
            if (b.pad != PadKind::practice)  // the shell's, never a pad's
                if (SDL_Scancode key = scancode_of(name); key != SDL_SCANCODE_UNKNOWN) keys.push_back({key, b.pad, b.bit});
    return keys;
}

std::vector<KeyBit> keyboard = resolve(default_button_keys());

struct ButtonBit {
    SDL_GameControllerButton button;
    PadKind pad;
    std::uint32_t bit;
};

// The settings name a controller's buttons as SDL's mappings do.
std::vector<ButtonBit> resolve_controller(const std::vector<ButtonKeys>& buttons) {
    std::vector<ButtonBit> bits;
    for (const ButtonKeys& b : buttons)
        for (const std::string& name : b.pad_buttons)
            if (const auto button = SDL_GameControllerGetButtonFromString(name.c_str());
                button != SDL_CONTROLLER_BUTTON_INVALID)
                bits.push_back({button, b.pad, b.bit});
    return bits;
}

std::vector<ButtonBit> controller_buttons = resolve_controller(default_button_keys());
constexpr PadKind kGc = PadKind::gamecube;
// Half-way out, so a stick resting a little off centre does not walk.
constexpr int kStickThreshold = 16384;

// Alt+Enter toggles fullscreen; it must not also press a button.
bool key_counts(const KeyBit& k, bool alt_held) {
    return !(alt_held && (k.key == SDL_SCANCODE_RETURN || k.key == SDL_SCANCODE_KP_ENTER));
}

std::uint32_t bits_from_keys(PadKind pad, const Uint8* keys, bool alt_held) {
    std::uint32_t held = 0;
    for (const KeyBit& k : keyboard)
        if (k.pad == pad && keys[k.key] && key_counts(k, alt_held)) held |= k.bit;
    return held;
}

// Each pad's buttons whose keys went down since its last scan: a tap
// shorter than the time between two scans still counts as held at the next.
std::uint32_t wii_pressed_since_scan = 0, gc_pressed_since_scan = 0;

void latch_key(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    for (const KeyBit& k : keyboard)
        if (k.key == key.keysym.scancode && key_counts(k, key.keysym.mod & KMOD_ALT))
            (k.pad == PadKind::wii_remote ? wii_pressed_since_scan : gc_pressed_since_scan) |= k.bit;
}

// Connected controllers in the order they came; the first is controller 0.
std::vector<SDL_GameController*> controllers;

void add_controller(int device_index) {
    SDL_GameController* c = SDL_GameControllerOpen(device_index);
    if (!c) return;
    for (SDL_GameController* known : controllers)
        if (known == c) {
            SDL_GameControllerClose(c); // already ours: SDL handed out another reference
            return;
        }
    controllers.push_back(c);
}

void remove_controller(SDL_JoystickID instance) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != instance) continue;
        SDL_GameControllerClose(*it);
        controllers.erase(it);
        return;
    }
}

ControllerSnapshot snapshot_of(SDL_GameController* c) {
    ControllerSnapshot s;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        s.buttons[b] = SDL_GameControllerGetButton(c, SDL_GameControllerButton(b)) != 0;
    s.left_x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    s.left_y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    return s;
}

// More controllers than SDL knows, in SDL's own mapping format.
void add_mappings_beside_settings() {
    if (platform_settings_folder().empty()) return;
    const std::string path = platform_settings_folder() + "/gamecontrollerdb.txt";
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return; // none there: nothing to add
    if (SDL_GameControllerAddMappingsFromRW(file, 1) < 0)
        std::fprintf(stderr, "pratfall: %s: no controller mappings read (%s)\n", path.c_str(), SDL_GetError());
}

int connected_controllers() {
    int count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) ++count;
    return count;
}
}  // namespace

// Controllers already plugged in arrive as "added" events like later ones.
// SDL reads SDL_GAMECONTROLLERCONFIG itself as the subsystem starts.
void pad_devices_open() {
    pad_devices_bind_keys(platform_settings().keys);
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "pratfall: no game controllers (%s); playing on the keyboard\n", SDL_GetError());
        return;
    }
    add_mappings_beside_settings();
    if (connected_controllers() == 0)
        std::fprintf(stderr, "pratfall: no game controller connected; playing on the keyboard\n");
}

void pad_devices_event(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) add_controller(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) remove_controller(event.cdevice.which);
    if (event.type == SDL_KEYDOWN) latch_key(event.key);
}

std::uint32_t wii_bits_from_keys(const Uint8* keys, bool alt_held) {
    return bits_from_keys(PadKind::wii_remote, keys, alt_held);
}

std::uint16_t gc_bits_from_keys(const Uint8* keys, bool alt_held) {
    return std::uint16_t(bits_from_keys(PadKind::gamecube, keys, alt_held));
}

std::uint16_t gc_bits_from_controller(const ControllerSnapshot& c) {
    std::uint16_t held = 0;
    for (const ButtonBit& b : controller_buttons)
        if (b.pad == kGc && c.buttons[b.button]) held |= std::uint16_t(b.bit);
    if (c.left_x <= -kStickThreshold) held |= PAD_BUTTON_LEFT;
    if (c.left_x >= kStickThreshold) held |= PAD_BUTTON_RIGHT;
    if (c.left_y >= kStickThreshold) held |= PAD_BUTTON_DOWN;
    return held;
}

std::uint32_t wii_bits_from_controller(const ControllerSnapshot& c) {
    std::uint32_t held = 0;
    for (const ButtonBit& b : controller_buttons)
        if (b.pad == PadKind::wii_remote && c.buttons[b.button]) held |= b.bit;
    return held;
}

std::string platform_key_name(std::string_view name) {
    const SDL_Scancode key = scancode_of(name);
    if (key == SDL_SCANCODE_UNKNOWN) return "";
    return key == SDL_SCANCODE_COMMA ? kCommaName : SDL_GetScancodeName(key);
}

void pad_devices_bind_keys(const std::vector<ButtonKeys>& keys) {
    keyboard = resolve(keys);
    controller_buttons = resolve_controller(keys);
    wii_pressed_since_scan = gc_pressed_since_scan = 0;
}

std::uint32_t pad_devices_wii_held() {
    const std::uint32_t held = wii_bits_from_keys(SDL_GetKeyboardState(nullptr), SDL_GetModState() & KMOD_ALT) |
                               wii_pressed_since_scan |
                               (controllers.empty() ? 0 : wii_bits_from_controller(snapshot_of(controllers.front())));
    wii_pressed_since_scan = 0;
    return held;
}

std::uint16_t pad_devices_gc_held() {
    const std::uint16_t held = gc_bits_from_keys(SDL_GetKeyboardState(nullptr), SDL_GetModState() & KMOD_ALT) |
                               std::uint16_t(gc_pressed_since_scan) |
                               (controllers.empty() ? 0 : gc_bits_from_controller(snapshot_of(controllers.front())));
    gc_pressed_since_scan = 0;
    return held;
}
