// What the player meets beside the game: the pause menu and its screens
// (options, controls, the question before quitting), the short notices
// (volume, screenshots, the end of a replay), the volume keys, and the
// quit button that counts only once held. The platform asks this file what
// to draw over its copy of the frame and whether the game may run.
#include "shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "assets.h"
#include "audio_device.h"
#include "controls.h"
#include "ghost_overlay.h"
#include "grrlib.h"
#include "menu.h"
#include "overlay.h"
#include "pad_devices.h"
#include "pads.h"
#include "platform.h"
#include "platform_shell.h"
#include "screenshot.h"
#include "settings.h"
#include "system.h"
#include "timer_overlay.h"

namespace {
using Clock = std::chrono::steady_clock;

// The notice at the foot of the picture, shown for a moment.
std::string notice;
Clock::time_point notice_until{};
constexpr auto kNoticeTime = std::chrono::milliseconds(1500);
constexpr auto kReplayOverTime = std::chrono::milliseconds(2000);
constexpr int kNoticeTop = GRRLIB_FRAME_H - 40;

bool notice_showing() { return !notice.empty() && Clock::now() < notice_until; }

void say(const std::string& text, Clock::duration how_long = kNoticeTime) {
    notice = text;
    notice_until = Clock::now() + how_long;
}

// --- the settings the player changes here are kept at once

void save_settings() {
    std::string error;
    if (platform_save_settings(error)) return;
    std::fprintf(stderr, "pratfall: the settings are not saved: %s\n", error.c_str());
    say("Settings not saved: see the terminal");
}

void use_sound(const Settings& s) {
    audio_set_levels(s.master_volume, s.music_volume, s.effect_volume);
    audio_set_muted(s.muted);
}

void change_settings(const Settings& s) {
    platform_use_settings(s);
    use_sound(s);
    pad_devices_bind_keys(s.keys);
    save_settings();
}

std::string volume_line(const Settings& s) {
    return s.muted ? "Muted" : "Volume " + std::to_string(s.master_volume) + " %";
}

bool refuse_without_sound() {
    if (!platform_config().mute) return false;
    say("No sound: started with --mute");
    return true;
}

void step_volume(int step) {
    if (refuse_without_sound()) return;
    Settings s = platform_settings();
    s.master_volume = std::clamp(s.master_volume + step, 0, 100);
    s.muted = false;
    change_settings(s);
    say(volume_line(s));
}

void toggle_mute() {
    if (refuse_without_sound()) return;
    Settings s = platform_settings();
    s.muted = !s.muted;
    change_settings(s);
    say(volume_line(s));
}

// "Saved PATH", cut at the front to fit one line of the picture.
std::string saved_line(const std::string& path) {
    constexpr std::size_t kFits = (GRRLIB_FRAME_W - 16) / 8;
    const std::string line = "Saved " + path;
    return line.size() <= kFits ? line : "Saved ..." + path.substr(path.size() - (kFits - 9));
}

void take_screenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string path, error;
    if (screenshot_save(screenshot_folder(), local, platform_last_frame(), GRRLIB_FRAME_W, GRRLIB_FRAME_H, path,
                        error)) {
        std::fprintf(stderr, "pratfall: screenshot saved as %s\n", path.c_str());
        say(saved_line(path));
    } else {
        std::fprintf(stderr, "pratfall: no screenshot: %s\n", error.c_str());
        say("Screenshot failed: see the terminal");
    }
}

// --- the menus' own sounds, made from two of the game's effects

// One of the game's effects (16-bit big-endian mono at 16 kHz) as a cue
// for the sound card: 48 kHz stereo, at half its loudness.
AudioCue cue_of(const unsigned char* bytes, std::size_t size) {
    AudioCue cue;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto sample = std::int16_t(bytes[i] << 8 | bytes[i + 1]);
        cue.frames.insert(cue.frames.end(), 6, std::int16_t(sample / 2));
    }
    return cue;
}

void sound_move() {
    static const AudioCue cue = cue_of(jumpBlock_raw, jumpBlock_raw_size);
    audio_device_cue(cue);
}

