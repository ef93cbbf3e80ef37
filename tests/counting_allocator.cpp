#include "counting_allocator.h"

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PRATFALL_SANITIZED 1 // the sanitizer owns malloc: nothing here may replace it
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PRATFALL_SANITIZED 1
#endif
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<long> counted_so_far{0};

// Where the first few came from, for a failure message: backtrace() does
// not allocate once it has been called.
constexpr int kKeptStacks = 4, kStackDepth = 12;
void* stacks[kKeptStacks][kStackDepth];
int depths[kKeptStacks];
}  // namespace

namespace counting_allocator {
#ifdef PRATFALL_SANITIZED
bool available() { return false; }
#else
bool available() { return true; }
#endif

void set_counting(bool on) {
    if (on) {
        void* warm[1];
        backtrace(warm, 1); // its first call allocates
    }
    counting = on;
}

long allocations() { return counted_so_far; }
void reset() { counted_so_far = 0; }

void print_stacks() {
    for (int n = 0; n < std::min(int(counted_so_far), kKeptStacks); ++n) {
        std::fprintf(stderr, "allocation %d:\n", n + 1);
        backtrace_symbols_fd(stacks[n], depths[n], STDERR_FILENO);
    }
}
}  // namespace counting_allocator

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
    const long n = counted_so_far++;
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
