// The item name of a tooltip: read first and judged before anything else,
// since it is the key of every price lookup, and held for a moment so that
// the Prices window does not flicker when a tooltip is missed for a frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/clock.h"
#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"

namespace bd::tooltips {

// TipUpScale is the enlargement of a tooltip's OCR crops: 3 / s rounded
// (halves away from zero), at least 1.
int TipUpScale(double s);

// PrepareTipName is the name line's preparation of pass 0 (bright ink only)
// or pass 1 (any bright ink, Otsu's threshold), at enlargement e.
img::Gray PrepareTipName(const img::Image& crop, int e, int pass);

// ReadTooltipName reads the name line beside dot: a bright preparation
// first, then the ordinary one, each in line mode; the first plausible text
// wins, else the last one read. An OCR failure is returned with no name. The
// engine must not be in use elsewhere during the call.
Result<std::string> ReadTooltipName(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s);

// PriceWindow holds the last name read for 2 s after the last look that
// had one.
class PriceWindow {
 public:
  // How long a name is held after it was last seen.
  static constexpr std::chrono::seconds kHold{2};

  // Step takes the name of this look (empty: no named tooltip) and tells
  // whether a name is held, and which.
  std::pair<bool, std::string> Step(MonoTime now, std::string_view name);

 private:
  std::optional<MonoTime> tipSeen_;
  std::string item_;
};

}  // namespace bd::tooltips
