// What the program's windows cost the screen: per window, how often its
// picture was drawn whole, how often only a part of it was drawn again, and
// how often the screen really got new pixels (a drawing equal to the one
// shown sends nothing). The backends count every layered presentation; the
// toolkit marks the ones that drew only a part. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace bd::platform {

// WindowCount is one window's figures since they were last taken.
struct WindowCount {
  Handle window = Handle::kNone;
  std::string title;   // the window's title when it was first counted
  int64_t paints = 0;  // whole drawings handed over
  int64_t parts = 0;   // drawings of only a part of the picture
  int64_t presents = 0;  // presentations that changed what the screen shows
  int64_t pixels = 0;    // pixels those presentations sent
  friend bool operator==(const WindowCount&, const WindowCount&) = default;
};

// MarkPart says that the next presentation of window h drew only a part of
// its picture (the toolkit calls it just before handing the picture over).
void MarkPart(Handle h);

// CountPresentation is a backend's count of one presentation of window h:
// changed tells whether the screen got new pixels, pixels how many it sent.
void CountPresentation(Handle h, std::string_view title, bool changed, int64_t pixels);

// PeekCounts is every counted window's figures since the last TakeCounts,
// in the order they were first counted; TakeCounts returns them and starts
// afresh.
std::vector<WindowCount> PeekCounts();
std::vector<WindowCount> TakeCounts();

}  // namespace bd::platform
