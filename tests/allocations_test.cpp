// A game in play allocates nothing: once a section is built and its music
// runs, an update (both drawings, both presents, the mixer and the music
// thread) takes nothing from the heap. Every operator new of the process and
// every malloc of the C libraries under it (SDL's among them) is counted
// here, on every thread.
#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "asnd.h"
#include "harness.h"
#include "main.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PRATFALL_SANITIZED 1 // the sanitizer owns malloc: nothing here may replace it
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PRATFALL_SANITIZED 1
#endif
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

// Where the first few came from, for the failure message: backtrace() does
// not allocate once it has been called.
constexpr int kKeptStacks = 4, kStackDepth = 12;
void* stacks[kKeptStacks][kStackDepth];
int depths[kKeptStacks];

void print_stacks() {
    for (int n = 0; n < std::min(int(allocations), kKeptStacks); ++n) {
        std::fprintf(stderr, "allocation %d:\n", n + 1);
        backtrace_symbols_fd(stacks[n], depths[n], STDERR_FILENO);
    }
}
}  // namespace

#ifndef PRATFALL_SANITIZED
// glibc's own allocator, under the names it keeps for whoever replaces malloc.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
void count() {
    if (!counting) return;
    const int n = allocations++;
    if (n < kKeptStacks) depths[n] = backtrace(stacks[n], kStackDepth);
}

void* counted(std::size_t size, std::size_t alignment = 0) {
    count();
    if (size == 0) size = 1;
    void* p = alignment ? __libc_memalign(alignment, size) : __libc_malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, std::align_val_t a) { return counted(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted(size, std::size_t(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
extern "C" {
void* malloc(std::size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
    count();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** p, std::size_t alignment, std::size_t size) {
    count();
    *p = __libc_memalign(alignment, size);
    return *p ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif

namespace {
struct Play {
    const char* name;
    int world, stage, section;
    const char* script; // fed after the build; walked, jumped, with the music on
    int counted;        // updates counted after the warm-up
};

class SteadyUpdates : public ::testing::TestWithParam<Play> {};

TEST_P(SteadyUpdates, AllocateNothing) {
#ifdef PRATFALL_SANITIZED
    GTEST_SKIP() << "a sanitizer owns the allocator here";
#endif
    const Play& p = GetParam();
    void* warm[1];
    backtrace(warm, 1);
    harness::boot();
    harness::reset();
    harness::play_section(p.world, p.stage, p.section);
    harness::feed(p.script);
    constexpr int kWarmUp = 30;
    harness::updates(kWarmUp);
    ASSERT_EQ(main_, 1) << "the section is in play";
    ASSERT_NE(ASND_StatusVoice(0), 0) << "its music plays";
    allocations = 0;
    counting = true;
    harness::updates(p.counted);
    counting = false;
    ASSERT_EQ(main_, 1) << "still in play: the counted updates were steady ones";
    EXPECT_EQ(allocations, 0) << "heap allocations in " << p.counted << " updates";
    if (allocations != 0) print_stacks();
}

// The castle's track lasts 23 s: standing there for 800 updates counts the
// music's loop back to its start as well.
const Play kPlays[] = {
    {"field_walk", 1, 1, 0, "20 right\n5 right a\n40 right\n5 right a\n400 right\n", 300},
    {"dungeon_walk", 1, 2, 1, "10\n60 right\n3 right a\n400 left\n", 300},
    {"castle_stand", 1, 4, 0, "1000\n", 800},
};
INSTANTIATE_TEST_SUITE_P(Sections, SteadyUpdates, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
