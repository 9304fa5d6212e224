#include "charstat/read.h"

#include <algorithm>
#include <cmath>

#include "roi/title.h"

namespace bd::charstat {
namespace {

// The window's values are dark text on a light ground: the dimmest channel,
// inverted, is the ink.
uint8_t InkOf(uint8_t r, uint8_t g, uint8_t b) { return uint8_t(255 - std::min({r, g, b})); }

std::string Trim(std::string_view s, std::string_view cut) {
  while (!s.empty() && cut.find(s.front()) != std::string_view::npos) s.remove_prefix(1);
  while (!s.empty() && cut.find(s.back()) != std::string_view::npos) s.remove_suffix(1);
  return std::string(s);
}

// BeforeBracket is the text up to its first "(", "{" or "[".
std::string_view BeforeBracket(std::string_view s) { return s.substr(0, s.find_first_of("({[")); }

constexpr int kTries = 3;  // the larger reads' multipliers run 1, 2, 3

class Reader {
 public:
  Reader(const img::Image& frame, const Window& w, ocr::Engine& engine)
      : frame_(frame), w_(w), engine_(engine),
        enlarge_(std::max(1, int(std::lround(4 / w.scale)))) {}

  // One OCR read of r in mode at multiplier m, trimmed; "" after an error,
  // the first of which is kept.
  std::string Ocr(img::Rect r, ocr::Mode mode, int m) {
    const img::Image crop = frame_.View(r);
    const img::Gray pic = roi::PrepareSmooth(crop, m * enlarge_, InkOf);
    Result<std::string> text = engine_.Read(pic, mode);
    if (!text) {
      if (!err) err = text.error();
      return "";
    }
    return Trim(*text, " ");
  }

  std::string Line(img::Rect r, int m = 1) { return Ocr(r, ocr::Mode::kLine, m); }

  // Voted number read: cut after the first run of ink, then vote the
  // single-line, numbers and (when those disagree) words reads.
  std::string Voted(img::Rect r) {
    r = r.Intersect(frame_.Bounds());
    r.x1 = detail::InkEnd(frame_, r, w_.scale);
    const std::string a = Ocr(r, ocr::Mode::kLine, 1);
    const std::string b = Ocr(r, ocr::Mode::kNumbers, 1);
    return detail::Vote(a, b, [&] { return Ocr(r, ocr::Mode::kWords, 1); }, stats.uncertain);
  }

  // Retry reads r as a single line at multipliers 1, 2, 3 until good
  // accepts the text; after three misses the reading is uncertain and the
  // last text stays. first, when given, is the multiplier-1 text already read.
  template <class Good>
  std::string Retry(img::Rect r, Good good, const std::string* first = nullptr) {
    std::string text;
    for (int m = 1; m <= kTries; ++m) {
      text = m == 1 && first ? *first : Line(r, m);
      if (good(text)) return text;
    }
    stats.uncertain = true;
    return text;
  }

  img::Rect Left(double t) const { return RowRect(w_, kLeftX0, kLeftX1, t); }
  img::Rect Panel(int k) const {
    return RowRect(w_, kPanelX0, kPanelX1, kAttackTop + kDetailStep * k);
  }
  bool Red(img::Rect r) const { return detail::Red(frame_, r); }

  Stats stats;
  std::optional<Error> err;

