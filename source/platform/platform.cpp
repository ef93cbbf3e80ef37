// Backend selection, the present clock, the present hooks, the headless
// wait, and the picture the window shows with the shell's words over it
// (the shell itself is source/shell/); the window itself is window.cpp's.
#include "platform.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "audio_device.h"
#include "audio_mixer.h"
#include "grrlib.h"
#include "pads_script.h"
#include "platform_shell.h"
#include "scale.h"
#include "system.h"
#include "window.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPresentPeriod = std::chrono::nanoseconds(1'000'000'000 / 60);

PlatformConfig config;
constexpr PlatformBackend kWindowBackend{true, true, true};
constexpr PlatformBackend kHeadlessBackend{false, true, true};
constexpr PlatformBackend kNullBackend{false, false, false};
PlatformBackend backend = kWindowBackend; // as a default config asks for
std::vector<PresentHook> present_hooks;
// Two an update: past 2^31 within the longest run --updates takes, so 64 bits
// wherever long is 32.
long long frames_presented = 0;
long long frames_at_last_wait = -1;
Clock::time_point next_tick{};

// The game's frame last presented: what the window shows, the pause dims
// and F12 saves, kept because the game's own is cleared for the next frame;
// black until then. Taking each frame into it tells which rows changed.
ShownPicture game_frame(GRRLIB_FRAME_W, GRRLIB_FRAME_H);
const std::vector<ShownPicture::Rows> kNothingChanged;
// The rows of game_frame not yet sent to the window: none, the last take's,
// or null for any (frames taken out of sight, or the shell's picture shown
// in between).
const std::vector<ShownPicture::Rows>* unsent = &kNothingChanged;
// The copy the platform's words are drawn on, the last one shown (to tell
// which of its rows changed), and whether the window shows it.
std::vector<std::uint32_t> composed(std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H);
ShownPicture composed_shown(GRRLIB_FRAME_W, GRRLIB_FRAME_H);
bool showing_composed = false;
// What the window asks while it shows a picture.
const std::vector<ShownPicture::Rows>* rows_changed = nullptr;

void show_picture(const std::uint32_t* pixels, const std::vector<ShownPicture::Rows>* changed) {
    rows_changed = changed;
    window_show(pixels);
    rows_changed = nullptr;
}

// A frame presented unseen (window_sees_present) is not taken: game_frame
// holds an older one, and the next taken is compared whole, as what the
// graphics kit knows of it is known against the frame before it alone.
bool frames_untaken = false;
// That unseen frame, taken should anything ask for the picture while the
// graphics kit still holds its pixels.
const std::uint32_t* untaken = nullptr;

// A frame of the game's into game_frame; rows a take before left unsent are
// lost to the comparison, so then every row is. A frame the graphics kit
// knows to repeat the last is neither compared nor copied, and one it
// knows to differ only in places is compared only there.
void take_frame(const std::uint32_t* frame) {
    untaken = nullptr;
    if (!frames_untaken && grrlib_frame_repeats()) return;
    const bool all_sent = unsent && unsent->empty();
    ShownPicture::Damage damage{};
    const bool told = !frames_untaken && grrlib_frame_damage(damage.band_rows, damage.x0, damage.x1);
    frames_untaken = false;
    const std::vector<ShownPicture::Rows>& changed = game_frame.take(frame, told ? &damage : nullptr);
    unsent = all_sent ? &changed : nullptr;
}

void skip_frame(const std::uint32_t* frame) {
    frames_untaken = true;
    untaken = frame;
}

// game_frame brought up to the frame last presented, where that is still
// at hand.
void catch_up() {
    if (untaken && grrlib_frame_as_shown()) take_frame(untaken);
    untaken = nullptr;
}

ShellHooks shell;
bool held = false;  // the shell holds the game frozen

