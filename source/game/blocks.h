// What a block does when it pays out or breaks, shared by the hero's and the
// enemies' collisions with blocks.
#pragma once

void coin_pop(int t);    // the coin sound and a coin rising out of block t
void break_apart(int t); // the break sound, four fragments, and block t parked
