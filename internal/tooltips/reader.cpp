/*
 * Turns one frame and a located window into a Store. ReadWith drives the work: it reads heading,
 * title and owner through Cached, then takes each row through a chain of cheap pixel tests (shade,
 * ink, covers) so that OCR runs only on rows that need it. ReadRow reads such a row twice at
 * different enlargements and compares the results, while ParsePrice and IconQty supply the
 * numbers. Rows that cannot be read end up in the covered list, whereas an OCR error abandons the
 * whole reading.
 */
#include "tooltips/reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>
#include <re2/re2.h>

#include "resolver/resolver.h"
#include "roi/roi.h"
#include "roi/title.h"
#include "tooltips/qty.h"
#include "tooltips/tooltip.h"

namespace bd::tooltips {

// OmitEmpty leaves false and 0 out of the JSON, so a quantity that was not read has no key at all.
// The row is written even when it is 0.
BD_WIRE_FIELDS(Item,
               BD_FIELD(row, "row"),
               BD_FIELD(name, "name"),
               BD_FIELD(bundle, "bundle"),
               BD_FIELD(price, "price"),
               BD_FIELD(sold, "sold", wire::OmitEmpty),
               BD_FIELD(hovered, "hovered", wire::OmitEmpty),
               BD_FIELD(qty, "qty", wire::OmitEmpty),
               BD_FIELD(unsure, "unsure", wire::OmitEmpty),
               BD_FIELD(cut, "cut", wire::OmitEmpty),
               BD_FIELD(mixed, "mixed", wire::OmitEmpty));

namespace {

// Names of two reads of a row agree at this likeness.
constexpr double kSameName = 0.9;

// Any overlap counts, however small, since a partly hidden line could be read as a different text.
// An empty rectangle is never covered.
bool Covered(img::Rect r, const std::vector<img::Rect>& covers) {
  if (r.Empty()) return false;
  for (const img::Rect& c : covers)
    if (!c.Empty() && r.Overlaps(c)) return true;
  return false;
}

// A light title strip: at least 80 % of its pixels have every channel at 170
// or more. The game draws the strip only while the store has a title.
bool LightTitle(const img::Image& frame, img::Rect r) {
  // The share is taken over the part inside the frame; a strip wholly outside it is not light.
  const img::Rect in = r.Intersect(frame.Bounds());
  if (in.Empty()) return false;
  int64_t light = 0;
  for (int y = in.y0; y < in.y1; ++y) {
    for (int x = in.x0; x < in.x1; ++x) {
      const img::RGBA c = frame.At(x, y);
      if (std::min({c.r, c.g, c.b}) >= 170) ++light;
    }
  }
  // Cross-multiplied to stay in whole numbers: a strip of 200 x 20 pixels needs 3200 light ones.
  return light * 100 >= int64_t{80} * in.Dx() * in.Dy();
}

// Ink in the left 60 % of a line: a pixel clearly darker than the row's shade.
bool InkInLeft(const img::Image& frame, img::Rect r, img::RGBA shade) {
  // The limit follows the row's own shade: for (200, 215, 230) it is 180, so a pixel is ink only
  // when its brightest channel is below 180.
  const int limit = std::max({shade.r, shade.g, shade.b}) - 50;
  const img::Rect left = img::Rect{r.x0, r.y0, r.x0 + (r.Dx() * 6) / 10, r.y1}.Intersect(frame.Bounds());
  for (int y = left.y0; y < left.y1; ++y) {
    for (int x = left.x0; x < left.x1; ++x) {
      const img::RGBA c = frame.At(x, y);
      if (std::max({c.r, c.g, c.b}) < limit) return true;
    }
  }
  return false;
}

// A space is written only once a further character follows, so leading and trailing white space
// vanishes: "  a \n b " gives "a b".
std::string Collapse(std::string_view s) {
  std::string out;
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

// Letters that OCR confuses with digits are mapped and separators dropped before parsing, so
// "1,5OO" gives 1500 and "SO" gives 50.
std::optional<int64_t> Positive(std::string s) {
  std::string digits;
  for (char c : s) {
    if (c == 'O' || c == 'o') c = '0';
    if (c == 'I' || c == 'l' || c == '|') c = '1';
    // The game's small font draws its 5 as Tesseract's S ("50" reads "SO").
    if (c == 'S') c = '5';
    if (c == ',' || c == '.' || c == ' ') continue;
    digits += c;
  }
  int64_t v = 0;
  const char* end = digits.data() + digits.size();
  // The whole string must be used up: a stray letter, an empty string or a number too large for 64
  // bits gives nullopt, as does 0.
  auto [p, ec] = std::from_chars(digits.data(), end, v);
  if (ec != std::errc{} || p != end || v <= 0) return std::nullopt;
  return v;
}

// Reads through the heading cache: an unchanged area is not read again, and
// a failed read is not kept.
Result<std::string> Cached(HeadCache* cache, uint8_t part, const img::Image& frame, img::Rect r,
                           const std::function<Result<std::string>()>& read) {
  if (cache == nullptr) return read();
  // The part belongs in the key because the areas are prepared and read in different ways, so
  // equal pixels need not give equal text.
  const std::pair<uint8_t, uint64_t> key{part, Hash(frame, r)};
  if (auto it = cache->find(key); it != cache->end()) return it->second;
  std::string text = BD_TRY(read());
  // A full cache is emptied as a whole before the insert, which keeps it within its limit without
  // tracking age.
  if (cache->size() >= kHeadCacheSize) cache->clear();
  cache->emplace(key, text);
  return text;
}

struct Attempt {
  std::string name;
  std::optional<Price> price;
  bool Good() const { return price.has_value() && !name.empty(); }
};

// PrepareRowLine prepares a row's dark text with smooth enlargement. Whole
// blocks keep every stair of the small font's thin strokes, and Tesseract
// takes the 2 of such a staircase for a 4 ("1,200" as "1,400", sure of it);
// the two reads at twice the scale were then of the very same pixels, only
// bigger, and agreed on the misread. Blended, the strokes stay smooth and each
// scale thresholds its own picture.
img::Gray PrepareRowLine(const img::Image& crop, int scale) { return roi::PrepareSmooth(crop, scale, roi::DarkOf); }

// Reads the row at up and at twice that, and prefers the first read when it is good. One good read
// is enough to return an item, but it is then marked unsure. The row number and the shade flags
// stay at their defaults for ReadWith to fill in.
Result<RowRead> ReadRow(const img::Image& frame, const Window& w, ocr::Engine& engine, int row, int up) {
  const RowRects r = w.Row(row);
  auto attempt = [&](int u) -> Result<Attempt> {
    Attempt a;
    a.name = BD_TRY(ReadLine(engine, frame, r.name, u, PrepareRowLine));
    std::string price = BD_TRY(ReadLine(engine, frame, r.price, u, PrepareRowLine));
    a.price = ParsePrice(price);
    return a;
  };
  const Attempt first = BD_TRY(attempt(up));
  const Attempt second = BD_TRY(attempt(2 * up));
  RowRead out;
  // Good() on both sides comes first, since the prices are dereferenced next. Bundle and price
  // must match exactly; names only need to be alike.
  const bool agree = first.Good() && second.Good() && *first.price == *second.price &&
                     resolver::Similarity(first.name, second.name) >= kSameName;
  const Attempt* taken = &first;
  if (!first.Good()) {
    if (!second.Good()) {
      out.covered = true;
      return out;
    }
    taken = &second;
  }
  out.item.name = taken->name;
  out.item.bundle = taken->price->bundle;
  out.item.price = taken->price->price;
  out.item.unsure = !agree;
  // An unread quantity becomes 0 and does not make the item unsure.
  out.item.qty = IconQty(frame, w.QtyPoint(row), w.scale).value_or(0);
  return out;
}

}  // namespace

std::string_view StateText(State s) {
  switch (s) {
    case State::kOwnSetup: return "own-setup";
    case State::kOwnOpen: return "own-open";
    case State::kOther: return "other";
    case State::kUnknown: break;
  }
  return "unknown";
}

// Scale 1 gives 3, scale 2 gives 2 (1.5 rounded up) and 2.8125 gives 1. A scale of 0 or less gives
// 1 instead of dividing by it.
int UpScale(double scale) {
  const int up = scale > 0 ? static_cast<int>(std::round(3 / scale)) : 1;
  return up < 2 ? 1 : up;
}

// Spaces are dropped and letters raised, so "So ld" still matches, and one recognised word is
// enough. With no known word the colours decide: orange gives kUnknown, otherwise the store counts
// as the player's own, open.
State StateOf(std::string_view heading, bool upperOrange) {
  std::string h;
  for (char c : heading) {
    if (c == ' ') continue;
    h += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  if (h.find("SOLD") != std::string::npos || h.find("ITEMS") != std::string::npos) {
    return upperOrange ? State::kOwnSetup : State::kOwnOpen;
  }
  if (h.find("SELLER") != std::string::npos || h.find("INFO") != std::string::npos) return State::kOther;
  return upperOrange ? State::kUnknown : State::kOwnOpen;
}

// The ranges do not overlap, so the order of the tests is free. Blue also needs red below blue,
// which keeps a neutral grey such as (215, 215, 215) out.
Shade ShadeOf(img::RGBA c) {
  if (c.r >= 190 && c.g >= 85 && c.g <= 160 && c.b <= 100) return Shade::kOrange;
  if (c.r >= 185 && c.r <= 225 && c.g >= 200 && c.g <= 235 && c.b >= 210 && c.b <= 245 && c.r < c.b) {
    return Shade::kBlue;
  }
  if (c.r >= 230 && c.g >= 230 && c.b >= 230) return Shade::kWhite;
  return Shade::kNone;
}

RowShadeRead RowShade(const img::Image& frame, const Window& w, int row, const std::vector<img::Rect>& covers) {
  const double y = RowTop(row);
  const img::Point probes[3] = {w.Pt(-99.4, y + 10), w.Pt(-99.4, y + 18), w.Pt(57.8, y + 18)};
  // Indexed by the Shade value; each slot keeps the colour of the last probe in that class, and a
  // class is counted when its slot is first filled.
  std::optional<img::RGBA> last[4];
  int classes = 0;
  for (img::Point p : probes) {
    bool hidden = false;
    for (const img::Rect& c : covers) hidden = hidden || c.Contains(p);
    if (hidden) continue;
    const img::RGBA c = At(frame, p);
    const Shade s = ShadeOf(c);
    if (s == Shade::kNone) continue;
    if (!last[static_cast<int>(s)]) ++classes;
    last[static_cast<int>(s)] = c;
  }
  RowShadeRead out;
  // Orange outranks blue and blue outranks white, whatever the number of probes: two blue and one
  // orange give an orange row marked mixed.
  for (Shade s : {Shade::kOrange, Shade::kBlue, Shade::kWhite}) {
    if (last[static_cast<int>(s)]) {
      out.colour = *last[static_cast<int>(s)];
      out.shade = s;
      out.ok = true;
      break;
    }
  }
  out.mixed = classes > 1;
  return out;
}

img::Image Crop(const img::Image& frame, img::Rect rect) {
  const img::Image view = frame.View(rect);
  if (view.Empty()) return img::Image();
  return view.Clone().WithOrigin({0, 0});
}

Result<std::string> ReadLine(ocr::Engine& engine, const img::Image& frame, img::Rect rect, int up,
                             const Preparation& prepare) {
  const img::Gray pic = prepare(Crop(frame, rect), up);
  std::string text = BD_TRY(engine.Read(pic, ocr::Mode::kLine));
  return CleanText(Collapse(text));
}

std::optional<Price> ParsePrice(std::string_view text) {
  // Spaces may split "for" and "me", and the rest of "mesos" is not needed. The number groups
  // admit the letters that Positive maps: "2 f0r 1,5OO,OOO mesos" yields "2" and "1,5OO,OOO",
  // hence 2 and 1500000.
  static const RE2 kPrice(R"((?i)^\W*([0-9OIl|S]+)\s*f\s*[o0]\s*r\s*([0-9OIl|S,. ]+?)\s*m\s*e)");
  std::string trimmed(text);
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  trimmed.erase(trimmed.begin(), std::find_if(trimmed.begin(), trimmed.end(), notSpace));
  trimmed.erase(std::find_if(trimmed.rbegin(), trimmed.rend(), notSpace).base(), trimmed.end());
  std::string bundle, amount;
  if (!RE2::PartialMatch(trimmed, kPrice, &bundle, &amount)) return std::nullopt;
  std::optional<int64_t> b = Positive(bundle), p = Positive(amount);
  // Only the bundle is held to 32 bits; the price may use the full 64.
  if (!b || !p || *b > INT32_MAX) return std::nullopt;
  return Price{*b, *p};
}

Result<Store> ReadWith(const img::Image& frame, const Window& w, ocr::Engine& engine, const ReadOpts& opts) {
  Store st;
  st.window = w;
  const int up = UpScale(w.scale);

  const img::Rect heading = w.CaptionArea();
  // The raw text is enough here, as StateOf ignores spaces and looks for words anywhere in it.
  std::string head = BD_TRY(Cached(opts.head, 0, frame, heading, [&]() -> Result<std::string> {
    return engine.Read(roi::PrepareWhite(Crop(frame, heading), up), ocr::Mode::kWords);
  }));
  st.state = StateOf(head, w.upperOrange);

  const img::Rect title = w.TitleArea();
  if (LightTitle(frame, title)) {
    st.title = BD_TRY(Cached(opts.head, 1, frame, title,
                             [&] { return ReadLine(engine, frame, title, up, roi::PrepareDark); }));
  }
  const img::Rect owner = w.OwnerArea();
  st.owner = BD_TRY(Cached(opts.head, 2, frame, owner,
                           [&] { return ReadLine(engine, frame, owner, up, roi::PrepareWhite); }));

  for (int i = 0; i < kRows; ++i) {
    const RowShadeRead shade = RowShade(frame, w, i, opts.covers);
    // With no shade the row can't be told empty from hidden, so it is reported covered.
    if (!shade.ok) {
      st.covered.push_back(i);
      continue;
    }
    const RowRects r = w.Row(i);
    const bool tinted = shade.shade == Shade::kBlue || shade.shade == Shade::kOrange;
    // An empty row goes into neither items nor covered. A white row skips this test and goes on to
    // be read.
    if (tinted && !InkInLeft(frame, r.name, shade.colour) && !InkInLeft(frame, r.price, shade.colour)) continue;
    if (Covered(r.name, opts.covers) || Covered(r.price, opts.covers)) {
      // A hidden row under the highlight is still reported, so the caller learns which row is
      // hovered even without its text.
      if (shade.shade == Shade::kOrange) {
        Item cut;
        cut.row = i;
        cut.hovered = cut.cut = true;
        st.items.push_back(cut);
      } else {
        st.covered.push_back(i);
      }
      continue;
    }
    // The hash must span the icon too: the cached read includes the quantity, and a change in the
    // icon's digits alone has to cause a new read.
    const img::Rect whole{std::min({r.icon.x0, r.name.x0, r.price.x0}), std::min({r.icon.y0, r.name.y0, r.price.y0}),
                          std::max({r.icon.x1, r.name.x1, r.price.x1}), std::max({r.icon.y1, r.name.y1, r.price.y1})};
    RowRead read;
    const uint64_t h = Hash(frame, whole);
    if (opts.rows != nullptr && opts.rows->contains(h)) {
      read = opts.rows->at(h);
    } else {
      read = BD_TRY(ReadRow(frame, w, engine, i, up));
      if (opts.rows != nullptr) {
        if (opts.rows->size() >= kRowCacheSize) opts.rows->clear();
        // Unreadable rows are cached as well, so the same pixels do not cost two more OCR
        // attempts.
        opts.rows->emplace(h, read);
      }
    }
    if (read.covered) {
      st.covered.push_back(i);
      continue;
    }
    Item item = read.item;
    // These fields are set on a cache hit too, because the cached item doesn't carry them.
    item.row = i;
    // A row without a shade has already been left out, so this means white.
    item.sold = shade.shade != Shade::kBlue && shade.shade != Shade::kOrange;
    item.hovered = shade.shade == Shade::kOrange;
    item.mixed = shade.mixed;
    st.items.push_back(std::move(item));
  }
  return st;
}

std::string StoreJSON(const Store& s, int indent) {
  nlohmann::ordered_json j;
  j["anchor"] = {{"x", s.window.anchor.x}, {"y", s.window.anchor.y}};
  j["scale"] = s.window.scale;
  j["upperOrange"] = s.window.upperOrange;
  j["state"] = std::string(StateText(s.state));
  j["title"] = s.title;
  j["owner"] = s.owner;
  j["items"] = nlohmann::ordered_json::array();
  // Each item is marshalled and parsed back so that it nests as an object under its wire keys, not
  // as a quoted string.
  for (const Item& it : s.items) j["items"].push_back(nlohmann::ordered_json::parse(wire::Marshal(it)));
  j["covered"] = s.covered;
  j["cursorRow"] = s.cursorRow;
  return j.dump(indent);
}

}  // namespace bd::tooltips
