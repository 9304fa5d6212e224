// Tesseract's LSTM opens an OpenMP parallel region for every time step of
// every layer (a few thousand per read of a short line). The engine turns
// parallel regions off (tesseract.cpp says why), but the OpenMP runtime still
// builds and ends a one-thread team for each region, and ending it wakes the
// team's barrier with a futex system call: about a fifth of a read's CPU
// time went there. The program defines the runtime's entry points for
// parallel regions itself, so Tesseract's calls bind to these: the region's
// body runs once on the calling thread, as it does in a one-thread team
// (omp_get_num_threads() is 1 and omp_get_thread_num() 0 outside a team, so
// a worksharing loop gives the one thread every iteration). What is read does
// not change; only the team's set-up and its system call go.
//
// Tesseract uses parallel loops and parallel sections and nothing else of the
// runtime's work sharing (no dynamic loops, no barriers, no tasks); the
// entry points below cover exactly those. No other part of the program
// uses OpenMP.
#include "ocr/serial_regions.h"

#include <atomic>

namespace {

std::atomic<uint64_t> regions{0};

// The sections of the innermost parallel-sections region of this thread.
struct Sections {
  unsigned next = 1;
  unsigned count = 0;
};
thread_local Sections* current = nullptr;

}  // namespace

extern "C" {

// A parallel region: the body once, on this thread.
void GOMP_parallel(void (*fn)(void*), void* data, unsigned /*numThreads*/, unsigned /*flags*/) {
  regions.fetch_add(1, std::memory_order_relaxed);
  fn(data);
}

// A parallel-sections region: the body once; it asks for its sections with
// GOMP_sections_next and gets each of 1..count once, then 0.
void GOMP_parallel_sections(void (*fn)(void*), void* data, unsigned /*numThreads*/, unsigned count,
                            unsigned /*flags*/) {
  regions.fetch_add(1, std::memory_order_relaxed);
  Sections mine{1, count};
  Sections* outer = current;
  current = &mine;
  fn(data);
  current = outer;
}

unsigned GOMP_sections_next() {
  if (current == nullptr || current->next > current->count) return 0;
  return current->next++;
}

void GOMP_sections_end_nowait() {}

}  // extern "C"

namespace bd::ocr::detail {

uint64_t SerialRegions() { return regions.load(std::memory_order_relaxed); }

}  // namespace bd::ocr::detail
