// The music player. A thread decodes the stream into two PCM buffers in turn;
// voice 0 of the mixer plays one while the thread fills the other. No locks:
// `flag` says who may touch which buffer, and `ogg_thread_running` tells both
// the thread and the voice callback when to stop.
#include "oggplayer.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>

#include "asnd.h"
#include "lwp.h"
#include "platform.h"
#include "system.h"

namespace {
// ---- memory streams

struct MemoryStream {
    const unsigned char* mem = nullptr;
    int size = 0; // 0: the slot is free
    int pos = 0;
};
MemoryStream file[kMemoryStreamSlots];
bool one = true; // the slots have not been cleared yet

MemoryStream* stream_of(void* fd) {
    if (!fd) return nullptr;
    int slot = *static_cast<const int*>(fd) - kFirstDescriptor;
    if (slot < 0 || slot >= kMemoryStreamSlots) return nullptr;
    return &file[slot];
}

// Moves to target if it lies inside the stream; otherwise stops at the
// nearer edge and reports -1, which the decoder expects of a seek past the end.
int seek_to(MemoryStream& s, std::int64_t target) {
    if (target >= s.size) {
        s.pos = s.size;
        return -1;
    }
    if (target < 0) {
        s.pos = 0;
        return -1;
    }
    s.pos = int(target);
    return 0;
}

// ---- player state

constexpr int kMusicVoice = 0;
constexpr int kHandOverSamples = 4096; // a buffer goes to the mixer once it holds this many
constexpr int kDecodeBytes = 4096;     // asked of the decoder per call
constexpr int kBufferSamples = 12288;
constexpr int kThreadPriority = 80;
constexpr int kVolume = 127;
constexpr auto kIdlePause = std::chrono::microseconds(100);

// flag: 0 the buffer being filled takes more data; 3 a decode call runs; 1 the
// buffer is full and waits for the mixer.
constexpr int kFlagFull = 1;
constexpr int kFlagDecoding = 3;
constexpr int kFlagWaitsForVoice = 0x40; // the buffer to fill is still playing
constexpr int kFlagPaused = 0x80;        // honoured by the callback, never set
constexpr int kFlagKeptAfterDecode = 0xC0;

struct private_data_ogg {
    OggVorbis_File vf;
    vorbis_info* vi;
    int current_section;
    int fd;
    int mode;
    int eof;
    std::atomic<int> flag;
    int volume;
    int seek_time;
    short pcmout[2][kBufferSamples];
    std::atomic<int> pcmout_pos;
    std::atomic<int> pcm_indx;
};
private_data_ogg private_ogg{};

unsigned char oggplayer_stack[8192];
lwp_t h_oggplayer = LWP_THREAD_NULL;
std::atomic<lwpq_t> oggplayer_queue{LWP_TQUEUE_NULL};
std::atomic<int> ogg_thread_running{0};
// Set by the thread once it is set up. On the console the player thread
// outranks the game and is set up before PlayOgg returns; here PlayOgg waits
// for it, or a StopOgg right after would be undone by the thread's start.
std::atomic<bool> thread_ready{false};
const ov_callbacks callbacks = {f_read, f_seek, f_close, f_tell};

// Decoded samples are in this machine's byte order.
int voice_format(int channels) {
    const bool little = std::endian::native == std::endian::little;
    if (channels == 2) return little ? VOICE_STEREO_16BIT_LE : VOICE_STEREO_16BIT;
    return little ? VOICE_MONO_16BIT_LE : VOICE_MONO_16BIT;
}

void ogg_voice_callback(int) {
    private_data_ogg& ogg = private_ogg;
    if (ogg_thread_running == 0) {
        ASND_StopVoice(kMusicVoice);
        return;
    }
    if (ogg.flag & kFlagPaused) return;
    if (ogg.pcm_indx >= kHandOverSamples) {
        if (ASND_AddVoice(kMusicVoice, ogg.pcmout[ogg.pcmout_pos], ogg.pcm_indx * 2) == 0) {
            ogg.pcmout_pos ^= 1;
            ogg.pcm_indx = 0;
            ogg.flag = 0;
            LWP_ThreadSignal(oggplayer_queue);
        }
    } else if (ogg.flag & kFlagWaitsForVoice) {
        ogg.flag &= ~kFlagWaitsForVoice;
        LWP_ThreadSignal(oggplayer_queue);
    }
}

bool filling_buffer_still_plays(const private_data_ogg& ogg) {
    return ASND_TestPointer(kMusicVoice, ogg.pcmout[ogg.pcmout_pos]) != 0 &&
           ASND_StatusVoice(kMusicVoice) != 0;
}

void decode_step(private_data_ogg& ogg) {
    ogg.flag = kFlagDecoding;
    if (ogg.seek_time >= 0) {
        ov_time_seek(&ogg.vf, ogg.seek_time);
        ogg.seek_time = -1;
    }
    char* at = reinterpret_cast<char*>(&ogg.pcmout[ogg.pcmout_pos][ogg.pcm_indx]);
    long result = ov_read(&ogg.vf, at, kDecodeBytes, &ogg.current_section);
    ogg.flag &= kFlagKeptAfterDecode;
    if (result > 0) {
        ogg.pcm_indx += int(result / 2);
    } else if (result != OV_HOLE) {
        if (ogg.mode & 1)
            ov_time_seek(&ogg.vf, 0); // looping: straight on from the start, no gap
        else
            ogg.eof = 1;
    }
}

// The voice callback takes a full buffer whenever it finds one, whatever the
// flag says, so it may take this one between the thread's look at its count
// and the mark. A mark left behind on a buffer already gone would put the
// thread to sleep with nothing left to wake it, and the music would stop.
void mark_full(private_data_ogg& ogg) {
    ogg.flag = kFlagFull;
    if (ogg.pcm_indx < kHandOverSamples) ogg.flag = 0;
}

// Starts voice 0 on the full buffer and moves to the other one. The buffer is
// switched before the voice starts: once it plays, its callback may look.
void start_voice(private_data_ogg& ogg) {
    short* full = ogg.pcmout[ogg.pcmout_pos];
    int bytes = ogg.pcm_indx * 2;
    ogg.pcmout_pos ^= 1;
    ogg.pcm_indx = 0;
    ASND_SetVoice(kMusicVoice, voice_format(ogg.vi->channels), int(ogg.vi->rate), 0, full, bytes,
                  ogg.volume, ogg.volume, ogg_voice_callback);
    ogg.flag = 0;
}

void set_up_thread(private_data_ogg& ogg) {
    lwpq_t queue = LWP_TQUEUE_NULL;
    LWP_InitQueue(&queue);
    oggplayer_queue = queue;
    ogg.vi = ov_info(&ogg.vf, -1);
    ASND_Pause(0);
    ogg.pcm_indx = 0;
    ogg.pcmout_pos = 0;
    ogg.eof = 0;
    ogg.flag = 0;
    ogg.current_section = 0;
    ogg_thread_running = 1;
    thread_ready = true;
    thread_ready.notify_all();
}

void* ogg_player_thread(void* arg) {
    private_data_ogg& ogg = *static_cast<private_data_ogg*>(arg);
    set_up_thread(ogg);
    bool first_time = true;
    while (ogg.eof == 0 && ogg_thread_running != 0) {
        if (ogg.flag != 0) LWP_ThreadSleep(oggplayer_queue);
        if (ogg.flag == 0) {
            if (filling_buffer_still_plays(ogg)) {
                ogg.flag |= kFlagWaitsForVoice;
                continue;
            }
            if (ogg.pcm_indx < kHandOverSamples)
                decode_step(ogg);
            else
                mark_full(ogg);
        }
        if (ogg.flag == kFlagFull && (ASND_StatusVoice(kMusicVoice) == 0 || first_time)) {
            first_time = false;
            start_voice(ogg);
        }
        std::this_thread::sleep_for(kIdlePause);
    }
    // A play-once stream that ends here leaves its last, unfilled buffer unplayed.
    ov_clear(&ogg.vf);
    ogg.fd = -1;
    ogg.pcm_indx = 0;
    return nullptr;
}

void free_slot(int fd) {
    if (MemoryStream* s = stream_of(&fd)) *s = MemoryStream{};
}
}  // namespace

