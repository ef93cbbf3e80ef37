// The passes of one stage update and the world drawing, in frame order.
// Each lives in the subsystem file named beside it (source/game/).
#pragma once

#include <cstdint>

// One stage-play update (main.cpp): builds the section when zxon = 0, then
// runs the passes below in this order.
void stage_update();
void stage_start();   // stages.cpp: build the section when zxon = 0
void stage_build();   // stage_start without starting the section's music
// stage_data.cpp: every embedded section parsed, once, at start-up, so that
// no build in play parses one.
void parse_stage_sections();
void player_step();   // player.cpp: input, walking, jumping, motion, bounds
void block_pass();    // blocks.cpp: the hero against blocks, block reactions
void trap_pass();     // traps.cpp
void lift_pass();     // lifts.cpp
void effect_pass();   // effects.cpp
void spawner_pass();  // spawners.cpp
void enemy_pass();    // enemies.cpp
void camera_step();   // camera.cpp

// Drawing of stage play (render_world.cpp): the world layers, then the
// overlays of play (speech bubbles, hint box, banner, screen cover).
std::uint32_t stage_background_color(); // the fill under the current screen
void draw_world();
void draw_stage_overlays();
// False for a block that shows nothing in the current section's colours.
bool block_shows_picture(int slot);

// The other screens: update and drawing (title.cpp, intro.cpp, ending.cpp).
void title_update();
void intro_update();
void ending_update();
void draw_title();
void draw_intro();
void draw_staff_roll();

// Stage construction (stages.cpp).
// Past the title and the intro, straight into play: this section is built
// at the next update, with 2 lives and no midpoint reached (--stage).
void start_section(int world, int stage, int section);
void stagecls(); // empties the world for a new section
void stage();    // builds the section from the tile map
void stagep();   // the section's catalogue entry: map, limits, placements

// Creation routines: each writes the slot its table's counter names.
void tyobi(int x, int y, int type); // a block at pixel (x, y) (blocks.cpp)
void brockbreak(int t);             // parks block t (blocks.cpp)
void ayobi(int xa, int xb, int xc, int xd, int xnotm, int xtype, int xxtype); // an enemy (spawners.cpp)
void eyobi(int xa, int xb, int xc, int xd, int xe, int xf, int xnobia, int xnobib, int xgtype,
           int xtm); // an effect (effects.cpp)
