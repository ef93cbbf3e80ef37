// The whole world of the game: every global the game reads and writes.
//
// All state is plain globals living for the whole run; object tables are
// parallel arrays indexed by slot. Each list below is written once as an
// X-macro so that definitions, the reset to start-up values (tests), and the
// state dump (--dump-state) can never drift apart.
#pragma once

#include <cstdint>

struct GRRLIB_texImg;

// Screen and flow scalars, hero record, camera and table counters:
// X(name, value at program start)
#define WORLD_SCALARS(X)                                                       \
    /* screen and flow */                                                      \
    X(main_, 100)      /* current screen: 100 title, 10 intro, 1 play, 2 end */ \
    X(maintm, 0)       /* update counter of title, intro and ending */          \
    X(zxon, 0)         /* 0: build the section at the next play update */       \
    X(ending, 0)       /* 1: switch to the ending at the next update */         \
    X(ls, 1)           /* title stage selection 1-9 */                          \
    X(sta, 1)          /* world to build */                                     \
    X(stb, 4)          /* stage to build */                                     \
    X(stc, 0)          /* section to build */                                   \
    X(stagecolor, 0)   /* 1 open air, 2 underground, 3 sky, 4 castle, 5 ice */  \
    X(stagepoint, 0)   /* 1 while returning from the sky bonus section */       \
    X(stageonoff, 0)   /* state of the ON/OFF switch blocks */                  \
    X(tyuukan, 0)      /* midpoint flags touched in this stage */               \
    X(nokori, 2)       /* lives; no lower bound */                              \
    X(mainmsgtype, 0)  /* 1: zone banner over the play area */                  \
    X(blacktm, 1)      /* section-change delay, in drawn frames */              \
    X(blackx, 0)       /* 1: request a build when blacktm reaches 0 */          \
    X(tmsg, 0)         /* hint box: message number */                           \
    X(tmsgtype, 0)     /* hint box: phase, 0 closed */                          \
    X(tmsgtm, 0)       /* hint box: phase timer */                              \
    X(tmsgy, 0)        /* hint box: unrolled height */                          \
    /* the hero (play-area coordinates, units) */                             \
    X(ma, 0) X(mb, 0)           /* top-left of the collision box */            \
    X(mc, 0) X(md, 0)           /* speeds */                                   \
    X(mnobia, 0) X(mnobib, 0)   /* box size */                                 \
    X(mhp, 0)                   /* hit points */                               \
    X(mmuki, 0)                 /* facing, 1 right */                          \
    X(mtype, 0) X(mtm, 0)       /* state and its timer */                      \
    X(mxtype, 0)                /* pipe variant */                             \
    X(mzz, 0)                   /* rocket-pipe climbing speed */               \
    X(mzimen, 0)                /* standing on something */                    \
    X(mrzimen, 0)               /* standing on slippery ground */              \
    X(mjumptm, 0)               /* jump timer */                               \
    X(mkeytm, 0)                /* control lock */                             \
    X(mmutekitm, 0)             /* invincibility timer */                      \
    X(mactp, 0) X(mact, 0)      /* walk animation accumulator and frame */     \
    X(mmsgtm, 0) X(mmsgtype, 0) /* speech bubble */                            \
    /* camera */                                                               \
    X(fx, 0) X(fy, 0)           /* world position of the play area */          \
    X(fzx, 0)                   /* distance scrolled in the section */         \
    X(scrollx, 0)               /* scroll limit of the section */              \
    X(mascrollmax, 21000)       /* hero x beyond which the view scrolls */     \
    X(fxmax, 48000) X(fymax, 42000) /* play-area size in units */              \
    /* table counters: the next slot each creation routine writes */         \
    X(tco, 0) X(vek, 0) X(srco, 0) X(bco, 0) X(aco, 0) X(eco, 0) X(nco, 0)