void sound_choose() {
    static const AudioCue cue = cue_of(Pswitch_raw, Pswitch_raw_size);
    audio_device_cue(cue);
}

// --- the stack of menus; while it is not empty the game is frozen

enum class Screen { pause, quit, options, controls, practice_keys };
struct Level {
    Screen screen;
    int selected = 0;
    int cell = 0;
};
std::vector<Level> stack;
// The controls screen waiting for the key or button of a binding.
bool capturing = false;
std::string controls_note;

constexpr auto kQuitHold = std::chrono::seconds(1);
// Since when each pad's quit button is held down (the epoch: it is not).
// A menu starts the count again: the game sees no scan meanwhile, and a
// quit button still held as it goes on must be held a second more.
Clock::time_point quit_since[2]{};

void open(Screen screen, int selected = 0) {
    stack.push_back({screen, selected, 0});
    controls_note.clear();
    quit_since[0] = quit_since[1] = {};
}
// Frame advance: the game held between two updates, over the picture
// uncovered. The key asks for the hold at the end of the update going on,
// and once held lets exactly one more update run.
enum class Stepping { off, asked, held, one_update };
Stepping stepping = Stepping::off;
// The rewind key is down (the driver goes back while it is).
bool rewind_held = false;

void close_all() {
    stack.clear();
    capturing = false;
    stepping = Stepping::off;
}
void back() {
    if (!stack.empty()) stack.pop_back();
    controls_note.clear();
}

// The savestate asked for, done by the driver between two updates, and the
// slot chosen (F6, F7 or the pause menu).
PracticeRequest practice;
constexpr int kSlots = 9;

void step_slot(int step) {
    practice.slot = (practice.slot - 1 + step + kSlots) % kSlots + 1;
    say("Slot " + std::to_string(practice.slot));
}

// " (F5)": the key bound to a practice key, for a menu's label.
std::string bound_key(PracticeKey key);

constexpr const char* kMenuHelp = "Arrows or D-pad: move   Enter or A: choose   Esc or B: back";

Menu pause_menu() {
    Menu m;
    m.title = "Paused";
    m.items = {
        {"Resume", "", nullptr, close_all, {}},
        {"Options", "", nullptr, [] { open(Screen::options); }, {}},
        {"Controls", "", nullptr, [] { open(Screen::controls); }, {}},
    };
    // A state is saved or loaded between two updates, so the game goes on
    // to do it: the menu closes. A browser's page keeps no states.
    if (!window_can_restart())
        m.items.insert(m.items.end(), {
            {"Save state" + bound_key(PracticeKey::save), "", nullptr, [] { close_all(), practice.save = true; }, {}},
            {"Load state" + bound_key(PracticeKey::load), "", nullptr, [] { close_all(), practice.load = true; }, {}},
            {"Slot", std::to_string(practice.slot) + " of " + std::to_string(kSlots), step_slot, nullptr, {}},
        });
    m.items.push_back({"Screenshot", "", nullptr, take_screenshot, {}});
    m.items.push_back({window_can_restart() ? "Restart" : "Quit", "", nullptr, [] { open(Screen::quit, 1); }, {}});
    m.help = kMenuHelp;
    return m;
}

Menu quit_menu() {
    Menu m;
    // A browser's page has no program to quit: it starts the game again.
    const bool restarts = window_can_restart();
    m.title = restarts ? "Restart the game?" : "Quit the game?";
    m.head = {"Your run is not saved."};
    m.items = {{"Yes", "", nullptr, [] { window_can_restart() ? window_restart() : platform_exit(0); }, {}},
               {"No", "", nullptr, back, {}}};
    m.help = kMenuHelp;
    return m;
}

// --- options: each change takes effect and is saved at once

std::string on_off(bool on) { return on ? "on" : "off"; }

void change_volume(int Settings::*level, int step) {
    Settings s = platform_settings();
    s.*level = std::clamp((s.*level + step * 10) / 10 * 10, 0, 100);
    change_settings(s);
}

