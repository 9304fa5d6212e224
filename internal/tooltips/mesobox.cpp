/*
 * Reads amounts of money from the store window and its sold panel. Each amount passes through
 * ReadTwice, which enlarges the same area by MoneyUpScale's factor for two OCR modes and keeps
 * only an amount both agree on. ReadSoldTotals first looks through the panel's blocks for the
 * totals label, then reads the two lines under it. An OCR failure leaves as an error through
 * BD_TRY, whereas text that is missing, unreadable or implausible gives an empty optional.
 */
#include "tooltips/mesobox.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <re2/re2.h>

#include "roi/roi.h"
#include "tooltips/reader.h"

namespace bd::tooltips {
namespace {

constexpr double kPanelLeft = 428, kPanelRight = 585, kProbeX = 584;
constexpr int kBlocks = 4;

// The tops for blocks 0 to 3 are -30.9, 27.4, 85.7 and 144 units, so the first block starts above
// the window's origin.
double BlockTop(int i) { return 58.3 * i - 31.3 + 0.4; }

std::string Trim(std::string_view s) {
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  auto b = std::find_if(s.begin(), s.end(), notSpace);
  auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
  // For text of spaces only, b is the end and e the beginning; the comparison then yields an empty
  // string instead of a reversed range.
  return b < e ? std::string(b, e) : std::string();
}

using Parser = std::optional<int64_t> (*)(std::string_view);

// The same area read in the line mode and in the numbers mode; good only
// when both parse to the same amount.
Result<std::optional<int64_t>> ReadTwice(const img::Image& frame, img::Rect area, int up, ocr::Engine& engine,
                                         Parser parse) {
  const std::string line = BD_TRY(engine.Read(roi::PrepareDark(Crop(frame, area), up), ocr::Mode::kLine));
  const std::string numbers = BD_TRY(engine.Read(roi::PrepareDark(Crop(frame, area), up), ocr::Mode::kNumbers));
  const std::optional<int64_t> a = parse(line), b = parse(numbers);
  if (!a || !b || *a != *b) return std::optional<int64_t>();
  return a;
}

}  // namespace

int MoneyUpScale(double scale) {
  // Rounds 3 / scale to the nearest whole number: scale 2 gives 1.5 + 0.5 = 2, scale 2.8125 gives
  // 1.57, cut to 1. A scale of 0 or less skips the division.
  const int up = scale > 0 ? static_cast<int>(3 / scale + 0.5) : 1;
  return up < 2 ? 1 : up;
}

std::optional<int64_t> ParseMesoBox(std::string_view text) {
  static const RE2 kAmount(R"(^(?:[0-9]{1,3}(?:[,.][0-9]{3})*|[0-9]{1,13})$)");
  const std::string t = Trim(text);
  if (!RE2::FullMatch(t, kAmount)) return std::nullopt;
  std::string digits;
  for (char c : t)
    if (c != ',' && c != '.') digits += c;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // Only the plain form is limited in length, so a long grouped amount can still overflow int64;
  // it is refused here.
  if (ec != std::errc{} || p != digits.data() + digits.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> ParseSoldAmount(std::string_view text) {
  static const RE2 kSold(R"((?i)^([0-9][0-9,.]*)\s*(?:mesos?)?\.?$)");
  std::string amount;
  // This pattern is loose about grouping: "12,34 mesos" passes it and is refused by ParseMesoBox.
  // Its amount also swallows a closing point, as in "1,000,000.", so trailing separators are
  // removed next.
  if (!RE2::FullMatch(Trim(text), kSold, &amount)) return std::nullopt;
  while (!amount.empty() && (amount.back() == ',' || amount.back() == '.')) amount.pop_back();
  return ParseMesoBox(amount);
}

Result<std::optional<int64_t>> ReadMesoBox(const img::Image& frame, const Window& w, ocr::Engine& engine) {
  return ReadTwice(frame, w.MesoBoxArea(), MoneyUpScale(w.scale), engine, ParseMesoBox);
}

bool SoldOpen(const img::Image& frame, const Window& w) {
  for (int i = 0; i < kBlocks; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Each probe lies 2 units below the top of one of a block's three lines, near the panel's
      // right edge.
      if (ShadeOf(At(frame, w.Pt(kProbeX, BlockTop(i) + 18 * j + 2))) != Shade::kBlue) return false;
    }
  }
  return true;
}

Result<std::optional<SoldTotals>> ReadSoldTotals(const img::Image& frame, const Window& w, ocr::Engine& engine) {
  const int up = MoneyUpScale(w.scale);
  auto line = [&](int block, int k) {
    const double y = BlockTop(block) + 18 * k;
    return w.Area(kPanelLeft, y, kPanelRight, y + 16.4);
  };
  for (int i = 0; i < kBlocks; ++i) {
    std::string label = BD_TRY(ReadLine(engine, frame, line(i, 0), up, roi::PrepareDark));
    std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return std::tolower(c); });
    // "Total" alone or "Sales" alone may belong to another line, so both parts are required.
    if (label.find("total") == std::string::npos ||
        (label.find("sales") == std::string::npos && label.find("received") == std::string::npos)) {
      continue;
    }
    const std::optional<int64_t> sales = BD_TRY(ReadTwice(frame, line(i, 1), up, engine, ParseSoldAmount));
    // Once the label has matched, a bad amount ends the search; later blocks are not tried.
    if (!sales) return std::optional<SoldTotals>();
    const std::optional<int64_t> received = BD_TRY(ReadTwice(frame, line(i, 2), up, engine, ParseSoldAmount));
    if (!received) return std::optional<SoldTotals>();
    // The market keeps a cut of at most a tenth: received ≥ 0.9 × sales,
    // compared in whole numbers as 10 × received ≥ 9 × sales.
    if (*received > *sales || *received < 0 ||
        static_cast<__int128>(*received) * 10 < static_cast<__int128>(*sales) * 9) {
      // Sales of 1,000,000 with 899,999 received end here, as 8,999,990 is below 9,000,000. The
      // products are 128 bits wide because nine times a large int64 would overflow.
      return std::optional<SoldTotals>();
    }
    return std::optional<SoldTotals>(SoldTotals{*sales, *received});
  }
  return std::optional<SoldTotals>();
}

}  // namespace bd::tooltips
