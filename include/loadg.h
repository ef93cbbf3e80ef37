// The sprite, picture, hitbox and sound tables, built from the embedded data.
#pragma once

void loadg();         // once, before the first frame
void freeResources(); // clears the sprite tables on the way out

// Hitbox of an enemy kind in units; kinds outside the tables have none.
int enemy_hitbox_width(int kind);
int enemy_hitbox_height(int kind);
// Whether the tables give the kind a hitbox at all (known before loadg runs).
bool enemy_kind_has_body(int kind);
