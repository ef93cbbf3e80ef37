#include "timer_overlay.h"

#include <algorithm>
#include <chrono>

#include "overlay.h"
#include "settings.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kSplitTime = std::chrono::seconds(2);
constexpr std::uint32_t kAhead = 0x40E060FF, kBehind = 0xF04848FF, kGold = 0xFFC830FF;

std::string game = "0:00.00", real = "0:00.0";
struct {
    std::string line;
    TimerMark mark = TimerMark::none;
    Clock::time_point until{};
} shown_split;

bool split_showing() { return !shown_split.line.empty() && Clock::now() < shown_split.until; }

std::uint32_t colour_of(TimerMark mark) {
    switch (mark) {
    case TimerMark::ahead: return kAhead;
    case TimerMark::behind: return kBehind;
    case TimerMark::gold: return kGold;
    case TimerMark::none: break;
    }
    return kOverlayWhite;
}
}  // namespace

void timer_overlay_set(const std::string& game_time, const std::string& real_time) {
    game = game_time;
    real = real_time;
}

void timer_overlay_split(const std::string& line, TimerMark mark) {
    shown_split = {line, mark, Clock::now() + kSplitTime};
}

bool timer_overlay_shown() { return platform_settings().timer; }

void timer_overlay_draw(std::uint32_t* out) {
    // In the play area's top right corner (the play area is the frame's
    // middle 480x420, at 80, 30), clear of the borders the window may crop.
    constexpr int kRight = 560 - 4, kTop = 30 + 4;
    const std::string& big = game;
    const std::string small = "real " + real;
    const std::string line = split_showing() ? shown_split.line : "";
    const int width = std::max({overlay_text_width(big, 2), overlay_text_width(small), overlay_text_width(line)}) + 12;
    const int height = 32 + 16 + (line.empty() ? 0 : 18) + 10;
    overlay_fill(out, kRight - width, kTop, width, height, 0x000000A0);
    overlay_text(out, kRight - 6 - overlay_text_width(big, 2), kTop + 4, big, kOverlayWhite, 2);
    overlay_text(out, kRight - 6 - overlay_text_width(small), kTop + 38, small, 0xC0C0C0FF);
    if (!line.empty())
        overlay_text(out, kRight - 6 - overlay_text_width(line), kTop + 56, line, colour_of(shown_split.mark));
}

int timer_overlay_wakes_in_ms() {
    if (!split_showing()) return -1;
    return 1 + int(std::chrono::duration_cast<std::chrono::milliseconds>(shown_split.until - Clock::now()).count());
}