void toggle(bool Settings::*flag) {
    Settings s = platform_settings();
    s.*flag = !(s.*flag);
    change_settings(s);
}

// Whole scales from 1 to the largest that fits, then "fit" (0), round.
void change_scale(int step) {
    Settings s = platform_settings();
    const int largest = window_largest_scale();
    int scale = std::clamp(s.scale, 0, largest);
    scale = (scale + step + largest + 1) % (largest + 1);
    s.scale = scale;
    s.fullscreen = false;
    window_set_scale(scale);
    change_settings(s);
}

void toggle_fullscreen() {
    Settings s = platform_settings();
    s.fullscreen = !window_fullscreen();
    window_set_fullscreen(s.fullscreen);
    change_settings(s);
}

void toggle_timer() {
    toggle(&Settings::timer);
    say(platform_settings().timer ? "Timer on" : "Timer off");
}

Menu options_menu() {
    const Settings& s = platform_settings();
    auto volume = [](const char* label, int Settings::*level) {
        return MenuItem{label, std::to_string(platform_settings().*level) + " %",
                        [level](int step) { change_volume(level, step); }, nullptr, {}};
    };
    auto flag = [](const char* label, bool Settings::*f) {
        return MenuItem{label, on_off(platform_settings().*f), [f](int) { toggle(f); }, nullptr, {}};
    };
    Menu m;
    m.title = "Options";
    m.items = {
        volume("Master volume", &Settings::master_volume),
        volume("Music volume", &Settings::music_volume),
        volume("Effects volume", &Settings::effect_volume),
        flag("Mute", &Settings::muted),
        {"Window scale", s.scale <= 0 ? "fit" : std::to_string(s.scale) + "x", change_scale, nullptr, {}},
        {"Fullscreen", on_off(window_fullscreen()), [](int) { toggle_fullscreen(); }, nullptr, {}},
        flag("Pause on focus loss", &Settings::pause_on_focus_loss),
        flag("Speedrun timer (F3)", &Settings::timer),
        flag("Best run as ghost", &Settings::best_ghost),
        {"Back", "", nullptr, back, {}},
    };
    m.label_width = 20;
    m.help = "Left and right change a value; it is saved at once";
    return m;
}

// --- controls

void start_capture() {
    capturing = true;
    controls_note.clear();
}

// The controls screens: the game's actions, and the practice keys on a
// screen of their own (both would not fit on one). A screen's item is a row
// of control_rows from its first.
bool practice_screen(const Level& level) { return level.screen == Screen::practice_keys; }

int first_row(const Level& level, const std::vector<ControlRow>& rows) {
    int first = 0;
    if (practice_screen(level))
        while (first < int(rows.size()) && !rows[first].practice) ++first;
    return first;
}

// The row of control_rows the screen's item is, -1 for none (its other items).
int control_row(const Level& level) {
    const std::vector<ControlRow> rows = control_rows(platform_settings());
    const int row = first_row(level, rows) + level.selected;
    return row < int(rows.size()) && rows[row].practice == practice_screen(level) ? row : -1;
}

Menu controls_menu() {
    const Level& level = stack.back();
    const bool practice = practice_screen(level);
    const std::vector<ControlRow> rows = control_rows(platform_settings());
    const int row = control_row(level);
    Menu m;
    m.title = practice ? "Practice keys" : "Controls";
    const std::string pad = window_controller_name();
    m.head.push_back(practice ? "Keys only; a key does one thing, in play or in practice"
                     : pad.empty() ? "No game controller connected"
                                   : "Controller: " + pad);
    if (capturing && !controls_note.empty())
        m.head.push_back(controls_note);
    else if (capturing && row >= 0)
        m.head.push_back("Press a " + std::string(practice ? "key" : "key or a pad button") + " for \"" +
                         rows[row].label + "\" (Esc cancels)");
    else
        m.head.push_back(controls_note.empty() ? "Enter: bind   +: add one   Backspace or X: remove" : controls_note);
    for (const ControlRow& r : rows) {
        if (r.practice != practice) continue;
        MenuItem item{r.label, "", nullptr, start_capture, {}};
        for (const ControlCell& cell : r.cells) item.cells.push_back(cell.shown);
        m.items.push_back(item);
    }
    if (!practice) m.items.push_back({"Practice keys", "", nullptr, [] { open(Screen::practice_keys); }, {}});
    m.items.push_back({"Reset to defaults", "", nullptr, [practice] {
                           Settings s = platform_settings();
                           control_reset(s, practice);
                           change_settings(s);
                           controls_note = practice ? "Every practice key is back to its default"
                                                    : "Every key and button is back to its default";
                       },
                       {}});
    m.items.push_back({"Back", "", nullptr, back, {}});
    m.zoom = 1;
    m.label_width = 35;
    // The whole role where the row's label is only the start of it.
    if (row >= 0 && rows[row].role != rows[row].label) m.help = rows[row].role;
    return m;
}

