// The game's short drawing and sound helpers over the game library.
#include "DxLib-wii.h"
#include "main.h"

void setcolor(int red, int green, int blue) { color = GetColor(red, green, blue); }
void setc0() { setcolor(0, 0, 0); }
void setc1() { setcolor(255, 255, 255); }
void drawline(int a, int b, int c, int d) { DrawLine(a, b, a + c, b + d, color); }
void drawrect(int a, int b, int c, int d) { DrawBox(a, b, a + c, b + d, color, 0); }
void fillrect(int a, int b, int c, int d) { DrawBox(a, b, a + c, b + d, color, 1); }
void drawarc(int a, int b, int c, int d) { DrawOval(a, b, c, d, color, 0); }
void fillarc(int a, int b, int c, int d) { DrawOval(a, b, c, d, color, 1); }
void str(const char* x, int a, int b) { DrawString(a, b, x, color); }
void setfont(int x, int y) {
    SetFontSize(x);
    SetFontThickness(y);
}
void ot(int x) { PlaySoundMem(x, 0); }
int rand_upto(int most) { return GetRand(most); }
