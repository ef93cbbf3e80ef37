// The embedded data files: each is NAME[] with its length NAME_size.
#pragma once

#define ASSET(name)                             \
    extern const unsigned char name[];          \
    extern const unsigned int name##_size;

// picture sheets
ASSET(font_png) ASSET(player_png) ASSET(brock_png) ASSET(item_png)
ASSET(teki_png) ASSET(haikei_png) ASSET(brock2_png) ASSET(omake_png)
ASSET(omake2_png) ASSET(quillo3_png) ASSET(vek_logo_png)
// sound effects: 16-bit big-endian mono at 16 000 Hz
ASSET(jump_raw) ASSET(brokbreak_raw) ASSET(coin_raw) ASSET(humi_raw)
ASSET(koura_raw) ASSET(dokan_raw) ASSET(brockkinoko_raw) ASSET(powerup_raw)
ASSET(kirra_raw) ASSET(hintBlock_raw) ASSET(tekifire_raw) ASSET(Pswitch_raw)
ASSET(jumpBlock_raw)
// music and jingles
ASSET(field_ogg) ASSET(dungeon_ogg) ASSET(star4_ogg) ASSET(castle_ogg)
ASSET(puyo_ogg) ASSET(death_ogg) ASSET(goal_ogg) ASSET(four_clear_ogg)
ASSET(allclear_ogg) ASSET(coin_intro_ogg)

#undef ASSET