Menu menu_of(Screen screen) {
    switch (screen) {
    case Screen::pause: return pause_menu();
    case Screen::quit: return quit_menu();
    case Screen::options: return options_menu();
    case Screen::controls:
    case Screen::practice_keys: return controls_menu();
    }
    return pause_menu();
}

// A binding made, removed or refused on the selected row of the controls screen.
void bind(bool pad_button, const std::string& name) {
    Level& level = stack.back();
    const int row = control_row(level);
    Settings s = platform_settings();
    const ControlChange change = control_bind(s, row, level.cell, pad_button, name);
    capturing = !change.done;
    controls_note = change.note;
    if (!change.changed) return;
    change_settings(s);
    // The cursor on the binding just made.
    const std::vector<ControlRow> rows = control_rows(s);
    const std::vector<ControlCell>& cells = rows[row].cells;
    for (int c = 0; c < int(cells.size()); ++c)
        if (!cells[c].add && cells[c].pad_button == pad_button && cells[c].shown == (pad_button ? control_pad_button_shown(name) : name))
            level.cell = c;
}

void act(MenuAction action) {
    if (action == MenuAction::choose)
        sound_choose();
    else
        sound_move();
    Level& level = stack.back();
    const Menu menu = menu_of(level.screen);
    const int count = int(menu.items.size());
    level.selected = std::clamp(level.selected, 0, count - 1);
    const MenuItem& item = menu.items[level.selected];
    const int cells = int(item.cells.size());
    switch (action) {
    case MenuAction::up:
    case MenuAction::down:
        level.selected = (level.selected + (action == MenuAction::up ? count - 1 : 1)) % count;
        level.cell = 0;
        break;
    case MenuAction::left:
    case MenuAction::right: {
        const int step = action == MenuAction::left ? -1 : 1;
        if (cells > 0)
            level.cell = std::clamp(level.cell + step, 0, cells - 1);
        else if (item.change)
            item.change(step);
        else if (std::none_of(menu.items.begin(), menu.items.end(), [](const MenuItem& i) { return i.change; }))
            level.selected = (level.selected + step + count) % count;  // Yes / No
        break;
    }
    case MenuAction::choose:
        if (item.choose)
            item.choose();
        else if (item.change)
            item.change(1);
        break;
    case MenuAction::back: back(); break;
    case MenuAction::remove:
        if ((level.screen == Screen::controls || practice_screen(level)) && cells > 0) {
            Settings s = platform_settings();
            const ControlChange change = control_remove(s, control_row(level), level.cell);
            controls_note = change.note;
            if (change.changed) change_settings(s);
        }
        break;
    }
}

// --- what the window hands up

bool practice_key(const WindowInput& input); // below