 private:
  const img::Image& frame_;
  const Window& w_;
  ocr::Engine& engine_;
  int enlarge_;  // b: brings the text to about four times the size at scale 1
};

bool SumsUp(const Primary& p) { return p.base > 0 && p.total == p.base + p.bonus; }

Primary ReadPrimary(Reader& rd, img::Rect r) {
  const std::string first = rd.Line(r);
  Primary p = ParsePrimary(first);
  if (first.find('(') != std::string::npos || SumsUp(p)) {
    auto sums = [](const std::string& t) { return SumsUp(ParsePrimary(t)); };
    p = ParsePrimary(rd.Retry(r, sums, &first));
  } else {
    p = ParsePrimary(rd.Voted(r));
  }
  p.red = rd.Red(r);
  return p;
}

}  // namespace

namespace detail {

std::string VoteDigits(std::string_view text) {
  std::string out;
  bool inRun = false;
  for (char c : text) {
    if (c == ',') continue;
    char d = 0;
    if (c >= '0' && c <= '9') d = c;
    else if (c == 'O' || c == 'o') d = '0';
    else if (c == 'I' || c == 'l' || c == '|') d = '1';
    else if (c == 'S') d = '5';
    if (d == 0) {
      inRun = false;
      continue;
    }
    if (!inRun && !out.empty()) out.push_back(' ');
    out.push_back(d);
    inRun = true;
  }
  return out;
}

std::string Vote(const std::string& a, const std::string& b,
                 const std::function<std::string()>& words, bool& uncertain) {
  const std::string da = VoteDigits(a), db = VoteDigits(b);
  std::string pick;
  if (da == db) {
    pick = a;
  } else if (const std::string ta = Trim(a, " |Il!"); !db.empty() && VoteDigits(ta) == db) {
    pick = ta;
  } else {
    const std::string dc = VoteDigits(words ? words() : std::string());
    if (dc == da) {
      pick = a;
    } else if (dc == db) {
      pick = b;
    } else {
      pick = a;
      uncertain = true;
    }
  }
  if (VoteDigits(pick).empty()) uncertain = true;
  return pick;
}

int InkEnd(const img::Image& frame, img::Rect r, double s) {
  r = r.Intersect(frame.Bounds());
  if (r.Empty()) return r.x1;
  const int g = std::max(2, int(std::lround(4.5 * s)));
  int last = -1;
  for (int x = r.x0; x < r.x1; ++x) {
    bool ink = false;
    for (int y = r.y0; y < r.y1 && !ink; ++y) {
      const img::RGBA p = frame.At(x, y);
      ink = std::min({p.r, p.g, p.b}) < 145;
    }
    if (ink) {
      last = x;
    } else if (last >= 0 && x - last > g) {
      break;
    }
  }
  if (last < 0) return r.x1;
  return std::min(r.x1, last + std::max(2, g / 2));
}

bool Red(const img::Image& frame, img::Rect r) {
  r = r.Intersect(frame.Bounds());
  int n = 0;
  for (int y = r.y0; y < r.y1; ++y) {
    for (int x = r.x0; x < r.x1; ++x) {
      const img::RGBA p = frame.At(x, y);
      if (p.r >= 200 && p.g <= 90 && p.b <= 90 && ++n >= 8) return true;
    }
  }
  return false;
}

}  // namespace detail

Reading Read(const img::Image& frame, const Window& found, ocr::Engine& engine) {
  Window w = found;
  if (!(w.scale > 0) || !std::isfinite(w.scale)) w.scale = 1;  // as Find takes it
  Reader rd(frame, w, engine);
  Stats& s = rd.stats;

  s.name = FirstWord(rd.Line(rd.Left(kNameTop)));
  s.level = ParseInt(rd.Voted(rd.Left(kLevelTop)));

  auto pairGood = [](const std::string& t) {
    const Pair p = ParsePair(t);
    return p.max > 0 && p.max >= p.cur;
  };
  const Pair hp = ParsePair(rd.Retry(rd.Left(kHPTop), pairGood));
  s.hpCur = hp.cur, s.hpMax = hp.max;
  const Pair mp = ParsePair(rd.Retry(rd.Left(kMPTop), pairGood));
  s.mpCur = mp.cur, s.mpMax = mp.max;

  s.fame = ParseInt(rd.Voted(rd.Left(kFameTop)));
  for (size_t i = 0; i < s.primary.size(); ++i) {
    s.primary[i] = ReadPrimary(rd, rd.Left(kPrimaryTop[i]));
  }

  if (w.detail) {
    s.detail = true;
    const img::Rect attack = rd.Panel(0);
    const Range range = ParseRange(rd.Retry(attack, [](const std::string& t) {
      const Range r = ParseRange(t);
      return r.min > 0 && r.max >= r.min;
    }));
    s.attackMin = range.min, s.attackMax = range.max;
    s.attackRed = rd.Red(attack);
    for (int k = 1; k <= kDetailRows; ++k) {
      const img::Rect r = rd.Panel(k);
      Detail& d = s.details[size_t(k - 1)];
      if (k - 1 == kSpeed || k - 1 == kJump) {
        // Speed and jump lie in 50..250 %; anything else is a misread.
        d.value = ParseInt(BeforeBracket(rd.Retry(r, [](const std::string& t) {
          const int64_t v = ParseInt(BeforeBracket(t));
          return v >= 50 && v <= 250;
        })));
      } else {
        d.value = ParseInt(BeforeBracket(rd.Voted(r)));
      }
      d.red = rd.Red(r);
    }
  }
  return {std::move(rd.stats), std::move(rd.err)};
}

}  // namespace bd::charstat
