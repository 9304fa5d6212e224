// Map-title reading: the scanner's regions 0 and 1.
#include <algorithm>
#include <string>

#include <re2/re2.h>

#include "base/space.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "scanner/detail.h"
#include "scanner/scanner.h"

namespace bd::scanner {

namespace {

// A try scoring this much against the known titles is taken at once.
constexpr double kSureTitle = 0.93;
// A best score below this marks the title region as missed.
constexpr double kMissedBelow = 0.8;
// The enlargement aims the title at about this many pixels of height.
constexpr int kTitlePixels = 144;

}  // namespace

namespace detail {

bool ShowsTitle(int index, const img::Image& crop) {
  return index == kMapExpanded ? roi::IsExpandedTitle(crop) : roi::IsMinimizedTitle(crop);
}

std::vector<TitleTry> TitleTries(int h) {
  const int s = std::clamp((h / 2 + kTitlePixels) / (h < 2 ? 1 : h), 1, 8);
  const int b = std::max(1, 5 * s / 8);
  const int half = std::max(1, s / 2);
  using P = TitleTry::Prep;
  if (b == s) return {{s, P::kSmooth}, {s, P::kPlain}, {half, P::kBright}};
  return {{s, P::kSmooth}, {b, P::kSmooth}, {s, P::kPlain}, {b, P::kPlain}, {half, P::kBright}};
}

img::Gray PrepareTitle(int index, const img::Image& crop, const TitleTry& t) {
  const bool expanded = index == kMapExpanded;
  switch (t.prep) {
    case TitleTry::Prep::kSmooth:
      return roi::PrepareSmooth(crop, t.scale, expanded ? roi::WhitenessOf : roi::DarkOf);
    case TitleTry::Prep::kPlain:
      return expanded ? roi::PrepareWhiteText(crop, t.scale) : roi::PrepareDark(crop, t.scale);
    default:
      return roi::Prepare(crop, t.scale);
  }
}

}  // namespace detail

// ReadTitleImage reads one prepared title: the expanded title's two lines one
// by one when they can be told apart, else the whole picture. The read is as
// sure as its less sure line.
bd::Result<ocr::Scored> Scanner::ReadTitleImage(int index, const img::Gray& pic, int& calls) {
  if (index == kMapExpanded) {
    const int h = pic.Height();
    const auto lines = roi::TextLines(pic, h / 12, h / 24);
    if (lines.size() >= 2) {
      auto first = Ocr(index, pic.View(lines[0]), ocr::Mode::kLine, calls);
      if (!first) return Fail(first.error());
      auto second = Ocr(index, pic.View(lines[1]), ocr::Mode::kLine, calls);
      if (!second) return Fail(second.error());
      return ocr::Scored{std::string(TrimSpace(first->text)) + "\n" + std::string(TrimSpace(second->text)),
                         std::min(first->confidence, second->confidence)};
    }
    auto t = Ocr(index, pic, ocr::Mode::kText, calls);
    if (!t) return Fail(t.error());
    return ocr::Scored{std::string(TrimSpace(t->text)), t->confidence};
  }
  auto t = Ocr(index, pic, ocr::Mode::kLine, calls);
  if (!t) return Fail(t.error());
  return ocr::Scored{std::string(TrimSpace(t->text)), t->confidence};
}

bd::Result<int> Scanner::ReadTitle(int index, const img::Image& crop) {
  Memory& m = mem_[index];
  m.missed = false;
  if (!detail::ShowsTitle(index, crop)) {
    // The minimap is hidden or another screen shows: nothing to read.
    m.text.clear();
    m.used = 0;
    m.image = {};
    m.conf = 0;
    return 0;
  }
  const auto tries = detail::TitleTries(crop.Height());
  const int count = static_cast<int>(tries.size());
  int calls = 0;
  double best = -1;
  int won = m.pref;
  for (int i = 0; i < count; ++i) {
    const int at = (i + m.pref) % count;
    img::Gray pic = detail::PrepareTitle(index, crop, tries[at]);
    auto text = ReadTitleImage(index, pic, calls);
    if (!text) return Fail(text.error());
    const double score = JudgeTitle(text->text, index == kMapExpanded);
    if (score > best) {
      best = score;
      won = at;
      m.text = std::move(text->text);
      m.ocrConf = text->confidence;
      m.used = tries[at].scale;
      m.image = std::move(pic);
    }
    // Without the known titles a first try as sure as the verdict asks is
    // taken alone; a doubtful one is held against at least the accuracy's
    // count of tries.
    if (titles_ ? score >= kSureTitle : (i + 1 >= accuracy_ || (i == 0 && text->confidence >= kTitleConfidence))) {
      break;
    }
  }
  m.pref = won;
  m.missed = best < kMissedBelow;
  // With the known titles the judge's score says how sure the reading is;
  // without them the plausibility score is no measure, and OCR's own is.
  m.conf = titles_ ? static_cast<int>(std::clamp(best, 0.0, 1.0) * 100) : m.ocrConf;
  return calls;
}

int TitleScore(std::string_view text) {
  static const RE2 kLetter("\\pL");
  static const RE2 kOdd("[^\\pL\\p{Nd}\\s\\p{Z}<>:'\\-.]");
  static const RE2 kLevelTag("(?m)<[^<>\\n]*\\d+(?:>|$)");
  int score = 0;
  std::string s(text);
  std::string scratch = s;
  score += RE2::GlobalReplace(&scratch, kLetter, "");
  scratch = s;
  score -= 2 * RE2::GlobalReplace(&scratch, kOdd, "");
  int longLines = 0;
  for (size_t start = 0;;) {
    const size_t end = s.find('\n', start);
    const std::string_view line = std::string_view(s).substr(start, end == std::string::npos ? end : end - start);
    if (TrimSpace(line).size() >= 3) ++longLines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (longLines == 2) score += 5;
  if (RE2::PartialMatch(s, kLevelTag)) score += 3;
  return score;
}

}  // namespace bd::scanner
