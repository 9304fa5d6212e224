#include "scanner/scanner.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "measure/exptable.h"
#include "parse/parse.h"
#include "roi/detail.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "scanner/detail.h"

namespace bd::scanner {

namespace {

// A region's variants: 1×, 2×, 3× the base enlargement with the normal
// preparation, then 1× and 2× with the alternative one.
constexpr int kVariants = 5;
// A doubtful name reads on until one name has this many votes.
constexpr int kNameVotes = 2;

// Sure tells whether a region's first read counts as it is, so that the
// accuracy's count of variants need not be read: a job or a name as sure as
// its verdict's gate asks (a name still waits for a second read to agree, as
// the name gate settles a character on two agreeing reads), and an EXP line
// that fits the level read (the EXP table checks it digit by digit). A level
// read by OCR never does: the glyph matcher refused its picture, and
// Tesseract misreads the dot font's digits now and then, so its reads vote.
bool Sure(int index, bool valid, int confidence) {
  switch (index) {
    case kExp:
      return valid;
    case kJob:
      return valid && confidence >= kJobConfidence;
    case kName:
      return valid && confidence >= kNameConfidence;
    default:
      return false;
  }
}

// One cache of reads per region, each keeping kReadsKept reads.
std::array<detail::ReadCache, kRegions> KeptReads() {
  return {detail::ReadCache(kReadsKept), detail::ReadCache(kReadsKept), detail::ReadCache(kReadsKept),
          detail::ReadCache(kReadsKept), detail::ReadCache(kReadsKept), detail::ReadCache(kReadsKept)};
}

ocr::Mode ModeOf(int index) { return index == kLevel || index == kExp ? ocr::Mode::kNumbers : ocr::Mode::kWords; }

std::string ValueKey(int index, std::string_view text) {
  switch (index) {
    case kLevel:
      if (auto level = parse::Level(text)) return fmt::format("{}", *level);
      return "";
    case kExp:
      if (auto e = parse::Exp(text)) return fmt::format("{}|{:.2f}", e->amount, e->percent);
      return "";
    case kJob:
      return std::string(parse::Job(text));
    case kName:
      return parse::Name(text);
    default:
      return std::string(text);
  }
}

}  // namespace

struct Scanner::Read {
  std::string text;
  std::string key;  // empty for a read that is not valid
  int scale = 0;
  int v = 0;
  img::Gray prep;
  int conf = 0;
};

const roi::Region& Regions::At(int index) const {
  switch (index) {
    case kMapExpanded:
      return mapExpanded;
    case kMapMinimized:
      return mapMinimized;
    case kLevel:
      return level;
    case kExp:
      return exp;
    case kJob:
      return job;
    default:
      return name;
  }
}

BD_WIRE_FIELDS(Regions, BD_FIELD(mapExpanded, "mapExpanded"), BD_FIELD(mapMinimized, "mapMinimized"),
               BD_FIELD(level, "level"), BD_FIELD(exp, "exp"), BD_FIELD(job, "job"), BD_FIELD(name, "name"));

Regions DefaultRegions() {
  return Regions{roi::regions::kMapExpanded, roi::regions::kMapMinimized, roi::regions::kLevel,
                 roi::regions::kExp,         roi::regions::kJob,          roi::regions::kName};
}

Scanner::Scanner(ocr::Engine& eng, int scale, Regions regs, GlyphReader glyphs)
    : eng_(&eng),
      scale_(scale < 1 ? 3 : scale),
      regs_(std::move(regs)),
      glyphs_(std::move(glyphs)),
      reads_(KeptReads()) {}

void Scanner::Reset() {
  mem_ = {};
  ForgetReads();
}

void Scanner::ForgetReads() {
  for (detail::ReadCache& r : reads_) r.Clear();
}

bd::Result<ocr::Scored> Scanner::Ocr(int index, const img::Gray& pic, ocr::Mode mode, int& calls) {
  detail::ReadCache& kept = reads_[index];
  const detail::PictureKey key = detail::KeyOf(pic, mode);
  if (std::optional<ocr::Scored> read = kept.Find(key)) return std::move(*read);
  auto read = eng_->ReadScored(pic, mode);
  if (!read) return Fail(read.error());
  ++calls;
  kept.Put(key, *read);
  return read;
}

void Scanner::SetAccuracy(int n) { accuracy_ = std::clamp(n, 1, 5); }

void Scanner::SetTitleJudge(TitleJudge judge) { titles_ = std::move(judge); }

bool Scanner::TitleMissed(int index) const {
  return (index == kMapExpanded || index == kMapMinimized) && mem_[index].missed;
}

const img::Gray& Scanner::Picture(int index) const {
  static const img::Gray kNone;
  return index >= 0 && index < kRegions ? mem_[index].image : kNone;
}

double Scanner::JudgeTitle(std::string_view text, bool expanded) const {
  if (titles_) return titles_(text, expanded);
  return TitleScore(text) / 100.0;
}

void Clean(int index, const img::Image& crop, int maskWidth) {
  if (crop.Empty()) return;
  switch (index) {
    case kMapExpanded:
      roi::TrimPanel(crop);
      return;
    case kMapMinimized:
      roi::CleanTitleBar(crop);
      return;
    default:
      roi::Mask(crop, maskWidth);
  }
}

img::Gray Prepare(int index, const img::Image& crop, int scale) {
  img::Gray g = index == kLevel ? roi::PrepareWhite(crop, scale) : roi::Prepare(crop, scale);
  roi::DropLines(g);
  return g;
}

bool Valid(int index, std::string_view text) {
  switch (index) {
    case kLevel:
      return parse::Level(text).has_value();
    case kExp:
      return parse::Exp(text).has_value();
    case kJob:
      return !parse::Job(text).empty();
    case kName:
      return !parse::Name(text).empty();
    default:
      return true;
  }
}

namespace detail {

img::Gray PrepareVariant(int index, const img::Image& crop, int scale, bool alternative) {
  if (!alternative) return Prepare(index, crop, scale);
  img::Gray g = index == kLevel ? roi::Prepare(crop, scale) : roi::PrepareWhite(crop, scale);
  roi::DropLines(g);
  return g;
}

int FitScale(int scale, int regionHeight, int cropHeight) {
  // Text of a large client is already big: enlarge it less, so every client
  // size reaches OCR at about the same text height.
  if (regionHeight > 0 && regionHeight < cropHeight) {
    return std::max(1, (scale * regionHeight + cropHeight / 2) / cropHeight);
  }
  return scale;
}

bool TextLikeInk(const img::Image& crop) {
  if (crop.Empty()) return false;
  const img::Rect b = crop.Bounds();
  // The white-text value of the level's preparation, split by Otsu's
  // threshold as the preparation splits it.
  std::array<uint64_t, 256> hist{};
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const img::RGBA p = crop.At(x, y);
      ++hist[std::min({p.r, p.g, p.b})];
    }
  }
  const uint64_t total = uint64_t(b.Dx()) * uint64_t(b.Dy());
  const int t = roi::detail::Otsu(hist, total);
  uint64_t ink = 0, inkValue = 0, groundValue = 0, inkSaturation = 0;
  img::Rect box{b.x1, b.y1, b.x0, b.y0};
  for (int y = b.y0; y < b.y1; ++y) {
    for (int x = b.x0; x < b.x1; ++x) {
      const img::RGBA p = crop.At(x, y);
      const int lo = std::min({p.r, p.g, p.b}), hi = std::max({p.r, p.g, p.b});
      if (lo <= t) {
        groundValue += lo;
        continue;
      }
      ++ink;
      inkValue += lo;
      inkSaturation += hi - lo;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  }
  if (ink < 4 || ink == total) return false;
  const double inkMean = double(inkValue) / double(ink);
  const double groundMean = double(groundValue) / double(total - ink);
  const double saturation = double(inkSaturation) / double(ink);
  const double fill = double(ink) / (double(box.Dx()) * double(box.Dy()));
  // Strokes of white text: well above their ground, nearly grey, and no more
  // than about half of their own box (a digit's strokes leave holes and gaps
  // between digits; a gauge or gradient fills its box).
  return inkMean - groundMean >= 48 && saturation <= 64 && fill <= 0.7;
}

std::optional<ExpParts> SplitExp(const img::Image& crop) {
  if (crop.Empty()) return std::nullopt;
  const img::Rect b = crop.Bounds();
  const int h = crop.Height(), w = crop.Width();
  // The EXP line's brackets are the game's green; the digits are white.
  const int need = std::max(2, h / 8);
  std::vector<bool> marked(w, false);
  for (int x = 0; x < w; ++x) {
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y) {
      const img::RGBA p = crop.At(b.x0 + x, y);
      if (p.g - p.r > 25 && p.g - p.b > 60) ++n;
    }
    marked[x] = n >= need;
  }
  struct Run {
    int start, end;  // columns, inclusive
  };
  std::vector<Run> runs;
  for (int x = 0; x < w; ++x) {
    if (!marked[x]) continue;
    if (!runs.empty() && runs.back().end == x - 1) {
      runs.back().end = x;
    } else {
      runs.push_back({x, x});
    }
  }
  if (runs.size() != 2) return std::nullopt;
  const int widest = std::max(3, h / 3);
  for (const Run& r : runs) {
    if (r.end - r.start + 1 > widest) return std::nullopt;
  }
  if (runs[0].start < 2 || runs[1].start - runs[0].end < 4) return std::nullopt;
  auto part = [&](int x0, int x1) {  // columns x0..x1-1, a copy from (0, 0)
    return crop.View(img::Rect{b.x0 + x0, b.y0, b.x0 + x1, b.y1}).Clone().WithOrigin({0, 0});
  };
  return ExpParts{part(0, runs[0].start), part(runs[0].end + 1, runs[1].start), part(0, runs[1].end + 1)};
}