// What the window shows: the game's last frame, or a copy with the shell's
// words over it. Only rows that differ from the picture the window shows
// are sent, so a show with nothing new drawn sends nothing.
void show() {
    catch_up();
    if (!shell.draw || !shell.draw(game_frame.pixels(), composed.data())) {
        show_picture(game_frame.pixels(), showing_composed ? nullptr : unsent);
        showing_composed = false;
        unsent = &kNothingChanged;
        return;
    }
    const std::vector<ShownPicture::Rows>& changed = composed_shown.take(composed.data());
    show_picture(composed_shown.pixels(), showing_composed ? &changed : nullptr);
    showing_composed = true;
    unsent = nullptr;
}

bool on_window_input(const WindowInput& input) {
    const bool taken = shell.input && shell.input(input);
    show();
    return taken;
}

bool shell_holds_game() { return shell.holds_game && shell.holds_game(); }

// While the game is held, the device plays silence and takes nothing from
// the mixer, so the music stops where it was and goes on from there.
// What was pressed while held is forgotten, so a key tapped in a pause
// never acts when the game goes on.
// The reasons the sound card is paused for: a hold, a hold between two
// updates, a rewind.
enum Silence : unsigned { kHeld = 1, kHeldBetween = 2, kRewinding = 4 };
unsigned silenced = 0;
void silence(unsigned reason, bool on) {
    silenced = on ? silenced | reason : silenced & ~reason;
    audio_device_pause(silenced != 0);
}

void set_held(bool on) {
    if (on == held) return;
    held = on;
    silence(kHeld, on);
    if (!on) pads_after_hold();
}

// A fixed 60 Hz clock, whatever the monitor's refresh: when the machine falls
// behind, the schedule restarts from now instead of hurrying to catch up.
// Slow motion stretches the period (pacing only: the game is the same).
int pace_percent = 100;

// The window's events are read by the pad scans and the presents, and one
// update asks several times within a millisecond or so: asking the display
// again that soon is only system calls, so an asking that soon after the
// last reads nothing. A present repeating the frame before reads none when
// events were read since the present before it: the next update's scans
// will, and the game takes nothing in between.
constexpr auto kEventsFresh = std::chrono::milliseconds(4);
Clock::time_point events_read_at{};
bool events_read = false, events_read_last_tick = false;

void next_tick_reads_events() {
    events_read_last_tick = events_read;
    events_read = false;
}

void wait_for_tick() {
    auto now = Clock::now();
    const auto period = kPresentPeriod * 100 / pace_percent;
    if (next_tick == Clock::time_point{} || now - next_tick > period) next_tick = now;
    next_tick += period;
    if (now < next_tick) std::this_thread::sleep_until(next_tick);
    next_tick_reads_events();
}

// The window keeps the frame last presented, seen or not.
void close_window() {
    if (untaken) show();
    window_close();
}

// Updates played again out of sight (a rewind), and the backend as it was.
bool unseen = false;
PlatformBackend seen_backend = kWindowBackend;

}  // namespace

bool platform_open(const PlatformConfig& wanted, std::string& error) {
    config = wanted;
    backend = config.null ? kNullBackend : config.headless ? kHeadlessBackend : kWindowBackend;
    if (!backend.window) return true;
    if (!window_open(config.scale, config.fullscreen, error)) return false;
    platform_on_exit(close_window);
    return true;
}

const PlatformConfig& platform_config() { return config; }
const PlatformBackend& platform_backend() { return backend; }

void platform_sounds_unheard() { backend.sounds = false; }

void platform_add_present_hook(PresentHook hook) { present_hooks.push_back(hook); }

long long platform_frames_presented() { return frames_presented; }

void platform_set_pace(int percent) { pace_percent = percent < 1 ? 1 : percent > 100 ? 100 : percent; }

void platform_set_frames_presented(long long frames) { frames_presented = frames; }

void platform_play_unseen(bool on, bool drawn) {
    if (on && !unseen) seen_backend = backend;
    unseen = on;
    backend = seen_backend;
    if (on) {
        backend.draws = backend.draws && drawn;
        backend.sounds = false;
    }
    grrlib_hold_drawing(on && !drawn);
}

void platform_show_still() {
    if (!window_is_open()) return;
    window_pump(0, on_window_input);
    show();
    if (!config.unpaced) wait_for_tick();
}

