// The controls: keyboard as the sideways Wii Remote, game controllers as the
// GameCube controller (hot-plugged, through SDL's virtual joysticks), the
// pressed masks of each scan, WaitKey, and a recording replayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DxLib-wii.h"
#include "input_script.h"
#include "pad_devices_sdl.h"
#include "pads.h"
#include "pads_script.h"
#include "platform.h"

namespace {
// The masks of both pads after one scan. Comparing it as a whole checks held and pressed on both
// pads in one expectation.
struct Scan {
    std::uint16_t gc_held, gc_down;
    std::uint32_t wii_held, wii_down;
    bool operator==(const Scan&) const = default;
};

// Scans both pads before reading either, so the four masks belong to the same step of a script.
// Each call uses up one step.
Scan scan() {
    PAD_ScanPads();
    WPAD_ScanPads();
    return Scan{PAD_ButtonsHeld(0), PAD_ButtonsDown(0), WPAD_ButtonsHeld(0), WPAD_ButtonsDown(0)};
}

// A bad script is reported with EXPECT and whatever was parsed is returned, because googletest's
// ASSERT can only leave a function that returns void.
std::vector<PadRun> parse(const std::string& text) {
    std::vector<PadRun> runs;
    ScriptError e;
    EXPECT_TRUE(parse_input_script(text, runs, e)) << e.line << " " << e.token;
    return runs;
}

// The pads are shared by the whole process, so scripts, recordings and held masks are dropped both
// before and after each test.
class Pads : public ::testing::Test {
protected:
    void SetUp() override { pads_reset(); }
    void TearDown() override { pads_reset(); }
};

TEST(Keyboard, KeysAreTheSidewaysWiiRemote) {
    struct Case {
        std::vector<SDL_Scancode> keys;
        bool alt;
        std::uint32_t bits;
    };
    // Held sideways, the remote is turned a quarter: the keys Left, Right, Down and Up are its Up,
    // Down, Left and Right. Two keys of one button count once, so Right with Z and Space is 0x0400
    // | 0x0001 = 0x0401.
    const Case cases[] = {
        {{SDL_SCANCODE_LEFT}, false, 0x0800},  {{SDL_SCANCODE_RIGHT}, false, 0x0400},
        {{SDL_SCANCODE_DOWN}, false, 0x0100},  {{SDL_SCANCODE_UP}, false, 0x0200},
        {{SDL_SCANCODE_Z}, false, 0x0001},     {{SDL_SCANCODE_SPACE}, false, 0x0001},
        {{SDL_SCANCODE_RETURN}, false, 0x0008}, {{SDL_SCANCODE_KP_ENTER}, false, 0x0008},
        {{SDL_SCANCODE_BACKSPACE}, false, 0x0010}, {{SDL_SCANCODE_HOME}, false, 0x0080},
        // Escape is the window's (its pause overlay), no button.
        {{SDL_SCANCODE_X, SDL_SCANCODE_A, SDL_SCANCODE_F11, SDL_SCANCODE_ESCAPE}, false, 0},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE}, false, 0x0401},
        // Alt+Enter toggles fullscreen and presses nothing; Alt leaves the rest alone.
        {{SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT}, true, 0x0800},
        {{SDL_SCANCODE_KP_ENTER}, true, 0},
    };
    for (const Case& c : cases) {
        // The array is cleared for each case and indexed by scancode, in the form in which SDL
        // reports its keyboard state.
        Uint8 keys[SDL_NUM_SCANCODES] = {};
        for (SDL_Scancode k : c.keys) keys[k] = 1;
        EXPECT_EQ(wii_bits_from_keys(keys, c.alt), c.bits) << SDL_GetScancodeName(c.keys[0]);
    }
}