std::string JoinExp(std::string_view number, std::string_view percent) {
  std::string n, p;
  for (char c : number) {
    if ((c >= '0' && c <= '9') || c == ',' || c == '.') n += c;
  }
  for (char c : percent) {
    if ((c >= '0' && c <= '9') || c == '.') p += c;
    if (c == ',') p += '.';
  }
  auto trim = [](std::string& s, std::string_view set) {
    const auto a = s.find_first_not_of(set);
    if (a == std::string::npos) {
      s.clear();
      return;
    }
    s = s.substr(a, s.find_last_not_of(set) - a + 1);
  };
  trim(n, ",.");
  trim(p, ".");
  // ^\d{1,3}\.\d{2}$
  const auto dot = p.find('.');
  const bool pctOK = dot != std::string::npos && dot >= 1 && dot <= 3 && p.size() == dot + 3 &&
                     p.find('.', dot + 1) == std::string::npos;
  if (n.empty() || !pctOK) return "";
  return n + " [" + p + "%]";
}

}  // namespace detail

std::optional<int> Scanner::LevelRead() const {
  auto read = parse::Level(mem_[kLevel].text);
  if (read && *read >= 1 && *read <= measure::kTableLevels) return read;
  return std::nullopt;
}

bool Scanner::ExpFits(std::string_view text) const {
  const auto level = LevelRead();
  if (!level) return true;
  const auto e = parse::Exp(text);
  if (!e) return false;
  for (int candidate : {*level, *level + 1, *level - 1}) {
    if (measure::Fits(candidate, e->amount, e->percent)) return true;
  }
  // A misread level: the pair may still prove exactly one level.
  return e->percent >= 2 && e->amount > 0 && measure::LevelOf(e->amount, e->percent) != 0;
}

