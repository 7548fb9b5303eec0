// Splits the rows of a picture operation over threads when the work is big
// enough to pay for them. Every threaded pixel loop uses it: the stand-in
// host's and the plug-in's, each with a pool of its own in its own library.
#pragma once

#include <cstddef>
#include <functional>

namespace common {

// Calls work(begin, end) over [0, rows) in contiguous bands, a few per
// thread, taken in turn, when rows x workPerRow is large; otherwise once on
// the calling thread.
// `work` must only touch its own rows of the output.
void splitRows(int rows, size_t workPerRow, const std::function<void(int begin, int end)>& work);

// Threads splitRows may use at most (0 = as many as the machine has); for
// benchmarks comparing one thread with many.
void setRowSplitThreads(int threads);

}  // namespace common