bool on_signal(const WindowInput& input) {
    if (capturing) {
        if (input.signal == WindowSignal::escape) {
            capturing = false;
            controls_note.clear();
        } else if (input.signal != WindowSignal::focus_lost) {
            controls_note = input.name + " belongs to the window; press another key or button (Esc cancels)";
        }
        return true;
    }
    switch (input.signal) {
    case WindowSignal::pause:
        if (stack.empty() && stepping == Stepping::held)
            stepping = Stepping::off;  // P plays on from a frame advance
        else if (stack.empty())
            open(Screen::pause);
        else
            close_all();
        break;
    case WindowSignal::escape:
        // Escape never quits: it opens the pause menu and goes back out of it.
        if (stack.empty())
            open(Screen::pause);
        else
            back();
        break;
    case WindowSignal::focus_lost:
        rewind_held = false;  // its key is let go where the window never hears it
        if (stack.empty() && platform_settings().pause_on_focus_loss) open(Screen::pause);
        break;
    case WindowSignal::volume_down: step_volume(-10); break;
    case WindowSignal::volume_up: step_volume(10); break;
    case WindowSignal::mute: toggle_mute(); break;
    case WindowSignal::screenshot: take_screenshot(); break;
    case WindowSignal::timer: toggle_timer(); break;
    }
    return true;
}

// The mouse points at an item (and a cell) and chooses it with a click.
void point(const WindowInput& input) {
    if (capturing) return;
    Level& level = stack.back();
    int item = 0, cell = -1;
    if (!menu_hit(menu_of(level.screen), input.x, input.y, item, cell)) return;
    level.selected = item;
    level.cell = std::max(cell, 0);
    if (input.name == "click" && (cell >= 0 || menu_of(level.screen).items[item].cells.empty())) act(MenuAction::choose);
}

// The practice key bound to a key name, as the player's settings bind it.
const PracticeKeyName* practice_key_of(const std::string& name) {
    for (const ButtonKeys& b : platform_settings().keys)
        if (b.pad == PadKind::practice && std::find(b.keys.begin(), b.keys.end(), name) != b.keys.end())
            for (const PracticeKeyName& k : kPracticeKeys)
                if (std::uint32_t(k.key) == b.bit) return &k;
    return nullptr;
}

// The first key bound to a practice key, "" for none.
std::string practice_key_name(PracticeKey key) {
    for (const ButtonKeys& b : platform_settings().keys)
        if (b.pad == PadKind::practice && b.bit == std::uint32_t(key) && !b.keys.empty()) return b.keys.front();
    return "";
}

std::string bound_key(PracticeKey key) {
    const std::string name = practice_key_name(key);
    return name.empty() ? "" : " (" + name + ")";
}

bool on_input(const WindowInput& input) {
    MenuAction action;
    if (input.up) {
        const PracticeKeyName* own = practice_key_of(input.name);
        if (own && own->key == PracticeKey::rewind) rewind_held = false;
        return own != nullptr;
    }
    // The frame advance key in the pause menu: the menu goes, and the game
    // plays one update and stays held there, its picture uncovered.
    if (input.kind == WindowInputKind::key && !capturing && !stack.empty() && stack.back().screen == Screen::pause &&
        !input.repeat && !window_can_restart()) {
        if (const PracticeKeyName* own = practice_key_of(input.name); own && own->key == PracticeKey::advance) {
            close_all();
            stepping = Stepping::one_update;
            return true;
        }
    }
    switch (input.kind) {
    case WindowInputKind::pointer:
        if (stack.empty()) return false;
        point(input);
        return true;
    case WindowInputKind::signal: return on_signal(input);
    case WindowInputKind::pads_changed: return false;
    case WindowInputKind::key:
        // Outside the menus the keys are the game's, but the practice keys.
        if (stack.empty()) return practice_key(input);
        if (capturing && !input.repeat) bind(false, input.name);
        else if (!capturing && menu_action_of_key(input.name, action)) {
            const bool moves = action != MenuAction::choose && action != MenuAction::remove;
            if (!input.repeat || moves) act(action);
        }
        return true;
    case WindowInputKind::pad_button:
        if (stack.empty()) {
            // The pad's back button is its pause key.
            if (input.name != "back") return false;
            open(Screen::pause);
        } else if (capturing) {
            bind(true, input.name);
        } else if (menu_action_of_pad_button(input.name, action)) {
            act(action);
        }
        return true;
    }
    return false;
}

bool holds_game() { return !stack.empty() || stepping == Stepping::held; }

// --- the practice keys: taken here, done by the driver between two updates

bool show_inputs = false;
int pace = 100;

