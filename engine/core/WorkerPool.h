#pragma once
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

/// A few threads that run jobs in the order they were given, for work the main thread can hand off
/// and collect later (decoding pictures ahead of their load, say). A job touches only what it was
/// given: no engine object, no log. Workers start when jobs come and end when none is left, so an
/// idle program holds no threads of the pool (nor does one that is ending). In a program without
/// threads (the browser's page without cross-origin isolation) there are no workers, and callers
/// do the work themselves.
class WorkerPool {
public:
    /// A pool of at most `threads` workers (none when the program has no threads).
    explicit WorkerPool(unsigned threads);
    /// Waits for the running jobs; jobs not yet started are dropped and their futures broken.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// The program's pool: one worker fewer than the machine has cores, at least one and at most four.
    static WorkerPool& Shared();

    /// False where there are no workers: Run must not be called.
    bool HasWorkers() const { return _most > 0; }
    unsigned WorkerCount() const { return _most; }
    /// Workers running now.
    unsigned LiveWorkers();

    /// Queues a job; its result (or the exception it threw) comes through the future.
    template <class F>
    std::future<std::invoke_result_t<F>> Run(F job) {
        std::packaged_task<std::invoke_result_t<F>()> task(std::move(job));
        auto result = task.get_future();
        Post([t = std::make_shared<decltype(task)>(std::move(task))] { (*t)(); });
        return result;
    }

private:
    void Post(std::function<void()> job);
    void Work();

    unsigned _most = 0;
    std::mutex _mutex;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    unsigned _live = 0;
    std::vector<std::thread> _threads;    // started, not yet joined
    std::vector<std::thread::id> _ended;  // ended, to be joined
};

}  // namespace engine
