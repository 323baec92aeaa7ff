// The loop of the benchmarks whose clients make an approved document of one of two kinds in
// turn and post it (the window's posting or bare UPDATEs of the same rows), each step retried
// while the database refuses it.
#pragma once
#include "BenchDatabase.h"
#include <atomic>
#include <benchmark/benchmark.h>

namespace tarn::bench {

// make(first, n) makes the n-th document of the client, of the first kind or the second, and
// returns its key; post(doc, first) posts it and returns the postings made. A step that failed
// even after retries counts in `failed`, as does a posting of nothing where `nothingFails`.
template <class Make, class Post>
void RunAlternating(benchmark::State& state, std::atomic<long>& failed, bool nothingFails, Make make, Post post)
{
    long done = 0;
    long n = 0;
    for (auto _ : state) {
        const bool first = (n++ % 2) == 0;
        int doc = 0;
        int posted = 0;
        if (!Retried([&] { doc = make(first, n); }) || !Retried([&] { posted = post(doc, first); }) || (nothingFails && posted == 0))
            ++failed;
        done += posted;
    }
    state.counters["postings_per_s"] = benchmark::Counter(double(done), benchmark::Counter::kIsRate);
}

} // namespace tarn::bench
