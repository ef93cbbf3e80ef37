// The staff roll's lines: where each starts and what it says. The ending
// scrolls them (ending.cpp); the ending's test draws them to compare.
#pragma once

namespace staff_roll {

struct Line {
    int x;
    int start_y; // pixels
    const char* text;
};

// Line 0 opens with a byte that has no glyph: an empty cell before the text.
inline constexpr Line kLines[] = {
    {110, 460, "\x90" "People who are employed to this work"},
    {150, 540, "Stage 1 Play"},
    {180, 590, "Senpai B-D"},
    {150, 650, "Stage 2 Play"},
    {160, 700, "Friend brambleton"},
    {150, 760, "Stage 3 Play"},
    {160, 810, "brambleton"},
    {150, 870, "Stage 4 Play"},
    {180, 920, "Friend ivo"},
    {210, 1000, "Collaborators"},
    {210, 1050, "Senpai W"},
    {210, 1100, "Senpai P"},
    {180, 1180, "Animations:"},
    {210, 1230, "Senpai M"},
    {80, 1360, "Movie capture, editing, encoding"},
    {190, 1410, "Program, illustration, material, film editing"},
    {80, 1540, "Tobel "},
    {220, 1590, "Thank you very much for playing!"},
    {20, 1800, "Test Hoge"},
};
inline constexpr int kLineCount = int(sizeof kLines / sizeof kLines[0]);

}  // namespace staff_roll
