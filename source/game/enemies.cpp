// Enemies: not built yet; the pass has nothing to do.
#include "game.h"

void enemy_pass() {}