bool Scanner::ExpNear(std::string_view text) const {
  const auto level = LevelRead();
  if (!level) return false;
  const auto e = parse::Exp(text);
  if (!e) return false;
  for (int candidate : {*level, *level + 1, *level - 1}) {
    if (measure::OneDigitOff(candidate, e->amount, e->percent)) return true;
  }
  return false;
}

bd::Result<int> Scanner::ReadBest(int index, const img::Image& crop) {
  Memory& m = mem_[index];
  const roi::Region& reg = regs_.At(index);

  std::optional<detail::ExpParts> parts;
  img::Image work = crop;
  if (index == kExp) {
    parts = detail::SplitExp(crop);
    if (parts) work = parts->whole;
  }
  const int h = work.Height();

  std::optional<Read> near;
  if ((index == kLevel || index == kExp) && glyphs_) {
    const int gs = detail::FitScale(scale_, reg.h, h);
    for (bool alt : {false, true}) {
      // The level's digits are learnt in its normal preparation only.
      if (alt && index == kLevel) break;
      img::Gray pic = detail::PrepareVariant(index, work, gs, alt);
      std::optional<std::string> text = glyphs_(pic);
      if (!text || !Valid(index, *text)) continue;
      // The level box shows digits and nothing else: a mark read beside
      // them means a speck or a shape the samples do not hold.
      if (index == kLevel && text->find_first_not_of("0123456789") != std::string::npos) continue;
      if (index == kLevel || ExpFits(*text)) {
        m.text = *text;
        m.used = gs;
        m.image = std::move(pic);
        // The glyph matcher refuses a line with any character far from
        // every shape it knows, so a line it gives is as sure as it gets.
        m.conf = ocr::kSure;
        m.votes = 0;  // one read, no vote
        ++glyphLines_;
        return 0;
      }
      if (!near && ExpNear(*text)) near = Read{*text, "", gs, alt ? 3 : 0, std::move(pic), ocr::kSure};
    }
  }

  int calls = 0;
  std::vector<Read> reads;
  std::map<std::string, int> counts;
  std::set<std::pair<int, bool>> done;
  bool anyValid = false;
  bool firstSure = false;
  int topVotes = 0;
  for (int round = 0; round < kVariants; ++round) {
    if (round > 0) {
      const int least = firstSure ? 1 : accuracy_;
      const bool more =
          static_cast<int>(reads.size()) < least || !anyValid || (index == kName && topVotes < kNameVotes);
      if (!more) break;
    }
    const int v = (round + m.pref) % kVariants;
    const bool alt = v >= 3;
    const int enl = detail::FitScale(scale_ * (v % 3 + 1), reg.h, h);
    if (!done.insert({enl, alt}).second) continue;

    img::Gray pic = detail::PrepareVariant(index, work, enl, alt);
    std::string text;
    int conf = 0;
    if (parts) {
      img::Gray np = detail::PrepareVariant(index, parts->number, enl, alt);
      auto nt = Ocr(index, np, ocr::Mode::kNumbers, calls);
      if (!nt) return Fail(nt.error());
      img::Gray pp = detail::PrepareVariant(index, parts->percent, enl, alt);
      auto pt = Ocr(index, pp, ocr::Mode::kNumbers, calls);
      if (!pt) return Fail(pt.error());
      text = detail::JoinExp(nt->text, pt->text);
      conf = std::min(nt->confidence, pt->confidence);
    } else {
      auto t = Ocr(index, pic, ModeOf(index), calls);
      if (!t) return Fail(t.error());
      text = std::move(t->text);
      conf = t->confidence;
    }

    Read r{std::move(text), "", enl, v, std::move(pic), conf};
    const bool valid = Valid(index, r.text) && (index != kExp || ExpFits(r.text));
    if (valid) {
      r.key = ValueKey(index, r.text);
      topVotes = std::max(topVotes, ++counts[r.key]);
      anyValid = true;
    } else if (index == kExp && !near && Valid(index, r.text) && ExpNear(r.text)) {
      near = r;
    }
    reads.push_back(std::move(r));
    if (reads.size() == 1) firstSure = Sure(index, valid, reads.front().conf);
  }

  const Read* kept = nullptr;
  int votes = 0;
  if (anyValid) {
    for (const Read& r : reads) {
      if (r.key.empty()) continue;
      const int c = counts[r.key];
      if (c > votes) kept = &r, votes = c;  // ties keep the earlier read
    }
    m.pref = kept->v;
  } else if (near) {
    kept = &*near;
  } else if (!reads.empty()) {
    kept = &reads.front();
  }
  if (kept != nullptr) {
    m.text = kept->text;
    m.used = kept->scale;
    m.image = kept->prep;
    // A value that several reads agreed on is as sure as its surest read.
    m.conf = kept->conf;
    for (const Read& r : reads) {
      if (!kept->key.empty() && r.key == kept->key) m.conf = std::max(m.conf, r.conf);
    }
  }
  m.votes = votes;
  return calls;
}

