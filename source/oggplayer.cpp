// The music player. A thread decodes the stream ahead into a ring of PCM
// buffers; voice 0 of the mixer takes them in turn as it can queue the next.
#include "oggplayer.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "asnd.h"
#include "audio_device.h"
#include "audio_mixer.h"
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
// A decode call adds at most kDecodeBytes to a buffer holding fewer than kHandOverSamples.
constexpr int kBufferSamples = kHandOverSamples + kDecodeBytes / 2;
// How far the thread may work ahead: two thirds of a second of stereo music.
constexpr int kBuffers = 16;
// The voice plays one buffer and holds the next queued behind it.
constexpr int kHeldByVoice = 2;
constexpr int kThreadPriority = 80;
constexpr int kVolume = 127;
// Queued when the device's mixer finds the next buffer not ready: a short
// gap, and the music goes on where the decoder is.
constexpr int kSilenceFrames = 256;
const short kSilence[2 * kSilenceFrames] = {};

struct PcmBuffer {
    short pcm[kBufferSamples];
    int samples;
};

// The buffers form a ring. The decoder fills them in order and publishes
// each one whole; the voice callback takes them in the same order. Two
// counters say who may touch which buffer: `published` (twice the buffers
// finished, plus 1 once the stream has ended) and `taken` (buffers handed to
// the voice). The decoder writes a buffer only when the voice no longer holds
// it, the callback reads one only once it is published: no locks.
struct private_data_ogg {
    OggVorbis_File vf;
    int channels, rate; // kept: the thread may release the decoder before the voice starts
    int current_section;
    int fd;
    int mode;
    int volume;
    int seek_time;
    bool decoder_open;
    bool pass_gave_samples; // a looping stream that gives nothing would loop forever
    bool on_thread;         // decode_on_thread as the stream started
    PcmBuffer pcmout[kBuffers];
    std::atomic<unsigned> published;
    std::atomic<unsigned> taken;
};
private_data_ogg private_ogg{};

unsigned char oggplayer_stack[8192];
lwp_t h_oggplayer = LWP_THREAD_NULL;
std::atomic<lwpq_t> oggplayer_queue{LWP_TQUEUE_NULL};
std::atomic<int> ogg_thread_running{0};
bool decode_on_thread = true;
const ov_callbacks callbacks = {f_read, f_seek, f_close, f_tell};

unsigned finished(unsigned published) { return published >> 1; }
bool ended(unsigned published) { return (published & 1) != 0; }

// Decoded samples are in this machine's byte order.
int voice_format(int channels) {
    const bool little = std::endian::native == std::endian::little;
    if (channels == 2) return little ? VOICE_STEREO_16BIT_LE : VOICE_STEREO_16BIT;
    return little ? VOICE_MONO_16BIT_LE : VOICE_MONO_16BIT;
}

// One hand-over's worth of the stream into b; false once a play-once stream
// has ended (its last, unfilled buffer is never played).
bool decode_buffer(private_data_ogg& ogg, PcmBuffer& b) {
    b.samples = 0;
    while (b.samples < kHandOverSamples) {
        if (ogg.seek_time >= 0) {
            // A stream started part-way (a restored savestate): a loop from
            // its place in the loop, a stream played once past its end is over.
            std::int64_t at = ogg.seek_time;
            const std::int64_t total = ov_time_total(&ogg.vf, -1);
            if ((ogg.mode & 1) && total > 0) at %= total;
            ogg.seek_time = -1;
            if (ov_time_seek(&ogg.vf, at) != 0 && !(ogg.mode & 1)) return false;
        }
        long result = ov_read(&ogg.vf, reinterpret_cast<char*>(&b.pcm[b.samples]), kDecodeBytes, &ogg.current_section);
        if (result > 0) {
            b.samples += int(result / 2);
            ogg.pass_gave_samples = true;
        } else if (result != OV_HOLE) {
            if (!(ogg.mode & 1) || !ogg.pass_gave_samples) return false;
            ov_time_seek(&ogg.vf, 0); // looping: straight on from the start, no gap
            ogg.pass_gave_samples = false;
        }
    }
    return true;
}

// Decodes the next buffer and publishes it, or publishes the end.
void decode_next(private_data_ogg& ogg) {
    const unsigned next = finished(ogg.published.load(std::memory_order_relaxed));
    const bool more = decode_buffer(ogg, ogg.pcmout[next % kBuffers]);
    ogg.published.fetch_add(more ? 2 : 1, std::memory_order_release);
    ogg.published.notify_all();
}

// The next buffer for the voice, or null when there is none (yet). Without
// a thread the caller decodes it here; with `wait`, it waits for the thread
// when the thread has not got that far.
const PcmBuffer* next_buffer(private_data_ogg& ogg, bool wait) {
    const unsigned want = ogg.taken.load(std::memory_order_relaxed);
    unsigned p = ogg.published.load(std::memory_order_acquire);
    while (finished(p) == want && !ended(p)) {
        if (!ogg.on_thread)
            decode_next(ogg);
        else if (wait)
            ogg.published.wait(p, std::memory_order_acquire);
        else
            return nullptr;
        p = ogg.published.load(std::memory_order_acquire);
    }
    return finished(p) == want ? nullptr : &ogg.pcmout[want % kBuffers];
}

