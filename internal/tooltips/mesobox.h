// The two money readings of the player's open store window: the meso box
// (the mesos the store has taken in) and the totals of the sold-items panel
// to the right of the window. Money is read twice, in two OCR modes, and taken
// only when both reads agree.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/error.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "tooltips/window.h"

namespace bd::tooltips {

// ReadMesoBox reads the meso box; nullopt when the two reads disagree or do
// not parse. An OCR failure is returned.
Result<std::optional<int64_t>> ReadMesoBox(const img::Image& frame, const Window& w, ocr::Engine& engine);

// SoldOpen tells whether the sold panel is open: all twelve of its probes
// show the rows' blue.
bool SoldOpen(const img::Image& frame, const Window& w);

// SoldTotals are the panel's totals of sales and of mesos received.
struct SoldTotals {
  int64_t sales = 0;
  int64_t received = 0;
  friend bool operator==(const SoldTotals&, const SoldTotals&) = default;
};

// ReadSoldTotals finds the panel's totals block and reads its two amounts;
// nullopt when there is none, the reads disagree, or the received amount is
// not within 90 % to 100 % of the sales (the market's cut).
Result<std::optional<SoldTotals>> ReadSoldTotals(const img::Image& frame, const Window& w, ocr::Engine& engine);

// ParseMesoBox reads "1,234,567" or "1234567" (at most 13 plain digits).
std::optional<int64_t> ParseMesoBox(std::string_view text);
// ParseSoldAmount reads an amount with an optional word "meso(s)" and point.
std::optional<int64_t> ParseSoldAmount(std::string_view text);

// MoneyUpScale is the enlargement of these reads: 3 / scale + 0.5 toward
// zero, 1 when that is below 2.
int MoneyUpScale(double scale);

}  // namespace bd::tooltips