bd::Result<Result> Scanner::Scan(std::span<const img::Image> crops) {
  Result res;
  for (int i = 0; i < kRegions && i < static_cast<int>(crops.size()); ++i) {
    const img::Image& crop = crops[i];
    if (crop.Empty()) continue;
    const roi::Region& reg = regs_.At(i);
    const int mask = reg.maskLeft > 0 && reg.w > 0 ? reg.maskLeft * crop.Width() / reg.w : reg.maskLeft;
    Memory& m = mem_[i];
    // An unchanged game hands the same crops tick after tick: comparing
    // them as they come with the last one costs a fraction of cleaning and
    // hashing them (a crop that differs in one pixel is looked at whole).
    if (m.seen && m.mask == mask && m.raw.SamePixels(crop)) continue;
    img::Image raw = crop.Clone();
    Clean(i, crop, mask);
    const auto remember = [&] {
      m.last = crop.Clone();
      m.raw = std::move(raw);
      m.mask = mask;
    };
    if (m.seen && m.last.SamePixels(crop)) {
      m.raw = std::move(raw);
      m.mask = mask;
      continue;
    }
    const uint64_t hash = roi::Hash(crop);
    if (m.seen && hash == m.hash) {
      remember();
      continue;
    }
    if (i == kLevel) m.inked = detail::TextLikeInk(crop);
    auto calls = i == kMapExpanded || i == kMapMinimized ? ReadTitle(i, crop) : ReadBest(i, crop);
    if (!calls) return Fail(calls.error());
    res.ocrCalls += *calls;
    res.votes[i] = m.votes;
    m.hash = hash;
    m.seen = true;
    remember();
  }
  for (int i = 0; i < kRegions; ++i) {
    res.raw[i] = mem_[i].text;
    res.scales[i] = mem_[i].used;
  }
  Judge(res);
  return res;
}