void hand_over_taken(private_data_ogg& ogg) {
    ogg.taken.fetch_add(1, std::memory_order_release);
    if (ogg.on_thread) LWP_ThreadSignal(oggplayer_queue);
}

// Runs in the mixer whenever voice 0 has nothing queued. A headless mixer
// waits for a buffer that is not ready yet, so a run's audio does not depend
// on the scheduler; the device's mixer must not wait and plays a gap instead.
void ogg_voice_callback(int) {
    private_data_ogg& ogg = private_ogg;
    if (ogg_thread_running == 0) {
        ASND_StopVoice(kMusicVoice);
        return;
    }
    if (const PcmBuffer* b = next_buffer(ogg, mixer_rendering_in_lockstep())) {
        if (ASND_AddVoice(kMusicVoice, b->pcm, b->samples * 2) == 0) hand_over_taken(ogg);
    } else if (!ended(ogg.published.load(std::memory_order_acquire))) {
        ASND_AddVoice(kMusicVoice, kSilence, kSilenceFrames * 2 * ogg.channels);
    }
}

void release_decoder(private_data_ogg& ogg) {
    ov_clear(&ogg.vf); // closes the stream, which frees its slot
    ogg.decoder_open = false;
    ogg.fd = -1;
}

// Decodes ahead until the ring is full, then sleeps until the callback has
// taken a buffer: it never waits for anything else, and never idles awake.
void* ogg_player_thread(void* arg) {
    private_data_ogg& ogg = *static_cast<private_data_ogg*>(arg);
    while (ogg_thread_running != 0) {
        const unsigned p = ogg.published.load(std::memory_order_relaxed);
        if (ended(p)) break;
        if (finished(p) - ogg.taken.load(std::memory_order_acquire) >= kBuffers - kHeldByVoice) {
            LWP_ThreadSleep(oggplayer_queue);
            continue;
        }
        decode_next(ogg);
    }
    release_decoder(ogg);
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
    if (!platform_backend().sounds) return 0;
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
    ogg.volume = kVolume;
    ogg.seek_time = time_pos > 0 ? time_pos : -1;
    if (ov_open_callbacks(&ogg.fd, &ogg.vf, nullptr, 0, callbacks) < 0) {
        free_slot(ogg.fd);
        ogg.fd = -1;
        ogg_thread_running = 0;
        return -1;
    }
    ogg.decoder_open = true;
    const vorbis_info* vi = ov_info(&ogg.vf, -1);
    ogg.channels = vi->channels;
    ogg.rate = int(vi->rate);
    ogg.current_section = 0;
    ogg.pass_gave_samples = false;
    ogg.published = 0;
    ogg.taken = 0;
    ogg.on_thread = decode_on_thread && audio_device_has_threads();
    ogg_thread_running = 1;
    if (ogg.on_thread) {
        lwpq_t queue = LWP_TQUEUE_NULL;
        LWP_InitQueue(&queue);
        oggplayer_queue = queue;
        if (LWP_CreateThread(&h_oggplayer, ogg_player_thread, &ogg, oggplayer_stack, sizeof oggplayer_stack,
                             kThreadPriority) == -1) {
            StopOgg();
            return -1;
        }
    }
    ASND_Pause(0);
    // The voice starts here, on the first buffer, so the music begins with
    // the next slice the mixer renders whoever renders it. The second is
    // ready too: the voice asks for it at once, and the device's mixer would
    // not wait but queue a gap.
    if (const PcmBuffer* first = next_buffer(ogg, true)) {
        ogg.taken = 1; // before the voice starts: once it plays, its callback looks
        next_buffer(ogg, true);
        ASND_SetVoice(kMusicVoice, voice_format(ogg.channels), ogg.rate, 0, first->pcm,
                      first->samples * 2, ogg.volume, ogg.volume, ogg_voice_callback);
    }
    return 0;
}

void StopOgg() {
    ASND_StopVoice(kMusicVoice); // from here on no callback looks at the player
    ogg_thread_running = 0;
    if (h_oggplayer != LWP_THREAD_NULL) {
        if (oggplayer_queue != LWP_TQUEUE_NULL) LWP_ThreadSignal(oggplayer_queue);
        LWP_JoinThread(h_oggplayer, nullptr);
        h_oggplayer = LWP_THREAD_NULL;
    }
    if (oggplayer_queue != LWP_TQUEUE_NULL) {
        LWP_CloseQueue(oggplayer_queue);
        oggplayer_queue = LWP_TQUEUE_NULL;
    }
    // Decoding in the mixer's pull leaves the decoder to be released here.
    if (private_ogg.decoder_open) release_decoder(private_ogg);
}

void oggplayer_decode_on_thread(bool on_thread) { decode_on_thread = on_thread; }
