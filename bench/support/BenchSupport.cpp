/*
 * Replaces the global operator new and delete to count allocations and track live heap bytes, and
 * wraps the benchmark library to keep its timings. A run stores nanoseconds per iteration by name,
 * and ratios are later built from those lookups. So initialize comes first, then runAll, then
 * nanosPerIteration.
 */
#include "bench/support/BenchSupport.h"

#include <malloc.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

namespace {
// Constant-initialized, so allocations made by other files' static constructors can already count
// here.
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::int64_t> g_heapBytes{0};

// Adds the block's usable size, which may exceed the request, because release can ask for the same
// figure again without a stored size.
void* counted(void* p) {
    g_heapBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void release(void* p) noexcept {
    if (!p) return;
    // The size must be read before the free.
    g_heapBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
bool g_quick = false;
std::map<std::string, double> g_nanos;

// Records real time per iteration for each run while still printing the usual console table.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregates such as means, and runs without iterations, leave no entry.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            // The adjusted time is per iteration in the run's own unit: 5 us / 1e6 gives 5e-6 s,
            // stored as 5000 ns.
            double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            g_nanos[run.benchmark_name()] = seconds * 1e9;
            // This key also drops arguments, so among runs differing only there the last reported
            // wins.
            g_nanos[run.run_name.function_name] = seconds * 1e9;  // lookups need not spell out /min_time:...
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like failure.
    if (void* p = std::malloc(size ? size : 1)) return counted(p);
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // Rounds the size up to a multiple of the alignment: 100 bytes at 64 become 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return counted(p);
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace quarn::bench {

std::uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }

std::int64_t heapBytesInUse() { return g_heapBytes.load(std::memory_order_relaxed); }

bool quickMode() { return g_quick; }

void initialize(int* argc, char** argv) {
    // Compacts argv in place behind the program name, dropping --quick before the library parses
    // the rest.
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            g_quick = true;
        } else {
            argv[out++] = argv[i];
        }
    }
    *argc = out;
    benchmark::Initialize(argc, argv);
}

double nanosPerIteration(const std::string& benchmarkName) {
    auto it = g_nanos.find(benchmarkName);
    // Negative means no recorded run, so callers test for a positive value.
    return it == g_nanos.end() ? -1.0 : it->second;
}

void runAll() {
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
}

// The operator is only printed; nothing is compared here.
void printGoal(const std::string& name, double measured, const char* op, double target, const std::string& figures) {
    std::printf("GOAL %s: %.2fx %s %gx  (%s)\n", name.c_str(), measured, op, target, figures.c_str());
    std::fflush(stdout);
}

void printCountGoal(const std::string& name, double count, const char* op, double target, const std::string& figures) {
    std::printf("GOAL %s: %g %s %g  (%s)\n", name.c_str(), count, op, target, figures.c_str());
    std::fflush(stdout);
}

}  // namespace quarn::bench
