// The pause, the notices and the volume keys: what the player meets beside
// the game. The platform asks this file what to draw over its copy of the
// frame and whether the game may run.
#include "shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "audio_device.h"
#include "grrlib.h"
#include "overlay.h"
#include "platform.h"
#include "platform_shell.h"
#include "screenshot.h"
#include "settings.h"
#include "system.h"

namespace {
using Clock = std::chrono::steady_clock;

bool paused = false;
// A short line (the volume, where a screenshot went) shown for a moment.
std::string notice;
Clock::time_point notice_until{};
constexpr auto kNoticeTime = std::chrono::milliseconds(1500);
constexpr int kNoticeTop = GRRLIB_FRAME_H - 40;

bool notice_showing() { return !notice.empty() && Clock::now() < notice_until; }

void say(const std::string& text) {
    notice = text;
    notice_until = Clock::now() + kNoticeTime;
}

void step_volume(int step) {
    if (platform_config().mute) {
        say("No sound: started with --mute");
        return;
    }
    const Settings& settings = platform_settings();
    const int level = std::clamp(audio_master_level() + step, 0, 100);
    audio_set_levels(level, settings.music_volume, settings.effect_volume);
    audio_set_muted(false);
    say("Volume " + std::to_string(level) + " %");
}

void toggle_mute() {
    if (platform_config().mute) {
        say("No sound: started with --mute");
        return;
    }
    audio_set_muted(!audio_muted());
    say(audio_muted() ? "Muted" : "Volume " + std::to_string(audio_master_level()) + " %");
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

void on_input(const WindowInput& input) {
    switch (input.signal) {
    case WindowSignal::pause: paused = !paused; break;
    case WindowSignal::escape:
        if (paused) platform_exit(0);
        paused = true;
        break;
    case WindowSignal::focus_lost:
        if (platform_settings().pause_on_focus_loss) paused = true;
        break;
    case WindowSignal::volume_down: step_volume(-10); break;
    case WindowSignal::volume_up: step_volume(10); break;
    case WindowSignal::mute: toggle_mute(); break;
    case WindowSignal::screenshot: take_screenshot(); break;
    }
}

bool holds_game() { return paused; }

bool draw(const std::uint32_t* frame, std::uint32_t* out) {
    const bool with_notice = notice_showing();
    if (!with_notice) notice.clear();
    if (!paused && !with_notice) return false;
    if (paused)
        overlay_pause(frame, out);
    else
        std::copy(frame, frame + std::size_t(GRRLIB_FRAME_W) * GRRLIB_FRAME_H, out);
    if (with_notice) overlay_banner(out, kNoticeTop, notice);
    return true;
}

// A frozen game sleeps on the window's events, and wakes to take a notice away.
int wakes_in_ms() {
    if (!notice_showing()) return -1;
    return 1 + int(std::chrono::duration_cast<std::chrono::milliseconds>(notice_until - Clock::now()).count());
}
}  // namespace

void shell_install() {
    ShellHooks hooks;
    hooks.input = on_input;
    hooks.holds_game = holds_game;
    hooks.draw = draw;
    hooks.wakes_in_ms = wakes_in_ms;
    platform_set_shell(hooks);
}
