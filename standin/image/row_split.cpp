#include "image/row_split.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace standin {

namespace {

std::atomic<int> maxThreads{0};
// Below this much work (pixel taps) a thread costs more than it saves.
constexpr size_t kMinWorkPerThread = 1u << 18;

}  // namespace

void setRowSplitThreads(int threads) { maxThreads = std::max(0, threads); }

void splitRows(int rows, size_t workPerRow, const std::function<void(int, int)>& work) {
    if (rows <= 0) return;
    int threads = maxThreads ? maxThreads.load() : static_cast<int>(std::thread::hardware_concurrency());
    const size_t total = static_cast<size_t>(rows) * std::max<size_t>(workPerRow, 1);
    threads = static_cast<int>(std::min<size_t>({static_cast<size_t>(std::max(threads, 1)),
                                                  total / kMinWorkPerThread + 1, static_cast<size_t>(rows)}));
    if (threads <= 1) {
        work(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    const int band = (rows + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        const int begin = t * band, end = std::min(rows, begin + band);
        if (begin >= end) continue;
        try {
            pool.emplace_back(work, begin, end);
        } catch (...) {
            work(begin, end);  // no thread to be had: do the band here
        }
    }
    work(0, std::min(rows, band));
    for (auto& thread : pool) thread.join();
}

}  // namespace standin
