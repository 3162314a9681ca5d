#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

// Threads for work that comes and goes, such as one sound's decoding. A
// thread whose task has finished parks for the next task instead of
// ending: a new thread per task would leave what it freed in the
// allocator's per-thread arenas, and a long story's memory would grow with
// every sound played. At most Keep threads stay parked; when more tasks
// run at once, the extra threads end with their tasks.
//
// At exit the parked threads are ended and joined; a thread still running
// a task is let go and ends with the process.
class WorkerPool {
public:
    // One task's run on a pool thread; join waits for its end, as a
    // thread's join does.
    class Task {
    public:
        Task() = default;
        bool joinable() const { return state_ != nullptr; }
        void join();

    private:
        friend class WorkerPool;
        struct State;
        std::shared_ptr<State> state_;
    };

    explicit WorkerPool(size_t Keep);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the work on a parked thread, or on a new one when none is.
    Task run(std::function<void()> Work);
    // Threads parked now (for tests).
    size_t parkedCount() const;

    struct Shared;

private:
    struct Slot;
    struct Job;
    static void serve(std::shared_ptr<Shared> Pool, Slot* Own, Job First);
    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();

    std::shared_ptr<Shared> shared_;
};

}