void platform_show_frame(const std::uint32_t* frame) {
    ++frames_presented;
    if (unseen) {
        mixer_advance_silently(kFramesPerPresent);
        if (frame) take_frame(frame);
        return;
    }
    for (PresentHook hook : present_hooks) hook(frame, frames_presented);
    if (!window_is_open()) return;
    const bool seen = window_sees_present();
    if (seen)
        take_frame(frame);
    else
        skip_frame(frame);
    if (!grrlib_frame_repeats() || !events_read_last_tick) platform_pump_events();
    if (seen) show();
    if (!config.unpaced && seen)
        wait_for_tick();
    else
        next_tick_reads_events();  // each present a tick of its own
}

void platform_pump_events() {
    if (unseen) return;
    const auto now = Clock::now();
    if (!events_read || now - events_read_at >= kEventsFresh) {
        window_pump(0, on_window_input);
        events_read_at = now;
    }
    events_read = true;
    // The shell holds the game right here, in the scan or present that saw
    // the pause, sleeping on the window's events; its words still change in time.
    set_held(shell_holds_game());
    while (held) {
        window_pump(shell.wakes_in_ms ? shell.wakes_in_ms() : -1, on_window_input);
        show();
        set_held(shell_holds_game());
    }
}

bool platform_hold_between_updates() {
    bool still = shell_holds_game() && window_is_open();
    if (still && window_is_open()) {
        silence(kHeldBetween, true);
        show();
        window_pump(shell.wakes_in_ms ? shell.wakes_in_ms() : -1, on_window_input);
        show();
        still = shell_holds_game();
    }
    if (!still) silence(kHeldBetween, false);
    return still;
}

void platform_silence_for_rewind(bool on) { silence(kRewinding, on); }

void platform_set_shell(const ShellHooks& hooks) { shell = hooks; }

std::uint32_t platform_filter_pad(bool wii_remote, std::uint32_t held_bits) {
    return shell.filter_pad ? shell.filter_pad(wii_remote, held_bits) : held_bits;
}

void platform_replay_over() {
    if (shell.replay_over) shell.replay_over();
}

const std::uint32_t* platform_last_frame() {
    catch_up();
    return game_frame.pixels();
}

const std::vector<ShownPicture::Rows>* platform_rows_changed() { return rows_changed; }

void platform_wait_for_button_tick() {
    if (unseen) return;
    if (!backend.window) {
        if (pads_script_exhausted()) {
            std::fprintf(stderr, config.unscripted
                                     ? "pratfall: the game waits for a button, and a headless run without --input "
                                       "presses none\n"
                                     : "pratfall: the input script ended while the game waits for a button\n");
            platform_exit(3);
        }
        return;
    }
    platform_pump_events();
    // A loop that presents is already paced by its presents. One that does
    // not shows the last frame again, so a resize or a fullscreen toggle
    // made while it waits takes effect at once.
    if (frames_presented == frames_at_last_wait) {
        show();
        wait_for_tick();
    }
    frames_at_last_wait = frames_presented;
}

namespace {
std::vector<std::uint8_t> rgb_of(const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        rgb[i * 3] = pixels[i] >> 24;
        rgb[i * 3 + 1] = pixels[i] >> 16;
        rgb[i * 3 + 2] = pixels[i] >> 8;
    }
    return rgb;
}

png_image rgb_image(int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    return image;
}
}  // namespace

bool platform_write_png(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> rgb = rgb_of(pixels, width, height);
    png_image image = rgb_image(width, height);
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool platform_write_png_file(std::FILE* file, const std::uint32_t* pixels, int width, int height) {
    std::vector<std::uint8_t> rgb = rgb_of(pixels, width, height);
    png_image image = rgb_image(width, height);
    return png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
}

bool platform_read_png(const unsigned char* bytes, std::size_t size, std::vector<std::uint32_t>& pixels, int& width,
                       int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!bytes || !png_image_begin_read_from_memory(&image, bytes, size)) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    pixels.resize(std::size_t(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        pixels[i] = std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    return true;
}
