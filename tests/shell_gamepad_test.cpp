// A player with a gamepad alone, on SDL's virtual joystick and the window
// backend under SDL's dummy video driver: the back button opens the pause
// menu, the D-pad and the face buttons change the volume in the options and
// come back out, a pause made by losing the focus ends with the south
// button, and the buttons that worked the menus never reach the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "pads.h"
#include "pads_script.h"
#include "platform.h"
#include "settings.h"
#include "shell/shell.h"
#include "window.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Presses and lets go of one of the stick's buttons, in SDL's
// game-controller order, as a hand would.
// Held long enough that a busy machine's late poll still sees it go down.
void press(SDL_Joystick* stick, SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(stick, button, 1);
    std::this_thread::sleep_for(150ms);
    SDL_JoystickSetVirtualButton(stick, button, 0);
    std::this_thread::sleep_for(150ms);
}
}  // namespace

TEST(GamepadAlone, PausesChangesTheVolumeAndResumesAFocusLossPause) {
    const fs::path dir = fs::temp_directory_path() / ("pratfall-gamepad-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path ini = dir / "pratfall.ini";
    std::ofstream(ini) << "# my own note\n[sound]\nmaster_volume = 100\n";
    std::string error;
    ASSERT_TRUE(platform_read_settings(ini.string(), error)) << error;

    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
    shell_install();
    PlatformConfig config;
    config.mute = true;
    ASSERT_TRUE(platform_open(config, error)) << error;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every button and axis mapped, in SDL's order.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Pratfall Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    pads_start_recording();

    // The game scans on; a scan that finds the game paused returns only
    // when it goes on.
    std::atomic<bool> done{false};
    std::atomic<long> scans{0};
    std::chrono::steady_clock::duration longest_scan{};
    // A pause that never ends would hold the scan below for good: fail in
    // time, with a reason, rather than hang until the suite's limit.
    std::thread([&] {
        for (int i = 0; i < 600 && !done; ++i) std::this_thread::sleep_for(100ms);
        if (!done) {
            std::fprintf(stderr, "the game was still held 60 s on; the pad never resumed it\n");
            std::_Exit(1);
        }
    }).detach();
    std::thread hand([&] {
        std::this_thread::sleep_for(300ms);
        press(stick, SDL_CONTROLLER_BUTTON_BACK);      // the pause menu
        press(stick, SDL_CONTROLLER_BUTTON_DPAD_DOWN); // Options
        press(stick, SDL_CONTROLLER_BUTTON_A);
        press(stick, SDL_CONTROLLER_BUTTON_DPAD_LEFT); // master volume 90 %
        press(stick, SDL_CONTROLLER_BUTTON_B);         // back to the pause menu
        press(stick, SDL_CONTROLLER_BUTTON_B);         // and out of it
        std::this_thread::sleep_for(200ms);
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&focus);
        std::this_thread::sleep_for(500ms);
        // Resume, the first entry; pressed again only while the game is
        // still held, so no press can reach it.
        const long held_at = scans;
        for (int i = 0; i < 10 && scans == held_at; ++i) {
            press(stick, SDL_CONTROLLER_BUTTON_A);
            std::this_thread::sleep_for(200ms);
        }
        std::this_thread::sleep_for(200ms);
        done = true;
    });
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (!done && std::chrono::steady_clock::now() < give_up) {
        const auto start = std::chrono::steady_clock::now();
        PAD_ScanPads();
        WPAD_ScanPads();
        longest_scan = std::max(longest_scan, std::chrono::steady_clock::now() - start);
        ++scans;
        std::this_thread::sleep_for(16ms);
    }
    hand.join();
    ASSERT_TRUE(done);

    EXPECT_EQ(window_controller_name(), "Pratfall Test Pad");  // as the controls screen names it
    EXPECT_EQ(platform_settings().master_volume, 90);
    const std::string saved = text_of(ini);
    EXPECT_NE(saved.find("# my own note"), std::string::npos) << saved;
    EXPECT_NE(saved.find("master_volume = 90"), std::string::npos) << saved;
    // The focus-loss pause held the game until the south button.
    EXPECT_GE(longest_scan, 400ms);
    // Back (the GameCube Z) and the south button (the remote's 2) worked the
    // menus only: the game saw no button at all.
    for (const PadRun& run : pads_recording()) {
        EXPECT_EQ(run.gc, 0) << "for " << run.count << " scans";
        EXPECT_EQ(run.wii, 0u) << "for " << run.count << " scans";
    }
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    fs::remove_all(dir);
}
