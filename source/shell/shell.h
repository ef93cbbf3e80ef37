// The player-facing shell over the game's picture: the pause, the short
// notices (volume, screenshots) and the keys that make them. It lives above
// the platform, registered with it once; the game never sees it, so every
// frame, recording and replay is the same with or without it.
#pragma once

// By the driver, before the window opens.
void shell_install();
