#include "row_split.h"

#include "portable.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace common {

namespace {

std::atomic<int> maxThreads{0};
// Set once the pool is gone (static destruction): later calls work alone.
std::atomic<bool> poolGone{false};
// Below this much work (pixel taps) a thread costs more than it saves.
constexpr size_t kMinWorkPerThread = 1u << 18;
constexpr int kBandsPerThread = 4;

// One splitRows call: its bands, taken in turn by the caller and by the
// pool's threads that join it.
struct Job {
    const std::function<void(int, int)>* work;
    int rows, bands;
    int helpersLeft;  // pool threads that may still join
    int next = 0;     // the next band to take
    int finished = 0;
    std::condition_variable done;

    Job(const std::function<void(int, int)>* w, int r, int b, int helpers)
        : work(w), rows(r), bands(b), helpersLeft(helpers) {}
    void runBand(int b) const {
        const int64_t begin = int64_t{rows} * b / bands, end = int64_t{rows} * (b + 1) / bands;
        if (begin < end) (*work)(static_cast<int>(begin), static_cast<int>(end));
    }
};

// Threads started once and kept: a thread started and ended for every
// picture operation costs its start and, at its end, the release of its
// stack, which stalls every other thread of the process for a moment.
// Several callers may share the pool at once (the render's scaling thread
// and its main thread); a caller always works on its own bands too, so a
// call made from a pool thread cannot wait on itself.
class Pool {
public:
    // The threads end with the library that holds their code: a library
    // unloaded while they wait would leave them to wake in unmapped code.
    ~Pool() {
        if (!portable::kLibraryMayJoinItsThreads) {
            // The process is ending and its system has ended the threads already.
            for (std::thread& t : threads) t.detach();
            poolGone = true;
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
        poolGone = true;
    }

    void run(int rows, int bands, int threads, const std::function<void(int, int)>& work) {
        Job job(&work, rows, bands, threads - 1);
        std::unique_lock<std::mutex> lock(mutex);
        grow(threads - 1);
        jobs.push_back(&job);
        wake.notify_all();
        while (job.next < job.bands) {
            const int b = take(job);
            lock.unlock();
            job.runBand(b);
            lock.lock();
            ++job.finished;
        }
        job.done.wait(lock, [&] { return job.finished == job.bands; });
    }

private:
    // Starts threads until there are `wanted`, as far as the system gives them.
    void grow(int wanted) {
        if (threads.empty() && wanted > 0) portable::keepLibraryHolding(&poolGone);
        while (static_cast<int>(threads.size()) < wanted) {
            try {
                threads.emplace_back(&Pool::serve, this);
            } catch (...) {
                return;  // no more threads to be had: the ones there share the bands
            }
        }
    }
    // Takes the next band of a job; the job leaves the queue with its last band.
    int take(Job& job) {
        const int b = job.next++;
        if (job.next == job.bands) jobs.remove(&job);
        return b;
    }
    Job* open() {
        for (Job* job : jobs)
            if (job->helpersLeft > 0) return job;
        return nullptr;
    }
    void serve() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            Job* job = nullptr;
            wake.wait(lock, [&] { return (job = open()) != nullptr || stopping; });
            if (!job) return;
            --job->helpersLeft;
            while (job->next < job->bands) {
                const int b = take(*job);
                lock.unlock();
                job->runBand(b);
                lock.lock();
                // The caller may end the job as soon as this is counted: no touching it after.
                if (++job->finished == job->bands) {
                    job->done.notify_all();
                    break;
                }
            }
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::list<Job*> jobs;  // jobs with bands left to take
    std::vector<std::thread> threads;
    bool stopping = false;
};

// Destroyed when its library is unloaded or the process ends; its threads
// wait for work until then.
Pool& pool() {
    static Pool shared;
    return shared;
}

}  // namespace

void setRowSplitThreads(int threads) { maxThreads = std::max(0, threads); }

void splitRows(int rows, size_t workPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    int threads = maxThreads ? maxThreads.load() : static_cast<int>(std::thread::hardware_concurrency());
    const size_t total = static_cast<size_t>(rows) * std::max<size_t>(workPerRow, 1);
    threads = static_cast<int>(std::min<size_t>({static_cast<size_t>(std::max(threads, 1)),
                                                  total / kMinWorkPerThread + 1, static_cast<size_t>(rows)}));
    if (threads <= 1 || poolGone) {
        work(0, rows);
        return;
    }
    // More bands than threads, taken in turn: a thread the system keeps
    // waiting does fewer of them instead of holding every other one up.
    pool().run(rows, std::min(rows, threads * kBandsPerThread), threads, work);
}

}  // namespace common
