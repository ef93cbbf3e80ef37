// The title played with a game controller: the scans its buttons give the
// pads, fed as an input script. Its A starts the game and does nothing else,
// so A at once after the logo starts 1-1 as the keyboard's jump key does;
// its D-pad steps the hidden selection without starting.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"
#include "main.h"
#include "pad_devices_sdl.h"

namespace {

using Buttons = std::vector<SDL_GameControllerButton>;

// One scan with these buttons of a game controller down, as its mapping
// hands them to the two pads.
std::string scan_of(const Buttons& buttons) {
    ControllerSnapshot s;
    for (SDL_GameControllerButton b : buttons) s.buttons[b] = true;
    char line[48];
    std::snprintf(line, sizeof line, "1 gc=0x%04X wii=0x%04X\n", unsigned(gc_bits_from_controller(s)),
                  unsigned(wii_bits_from_controller(s)));
    return line;
}

TEST(TitleWithAGameController, AStartsAndTheDPadChooses) {
    constexpr auto kA = SDL_CONTROLLER_BUTTON_A, kUp = SDL_CONTROLLER_BUTTON_DPAD_UP,
                   kDown = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    struct Case {
        const char* name;
        std::vector<Buttons> scans;
        int selection;
        const char* stage;
        bool started;
    } cases[] = {
        {"A at once after the logo", {{kA}}, 1, "1-1", true},
        {"up twice, then A", {{kUp}, {}, {kUp}, {}, {kA}}, 3, "1-3", true},
        {"up twice and down once, then A", {{kUp}, {}, {kUp}, {}, {kDown}, {}, {kA}}, 2, "1-2", true},
        {"up and A together: raised, then started", {{kUp, kA}}, 2, "1-2", true},
        {"the D-pad alone never starts", {{kUp}, {}, {kDown}, {}, {kUp}}, 2, "1-2", false},
    };
    for (const Case& c : cases) {
        harness::reset();
        std::string script;
        for (const Buttons& scan : c.scans) script += scan_of(scan);
        harness::feed(script);
        // Updates until the start, or all of the script.
        for (std::size_t u = 0; u < c.scans.size() && main_ == 100; ++u) harness::updates(1);
        EXPECT_EQ(ls, c.selection) << c.name;
        EXPECT_EQ(std::to_string(sta) + "-" + std::to_string(stb), c.stage) << c.name;
        EXPECT_EQ(main_, c.started ? 10 : 100) << c.name;
    }
}

}  // namespace
