// Data-parallel loops over index ranges: the range is cut into one stretch
// per worker, each run on a thread of its own (the calling thread takes the
// first). Stretches depend only on the range and the number of workers, and
// callers combine per-worker results in worker order, so what a loop
// computes never depends on the scheduling.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace symbreak {

// The number of workers for `count` items: at most `workers`, and at least
// `minPerWorker` items each (a thread costs tens of microseconds).
inline int workersFor(size_t count, int workers, size_t minPerWorker) {
  const size_t most = std::max<size_t>(1, count / std::max<size_t>(1, minPerWorker));
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(1, workers)), most));
}

// Calls fn(first, last, worker) for worker = 0 .. workers-1, the stretches
// [first, last) covering [begin, end) in order. An exception in a worker
// (std::bad_alloc, say) is thrown again to the caller once all have ended.
template <class Fn>
void forEachStretch(size_t begin, size_t end, int workers, Fn&& fn) {
  const size_t count = end - begin;
  const auto bound = [&](int w) { return begin + count * static_cast<size_t>(w) / workers; };
  std::vector<std::exception_ptr> failure(static_cast<size_t>(workers));
  const auto run = [&](int w) {
    try {
      fn(bound(w), bound(w + 1), w);
    } catch (...) {
      failure[static_cast<size_t>(w)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<size_t>(workers) - 1);
    for (int w = 1; w < workers; ++w) {
      try {
        threads.emplace_back(run, w);
      } catch (const std::system_error&) {
        run(w);  // no thread to be had: this stretch on the calling one
      }
    }
    run(0);
  }  // the threads join here
  for (const std::exception_ptr& e : failure) {
    if (e) std::rethrow_exception(e);
  }
}

// The default number of workers: the processors there are, at most eight.
// The loops are bound by memory traffic; on a server's memory (several
// channels) eight threads still run a million-variable formula in 0.73-0.86
// of the time four take, and beyond that the gain is small while the
// machine's other jobs would lose their share.
inline int defaultWorkers() {
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

}  // namespace symbreak
