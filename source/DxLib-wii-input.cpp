// Pad calls of the game library.
#include "DxLib-wii.h"

#include "pads.h"
#include "platform.h"

int CheckHitKey(int) { return 0; }

void WaitKey() {
    for (;;) {
        WPAD_ScanPads();
        PAD_ScanPads();
        if (PAD_ButtonsDown(0) != 0 || WPAD_ButtonsDown(0) != 0) return;
        platform_wait_for_button_tick();
    }
}
