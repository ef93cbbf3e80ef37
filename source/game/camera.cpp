// The camera: the view only ever scrolls right, pushed by the hero past a
// fixed point on the screen, until the section's scroll limit.
#include "game.h"
#include "main.h"

void camera_step() {
    if (ma <= mascrollmax || fzx >= scrollx) return;
    // No clamp at the limit: the last push may carry the view a little past it.
    const int push = ma - mascrollmax;
    ma = mascrollmax;
    fx += push;
    fzx += push;
}
