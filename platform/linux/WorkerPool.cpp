#include "platform/linux/WorkerPool.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>
#include <vector>

#include <pthread.h>

namespace platform {

struct WorkerPool::Task::State {
    std::shared_ptr<Shared> pool;
    bool finished = false; // under the pool's lock
};

struct WorkerPool::Job {
    std::function<void()> work;
    std::shared_ptr<Task::State> state;
};

struct WorkerPool::Slot {
    std::thread thread;
    bool parked = false;
};

struct WorkerPool::Shared {
    std::mutex mutex;
    std::condition_variable handedOut; // parked threads wait here
    std::condition_variable finished; // joiners wait here
    std::deque<Job> handed; // taken by the next parked thread that wakes
    std::list<Slot> threads; // until the pool closes
    size_t parked = 0; // parked threads less the jobs handed to them
    size_t keep = 0;
    bool closing = false;
};

namespace {

// A forked child has none of the parent's threads: the pools it inherits
// must not hand work to parked threads that are not there. Every pool's
// lock is held across the fork, so none is copied while another thread
// holds it.
std::mutex& livePoolsLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::unordered_set<WorkerPool::Shared*>& livePools()
{
    static auto* pools = new std::unordered_set<WorkerPool::Shared*>;
    return *pools;
}

}

void WorkerPool::beforeFork()
{
    livePoolsLock().lock();
    for (Shared* pool : livePools())
        pool->mutex.lock();
}

void WorkerPool::afterForkInParent()
{
    for (Shared* pool : livePools())
        pool->mutex.unlock();
    livePoolsLock().unlock();
}

void WorkerPool::afterForkInChild()
{
    for (Shared* pool : livePools()) {
        // The threads and the jobs handed to them stayed in the parent;
        // their records are let go without ending threads that are not here.
        new std::list<Slot>(std::move(pool->threads));
        pool->threads.clear();
        pool->handed.clear();
        pool->parked = 0;
        // Waiters of the parent's threads are still counted in the copied
        // condition variables, which would give them a child's wake-up.
        new (&pool->handedOut) std::condition_variable;
        new (&pool->finished) std::condition_variable;
        pool->mutex.unlock();
    }
    livePoolsLock().unlock();
}

void WorkerPool::Task::join()
{
    if (!state_)
        return;
    Shared& pool = *state_->pool;
    std::unique_lock lock(pool.mutex);
    pool.finished.wait(lock, [&] { return state_->finished; });
    lock.unlock();
    state_.reset();
}

WorkerPool::WorkerPool(size_t Keep)
    : shared_(std::make_shared<Shared>())
{
    shared_->keep = Keep;
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(beforeFork, afterForkInParent, afterForkInChild); });
    std::lock_guard lock(livePoolsLock());
    livePools().insert(shared_.get());
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(livePoolsLock());
        livePools().erase(shared_.get());
    }
    std::vector<std::thread> parked;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;
        // Once closing, no thread touches its slot again.
        for (Slot& s : shared_->threads) {
            if (s.parked)
                parked.push_back(std::move(s.thread));
            else
                s.thread.detach();
        }
        shared_->threads.clear();
    }
    shared_->handedOut.notify_all();
    for (std::thread& t : parked)
        t.join();
}

WorkerPool::Task WorkerPool::run(std::function<void()> Work)
{
    Task task;
    task.state_ = std::make_shared<Task::State>();
    task.state_->pool = shared_;
    Job job { std::move(Work), task.state_ };
    std::lock_guard lock(shared_->mutex);
    if (shared_->parked > 0) {
        --shared_->parked;
        shared_->handed.push_back(std::move(job));
        shared_->handedOut.notify_one();
        return task;
    }
    Slot& slot = shared_->threads.emplace_back();
    // The thread takes the lock before it looks at its slot.
    slot.thread = std::thread(serve, shared_, &slot, std::move(job));
    return task;
}

size_t WorkerPool::parkedCount() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->parked;
}

void WorkerPool::serve(std::shared_ptr<Shared> Pool, Slot* Own, Job First)
{
    Job job = std::move(First);
    for (;;) {
        job.work();
        // What the work held goes here, on this thread, before a joiner
        // may free what it pointed at.
        job.work = nullptr;
        std::unique_lock lock(Pool->mutex);
        job.state->finished = true;
        job.state.reset();
        Pool->finished.notify_all();
        if (Pool->closing)
            return;
        if (Pool->parked >= Pool->keep) {
            Own->thread.detach();
            Pool->threads.remove_if([&](const Slot& s) { return &s == Own; });
            return;
        }
        ++Pool->parked;
        Own->parked = true;
        Pool->handedOut.wait(lock, [&] { return Pool->closing || !Pool->handed.empty(); });
        if (Pool->handed.empty())
            return; // closing: joined by the pool
        job = std::move(Pool->handed.front());
        Pool->handed.pop_front();
        if (!Pool->closing)
            Own->parked = false;
    }
}

}
