// Controller drivers: the Wii Remote (fed by the keyboard) and the GameCube
// controller (fed by game controllers), or both from an input script.
// One scan takes one snapshot; the held and pressed masks read it.
#pragma once

#include <cstdint>

void WPAD_Init();
void PAD_Init();
void WPAD_ScanPads();
void PAD_ScanPads();
std::uint32_t WPAD_ButtonsHeld(int chan);
std::uint32_t WPAD_ButtonsDown(int chan);
std::uint16_t PAD_ButtonsHeld(int chan);
std::uint16_t PAD_ButtonsDown(int chan);

// Wii Remote buttons (named as on the remote held upright).
constexpr std::uint32_t WPAD_BUTTON_2 = 0x0001, WPAD_BUTTON_1 = 0x0002, WPAD_BUTTON_B = 0x0004,
                        WPAD_BUTTON_A = 0x0008, WPAD_BUTTON_MINUS = 0x0010,
                        WPAD_BUTTON_HOME = 0x0080, WPAD_BUTTON_LEFT = 0x0100,
                        WPAD_BUTTON_RIGHT = 0x0200, WPAD_BUTTON_DOWN = 0x0400,
                        WPAD_BUTTON_UP = 0x0800, WPAD_BUTTON_PLUS = 0x1000;
// GameCube controller buttons.
constexpr std::uint16_t PAD_BUTTON_LEFT = 0x0001, PAD_BUTTON_RIGHT = 0x0002,
                        PAD_BUTTON_DOWN = 0x0004, PAD_BUTTON_UP = 0x0008, PAD_TRIGGER_Z = 0x0010,
                        PAD_BUTTON_A = 0x0100, PAD_BUTTON_B = 0x0200, PAD_BUTTON_X = 0x0400,
                        PAD_BUTTON_Y = 0x0800, PAD_BUTTON_START = 0x1000;
