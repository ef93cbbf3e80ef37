// Threads and wait queues on std::thread and condition variables.
#include "lwp.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {
struct Queue {
    int sleepers = 0;
    int wakeups = 0;      // handed to sleepers, not yet taken
    bool pending = false; // signalled while nobody slept
    std::condition_variable wake;
};

// One lock over every table: the queues are touched a few times per music
// buffer, far too rarely for contention to matter.
struct Registry {
    std::mutex lock;
    std::condition_variable all_asleep;
    std::map<lwpq_t, std::unique_ptr<Queue>> queues;
    std::map<lwp_t, std::thread> threads;
    int next_queue = 1;
    int next_thread = 1;
    int runnable = 0; // threads made here that are neither asleep nor ended
};

// Never destroyed: a thread still running while the process exits must not
// find its tables gone.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

void became_idle(Registry& r) {
    if (--r.runnable == 0) r.all_asleep.notify_all();
}

Queue* find_queue(Registry& r, lwpq_t queue) {
    auto it = r.queues.find(queue);
    return it == r.queues.end() ? nullptr : it->second.get();
}

void wake_sleepers(Registry& r, Queue& q, int count) {
    q.sleepers -= count;
    q.wakeups += count;
    r.runnable += count; // counted before they run, so nobody looks idle in between
    q.wake.notify_all();
}
}  // namespace

int LWP_CreateThread(lwp_t* handle, void* (*entry)(void*), void* arg, void*, std::size_t, int) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    lwp_t id = r.next_thread++;
    ++r.runnable;
    try {
        r.threads.emplace(id, std::thread([entry, arg] {
            entry(arg);
            Registry& reg = registry();
            std::lock_guard<std::mutex> g(reg.lock);
            became_idle(reg);
        }));
    } catch (const std::system_error&) {
        --r.runnable;
        return -1;
    }
    *handle = id;
    return 0;
}

int LWP_JoinThread(lwp_t handle, void**) {
    Registry& r = registry();
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.threads.find(handle);
        if (it == r.threads.end()) return -1;
        thread = std::move(it->second);
        r.threads.erase(it);
    }
    thread.join();
    return 0;
}

int LWP_InitQueue(lwpq_t* queue) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    lwpq_t id = r.next_queue++;
    r.queues.emplace(id, std::make_unique<Queue>());
    *queue = id;
    return 0;
}

void LWP_ThreadSleep(lwpq_t queue) {
    Registry& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    Queue* q = find_queue(r, queue);
    if (!q) return;
    if (q->pending) {
        q->pending = false;
        return;
    }
    ++q->sleepers;
    became_idle(r);
    q->wake.wait(guard, [q] { return q->wakeups > 0; });
    if (--q->wakeups == 0) r.all_asleep.notify_all(); // a closing queue waits for this
}

void LWP_ThreadSignal(lwpq_t queue) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Queue* q = find_queue(r, queue);
    if (!q) return;
    if (q->sleepers > 0)
        wake_sleepers(r, *q, 1);
    else
        q->pending = true;
}

void LWP_CloseQueue(lwpq_t queue) {
    Registry& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    auto it = r.queues.find(queue);
    if (it == r.queues.end()) return;
    Queue& q = *it->second;
    if (q.sleepers > 0) wake_sleepers(r, q, q.sleepers);
    // The woken still hold the queue; keep it until they have left it.
    r.all_asleep.wait(guard, [&q] { return q.wakeups == 0; });
    r.queues.erase(it);
}

void lwp_wait_until_all_asleep() {
    Registry& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    // A thread that never sleeps (a decoder spinning on a broken stream) must
    // not hang the game: after one generous wait, stop waiting for anyone.
    static bool gave_up = false;
    if (gave_up) return;
    constexpr auto kPatience = std::chrono::seconds(2);
    if (!r.all_asleep.wait_for(guard, kPatience, [&r] { return r.runnable == 0; })) {
        std::fprintf(stderr, "pratfall: a worker thread stays busy; the audio no longer waits for it\n");
        gave_up = true;
    }
}