bool practice_key(const WindowInput& input) {
    const PracticeKeyName* own = practice_key_of(input.name);
    if (!own) return false;
    if (input.repeat) return true;
    switch (own->key) {
    // A browser's page hands up no key let go, and its turns cannot be held
    // between two updates: rewind and frame advance are the desktop's.
    case PracticeKey::rewind: rewind_held = !window_can_restart(); break;
    case PracticeKey::advance:
        if (!window_can_restart()) stepping = stepping == Stepping::held ? Stepping::one_update : Stepping::asked;
        break;
    case PracticeKey::save: practice.save = true; break;
    case PracticeKey::load: practice.load = true; break;
    case PracticeKey::slot_down: step_slot(-1); break;
    case PracticeKey::slot_up: step_slot(1); break;
    case PracticeKey::inputs: show_inputs = !show_inputs; break;
    case PracticeKey::timer: toggle_timer(); break;
    case PracticeKey::pace:
        // 100 %, 50 %, 25 %, round: only the pace, never the game.
        pace = pace == 100 ? 50 : pace == 50 ? 25 : 100;
        platform_set_pace(pace);
        say("Speed " + std::to_string(pace) + " %");
        break;
    }
    return true;
}

// The buttons held at the last scan, as play reads them, lit on a row at
// the top left; the remote is held sideways, so its up walks left.
void draw_inputs(std::uint32_t* out) {
    const std::uint32_t wii = WPAD_ButtonsHeld(0), gc = PAD_ButtonsHeld(0);
    struct Shown {
        const char* label;
        bool held;
    };
    const Shown shown[] = {
        {"Left", (wii & WPAD_BUTTON_UP) || (gc & PAD_BUTTON_LEFT)},
        {"Right", (wii & WPAD_BUTTON_DOWN) || (gc & PAD_BUTTON_RIGHT)},
        {"Down", (wii & WPAD_BUTTON_LEFT) || (gc & PAD_BUTTON_DOWN)},
        {"Up", (wii & WPAD_BUTTON_RIGHT) || (gc & PAD_BUTTON_UP)},
        {"Jump", (wii & WPAD_BUTTON_2) || (gc & PAD_BUTTON_A)},
        {"A", (wii & WPAD_BUTTON_A) != 0},
        {"Give up", (wii & WPAD_BUTTON_MINUS) || (gc & PAD_BUTTON_Y)},
        {"Quit", (wii & WPAD_BUTTON_HOME) || (gc & PAD_TRIGGER_Z)},
        {"Start", (gc & PAD_BUTTON_START) != 0},
    };
    int x = 8;
    constexpr int kTop = 8, kHeight = 20;
    for (const Shown& s : shown) {
        const int w = overlay_text_width(s.label) + 10;
        overlay_fill(out, x, kTop, w, kHeight, s.held ? 0xD0602CF0 : 0x00000090);
        overlay_text(out, x + 5, kTop + (kHeight - 16) / 2, s.label, s.held ? kOverlayWhite : 0xA0A0A0FF);
        x += w + 4;
    }
}

// A small label at the top of the picture: the rewind going, or the frame advance's hold.
void draw_practice_state(std::uint32_t* out) {
    std::string text;
    if (rewind_held)
        text = "<< Rewind";
    else if (stepping == Stepping::held)
        text = "Held: " + practice_key_name(PracticeKey::advance) + " one update, P play";
    if (text.empty()) return;
    const int w = overlay_text_width(text) + 12;
    constexpr int kTop = 36, kHeight = 20;
    const int left = (GRRLIB_FRAME_W - w) / 2;
    overlay_fill(out, left, kTop, w, kHeight, 0x000000B0);
    overlay_text(out, left + 6, kTop + (kHeight - 16) / 2, text, kOverlayWhite);
}

// --- the quit button, held


