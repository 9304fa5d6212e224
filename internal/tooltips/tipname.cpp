/*
 * Reads a tooltip's name line with up to two preparations of the same crop and holds the last name
 * over short gaps. Each reading is tidied and stripped of leading specks before PlausibleName
 * judges it, so a speck alone does not cost a second OCR call.
 */
#include "tooltips/tipname.h"

#include <cmath>

#include "roi/roi.h"
#include "tooltips/reader.h"
#include "tooltips/tipfind.h"
#include "tooltips/tooltip.h"

namespace bd::tooltips {
namespace {

// The name's letters are brighter than most of the panel's specks.
constexpr uint8_t kBrightName = 165;

bool NameStartChar(unsigned char c) {
  // Bytes of characters beyond ASCII count as letters of another script;
  // PlausibleName then judges them.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

std::string CollapseBlanks(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace

img::Gray PrepareTipName(const img::Image& crop, int e, int pass) {
  return pass == 0 ? roi::PrepareBright(crop, e, kBrightName) : roi::Prepare(crop, e);
}

int TipUpScale(double s) {
  // Written as a negation so that NaN, which fails every comparison, gives 1 as well.
  if (!(s > 0)) return 1;
  return std::max(1, static_cast<int>(std::round(3 / s)));
}

Result<std::string> ReadTooltipName(const img::Image& frame, img::Point dot, ocr::Engine& engine, double s) {
  const img::Image crop = Crop(frame, NameArea(frame, dot, s));
  const int e = TipUpScale(s);
  std::string text;
  for (int pass = 0; pass < 2; ++pass) {
    const img::Gray pic = PrepareTipName(crop, e, pass);
    auto read = engine.Read(pic, ocr::Mode::kLine);
    if (!read) return Fail(read.error());
    text = CleanText(CollapseBlanks(*read));
    std::size_t first = 0;
    while (first < text.size() && !NameStartChar(static_cast<unsigned char>(text[first]))) ++first;
    // If no letter or digit is found, first is the text's length and nothing remains.
    text.erase(0, first);
    if (PlausibleName(text)) return text;
  }
  return text;
}

std::pair<bool, std::string> PriceWindow::Step(MonoTime now, std::string_view name) {
  if (!name.empty()) {
    tipSeen_ = now;
    item_ = name;
  }
  // Unset until the first name; a look exactly kHold after the last name still counts.
  const bool held = tipSeen_ && now - *tipSeen_ <= kHold;
  // Once let go, a name returns only when it is read again.
  if (!held) item_.clear();
  return {held, item_};
}

}  // namespace bd::tooltips
