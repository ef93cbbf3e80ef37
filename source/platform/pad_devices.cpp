// Keyboard as a sideways Wii Remote; game controllers as the GameCube pad.
#include "pad_devices.h"

#include <cstdio>
#include <vector>

#include "pads.h"

namespace {
struct KeyBit {
    SDL_Scancode key;
    std::uint32_t bit;
};
// Held sideways, the remote's D-pad is turned a quarter: its "up" points to
// the player's left, and so on.
constexpr KeyBit kKeyboard[] = {
    {SDL_SCANCODE_LEFT, WPAD_BUTTON_UP},      {SDL_SCANCODE_RIGHT, WPAD_BUTTON_DOWN},
    {SDL_SCANCODE_DOWN, WPAD_BUTTON_LEFT},    {SDL_SCANCODE_UP, WPAD_BUTTON_RIGHT},
    {SDL_SCANCODE_Z, WPAD_BUTTON_2},          {SDL_SCANCODE_SPACE, WPAD_BUTTON_2},
    {SDL_SCANCODE_RETURN, WPAD_BUTTON_A},     {SDL_SCANCODE_KP_ENTER, WPAD_BUTTON_A},
    {SDL_SCANCODE_BACKSPACE, WPAD_BUTTON_MINUS}, {SDL_SCANCODE_ESCAPE, WPAD_BUTTON_HOME},
};

struct ButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};
// D-pad up is the GameCube's up, which the title reads as "raise the
// selection": a gamepad can step through the stages without starting.
constexpr ButtonBit kController[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BUTTON_LEFT}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BUTTON_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BUTTON_DOWN}, {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BUTTON_UP},
    {SDL_CONTROLLER_BUTTON_A, PAD_BUTTON_A},           {SDL_CONTROLLER_BUTTON_Y, PAD_BUTTON_Y},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_TRIGGER_Z},       {SDL_CONTROLLER_BUTTON_START, PAD_BUTTON_START},
};
// Half-way out, so a stick resting a little off centre does not walk.
constexpr int kStickThreshold = 16384;

// Alt+Enter toggles fullscreen; it must not also press A.
bool key_counts(const KeyBit& k, bool alt_held) {
    return !(alt_held && (k.key == SDL_SCANCODE_RETURN || k.key == SDL_SCANCODE_KP_ENTER));
}

// The remote's buttons whose keys went down since the last scan: a tap
// shorter than the time between two scans still counts as held at the next.
std::uint32_t keys_pressed_since_scan = 0;

void latch_key(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    for (const KeyBit& k : kKeyboard)
        if (k.key == key.keysym.scancode && key_counts(k, key.keysym.mod & KMOD_ALT))
            keys_pressed_since_scan |= k.bit;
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

int connected_controllers() {
    int count = 0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) ++count;
    return count;
}
}  // namespace

// Controllers already plugged in arrive as "added" events like later ones.
void pad_devices_open() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "pratfall: no game controllers (%s); playing on the keyboard\n", SDL_GetError());
        return;
    }
    if (connected_controllers() == 0)
        std::fprintf(stderr, "pratfall: no game controller connected; playing on the keyboard\n");
}

void pad_devices_event(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) add_controller(event.cdevice.which);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) remove_controller(event.cdevice.which);
    if (event.type == SDL_KEYDOWN) latch_key(event.key);
}

std::uint32_t wii_bits_from_keys(const Uint8* keys, bool alt_held) {
    std::uint32_t held = 0;
    for (const KeyBit& k : kKeyboard)
        if (keys[k.key] && key_counts(k, alt_held)) held |= k.bit;
    return held;
}

std::uint16_t gc_bits_from_controller(const ControllerSnapshot& c) {
    std::uint16_t held = 0;
    for (const ButtonBit& b : kController)
        if (c.buttons[b.button]) held |= b.bit;
    if (c.left_x <= -kStickThreshold) held |= PAD_BUTTON_LEFT;
    if (c.left_x >= kStickThreshold) held |= PAD_BUTTON_RIGHT;
    if (c.left_y >= kStickThreshold) held |= PAD_BUTTON_DOWN;
    return held;
}

std::uint32_t pad_devices_wii_held() {
    const std::uint32_t held = wii_bits_from_keys(SDL_GetKeyboardState(nullptr), SDL_GetModState() & KMOD_ALT) |
                               keys_pressed_since_scan;
    keys_pressed_since_scan = 0;
    return held;
}

std::uint16_t pad_devices_gc_held() {
    if (controllers.empty()) return 0;
    return gc_bits_from_controller(snapshot_of(controllers.front()));
}
