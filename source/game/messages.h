// Speech bubbles over the hero and the enemies, and the hint box a message
// block opens. Both are drawn over the world, once per drawing, so their
// timers count drawings (two per update).
#pragma once

// Texts of the bubbles and of one line of a hint; nullptr when there is none.
const char* hero_bubble_text(int number);
const char* enemy_bubble_text(int number);
const char* hint_line_text(int message, int line);

void draw_speech_bubbles(); // the hero's, then every enemy slot's
void draw_hint_box();       // draws the box and advances its phase
void ttmsg();               // the box of the current phase, with the text when shown
void txmsg(const char* text, int k); // line k of the box, in the current colour