// The quit button reaches the game only once held a second; until then a
// notice fills as it is held, and a shorter press does nothing.
std::uint32_t filter_pad(bool wii_remote, std::uint32_t held) {
    const std::uint32_t quit = wii_remote ? WPAD_BUTTON_HOME : PAD_TRIGGER_Z;
    Clock::time_point& since = quit_since[wii_remote];
    if (!(held & quit)) {
        since = {};
        return held;
    }
    const Clock::time_point now = Clock::now();
    if (since == Clock::time_point{}) since = now;
    return now - since >= kQuitHold ? held : held & ~quit;
}

// How far the longer-held quit button is, 0 to 1; 0 when neither is held.
double quit_progress(bool& wii_remote) {
    double most = 0;
    for (int pad = 0; pad < 2; ++pad) {
        if (quit_since[pad] == Clock::time_point{}) continue;
        const double part = std::chrono::duration<double>(Clock::now() - quit_since[pad]) / kQuitHold;
        if (part >= most) {
            most = std::min(part, 1.0);
            wii_remote = pad == 1;
        }
    }
    return most;
}

void draw_quit_hold(std::uint32_t* out, double progress, bool wii_remote) {
    const std::string key = quit_control_name(platform_settings(), wii_remote);
    const std::string text = "Hold " + key + " to quit";
    const int width = std::min(GRRLIB_FRAME_W, overlay_text_width(text) + 16);
    const int left = (GRRLIB_FRAME_W - width) / 2;
    overlay_fill(out, left, kNoticeTop, width, kBannerHeight, 0x000000C0);
    overlay_fill(out, left, kNoticeTop, int(width * progress), kBannerHeight, 0xD0602CFF);
    overlay_text(out, left + 8, kNoticeTop + (kBannerHeight - 16) / 2, text);
}

bool draw(const std::uint32_t* frame, std::uint32_t* out) {
    const bool with_notice = notice_showing();
    if (!with_notice) notice.clear();
    bool wii_remote = true;
    const double progress = stack.empty() ? quit_progress(wii_remote) : 0;
    const bool timer = stack.empty() && timer_overlay_shown();
    const bool ghost = stack.empty() && ghost_overlay_shown();
    const bool practice_state = stack.empty() && (rewind_held || stepping == Stepping::held);
    if (stack.empty() && !with_notice && progress <= 0 && !timer && !show_inputs && !ghost && !practice_state)
        return false;
    if (!stack.empty()) {
        const Level& level = stack.back();
        menu_draw(menu_of(level.screen), level.selected, level.cell, frame, out);
    } else {
        std::copy(frame, frame + std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H, out);
    }
    if (ghost) ghost_overlay_draw(out);
    if (timer) timer_overlay_draw(out);
    if (show_inputs && stack.empty()) draw_inputs(out);
    if (practice_state) draw_practice_state(out);
    if (progress > 0)
        draw_quit_hold(out, progress, wii_remote);
    else if (with_notice)
        overlay_banner(out, kNoticeTop, notice);
    return true;
}

// A frozen game sleeps on the window's events, and wakes to take a notice away.
int wakes_in_ms() {
    const int split = timer_overlay_shown() ? timer_overlay_wakes_in_ms() : -1;
    if (!notice_showing()) return split;
    const int ms = 1 + int(std::chrono::duration_cast<std::chrono::milliseconds>(notice_until - Clock::now()).count());
    return split < 0 ? ms : std::min(ms, split);
}

void replay_over() { say("Replay over - your turn", kReplayOverTime); }
}  // namespace

PracticeRequest shell_take_practice_request() {
    const PracticeRequest taken = practice;
    practice.save = practice.load = false;
    return taken;
}

void shell_notice(const std::string& text) { say(text); }

bool shell_rewind_held() { return rewind_held && stack.empty(); }

void shell_reach_update_end() {
    if (stepping == Stepping::asked || stepping == Stepping::one_update) stepping = Stepping::held;
}

void shell_show_inputs(bool on) { show_inputs = on; }

void shell_install() {
    ShellHooks hooks;
    hooks.input = on_input;
    hooks.holds_game = holds_game;
    hooks.draw = draw;
    hooks.wakes_in_ms = wakes_in_ms;
    hooks.filter_pad = filter_pad;
    hooks.replay_over = replay_over;
    platform_set_shell(hooks);
}
