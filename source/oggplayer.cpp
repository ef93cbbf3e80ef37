// The music player. One thread, started once, decodes every stream: each
// stream the game plays keeps its decoder open (its setup headers read once),
// with its first seconds kept as they are first decoded, so a song started
// again (at every death and section start) plays them with no decoding, and
// starts at once. The thread decodes ahead into a ring of PCM buffers; voice
// 0 of the mixer takes them in turn as it can queue the next.
#include "oggplayer.h"

#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include <unistd.h>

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

std::size_t read_stream(MemoryStream* s, void* destination, std::size_t size, std::size_t count) {
    const std::size_t total = size * count;
    if (total == 0) return 0;
    if (!s || s->size == 0) return static_cast<std::size_t>(-1);
    const std::size_t copied = std::min(total, std::size_t(s->size - s->pos));
    std::memcpy(destination, s->mem + s->pos, copied);
    s->pos += int(copied);
    return copied / size;
}

int seek_stream(MemoryStream* s, std::int64_t offset, int whence) {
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

// A kept song's own stream, outside the table of slots: the decoder holds it
// for the whole run.
MemoryStream* own_stream(void* source) { return static_cast<MemoryStream*>(source); }
std::size_t song_read(void* d, std::size_t size, std::size_t count, void* s) {
    return read_stream(own_stream(s), d, size, count);
}
int song_seek(void* s, std::int64_t offset, int whence) { return seek_stream(own_stream(s), offset, whence); }
int song_close(void* s) {
    *own_stream(s) = MemoryStream{};
    return 0;
}
long song_tell(void* s) { return own_stream(s)->pos; }
const ov_callbacks song_callbacks = {song_read, song_seek, song_close, song_tell};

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
constexpr int kAhead = kBuffers - kHeldByVoice; // buffers the thread may have ready
// The thread, once it has filled the ring, sleeps until this many are free,
// then fills them in one go: few enough that the burst stays short, as a
// woken thread often runs on its waker's core for a while.
constexpr int kWakeRoom = 2;
// Kept of each song from its start, as a play from the start first decodes
// them: at most kKeptSeconds (10 s are 1.76 MB of 44.1 kHz stereo; the
// game's ten songs keep at most 8.7 MB in all, and only what plays reach).
// The first kHeadBuffers are decoded as soon as the song is opened, so its
// first start plays at once too.
constexpr int kKeptSeconds = 10;
constexpr int kHeadBuffers = 4;
// Streams kept open; a stream beyond them is refused.
constexpr int kSongs = 12;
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

// A buffer as the voice takes it: in a play's ring or among a song's kept ones.
struct Handed {
    const short* pcm = nullptr;
    int samples = 0;
};

// One stream the game plays, kept. Its key (data, len) is written by the
// game thread before it claims the entry; the rest belongs to whoever
// decodes (the thread, or the mixer's pull without one), and the channels
// and rate are fixed once the entry is open. Kept buffers are only ever
// added: the first `kept_buffers` are fixed, and the game thread reads them
// too (acquire, against the decoder's release).
enum SongState { kFree, kClaimed, kOpen, kRefused };
struct Song {
    std::atomic<int> state{kFree};
    const void* data = nullptr;
    int len = 0;
    MemoryStream stream;
    OggVorbis_File vf;
    int channels = 0, rate = 0;
    // Room for kept_room samples, the kept buffers one after another. Made
    // when the song opens and kept for the run (no destructor: the thread
    // may still be leaving a song while the program ends).
    short* kept_pcm = nullptr;
    Handed* kept = nullptr;
    int kept_room = 0;
    int kept_samples = 0;
    std::atomic<int> kept_buffers{0};
    bool kept_ends = false;   // played once, the stream ends just after them
    bool at_kept_end = false; // the decoder stands just after them
};
Song songs[kSongs];

// One start of a stream. The buffers form a ring. The decoder fills them in
// order and publishes each one whole; the voice callback takes them in the
// same order. Two counters say who may touch which buffer: `published`
// (twice the buffers finished, plus 1 once the stream has ended) and `taken`
// (buffers handed to the voice). Buffer n is `handed[n % kBuffers]`: the
// song's kept buffers, then the ring. The decoder writes a buffer only when the
// voice no longer holds it, the callback reads one only once it is
// published: no locks.
//
// Two plays take turns, so the game thread sets up a new one while the
// thread may still be leaving the last; it waits only for the thread to
// have left the one before that.
// Where a decoding stands, beside the decoder's own state.
struct Cursor {
    int seek_time = -1;
    int current_section = 0;
    bool pass_gave_samples = false; // a looping stream that gives nothing would loop forever
    int loops = 0;                  // times a looping stream went back to its start
};

struct Play {
    int song = -1;
    int mode = 0;
    Cursor at;
    int channels = 1;
    // Else the mixer's pull decodes. A play on the thread, even stopped,
    // leaves the thread the songs to work on while the ring is full.
    bool on_thread = true;
    std::atomic<bool> stopped{true};
    Handed handed[kBuffers] = {};
    PcmBuffer ring[kBuffers];
    std::atomic<unsigned> published{0};
    std::atomic<unsigned> taken{0};
};
Play plays[2];

// Play number n uses plays[n % 2]. `wanted` is the latest the game started,
// `serving` the latest the thread has taken up (it touches no other).
unsigned started_plays = 0; // the game thread's own count
std::atomic<unsigned> wanted{0};
std::atomic<unsigned> serving{0};
std::atomic<Play*> current_play{nullptr}; // set before the voice starts, cleared once it has stopped

lwp_t h_oggplayer = LWP_THREAD_NULL;
lwpq_t oggplayer_queue = LWP_TQUEUE_NULL;
pid_t thread_process = 0; // a forked child has none of its parent's threads
unsigned char oggplayer_stack[8192];
std::atomic<bool> quitting{false};
std::atomic<bool> thread_sleeping{false};
bool decode_on_thread = true;

unsigned finished(unsigned published) { return published >> 1; }
bool ended(unsigned published) { return (published & 1) != 0; }

Play& play_number(unsigned n) { return plays[n % 2]; }

// Decoded samples are in this machine's byte order.
int voice_format(int channels) {
    const bool little = std::endian::native == std::endian::little;
    if (channels == 2) return little ? VOICE_STEREO_16BIT_LE : VOICE_STEREO_16BIT;
    return little ? VOICE_MONO_16BIT_LE : VOICE_MONO_16BIT;
}

bool have_thread() { return h_oggplayer != LWP_THREAD_NULL && thread_process == getpid(); }

void wake_thread() {
    if (have_thread()) LWP_ThreadSignal(oggplayer_queue);
}

// The thread gives up the work in hand for `watch` once the game has
// started another play: the game thread never waits for more than one
// decode call.
bool superseded(const Play* watch) {
    return watch && watch->on_thread && &play_number(wanted.load(std::memory_order_acquire)) != watch;
}

enum class Filled { full, ended, given_up };

// One hand-over's worth of the stream into b; ended once a play-once stream
// has ended (its last, unfilled buffer is never played).
Filled decode_buffer(Song& s, Cursor& c, PcmBuffer& b, int mode, const Play* watch) {
    b.samples = 0;
    while (b.samples < kHandOverSamples) {
        if (superseded(watch)) return Filled::given_up;
        if (c.seek_time >= 0) {
            // A stream started part-way (a restored savestate): a loop from
            // its place in the loop, a stream played once past its end is over.
            std::int64_t at = c.seek_time;
            const std::int64_t total = ov_time_total(&s.vf, -1);
            if ((mode & 1) && total > 0) at %= total;
            c.seek_time = -1;
            if (ov_time_seek(&s.vf, at) != 0 && !(mode & 1)) return Filled::ended;
        }
        long result = ov_read(&s.vf, reinterpret_cast<char*>(&b.pcm[b.samples]), kDecodeBytes, &c.current_section);
        if (result > 0) {
            b.samples += int(result / 2);
            c.pass_gave_samples = true;
        } else if (result != OV_HOLE) {
            if (!(mode & 1) || !c.pass_gave_samples) return Filled::ended;
            ov_time_seek(&s.vf, 0); // looping: straight on from the start, no gap
            c.pass_gave_samples = false;
            ++c.loops;
        }
    }
    return Filled::full;
}

// The song's next buffer into b. With `keep`, the decoder stands just after
// the kept buffers, and a buffer that neither ends nor loops the stream is
// kept too while there is room (a stream played once that ends there is
// noted); whatever else it decodes leaves the decoder elsewhere.
Filled decode_next(Song& s, Cursor& c, PcmBuffer& b, int mode, bool keep, const Play* watch) {
    s.at_kept_end = false;
    const int loops = c.loops;
    const Filled f = decode_buffer(s, c, b, mode, watch);
    if (!keep || c.loops != loops) return f;
    if (f == Filled::ended && !(mode & 1)) s.kept_ends = true;
    if (f == Filled::full && s.kept_samples + b.samples <= s.kept_room) {
        const int n = s.kept_buffers.load(std::memory_order_relaxed);
        short* into = s.kept_pcm + s.kept_samples;
        std::memcpy(into, b.pcm, sizeof(short) * std::size_t(b.samples));
        s.kept[n] = Handed{into, b.samples};
        s.kept_samples += b.samples;
        s.kept_buffers.store(n + 1, std::memory_order_release);
        s.at_kept_end = true;
    }
    return f;
}

// Opens a claimed song's decoder, makes room for what it keeps and decodes
// its first buffers into it. False when the decoder refuses it.
bool open_song(Song& s) {
    s.stream = MemoryStream{static_cast<const unsigned char*>(s.data), s.len, 0};
    bool opened = ov_open_callbacks(&s.stream, &s.vf, nullptr, 0, song_callbacks) >= 0;
    if (opened) {
        const vorbis_info* vi = ov_info(&s.vf, -1);
        s.channels = vi->channels;
        s.rate = int(vi->rate);
        // No more than the stream holds, and room for the buffer that passes the kKeptSeconds.
        const std::int64_t frames = std::min<std::int64_t>(std::int64_t(kKeptSeconds) * s.rate,
                                                           std::max<std::int64_t>(ov_pcm_total(&s.vf, -1), 0));
        s.kept_room = int(frames) * s.channels + kBufferSamples;
        delete[] s.kept_pcm;
        delete[] s.kept;
        s.kept_pcm = new short[std::size_t(s.kept_room)];
        s.kept = new Handed[std::size_t(s.kept_room / kHandOverSamples + 1)];
        s.kept_samples = 0;
        s.kept_buffers.store(0, std::memory_order_relaxed);
        s.kept_ends = false;
        s.at_kept_end = true;
        static PcmBuffer b;
        Cursor head;
        for (int n = 0; n < kHeadBuffers && s.at_kept_end; ++n) decode_next(s, head, b, 0, true, nullptr);
    }
    s.state.store(opened ? kOpen : kRefused, std::memory_order_release);
    s.state.notify_all();
    return opened;
}

// Back to just after the kept buffers: a seek to that sample, from which the
// decoder gives what a straight decode gives there, buffer for buffer.
// Where the seek is refused, or the kept buffers reach the stream's end, the
// start, and the kept buffers decoded again into one nobody reads (the same
// samples: a seek to the start gives the decoder's very first steps again).
Filled find_kept_end(Song& s, const Play* watch) {
    const int kept = s.kept_buffers.load(std::memory_order_relaxed);
    if (kept > 0 && !s.kept_ends && ov_pcm_seek(&s.vf, s.kept_samples / s.channels) == 0) {
        s.at_kept_end = true;
        return Filled::full;
    }
    static PcmBuffer discarded;
    ov_time_seek(&s.vf, 0);
    Cursor again;
    for (int n = 0; n < kept; ++n)
        if (const Filled f = decode_buffer(s, again, discarded, 0, watch); f != Filled::full) return f;
    s.at_kept_end = true;
    return Filled::full;
}

void publish(Play& p, bool more) {
    p.published.fetch_add(more ? 2 : 1, std::memory_order_release);
    p.published.notify_all();
}

// The play's next step: its song opened, its place found, or its next
// buffer decoded and published (or its end). False when there was nothing
// to do or the step was given up.
bool step_play(Play& p) {
    Song& s = songs[p.song];
    const unsigned pub = p.published.load(std::memory_order_relaxed);
    if (ended(pub)) return false;
    if (s.state.load(std::memory_order_acquire) == kClaimed && !open_song(s)) {
        publish(p, false);
        return true;
    }
    const unsigned next = finished(pub);
    if (next - p.taken.load(std::memory_order_acquire) >= kAhead) return false;
    const bool from_start = p.at.seek_time < 0;
    const unsigned kept = unsigned(s.kept_buffers.load(std::memory_order_relaxed));
    if (from_start && next < kept) {
        p.handed[next % kBuffers] = s.kept[next];
        p.at.pass_gave_samples = true;
        publish(p, true);
        return true;
    }
    const bool after_kept = from_start && next == kept;
    if (after_kept && s.kept_ends && !(p.mode & 1)) {
        publish(p, false);
        return true;
    }
    if (after_kept && !s.at_kept_end) {
        const Filled placed = find_kept_end(s, &p);
        if (placed == Filled::given_up) return false;
        if (placed == Filled::ended) {
            publish(p, false);
            return true;
        }
    }
    PcmBuffer& b = p.ring[next % kBuffers];
    const Filled filled = decode_next(s, p.at, b, p.mode, after_kept, &p);
    if (filled == Filled::given_up) return false;
    p.handed[next % kBuffers] = Handed{b.pcm, b.samples};
    publish(p, filled == Filled::full);
    return true;
}

// The buffers have room for a step of the play. Sequentially consistent
// against the voice callback, which reads whether the thread sleeps after
// it counts a buffer taken.
bool play_wants_work(const Play& p, int room) {
    if (p.stopped.load()) return false;
    const unsigned pub = p.published.load();
    return !ended(pub) && int(kAhead - (finished(pub) - p.taken.load())) >= room;
}

// Work while the play needs none: a song prepared ahead opened, or a song
// played before taken back to just after its kept buffers.
Song* idle_song(const Play& p) {
    const bool live = !p.stopped.load(std::memory_order_acquire);
    for (int n = 0; n < kSongs; ++n) {
        Song& s = songs[n];
        const int state = s.state.load(std::memory_order_acquire);
        if (state == kClaimed && !(live && n == p.song)) return &s;
        // (A stream kept to its end needs its place only when it loops.)
        if (state == kOpen && !s.at_kept_end && !s.kept_ends && !(live && n == p.song)) return &s;
    }
    return nullptr;
}

void idle_work(Song& s, const Play& p) {
    if (s.state.load(std::memory_order_acquire) == kClaimed)
        open_song(s);
    else
        find_kept_end(s, &p);
}

// Fills the ring, then sleeps until it has kWakeRoom buffers free (or the
// game starts or stops a play): it never idles awake.
void* ogg_player_thread(void*) {
    while (!quitting.load(std::memory_order_acquire)) {
        const unsigned n = wanted.load(std::memory_order_acquire);
        if (serving.load(std::memory_order_relaxed) != n) {
            serving.store(n, std::memory_order_release);
            serving.notify_all();
        }
        Play& p = play_number(n);
        const bool threaded = p.on_thread;
        if (threaded && play_wants_work(p, 1) && step_play(p)) continue;
        Song* idle = threaded ? idle_song(p) : nullptr;
        if (idle) {
            idle_work(*idle, p);
            continue;
        }
        // Asleep from here: the voice callback, seeing this, wakes the thread
        // once the ring has room; whatever changed since the checks above
        // is seen by the checks below.
        thread_sleeping.store(true);
        const bool work = quitting || wanted.load() != n || (threaded && (play_wants_work(p, kWakeRoom) || idle_song(p)));
        if (!work) LWP_ThreadSleep(oggplayer_queue);
        thread_sleeping.store(false);
    }
    return nullptr;
}

void stop_thread() {
    if (!have_thread()) return;
    quitting = true;
    wake_thread();
    LWP_JoinThread(h_oggplayer, nullptr);
    h_oggplayer = LWP_THREAD_NULL;
    LWP_CloseQueue(oggplayer_queue);
    oggplayer_queue = LWP_TQUEUE_NULL;
}

void shut_down() {
    StopOgg();
    stop_thread();
    for (Song& s : songs) {
        if (s.state == kOpen) ov_clear(&s.vf);
        s.state = kFree;
    }
}

bool threads_wanted() { return decode_on_thread && audio_device_has_threads(); }

void shut_down_on_exit() {
    static bool registered = false;
    if (registered) return;
    platform_on_exit(shut_down); // the thread must not outlive the mixer
    registered = true;
}

// The thread, started at the first need and kept for the run. False when it
// cannot be started.
bool start_thread() {
    if (have_thread()) return true;
    if (h_oggplayer != LWP_THREAD_NULL) return false; // forked: the child decodes in the mixer's pull
    quitting = false;
    LWP_InitQueue(&oggplayer_queue);
    if (LWP_CreateThread(&h_oggplayer, ogg_player_thread, nullptr, oggplayer_stack, sizeof oggplayer_stack,
                         kThreadPriority) == -1) {
        h_oggplayer = LWP_THREAD_NULL;
        LWP_CloseQueue(oggplayer_queue);
        oggplayer_queue = LWP_TQUEUE_NULL;
        return false;
    }
    thread_process = getpid();
    return true;
}

// The entry kept for a stream, claimed for it when new; -1 when every entry
// holds another.
int song_for(const void* buffer, int len) {
    int free_entry = -1;
    for (int n = 0; n < kSongs; ++n) {
        Song& s = songs[n];
        int state = s.state.load(std::memory_order_acquire);
        if (state == kRefused) s.state.store(state = kFree, std::memory_order_relaxed);
        if (state == kFree) {
            if (free_entry < 0) free_entry = n;
        } else if (s.data == buffer && s.len == len) {
            return n;
        }
    }
    if (free_entry >= 0) {
        songs[free_entry].data = buffer;
        songs[free_entry].len = len;
        songs[free_entry].state.store(kClaimed, std::memory_order_release);
    }
    return free_entry;
}

// The next buffer for the voice, or null when there is none (yet). Without
// a thread the caller decodes it here; with `wait`, it waits for the thread
// when the thread has not got that far.
const Handed* next_buffer(Play& p, bool wait) {
    const unsigned want = p.taken.load(std::memory_order_relaxed);
    unsigned pub = p.published.load(std::memory_order_acquire);
    while (finished(pub) == want && !ended(pub)) {
        if (!p.on_thread || !have_thread())
            step_play(p);
        else if (wait)
            p.published.wait(pub, std::memory_order_acquire);
        else
            return nullptr;
        pub = p.published.load(std::memory_order_acquire);
    }
    return finished(pub) == want ? nullptr : &p.handed[want % kBuffers];
}

void hand_over_taken(Play& p) {
    const unsigned taken = p.taken.fetch_add(1) + 1;
    if (!p.on_thread || !thread_sleeping.load()) return;
    const unsigned pub = p.published.load(std::memory_order_acquire);
    if (int(kAhead - (finished(pub) - taken)) >= kWakeRoom) wake_thread();
}

// Runs in the mixer whenever voice 0 has nothing queued. A headless mixer
// waits for a buffer that is not ready yet, so a run's audio does not depend
// on the scheduler; the device's mixer must not wait and plays a gap instead.
void ogg_voice_callback(int) {
    Play* p = current_play.load(std::memory_order_acquire);
    if (!p || p->stopped.load(std::memory_order_acquire)) {
        ASND_StopVoice(kMusicVoice);
        return;
    }
    if (const Handed* b = next_buffer(*p, mixer_rendering_in_lockstep())) {
        if (ASND_AddVoice(kMusicVoice, b->pcm, b->samples * 2) == 0) hand_over_taken(*p);
    } else if (!ended(p->published.load(std::memory_order_acquire))) {
        ASND_AddVoice(kMusicVoice, kSilence, kSilenceFrames * 2 * p->channels);
    }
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
    return read_stream(stream_of(fd), destination, size, count);
}

int f_seek(void* fd, std::int64_t offset, int whence) { return seek_stream(stream_of(fd), offset, whence); }

int f_close(void* fd) {
    if (MemoryStream* s = stream_of(fd)) *s = MemoryStream{};
    return 0;
}

long f_tell(void* fd) {
    MemoryStream* s = stream_of(fd);
    return s ? s->pos : 0;
}

void oggplayer_prepare(const void* buffer, int len) {
    if (!platform_backend().sounds || !threads_wanted()) return;
    shut_down_on_exit();
    if (!start_thread()) return;
    if (song_for(buffer, len) >= 0) wake_thread();
}

void oggplayer_wait_prepared() {
    // Only a thread free for them opens them.
    if (!have_thread() || !play_number(started_plays).on_thread) return;
    for (const Song& s : songs)
        while (s.state.load(std::memory_order_acquire) == kClaimed) s.state.wait(kClaimed, std::memory_order_acquire);
}

int PlayOgg(const void* buffer, int len, int time_pos, int mode) {
    // State-only runs decode nothing; the game never reads the music back.
    if (!platform_backend().sounds) return 0;
    StopOgg();
    shut_down_on_exit();
    const bool on_thread = threads_wanted() && start_thread();
    const int song = song_for(buffer, len);
    if (song < 0) return -1;
    // The play before the last must be left before its place is reused; a
    // play decoded by the mixer's pull waits until the thread has left the
    // songs to it.
    const unsigned n = ++started_plays;
    const bool thread = have_thread();
    for (unsigned at; thread && (at = serving.load(std::memory_order_acquire)) + 1 < n;) serving.wait(at);
    Play& p = play_number(n);
    Song& s = songs[song];
    p.song = song;
    p.mode = mode;
    p.at = Cursor{};
    p.at.seek_time = time_pos > 0 ? time_pos : -1;
    p.on_thread = on_thread;
    p.taken.store(0, std::memory_order_relaxed);
    // A song opened before starts on its kept buffers at once.
    unsigned head = 0;
    if (s.state.load(std::memory_order_acquire) == kOpen && p.at.seek_time < 0) {
        head = unsigned(std::min(s.kept_buffers.load(std::memory_order_acquire), kHeadBuffers));
        for (unsigned b = 0; b < head; ++b) p.handed[b] = s.kept[b];
        p.at.pass_gave_samples = head > 0;
    }
    p.published.store(2 * head, std::memory_order_relaxed);
    p.stopped.store(false, std::memory_order_release);
    wanted.store(n, std::memory_order_release);
    if (thread) wake_thread();
    for (unsigned at; thread && !on_thread && (at = serving.load(std::memory_order_acquire)) != n;) serving.wait(at);
    ASND_Pause(0);
    // The voice starts here, on the first buffer, so the music begins with
    // the next slice the mixer renders whoever renders it. The second is
    // ready too: the voice asks for it at once, and the device's mixer would
    // not wait but queue a gap.
    const Handed* first = next_buffer(p, true);
    if (s.state.load(std::memory_order_acquire) == kRefused) {
        p.stopped.store(true, std::memory_order_release);
        return -1;
    }
    p.channels = s.channels;
    current_play.store(&p, std::memory_order_release);
    if (first) {
        p.taken = 1; // before the voice starts: once it plays, its callback looks
        next_buffer(p, true);
        ASND_SetVoice(kMusicVoice, voice_format(s.channels), s.rate, 0, first->pcm, first->samples * 2, kVolume,
                      kVolume, ogg_voice_callback);
    }
    return 0;
}

void StopOgg() {
    ASND_StopVoice(kMusicVoice); // from here on no callback looks at the player
    Play* p = current_play.exchange(nullptr, std::memory_order_acq_rel);
    if (!p) return;
    p->stopped.store(true, std::memory_order_release);
    wake_thread(); // the song it played may go back to its start
}

void oggplayer_decode_on_thread(bool on_thread) { decode_on_thread = on_thread; }
