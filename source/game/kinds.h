// The kinds each world table has, and the variants of the kinds that pick
// what they do by variant. Each is answered by the subsystem that runs the
// kind, from its own constants and tables, so that what a stage file places
// is checked against the game itself (stage_data.cpp). A kind whose variant
// is a number it uses (a hint, a fire bar's length) or only a look takes any.
#pragma once

bool block_kind_known(int kind);                // blocks.cpp
bool block_variant_known(int kind, int variant);
bool trap_kind_known(int kind);                 // traps.cpp
bool trap_variant_known(int kind, int variant);
bool lift_surface_known(int surface);           // lifts.cpp: srtype
bool lift_motion_known(int motion);             // sracttype
bool lift_special_known(int special);           // srsp
bool enemy_kind_known(int kind);                // enemy_behaviours.cpp
bool scenery_kind_known(int kind);              // render_world.cpp

// What the tile pass makes of a map code (stages.cpp): the kind of the
// block, spawner (enemy kind) or scenery it builds, or -1 for none.
int tile_block_kind(int code);
int tile_spawner_kind(int code);
int tile_scenery_kind(int code);