// A single snapshot feeds two masks, since the controller's A belongs to the remote and the other
// mapped buttons to the GameCube pad.
TEST(Controller, ButtonsAndTheLeftStickAreTheGameCubeController) {
    struct Case {
        std::vector<SDL_GameControllerButton> buttons;
        int x, y;
        std::uint16_t bits;
        std::uint32_t wii_bits = 0;
    };
    // SDL's y axis grows downwards, so 32767 is stick down. Half deflection, 16000, is ignored
    // while full deflection counts. In the last row the D-pad and the stick both say right and
    // give 0x0002 once, while A shows up in the remote's mask alone.
    const Case cases[] = {
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, 0x0001}, {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, 0x0002},
        {{SDL_CONTROLLER_BUTTON_DPAD_DOWN}, 0, 0, 0x0004}, {{SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, 0x0008},
        {{SDL_CONTROLLER_BUTTON_A}, 0, 0, 0, 0x0001},      {{SDL_CONTROLLER_BUTTON_Y}, 0, 0, 0x0800},
        {{SDL_CONTROLLER_BUTTON_BACK}, 0, 0, 0x0010},      {{SDL_CONTROLLER_BUTTON_START}, 0, 0, 0x1000},
        {{SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_GUIDE}, 0, 0, 0},
        {{}, -32768, 0, 0x0001}, {{}, 32767, 0, 0x0002}, {{}, 0, 32767, 0x0004},
        {{}, 0, -32768, 0}, // stick up is nothing: only the D-pad raises the title selection
        {{}, -16000, 16000, 0}, // a stick resting off centre
        {{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 32767, 0, 0x0002, 0x0001},
    };
    for (const Case& c : cases) {
        ControllerSnapshot s;
        for (auto b : c.buttons) s.buttons[b] = true;
        s.left_x = c.x;
        s.left_y = c.y;
        EXPECT_EQ(gc_bits_from_controller(s), c.bits) << c.x << "," << c.y;
        EXPECT_EQ(wii_bits_from_controller(s), c.wii_bits) << c.x << "," << c.y;
    }
}

// The device path end to end: controllers come and go as SDL events, and
// the first one still connected is GameCube controller 0.
void pump() {
    // Empties the queue into the pads. Polling also makes SDL update its joysticks, and only then
    // do values set on a virtual stick take effect, so each change below needs a pump before it is
    // checked.
    SDL_Event event;
    while (SDL_PollEvent(&event)) pad_devices_event(event);
}

TEST(Controller, HotPluggedControllersDriveTheGameCubeBits) {
    // The hint has to be set before the joystick subsystem starts, which pad_devices_open does.
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
    pad_devices_open();
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a virtual joystick whose description does not carry this version.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With this many axes and buttons, the controller enum values can be used directly as the
    // virtual stick's own indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    EXPECT_EQ(pad_devices_gc_held(), 0);

    const int first = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(first, 0) << SDL_GetError();
    // The test's own handle, needed to set buttons and axes; the pads learn of the device from the
    // event in the pump that follows.
    SDL_Joystick* first_stick = SDL_JoystickOpen(first);
    pump();
    SDL_JoystickSetVirtualButton(first_stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(first_stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pump();
    EXPECT_EQ(pad_devices_gc_held(), PAD_BUTTON_LEFT);
    EXPECT_EQ(pad_devices_wii_held(), WPAD_BUTTON_2) << "a controller's A is the remote's 2";

    const int second = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* second_stick = SDL_JoystickOpen(second);
    pump();
    SDL_JoystickSetVirtualButton(second_stick, SDL_CONTROLLER_BUTTON_START, 1);
    pump();
    EXPECT_EQ(pad_devices_gc_held(), PAD_BUTTON_LEFT) << "only controller 0 is read";

    // Unplugging the first makes the second controller 0.
    SDL_JoystickClose(first_stick);
    // The call wants a device index, not a handle. The test's handle is closed first.
    SDL_JoystickDetachVirtual(first);
    pump();
    EXPECT_EQ(pad_devices_gc_held(), PAD_BUTTON_START);
    SDL_JoystickClose(second_stick);
    // Device indices close up when a joystick goes, so the number in second is stale by now; the
    // remaining stick is found at the last index.
    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    pump();
    EXPECT_EQ(pad_devices_gc_held(), 0);
    // Shuts the subsystem down again, so that a later test does not start with it running.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(Pads, PressedIsHeldNowAndNotAtThePreviousScan) {
    // The second step holds two buttons more than the first: 0x0102 without 0x0100 leaves 0x0002
    // pressed, and 0x0401 without 0x0001 leaves 0x0400. Its second scan presses nothing, and the
    // empty step lets "a" count as new again.
    pads_use_script(parse("1 a w2\n2 a right w2 wdown\n1\n1 a wa\n"));
    const Scan expected[] = {
        {0x0100, 0x0100, 0x0001, 0x0001},
        {0x0102, 0x0002, 0x0401, 0x0400},
        {0x0102, 0, 0x0401, 0},
        {0, 0, 0, 0},
        {0x0100, 0x0100, 0x0008, 0x0008},
        {0, 0, 0, 0}, // after the script nothing is held
    };
    for (const Scan& e : expected) EXPECT_EQ(scan(), e);
}

TEST_F(Pads, ARecordingReplaysToTheSameScans) {
    // The steps add up to 3 + 2 + 1 + 4 + 1 = 11 scans; the 13 taken below also record two past
    // the end, where nothing is held.
    const std::string played = "3\n2 left a\n1 gc=0x1010 wii=0x0880\n4 w2 wright\n1 start\n";
    pads_use_script(parse(played));
    pads_start_recording();
    std::vector<Scan> first;
    for (int i = 0; i < 13; ++i) first.push_back(scan());
    const std::string recording = format_input_script(pads_recording());

    // Clears the held masks along with the old script, so the replay starts from the same state as
    // the first run.
    pads_reset();
    pads_use_script(parse(recording));
    for (const Scan& s : first) EXPECT_EQ(scan(), s);
    EXPECT_TRUE(pads_script_exhausted());
}

TEST_F(Pads, WaitKeyReturnsAtTheFirstNewPressOnEitherPad) {
    struct Case {
        const char* script;
        Scan after; // the snapshot WaitKey leaves behind
    };
    // In the first case "a" stays held over three steps and is not new, so the wait goes on until
    // "right" joins it. In the last, w2 is still held but no longer pressed when y ends the wait,
    // hence 0x0001 held and 0 pressed.
    const Case cases[] = {
        {"1 a\n2 a\n1 a right\n", {0x0102, 0x0002, 0, 0}},
        {"1\n3\n1 wminus\n", {0, 0, 0x0010, 0x0010}},
        {"1 w2\n1 w2\n1 y w2\n", {0x0800, 0x0800, 0x0001, 0}},
    };
    PlatformConfig headless;
    headless.headless = true;
    std::string error;
    ASSERT_TRUE(platform_open(headless, error));
    for (const Case& c : cases) {
        pads_reset();
        pads_use_script(parse(c.script));
        scan(); // the update's own scan, before the wait
        WaitKey();
        EXPECT_EQ((Scan{PAD_ButtonsHeld(0), PAD_ButtonsDown(0), WPAD_ButtonsHeld(0), WPAD_ButtonsDown(0)}), c.after)
            << c.script;
        // The awaited press is in the last step, so an exhausted script shows that the wait passed
        // over the held buttons before it.
        EXPECT_TRUE(pads_script_exhausted()) << c.script;
    }
    pads_reset();
    // "a" is already held when the wait begins and stays held, so no new press comes before the
    // script runs out. The exit happens in a child process, and the test itself goes on.
    pads_use_script(parse("1 a\n2 a\n"));
    scan();
    EXPECT_EXIT(WaitKey(), ::testing::ExitedWithCode(3), "input script ended");
}

}  // namespace
