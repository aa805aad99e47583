#pragma once
// Shared pieces of the benchmark programs: heap-allocation counting, the `--quick` mode, and the GOAL lines
// that end every program's output:  GOAL <name>: <measured>x <op> <target>x  (<absolute figures>)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace quarn::bench {

// Heap allocations (operator new and malloc-family calls through operator new) since program start.
std::uint64_t allocationCount();

// Runs `fn` once and returns how many heap allocations it made.
template <class Fn>
std::uint64_t countAllocations(Fn&& fn) {
    std::uint64_t before = allocationCount();
    fn();
    return allocationCount() - before;
}

// Bytes of heap blocks allocated through operator new and not yet freed (the blocks' usable sizes, as the heap
// hands them out), since program start.
std::int64_t heapBytesInUse();

// Runs `fn` once and returns by how many bytes it grew the heap in use (what it allocated and kept).
template <class Fn>
std::int64_t countHeapBytesKept(Fn&& fn) {
    std::int64_t before = heapBytesInUse();
    fn();
    return heapBytesInUse() - before;
}

// True when the program was started with --quick (removed from argv by initialize()).
bool quickMode();

// Strips --quick, then hands the rest to Google Benchmark. Call first in main().
void initialize(int* argc, char** argv);

// Real nanoseconds per iteration of a run, by the name it was registered with (or its full name with arguments);
// negative if it did not run.
double nanosPerIteration(const std::string& benchmarkName);

// Runs every registered benchmark, recording per-iteration times for nanosPerIteration().
void runAll();

// Prints one goal line. `op` is "<=" or ">=".
void printGoal(const std::string& name, double measured, const char* op, double target, const std::string& figures);

// Prints a goal on a count (allocations, calls):  GOAL <name>: <count> <op> <target>  (<figures>)
void printCountGoal(const std::string& name, double count, const char* op, double target, const std::string& figures);

}  // namespace quarn::bench
