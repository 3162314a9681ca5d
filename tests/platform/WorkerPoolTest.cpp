#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/WorkerPool.h"

using platform::WorkerPool;

namespace {

// A latch the tasks wait on until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int waiting = 0;

    void pass()
    {
        std::unique_lock lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
    }
    void waitFor(int n)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return waiting >= n; });
    }
    void openIt()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

}

// One task after another runs on the same thread, parked between them
// (kernel thread ids: a new thread may get an ended one's stack and handle).
TEST(WorkerPoolTest, TasksOneAfterAnotherShareOneThread)
{
    WorkerPool pool(2);
    std::set<pid_t> ran;
    for (int i = 0; i < 5; ++i) {
        WorkerPool::Task t = pool.run([&] { ran.insert(::gettid()); });
        EXPECT_TRUE(t.joinable());
        t.join();
        EXPECT_FALSE(t.joinable());
    }
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_NE(*ran.begin(), ::gettid());
    EXPECT_EQ(pool.parkedCount(), 1u);
}

// Tasks that overlap each get a thread of their own (each here waits for
// all the others); once they end, as many threads as the pool keeps stay
// parked, and the next tasks run on those.
TEST(WorkerPoolTest, OverlappingTasksRunTogetherAndAtMostKeepThreadsStay)
{
    constexpr int kTasks = 6;
    WorkerPool pool(2);
    struct Round {
        Gate gate;
        std::mutex mutex;
        std::set<pid_t> threads;
    };
    const auto play = [&](Round& r, int n) {
        std::vector<WorkerPool::Task> tasks;
        for (int i = 0; i < n; ++i)
            tasks.push_back(pool.run([&r] {
                {
                    std::lock_guard lock(r.mutex);
                    r.threads.insert(::gettid());
                }
                r.gate.pass();
            }));
        r.gate.waitFor(n);
        r.gate.openIt();
        for (WorkerPool::Task& t : tasks)
            t.join();
    };
    Round all;
    play(all, kTasks);
    EXPECT_EQ(all.threads.size(), size_t(kTasks));
    EXPECT_EQ(pool.parkedCount(), 2u);
    Round next;
    play(next, 2);
    EXPECT_EQ(next.threads.size(), 2u);
    for (pid_t id : next.threads)
        EXPECT_EQ(all.threads.count(id), 1u) << "a parked thread";
    EXPECT_EQ(pool.parkedCount(), 2u);
}

// What the work holds is let go on the pool's thread before join returns:
// a closer may free what the work pointed at as soon as it has joined.
TEST(WorkerPoolTest, JoinReturnsOnlyAfterTheWorkAndWhatItHeldAreGone)
{
    WorkerPool pool(1);
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    bool ran = false;
    WorkerPool::Task t = pool.run([&ran, held = std::move(held)] { ran = *held == 7; });
    t.join();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(watch.expired());
    t.join(); // a second join is no wait
}

// A pool going away joins its parked threads and lets a busy one go; that
// one ends its task later without touching the pool it came from.
TEST(WorkerPoolTest, APoolGoingAwayLetsABusyThreadFinishItsTask)
{
    Gate gate;
    WorkerPool::Task busy;
    {
        WorkerPool pool(2);
        pool.run([] { }).join();
        busy = pool.run([&] { gate.pass(); });
        gate.waitFor(1);
    }
    gate.openIt();
    busy.join();
    EXPECT_FALSE(busy.joinable());
}

// A forked child has none of the parent's threads: a pool with a thread
// parked at the fork still runs the child's tasks (a child saving or
// writing a movie joined a task no thread would ever take).
TEST(WorkerPoolTest, AForkedChildRunsItsTasksOnThreadsOfItsOwn)
{
    WorkerPool pool(2);
    pool.run([] { }).join();
    ASSERT_EQ(pool.parkedCount(), 1u);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int ran = 0;
        for (int i = 0; i < 3; ++i)
            pool.run([&] { ++ran; }).join();
        ::_exit(ran == 3 && pool.parkedCount() == 1 ? 0 : 1);
    }
    // A hang is the fault: the child gets a deadline that is waited for.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 600 && ended == 0; ++i) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0)
            ::usleep(50000);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the child's task never ran";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(pool.parkedCount(), 1u) << "the parent's parked thread is still its own";
    pool.run([] { }).join();
}