int mem_open(const void* buffer, int len) {
    if (one) {
        for (MemoryStream& s : file) s = MemoryStream{};
        one = false;
    }
    for (int slot = 0; slot < kMemoryStreamSlots; ++slot) {
        if (file[slot].size != 0) continue;
        file[slot] = MemoryStream{static_cast<const unsigned char*>(buffer), len, 0};
        return kFirstDescriptor + slot;
    }
    return -1;
}

std::size_t f_read(void* destination, std::size_t size, std::size_t count, void* fd) {
    const std::size_t total = size * count;
    if (total == 0) return 0;
    MemoryStream* s = stream_of(fd);
    if (!s || s->size == 0) return static_cast<std::size_t>(-1);
    const std::size_t copied = std::min(total, std::size_t(s->size - s->pos));
    std::memcpy(destination, s->mem + s->pos, copied);
    s->pos += int(copied);
    return copied / size;
}

int f_seek(void* fd, std::int64_t offset, int whence) {
    MemoryStream* s = stream_of(fd);
    if (!s || s->size == 0) return -1;
    switch (whence) {
    case 0: return seek_to(*s, offset);
    case 1: return seek_to(*s, s->pos + offset);
    case 2:
        if (offset >= 0) {
            s->pos = s->size; // the decoder finds the length this way: -1, yet at the end
            return -1;
        }
        return seek_to(*s, s->size + offset);
    case 3: return 0;
    default: return -1;
    }
}

