// The streaming music player: one Ogg Vorbis stream at a time from memory,
// decoded ahead on the player's thread into mixer voice 0. Each stream
// played keeps its decoder and its first buffers for the next time (up to
// twelve streams; a thirteenth is refused).
#pragma once

#include <cstddef>
#include <cstdint>

// 0 when the stream plays, -1 on failure. time_pos in ms; mode 0 once, 1 loop.
int PlayOgg(const void* buffer, int len, int time_pos, int mode);
void StopOgg(); // harmless when nothing plays
// Opens a stream's decoder ahead, on the player's thread, so that its first
// play starts at once; nothing without the thread.
void oggplayer_prepare(const void* buffer, int len);
// Returns once every stream prepared is open (at once without the thread).
void oggplayer_wait_prepared();
// true (the default): a thread decodes ahead of the mixer, where the audio
// device has threads. false, or on the page: the mixer's pull decodes each
// buffer as it needs it. Either way the mixer's output is the same. Takes
// effect at the next PlayOgg.
void oggplayer_decode_on_thread(bool on_thread);

// Memory streams, the decoder's only way to the bytes. A stream is named by
// a descriptor (0x666 + its slot); the functions take a pointer to it.
constexpr int kMemoryStreamSlots = 4;
constexpr int kFirstDescriptor = 0x666;
int mem_open(const void* buffer, int len); // a descriptor, or -1 with every slot in use
// Whole items copied; 0 for an empty request; (size_t)-1 on a closed stream.
std::size_t f_read(void* destination, std::size_t size, std::size_t count, void* fd);
// whence 0 start, 1 current, 2 end, 3 ignored. 0, or -1 when the target lies
// outside the stream (the position then stops at the nearer edge).
int f_seek(void* fd, std::int64_t offset, int whence);
int f_close(void* fd);
long f_tell(void* fd);