// Object tables: X(name, capacity). Every field is an int array.
#define T_BLOCK 641  // blocks, 3000 x 3000 units each
#define T_TRAP 31    // trap objects
#define T_LIFT 21    // lifts
#define T_SPAWN 81   // enemy spawners
#define T_ENEMY 24   // enemies (slot 23 is never written)
#define T_EFFECT 201 // effects
#define T_SCENERY 41 // background objects

#define WORLD_TABLES(X)                                                        \
    /* blocks: top-left, kind, variant, timer, counter */                    \
    X(ta, T_BLOCK) X(tb, T_BLOCK) X(ttype, T_BLOCK) X(txtype, T_BLOCK)         \
    X(thp, T_BLOCK) X(titem, T_BLOCK)                                          \
    /* trap objects: position, size, kind, variant, fall speed, fall flag */  \
    X(sa, T_TRAP) X(sb, T_TRAP) X(sc, T_TRAP) X(sd, T_TRAP) X(stype, T_TRAP)   \
    X(sxtype, T_TRAP) X(sr, T_TRAP) X(sgtype, T_TRAP)                          \
    /* lifts: position, size, speed and acceleration, surface and motion   */ \
    /* kinds, special effect, own direction and speed, active, ride count */  \
    X(sra, T_LIFT) X(srb, T_LIFT) X(src, T_LIFT) X(srd, T_LIFT)                \
    X(sre, T_LIFT) X(srf, T_LIFT) X(srtype, T_LIFT) X(sracttype, T_LIFT)       \
    X(srsp, T_LIFT) X(srmuki, T_LIFT) X(srsok, T_LIFT) X(sron, T_LIFT)         \
    X(srmove, T_LIFT)                                                          \
    /* enemy spawners: position, enemy kind, variant, cool-down, mode */      \
    X(ba, T_SPAWN) X(bb, T_SPAWN) X(btype, T_SPAWN) X(bxtype, T_SPAWN)         \
    X(btm, T_SPAWN) X(bz, T_SPAWN)                                             \
    /* enemies: position, size, speeds, phase, kind, variant, facing,      */ \
    /* timers, motion class, standing, walk step, speech bubble            */ \
    X(aa, T_ENEMY) X(ab, T_ENEMY) X(anobia, T_ENEMY) X(anobib, T_ENEMY)        \
    X(ac, T_ENEMY) X(ad, T_ENEMY) X(af, T_ENEMY) X(atype, T_ENEMY)             \
    X(axtype, T_ENEMY) X(amuki, T_ENEMY) X(atm, T_ENEMY) X(anotm, T_ENEMY)     \
    X(abrocktm, T_ENEMY) X(azimentype, T_ENEMY) X(axzimen, T_ENEMY)            \
    X(aacta, T_ENEMY) X(amsgtm, T_ENEMY) X(amsgtype, T_ENEMY)                  \
    /* effects: position, speeds, accelerations, size, lifetime, kind */      \
    X(ea, T_EFFECT) X(eb, T_EFFECT) X(ec, T_EFFECT) X(ed, T_EFFECT)            \
    X(ee, T_EFFECT) X(ef, T_EFFECT) X(enobia, T_EFFECT) X(enobib, T_EFFECT)    \
    X(etm, T_EFFECT) X(egtype, T_EFFECT)                                       \
    /* background objects: position, kind */                                 \
    X(na, T_SCENERY) X(nb, T_SCENERY) X(ntype, T_SCENERY)

#define DECLARE_SCALAR(name, init) extern int name;
#define DECLARE_TABLE(name, cap) extern int name[cap];
WORLD_SCALARS(DECLARE_SCALAR)
WORLD_TABLES(DECLARE_TABLE)
#undef DECLARE_SCALAR
#undef DECLARE_TABLE

