#include "engine/core/WorkerPool.h"

#include <algorithm>

namespace engine {

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif
}  // namespace

WorkerPool::WorkerPool(unsigned threads) : _most(kThreads ? threads : 0) {}

WorkerPool::~WorkerPool() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _jobs.clear();
        threads = std::move(_threads);
    }
    for (std::thread& t : threads) t.join();
}

WorkerPool& WorkerPool::Shared() {
    // The main thread waits on the pool's results, so it counts as one of the cores.
    static WorkerPool pool(std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1u);
    return pool;
}

unsigned WorkerPool::LiveWorkers() {
    std::lock_guard lock(_mutex);
    return _live;
}

void WorkerPool::Post(std::function<void()> job) {
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
        // The workers that ended since the last job are joined (outside the lock).
        for (std::thread::id id : _ended) {
            auto it = std::find_if(_threads.begin(), _threads.end(), [id](const std::thread& t) { return t.get_id() == id; });
            if (it == _threads.end()) continue;
            ended.push_back(std::move(*it));
            _threads.erase(it);
        }
        _ended.clear();
        if (_live < _most) {
            ++_live;
            _threads.emplace_back([this] { Work(); });
        }
    }
    for (std::thread& t : ended) t.join();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::lock_guard lock(_mutex);
            if (_jobs.empty() || _stopping) {
                --_live;
                if (!_stopping) _ended.push_back(std::this_thread::get_id());
                return;
            }
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

}  // namespace engine
