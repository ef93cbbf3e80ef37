// The small immediate-mode game library the game is written against:
// drawing by sprite handle and pixel position, pads, sounds by id, GetRand.
// Coordinates are play-area pixels unless a call says otherwise.
#pragma once

#include <cstdint>

struct GRRLIB_texImg;
using u32 = std::uint32_t;

extern int x_offset; // play area's position in the 640x480 frame
extern int y_offset;

// Drawing (the frame being built).
u32 GetColor(int red, int green, int blue);
void drawimage(GRRLIB_texImg* mx, int a, int b);
int DrawRotaGraph(int x, int y, double ExRate, double Angle, GRRLIB_texImg* GrHandle, int TransFlag);
void DrawBox(int a, int b, int ac, int bd, u32 color, int filled);
void DrawLine(int a, int b, int c, int d, u32 color);
void DrawOval(int x, int y, int rx, int ry, u32 Color, int FillFlag);
void DrawString(int x, int y, const char* String, u32 Color);
int DrawFormatString(int x, int y, u32 Color, const char* FormatString, ...)
    __attribute__((format(printf, 4, 5)));
void my_callback(); // the black border mask outside the play area
// False on the null backend, where no pixel is drawn: drawing that changes
// nothing but pixels may be left out then.
bool frame_is_drawn();
// What was drawn since the last present is forgotten, never shown.
void forget_drawn_frame();
void SetFontSize(int size);
void SetFontThickness(int thickness);
int ChangeFontType(int FontType);
int ClearDrawScreen();
GRRLIB_texImg* DerivationGraph(int SrcX, int SrcY, int Width, int Height, GRRLIB_texImg* SrcGraphHandle);

// Services.
int GetRand(int i); // 0 ... i inclusive
void DxLib_End();   // ends the program with status 0

// Pads.
int CheckHitKey(int key); // there is no keyboard test: always 0
void WaitKey();           // until a button is newly pressed on either pad

// Sounds by id.
int PlaySoundMem(int SoundHandle, int PlayType);
int StopSoundMem(int idx);
int CheckSoundMem(int idx);
int ChangeVolumeSoundMem(int vol, int a);
// Every music and jingle opened ahead by the music player, so that none
// costs its first start a pause.
void sound_prepare_music();

// The sounds the game has playing, as far as the next update depends on
// them, for savestates: which effect each voice plays and how far it has
// got (a sound finds no voice while every one is busy), and the music or
// jingle last started, with the presented frame it started on.
constexpr int kSoundVoices = 16; // voice 0 is the music's
struct SoundVoiceState {
    int sound = 0; // the effect's id, 0 for an idle voice
    int frame = 0, phase = 0, delay = 0;
};
struct SoundTable {
    SoundVoiceState voices[kSoundVoices];
    int music = 0;               // the id of the music or jingle playing, 0 none
    long long music_since = 0;   // the presented frame it started on
};
SoundTable sound_table_save();
// False, with nothing changed, for a table naming no sound of this build.
bool sound_table_valid(const SoundTable& table);
void sound_table_restore(const SoundTable& table);
// Starts the table's music again where it would be at the presented frame
// `now` (nothing plays for none): after a restore, what the player hears
// follows what the game has playing.
void sound_music_recue(const SoundTable& table, long long now);
