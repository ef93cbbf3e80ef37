// Traps: not built yet; the pass has nothing to do.
#include "game.h"

void trap_pass() {}
