// Threads and wait queues for the music player.
#pragma once

#include <cstddef>

using lwp_t = int;
using lwpq_t = int;
constexpr lwp_t LWP_THREAD_NULL = -1;
constexpr lwpq_t LWP_TQUEUE_NULL = -1;

// 0 on success, -1 on failure. The host thread keeps its own stack and the
// scheduler's priorities: stack, size and priority are accepted and unused.
int LWP_CreateThread(lwp_t* handle, void* (*entry)(void*), void* arg, void* stack,
                     std::size_t stackSize, int priority);
int LWP_JoinThread(lwp_t handle, void** result);
int LWP_InitQueue(lwpq_t* queue);
// Blocks until the queue is signalled. A signal sent while nobody sleeps on
// the queue is kept for the next sleeper, so a wake-up is never lost.
void LWP_ThreadSleep(lwpq_t queue);
void LWP_ThreadSignal(lwpq_t queue);
void LWP_CloseQueue(lwpq_t queue); // wakes whoever still sleeps on it

