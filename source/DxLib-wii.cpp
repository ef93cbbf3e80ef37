// The drawing calls of the game library on the graphics kit.
#include "DxLib-wii.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "grrlib.h"
#include "main.h"
#include "platform.h"
#include "system.h"

// The game draws in a field of 480 by 420, and these offsets centre it in the 640 by 480 frame: 80
// + 480 + 80 = 640 and 30 + 420 + 30 = 480. The drawing calls read them anew each time, so a
// change moves whatever is drawn afterwards.
int x_offset = 80;
int y_offset = 30;

namespace {
constexpr u32 kOpaqueWhite = 0xFFFFFFFF;
constexpr int kOvalSides = 36;

// The cosine and sine of every tenth degree, worked out once.
struct Turns {
    double cos[kOvalSides], sin[kOvalSides];
    Turns() {
        for (int i = 0; i < kOvalSides; ++i) {
            const double angle = 10.0 * i * 3.14159265358979323846 / 180.0;
            cos[i] = std::cos(angle);
            sin[i] = std::sin(angle);
        }
    }
};
const Turns turns;

// The 36 vertices of an ellipse, in frame pixels.
void oval_vertices(int x, int y, int rx, int ry, float* xy) {
    for (int i = 0; i < kOvalSides; ++i) {
        xy[2 * i] = float(x_offset + x + turns.cos[i] * rx);
        xy[2 * i + 1] = float(y_offset + y + turns.sin[i] * ry);
    }
}
}  // namespace

u32 GetColor(int red, int green, int blue) {
    // Packs the channels as RRGGBBAA with full alpha: 160, 180, 250 becomes 0xA0B4FAFF. Red needs
    // no mask because the shift pushes its higher bits out of the word.
    return u32(red) << 24 | (u32(green) & 0xFF) << 16 | (u32(blue) & 0xFF) << 8 | 0xFF;
}

bool frame_is_drawn() { return platform_backend().draws; }
void forget_drawn_frame() { grrlib_forget_frame(); }

void drawimage(GRRLIB_texImg* mx, int a, int b) {
    // Any other value of mirror draws nothing. With 1, the negative horizontal scale flips the
    // picture left to right.
    if (mirror != 0 && mirror != 1) return;
    GRRLIB_DrawImg(float(x_offset + a), float(y_offset + b), mx, 0, mirror == 1 ? -1.f : 1.f, 1.f,
                   kOpaqueWhite);
}

int DrawRotaGraph(int x, int y, double, double, GRRLIB_texImg* GrHandle, int) {
    if (!GrHandle) return 0;
    // Flipped top to bottom about the centre; left and right stay.
    int left = x_offset + x - int(GrHandle->w) / 2;
    // The height is cast to int before the subtraction; unsigned arithmetic would wrap for a
    // picture partly above the frame.
    int top = y_offset + y - int(GrHandle->h) / 2;
    GRRLIB_DrawImg(float(left), float(top), GrHandle, 0, 1.f, -1.f, kOpaqueWhite);
    return 0;
}

void DrawBox(int a, int b, int ac, int bd, u32 color, int filled) {
    // Turns the opposite corner into a size: a box from 10, 20 to 110, 50 is 100 wide and 30 high.
    GRRLIB_Rectangle(float(x_offset + a), float(y_offset + b), float(ac - a), float(bd - b), color,
                     filled != 0);
}

void DrawLine(int a, int b, int c, int d, u32 color) {
    GRRLIB_Line(float(x_offset + a), float(y_offset + b), float(x_offset + c), float(y_offset + d), color);
}

void DrawOval(int x, int y, int rx, int ry, u32 Color, int FillFlag) {
    // A disc is its fill and then its outline, through the same vertices:
    // worked out once for the two.
    static bool known = false;
    static int last[6];
    static float xy[2 * (kOvalSides + 1)];
    const int key[6] = {x, y, rx, ry, x_offset, y_offset};
    if (!known || !std::equal(key, key + 6, last)) {
        oval_vertices(x, y, rx, ry, xy);
        xy[2 * kOvalSides] = xy[0];
        xy[2 * kOvalSides + 1] = xy[1];
        std::copy(key, key + 6, last);
        known = true;
    }
    if (FillFlag != 0) GRRLIB_TriangleFan(xy, kOvalSides, Color);
    else GRRLIB_LineStrip(xy, kOvalSides + 1, Color);
}

void DrawString(int x, int y, const char* String, u32 Color) {
    if (!String) return;
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    GRRLIB_Printf(float(x_offset + x), float(y_offset + y), tex_font, Color, 1.f, "%s", String);
}

int DrawFormatString(int x, int y, u32 Color, const char* FormatString, ...) {
    char text[1024];
    va_list args;
    va_start(args, FormatString);
    // Longer text is cut to 1023 characters and a terminator.
    std::vsnprintf(text, sizeof text, FormatString, args);
    va_end(args);
    DrawString(x, y, text, Color);
    return 0;
}

// Blacks out the four margins around the field, covering sprites that reach past its edge. It has
// to run after the frame's other drawing, or that drawing would land on top of the bars.
void my_callback() {
    constexpr u32 black = 0x000000FF;
    GRRLIB_Rectangle(0, 0, float(x_offset), 480, black, true);
    GRRLIB_Rectangle(float(x_offset + 480), 0, float(x_offset), 480, black, true);
    GRRLIB_Rectangle(0, 0, 640, float(y_offset), black, true);
    GRRLIB_Rectangle(0, float(y_offset + 420), 640, float(y_offset), black, true);
}

void SetFontSize(int) {}
void SetFontThickness(int) {}
int ChangeFontType(int) { return 0; }
int ClearDrawScreen() { return 0; }

// Draws the wanted part at the frame's origin and captures it from there into a new texture, which
// is handed to the caller.
GRRLIB_texImg* DerivationGraph(int SrcX, int SrcY, int Width, int Height, GRRLIB_texImg* SrcGraphHandle) {
    GRRLIB_texImg* sprite = GRRLIB_CreateEmptyTexture(unsigned(Width), unsigned(Height));
    GRRLIB_CompoStart();
    GRRLIB_DrawPart(0, 0, float(SrcX), float(SrcY), float(Width), float(Height), SrcGraphHandle, 0, 1, 1,
                    kOpaqueWhite);
    GRRLIB_CompoEnd(0, 0, sprite);
    return sprite;
}

int GetRand(int i) {
    // A bound below 0 would divide by zero; there is only one answer then.
    if (i <= 0) return 0;
    // The result runs from 0 to i inclusive: i = 5 takes the remainder by 6. Adding 1 as unsigned
    // keeps the largest int from overflowing.
    return int(platform_rand() % (std::uint32_t(i) + 1));
}

void DxLib_End() { platform_exit(0); }
