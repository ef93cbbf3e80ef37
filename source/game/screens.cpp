// The screens around play: title, stage intro, ending (to be built).
#include "game.h"

void title_update() {}
void intro_update() {}
void ending_update() {}
void draw_title() {}
void draw_intro() {}
void draw_staff_roll() {}
