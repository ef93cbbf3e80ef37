// Threads and wait queues on std::thread and condition variables.
#include "lwp.h"

#include <condition_variable>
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
    std::condition_variable left; // a woken sleeper has left its queue
    std::map<lwpq_t, std::unique_ptr<Queue>> queues;
    std::map<lwp_t, std::thread> threads;
    int next_queue = 1;
    int next_thread = 1;
};

// Never destroyed: a thread still running while the process exits must not
// find its tables gone.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

Queue* find_queue(Registry& r, lwpq_t queue) {
    auto it = r.queues.find(queue);
    return it == r.queues.end() ? nullptr : it->second.get();
}

void wake_sleepers(Queue& q, int count) {
    q.sleepers -= count;
    q.wakeups += count;
    q.wake.notify_all();
}
}  // namespace

int LWP_CreateThread(lwp_t* handle, void* (*entry)(void*), void* arg, void*, std::size_t, int) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    lwp_t id = r.next_thread++;
    try {
        r.threads.emplace(id, std::thread(entry, arg));
    } catch (const std::system_error&) {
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
    q->wake.wait(guard, [q] { return q->wakeups > 0; });
    if (--q->wakeups == 0) r.left.notify_all(); // a closing queue waits for this
}

void LWP_ThreadSignal(lwpq_t queue) {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    Queue* q = find_queue(r, queue);
    if (!q) return;
    if (q->sleepers > 0)
        wake_sleepers(*q, 1);
    else
        q->pending = true;
}

void LWP_CloseQueue(lwpq_t queue) {
    Registry& r = registry();
    std::unique_lock<std::mutex> guard(r.lock);
    auto it = r.queues.find(queue);
    if (it == r.queues.end()) return;
    Queue& q = *it->second;
    if (q.sleepers > 0) wake_sleepers(q, q.sleepers);
    // The woken still hold the queue; keep it until they have left it.
    r.left.wait(guard, [&q] { return q.wakeups == 0; });
    r.queues.erase(it);
}