int f_close(void* fd) {
    if (MemoryStream* s = stream_of(fd)) *s = MemoryStream{};
    return 0;
}

long f_tell(void* fd) {
    MemoryStream* s = stream_of(fd);
    return s ? s->pos : 0;
}

int PlayOgg(const void* buffer, int len, int time_pos, int mode) {
    // State-only runs decode nothing; the game never reads the music back.
    if (platform_config().null) return 0;
    StopOgg();
    static bool stops_on_exit = false;
    if (!stops_on_exit) {
        platform_on_exit(StopOgg); // the thread must not outlive the mixer
        stops_on_exit = true;
    }
    private_data_ogg& ogg = private_ogg;
    ogg.fd = mem_open(buffer, len);
    if (ogg.fd < 0) return -1;
    ogg.mode = mode;
    ogg.eof = 0;
    ogg.volume = kVolume;
    ogg.flag = 0;
    ogg.seek_time = time_pos > 0 ? time_pos : -1;
    if (ov_open_callbacks(&ogg.fd, &ogg.vf, nullptr, 0, callbacks) < 0) {
        free_slot(ogg.fd);
        ogg.fd = -1;
        ogg_thread_running = 0;
        return -1;
    }
    thread_ready = false;
    if (LWP_CreateThread(&h_oggplayer, ogg_player_thread, &ogg, oggplayer_stack, sizeof oggplayer_stack,
                         kThreadPriority) == -1) {
        ogg_thread_running = 0;
        ov_clear(&ogg.vf);
        ogg.fd = -1;
        return -1;
    }
    thread_ready.wait(false);
    return 0;
}

void StopOgg() {
    ASND_StopVoice(kMusicVoice);
    ogg_thread_running = 0;
    if (h_oggplayer != LWP_THREAD_NULL) {
        if (oggplayer_queue != LWP_TQUEUE_NULL) LWP_ThreadSignal(oggplayer_queue);
        LWP_JoinThread(h_oggplayer, nullptr);
        h_oggplayer = LWP_THREAD_NULL;
        // The thread may have started the voice again before it saw the stop.
        ASND_StopVoice(kMusicVoice);
    }
    if (oggplayer_queue != LWP_TQUEUE_NULL) {
        LWP_CloseQueue(oggplayer_queue);
        oggplayer_queue = LWP_TQUEUE_NULL;
    }
}