// The other globals an update reads and writes, each a scalar or an array of
// any type, zero at program start; the reset to start-up values zeroes them
// again, but for the sound ids, which start-up loads:
// X(type, name, array bounds or none, zero or kept at the reset)
#define WORLD_EXTRAS(X)                                                                         \
    X(int, actaon, [7], zero)       /* hero's action flags of this update; 5 and 6 unused */    \
    X(int, oto, [151], kept)        /* sound ids; oto[0] = current music */                     \
    X(std::uint32_t, color, , zero) /* drawing colour of the helpers, RGBA */                   \
    X(int, mirror, , zero)          /* 1: sprites drawn mirrored left-right */                  \
    /* scratch shared between steps only where the game says so */                              \
    X(int, t, , zero) X(int, tt, , zero) X(int, t1, , zero) X(int, t2, , zero) X(int, t3, , zero) \
    X(int, xx, [91], zero)                                                                       \
    X(double, xd, [11], zero)

#define DECLARE_EXTRA(type, name, bounds, reset) extern type name bounds;
WORLD_EXTRAS(DECLARE_EXTRA)
#undef DECLARE_EXTRA

#define ENEMY_KINDS 160
extern int anx[ENEMY_KINDS]; // hitbox width of each enemy kind, units
extern int any[ENEMY_KINDS]; // hitbox height of each enemy kind, units

#define MAP_ROWS 17
#define MAP_COLUMNS 2001
extern int stagedate[MAP_ROWS][MAP_COLUMNS]; // tile codes [row][column]

// Resources, built once at start-up.
extern GRRLIB_texImg* grap[161][8]; // sprites by [index][family]
extern GRRLIB_texImg* mgrap[51];    // whole pictures; only 30 (title logo)
extern GRRLIB_texImg* tex_font;     // 8x16 tile-set font, tile 0 = code 32

extern double pai; // pi, to the digits the game uses

// Puts every global back to its value at program start (resources are kept).
void world_reset_to_start();

// A copy of everything an update reads and writes, but the tile map: every
// build of a section writes that whole, and nothing else reads it. The route
// solver saves and restores the world with it, thousands of times a second.
struct WorldSnapshot {
#define SNAPSHOT_SCALAR(name, init) int name;
#define SNAPSHOT_TABLE(name, cap) int name[cap];
    WORLD_SCALARS(SNAPSHOT_SCALAR)
    WORLD_TABLES(SNAPSHOT_TABLE)
#undef SNAPSHOT_SCALAR
#undef SNAPSHOT_TABLE
#define SNAPSHOT_EXTRA(type, name, bounds, reset) type name bounds;
    WORLD_EXTRAS(SNAPSHOT_EXTRA)
#undef SNAPSHOT_EXTRA
};
void world_save(WorldSnapshot& to);
void world_restore(const WorldSnapshot& from);

// Entry points of the game itself.
void game_boot(bool show_logo); // start-up in order, then the logo
// game_boot, then the update loop, until an update asks to quit: then the
// sprite tables are let go and it returns, for the program to end.
// after_update, if given, runs after each other update (the driver's dumps
// and its --updates limit).
void game_main(bool show_logo, void (*after_update)());
void splash();    // the start-up logo screen
void Mainprogram(); // one update, drawn and presented twice
// The quit button in play asks to quit (player.cpp): the update that asked
// ends after the stage's passes, with nothing more drawn or presented.
// Whoever runs the updates acts on it; each update asks afresh.
void request_quit();
bool quit_requested();
void rpaint();    // draws the current screen into the frame being built

// The game's drawing and sound helpers (play-area coordinates, current colour).
void setcolor(int red, int green, int blue);
void setc0();
void setc1();
void drawline(int a, int b, int c, int d);
void drawrect(int a, int b, int c, int d);
void fillrect(int a, int b, int c, int d);
void drawarc(int a, int b, int c, int d);
void fillarc(int a, int b, int c, int d);
void str(const char* x, int a, int b);
void setfont(int x, int y);
void ot(int x);
int rand_upto(int most); // 0 ... most inclusive, from the game library's generator
void bgmchange(int x);
