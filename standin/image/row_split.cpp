#include "image/row_split.h"

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <thread>
#include <vector>

namespace standin {

namespace {

std::atomic<int> maxThreads{0};
// Below this much work (pixel taps) a thread costs more than it saves.
constexpr size_t kMinWorkPerThread = 1u << 18;
constexpr int kBandsPerThread = 4;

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
    // More bands than threads, taken in turn: a thread the system keeps
    // waiting does fewer of them instead of holding every other one up.
    const int bands = std::min(rows, threads * kBandsPerThread);
    std::atomic<int> next{0};
    auto run = [&] {
        for (int b = next++; b < bands; b = next++) {
            const int64_t begin = int64_t{rows} * b / bands, end = int64_t{rows} * (b + 1) / bands;
            if (begin < end) work(static_cast<int>(begin), static_cast<int>(end));
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(run);
        } catch (...) {
            break;  // no more threads to be had: the ones there share the bands
        }
    }
    run();
    for (auto& thread : pool) thread.join();
}

}  // namespace standin
