// Lifts: not built yet; the pass has nothing to do.
#include "game.h"

void lift_pass() {}
