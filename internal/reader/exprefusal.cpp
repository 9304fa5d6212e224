/*
 * Turns the tick's refused flag into one report per stretch of refusals and one recovery text,
 * with since_ holding the stretch's start and noted_ whether it was reported.
 */
#include "reader/exprefusal.h"

#include <fmt/format.h>

#include "base/format.h"

namespace bd::reader {

Refusal ExpRefusal::Step(bool refused, std::string_view line, int level, MonoTime now) {
  if (refused) {
    if (since_ == MonoTime{}) since_ = now;
    if (now - since_ < kRefuseAfter) return {};
    if (noted_) return {true, {}};
    noted_ = true;
    return {true, fmt::format("the EXP line reads {}, which fits no level near {}, not even one misread digit "
                              "away: no EXP is counted until it reads right (B-300)",
                              Quote(line), level)};
  }
  // The recovery text needs noted_ and since_, so it is built before both are cleared.
  Refusal r;
  if (noted_) {
    r.text = fmt::format("the EXP line reads right again after {}",
                         FormatDuration(std::chrono::round<std::chrono::seconds>(now - since_)));
  }
  since_ = MonoTime{};
  noted_ = false;
  return r;
}

}  // namespace bd::reader
