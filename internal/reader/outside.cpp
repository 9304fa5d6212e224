/*
 * Turns per-tick bar reads into an outside flag that a single miss or read does not flip.
 */
#include "reader/outside.h"

#include <algorithm>

namespace bd::reader {

void OutsideWatch::Step(bool barRead, MonoTime now) {
  if (barRead) {
    noBarSince_.reset();
    // The cap keeps a long run of reads from overflowing the count.
    reads_ = std::min(reads_ + 1, kInsideReads);
    if (reads_ >= kInsideReads) outside_ = false;
    return;
  }
  reads_ = 0;
  if (!noBarSince_) noBarSince_ = now;
  if (now - *noBarSince_ >= kOutsideAfter) outside_ = true;
}

void OutsideWatch::GameBack() {
  outside_ = true;
  noBarSince_.reset();
  reads_ = 0;
}

}  // namespace bd::reader