void Scanner::Judge(Result& res) const {
  auto refuse = [&res](int i, std::string why) {
    res.verdicts[i].good = false;
    res.verdicts[i].why = std::move(why);
  };
  for (int i = 0; i < kRegions; ++i) {
    res.verdicts[i] = Verdict{std::clamp(mem_[i].conf, 0, 100), true, ""};
    if (!mem_[i].seen) refuse(i, "not read");
  }

  for (int i : {kMapExpanded, kMapMinimized}) {
    if (!res.verdicts[i].good) continue;
    if (res.scales[i] == 0) {
      refuse(i, "no title shown");
    } else if (titles_ ? mem_[i].missed : res.verdicts[i].confidence < kTitleConfidence) {
      refuse(i, fmt::format("{} {} of 100, below {}", titles_ ? "judged" : "confidence", res.verdicts[i].confidence,
                            kTitleConfidence));
    }
  }

  if (auto level = parse::Level(res.raw[kLevel])) res.level = *level, res.levelOK = true;
  if (auto e = parse::Exp(res.raw[kExp])) {
    res.exp = e->amount;
    res.expPct = e->percent;
    res.expOK = ExpFits(res.raw[kExp]) || ExpNear(res.raw[kExp]);
    if (!res.expOK) refuse(kExp, "fits no level near the level read");
  } else if (res.verdicts[kExp].good) {
    refuse(kExp, "no EXP line in the text");
  }
  if (!res.levelOK) {
    if (res.verdicts[kLevel].good) refuse(kLevel, "no level in the text");
  } else if (!mem_[kLevel].inked) {
    // OCR finds digits in a gauge's texture as readily as in the level's.
    refuse(kLevel, "no text-like ink in the region");
  } else if (res.expOK) {
    // An EXP pair that fits exactly one level outweighs the level digits: a
    // level read that the pair contradicts is a misread, whatever it parsed
    // to. The level next to the proven one stays, as the EXP check allows it.
    const int proven = measure::LevelOf(res.exp, res.expPct);
    if (proven != 0 && std::abs(proven - res.level) > 1) {
      refuse(kLevel, fmt::format("the EXP pair proves level {}", proven));
    }
  }
  if (!res.verdicts[kLevel].good) res.levelOK = false;
  if (!res.verdicts[kExp].good) res.expOK = false;

  res.job = std::string(parse::Job(res.raw[kJob]));
  if (res.job.empty()) {
    if (res.verdicts[kJob].good) refuse(kJob, "no job matches the text");
  } else if (res.verdicts[kJob].confidence < kJobConfidence) {
    refuse(kJob, fmt::format("confidence {} below {}", res.verdicts[kJob].confidence, kJobConfidence));
  }
  if (!res.verdicts[kJob].good) res.job.clear();

  res.name = parse::Name(res.raw[kName]);
  if (res.name.empty()) {
    if (res.verdicts[kName].good) refuse(kName, "no name in the text");
  } else if (res.verdicts[kName].confidence < kNameConfidence) {
    refuse(kName, fmt::format("confidence {} below {}", res.verdicts[kName].confidence, kNameConfidence));
  }
  if (!res.verdicts[kName].good) res.name.clear();
}

void Unplaced(Result& r, std::string_view why) {
  for (Verdict& v : r.verdicts) {
    v.good = false;
    v.why = std::string(why);
  }
  r.levelOK = false;
  r.expOK = false;
  r.job.clear();
  r.name.clear();
}

}  // namespace bd::scanner
