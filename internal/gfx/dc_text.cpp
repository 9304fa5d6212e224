// The text primitives of the drawing context, on Pango.
#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "gfx/dc.h"
#include "gfx/text_cache.h"
#include "i18n/i18n.h"

namespace bd::gfx {
namespace {

constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kLeftToRightEmbedding = "\u202A";
constexpr std::string_view kRightToLeftEmbedding = "\u202B";
constexpr std::string_view kPopDirection = "\u202C";
// A Latin run inside a right-to-left text is isolated, not embedded: an
// isolate counts as one neutral mark to the text around it, so the " · "
// between two Latin runs takes the direction of the line (embedded, the
// two runs and the dot between them were read as one left-to-right piece,
// their order turned round).
constexpr std::string_view kLeftToRightIsolate = "\u2066";
constexpr std::string_view kPopIsolate = "\u2069";

struct LayoutFree {
  void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutFree>;

// MakeLayout lays out text in font with grey-scale anti-aliasing, always
// left to right at the paragraph level: direction marks in the text itself
// order its runs.
LayoutPtr MakeLayout(cairo_t* cr, PangoFontDescription* font, std::string_view text) {
  LayoutPtr layout(pango_cairo_create_layout(cr));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  PangoContext* context = pango_layout_get_context(layout.get());
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
  pango_layout_context_changed(layout.get());
  pango_layout_set_auto_dir(layout.get(), FALSE);
  pango_layout_set_font_description(layout.get(), font);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

// A kept line: the layout of one text in one font under one set of line
// rules, with its extents.
struct Kept {
  LayoutPtr layout;
  PangoFontDescription* font = nullptr;  // a copy, owned
  PangoRectangle ink{}, logical{};
  Kept() = default;
  Kept(Kept&& o) noexcept : layout(std::move(o.layout)), font(o.font), ink(o.ink), logical(o.logical) {
    o.font = nullptr;
  }
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
  Kept& operator=(Kept&&) = delete;
  ~Kept() {
    if (font) pango_font_description_free(font);
  }
};

// KeptKey holds everything that shapes a line except the font, which is
// compared by value on a hit (a freed description's address can come back
// for another font). A line is laid out for the context's transformation
// and its surface's font options, so both are part of the key: a line made
// for one context is drawn on another only when Pango would lay it out the
// same there.
struct KeptKey {
  std::string text;
  unsigned fontHash = 0;
  int width = -1;  // device pixels; -1: unbounded
  int align = 0;
  bool ellipsis = false;
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  unsigned long surfaceOptions = 0;
  bool operator==(const KeptKey&) const = default;
};

struct KeptKeyHash {
  size_t operator()(const KeptKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= (static_cast<size_t>(k.fontHash) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    h ^= std::hash<int>()(k.width * 8 + k.align * 2 + (k.ellipsis ? 1 : 0)) + (h << 6) + (h >> 2);
    h ^= std::hash<double>()(k.xx + 3 * k.yy + 5 * k.x0 + 7 * k.y0) + (h << 6) + (h >> 2);
    return h;
  }
};

// TextCache is a least-recently-used map of kept lines.
class TextCache {
 public:
  // Get is the line of key in font, laid out by make when not kept (or kept
  // for another font with the same hash, which it replaces).
  template <typename Make>
  Kept& Get(const KeptKey& key, PangoFontDescription* font, Make make) {
    if (auto it = map_.find(key); it != map_.end()) {
      if (pango_font_description_equal(it->second->second.font, font)) {
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
      }
      order_.erase(it->second);
      map_.erase(it);
    }
    Kept k;
    k.layout = make();
    k.font = pango_font_description_copy(font);
    pango_layout_get_pixel_extents(k.layout.get(), &k.ink, &k.logical);
    order_.emplace_front(key, std::move(k));
    map_.emplace(key, order_.begin());
    while (order_.size() > kTextCacheCap) {
      map_.erase(order_.back().first);
      order_.pop_back();
    }
    return order_.front().second;
  }
  size_t Size() const { return order_.size(); }
  void Clear() {
    map_.clear();
    order_.clear();
  }

 private:
  using Entry = std::pair<KeptKey, Kept>;
  std::list<Entry> order_;
  std::unordered_map<KeptKey, std::list<Entry>::iterator, KeptKeyHash> map_;
};

TextCache& Cache() {
  thread_local TextCache cache;
  return cache;
}

PangoRectangle LogicalExtent(PangoLayout* layout) {
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  return logical;
}

// OneLine shows line breaks as spaces: a one-line text never wraps.
std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += (text[i] == '\n' || text[i] == '\r') ? ' ' : text[i];
  }
  return out;
}


// KeptLine is the kept one-line layout of shown in font, made for cr (its
// transformation and its surface's font options), at width (-1: unbounded)
// with ellipsis and alignment.
Kept& KeptLine(cairo_t* cr, PangoFontDescription* font, std::string text, int width, bool ellipsis, int align) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  const unsigned long surfaceOptions = cairo_font_options_hash(options);
  cairo_font_options_destroy(options);
  KeptKey key{std::move(text), pango_font_description_hash(font), width, align, ellipsis, m.xx, m.yx, m.xy, m.yy,
              m.x0, m.y0, surfaceOptions};
  Kept& k = Cache().Get(key, font, [&] {
    LayoutPtr layout = MakeLayout(cr, font, key.text);
    if (width >= 0) pango_layout_set_width(layout.get(), width * PANGO_SCALE);
    if (ellipsis) pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    pango_layout_set_alignment(layout.get(), align == kAlignCenter  ? PANGO_ALIGN_CENTER
                                             : align == kAlignRight ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
    return layout;
  });
  return k;
}

// Watch is where cut texts are reported; empty while nobody checks.
std::function<void(const TextCut&)>& Watch() {
  static std::function<void(const TextCut&)> watch;
  return watch;
}

thread_local TextRole currentRole = TextRole::kOther;

TextRole RoleOf(Font font) {
  if (font == Font::kTitle || font == Font::kScTitle) return TextRole::kTitle;
  return currentRole;
}

}  // namespace

std::string_view RoleName(TextRole role) {
  switch (role) {
    case TextRole::kTitle:
      return "title";
    case TextRole::kTab:
      return "tab";
    case TextRole::kButton:
      return "button";
    case TextRole::kChip:
      return "chip";
    case TextRole::kOther:
      break;
  }
  return "text";
}

RoleScope::RoleScope(TextRole role) : before_(currentRole) { currentRole = role; }
RoleScope::~RoleScope() { currentRole = before_; }

namespace {

// CodeAt is the code point that starts at byte i of s and its length in
// bytes (a broken sequence counts as one byte).
std::pair<uint32_t, size_t> CodeAt(std::string_view s, size_t i) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const uint32_t c = b[i];
  if (c >= 0xF0 && i + 3 < s.size()) {
    return {((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6) | (b[i + 3] & 0x3F), 4};
  }
  if (c >= 0xE0 && i + 2 < s.size()) return {((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F), 3};
  if (c >= 0xC0 && i + 1 < s.size()) return {((c & 0x1F) << 6) | (b[i + 1] & 0x3F), 2};
  return {c, 1};
}

}  // namespace

bool HasRtlLetter(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto [cp, len] = CodeAt(text, i);
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF)) return true;
    i += len;
  }
  return false;
}

void SetTextWatch(std::function<void(const TextCut&)> watch) { Watch() = std::move(watch); }

size_t TextCacheSize() { return Cache().Size(); }
void ClearTextCache() { Cache().Clear(); }

namespace {

// A Latin run's body: letters of the Latin script and digits.
bool LatinCore(uint32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// What a Latin run holds between its letters and digits: the dots and
// colons of an address or a version, the signs and units of a figure, the
// spaces between the words of a name, and the "&" of a store's title
// ("Capes & more": cut at it, the two words read in the wrong order).
bool LatinInner(uint32_t c) {
  switch (c) {
    case ' ': case '.': case ':': case ',': case '/': case '-': case '+': case '%': case '~': case '#': case '&':
    case '\'': case '_': case '(': case ')': case 0x2013 /* – */: case 0x2212 /* − */: case 0xD7 /* × */:
    case 0x2192 /* → */:
      return true;
    default:
      return false;
  }
}

// A run may begin with a sign ("+3.18%", "~12", "(srv)"), never with a
// separator.
bool LatinLead(uint32_t c) { return c == '+' || c == '-' || c == '~' || c == '#' || c == '(' || c == 0x2212; }

bool HasDirectionMark(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto [c, len] = CodeAt(text, i);
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return true;
    i += len;
  }
  return false;
}

// MarkLatinRuns isolates each run of Latin letters and digits of a
// right-to-left text left to right ("127.0.0.1:8765", "Lv 87", "+3.18%",
// "Free Market 1"), so that the bidirectional algorithm keeps the run's
// own order among the right-to-left words: unmarked, an address in Arabic
// text had its colon taken for a separator of the words around it, and a
// name with a figure was read in two pieces. Each inserted mark's byte
// place in text is added to marks when given.
std::string MarkLatinRuns(std::string_view text, std::vector<size_t>* marks) {
  std::string out;
  out.reserve(text.size() + 12);
  size_t i = 0;
  while (i < text.size()) {
    auto [c, len] = CodeAt(text, i);
    bool starts = LatinCore(c);
    if (!starts && LatinLead(c) && i + len < text.size()) starts = LatinCore(CodeAt(text, i + len).first);
    if (!starts) {
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    // The run: from i while letters, digits and their inner marks follow,
    // ending after its last letter or digit (or a closing sign: "%", ")").
    size_t end = i, j = i;
    int open = 0;
    while (j < text.size()) {
      const auto [d, dl] = CodeAt(text, j);
      if (!LatinCore(d) && !LatinInner(d)) break;
      if (d == '(') ++open;
      if (LatinCore(d) || d == '%' || (d == ')' && open > 0)) end = j + dl;
      if (d == ')' && open > 0) --open;
      j += dl;
    }
    if (marks != nullptr) marks->push_back(i);
    out += kLeftToRightIsolate;
    out.append(text.substr(i, end - i));
    if (marks != nullptr) marks->push_back(end);
    out += kPopIsolate;
    i = end;
  }
  return out;
}

}  // namespace

std::string Dc::Dir(std::string_view text) const { return Dir(text, nullptr); }

std::string Dc::Dir(std::string_view text, std::vector<size_t>* marks) const {
  if (!HasRtlLetter(text)) {
    if (!rtl_) return std::string(text);
    if (marks != nullptr) marks->push_back(0);
    return std::string(kLeftToRightEmbedding) + std::string(text) + std::string(kPopDirection);
  }
  if (!i18n::RTL()) return std::string(text);
  if (marks != nullptr) marks->push_back(0);
  // A text that carries its own marks already is taken as it is marked.
  const std::string inner =
      HasDirectionMark(text) ? std::string(text) : MarkLatinRuns(text, marks);
  return std::string(kRightToLeftEmbedding) + inner + std::string(kPopDirection);
}

std::string Dc::Shown(std::string_view text) const { return Dir(i18n::T(text)); }

void Dc::DrawShown(std::string_view shown, Box b, Colour c, Font font, int align, bool ellipsis, bool asked) const {
  const Box m = Mirror(b);
  const int width = m.r - m.l;
  if (shown.empty()) return;
  if (Watch()) {
    // A pixel of slack: a box made from a rounded measure may lose one.
    if (const int need = TextWidth(shown, font); need > width + 1) {
      Watch()({.text = std::string(shown), .need = need, .room = width, .asked = asked, .role = RoleOf(font)});
    }
  }
  // The text is clipped to its box: a box out of reach draws nothing.
  if (width <= 0 || OutsideClip(m.l, m.t, m.r, m.b)) return;
  // A mirrored context reads its alignment the other way round.
  if (rtl_ && align != kAlignCenter) align = align == kAlignRight ? kAlignLeft : kAlignRight;
  std::string line = OneLine(shown);
  // A text set from the left that fits its box is laid out as it is
  // measured (no width, nothing to cut): the line measured just before is
  // drawn as it is, not laid out a second time for its box. A clock's
  // figures change every second, and each new text cost two layouts.
  Kept* fits = nullptr;
  if (!rtl_ && align == kAlignLeft) {
    Kept& free = KeptLine(cr_, p_->Description(font), line, -1, false, kAlignLeft);
    // The measure rounds to the nearest pixel: a pixel to spare, and the
    // line (never wider than half a pixel more) is not cut at width.
    if (std::max(free.logical.x + free.logical.width, free.ink.x + free.ink.width) < width) fits = &free;
  }
  Kept& kept = fits != nullptr ? *fits : KeptLine(cr_, p_->Description(font), std::move(line), width, ellipsis, align);
  PangoLayout* layout = kept.layout.get();
  const PangoRectangle logical = kept.logical;
  const int top = m.t + (m.b - m.t - logical.height) / 2;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, m.l, m.t, width, m.b - m.t);
  cairo_clip(cr_);
  SetColour(c);
  cairo_move_to(cr_, m.l, top);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
}

void Dc::Text(std::string_view text, Rect r, Colour c, Font font, int align) const {
  const Box b = Convert(r);
  // Out of reach and unwatched: not even worked out.
  if (const Box m = Mirror(b); !Watch() && OutsideClip(m.l, m.t, m.r, m.b)) return;
  DrawShown(Shown(text), b, c, font, align & ~kAlignCut, /*ellipsis=*/true, (align & kAlignCut) != 0);
}

void Dc::Wrapped(std::string_view text, Rect r, Colour c, Font font) const {
  const std::string shown = Shown(text);
  const Box m = Mirror(Convert(r));
  if (shown.empty() || m.r <= m.l) return;
  LayoutPtr layout = MakeLayout(cr_, p_->Description(font), shown);
  pango_layout_set_width(layout.get(), (m.r - m.l) * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
  pango_layout_set_alignment(layout.get(), rtl_ ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
  if (Watch()) {
    // A pixel of slack, as for a line.
    if (const int need = LogicalExtent(layout.get()).height; need > m.b - m.t + 1) {
      Watch()({.text = shown, .need = need, .room = m.b - m.t, .asked = false, .wrapped = true, .role = RoleOf(font)});
    }
  }
  cairo_save(cr_);
  SetColour(c);
  cairo_move_to(cr_, m.l, m.t);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

int Dc::WrapH(std::string_view text, int width, Font font) const {
  const std::string shown = Shown(text);
  if (shown.empty()) return 0;
  LayoutPtr layout = MakeLayout(cr_, p_->Description(font), shown);
  pango_layout_set_width(layout.get(), std::max(1, Device(width)) * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD);
  return static_cast<int>(std::ceil(LogicalExtent(layout.get()).height / s_));
}

int Dc::TextWidth(std::string_view shown, Font font) const {
  if (shown.empty()) return 0;
  const Kept& kept = KeptLine(cr_, p_->Description(font), OneLine(shown), -1, false, kAlignLeft);
  return std::max(kept.logical.width, kept.ink.x + kept.ink.width);
}

Font Dc::RunFont(const Seg& run, Font font) const {
  if (run.kind == kSegDim && font == Font::kBig) return Font::kBigLabel;
  if (run.kind == kSegDim && font == Font::kMeter) return Font::kMeterLabel;
  return font;
}

int Dc::Width(std::span<const Seg> runs, Font font) const {
  if (OneText(runs)) return RunsWidth(runs, font, /*runFonts=*/true);
  int sum = 0;
  for (const Seg& run : runs) sum += TextWidth(Shown(run.text), RunFont(run, font));
  return sum;
}

bool Dc::OneText(std::span<const Seg> runs) const {
  if (rtl_) return true;
  for (const Seg& run : runs) {
    if (HasRtlLetter(i18n::T(run.text))) return true;
  }
  return false;
}

namespace {

// RunText is runs joined into one text, with the byte span, colour and
// font of each run, marked for its direction as a whole.
struct RunText {
  std::string shown;
  struct Span {
    size_t from = 0, to = 0;
    Colour colour;
    Font font;
  };
  std::vector<Span> spans;
};

}  // namespace

static RunText JoinRuns(const Dc& dc, std::span<const Seg> runs, const std::function<Font(const Seg&)>& runFont) {
  RunText out;
  std::string joined;
  for (const Seg& run : runs) {
    const std::string t = OneLine(i18n::T(run.text));
    out.spans.push_back({joined.size(), joined.size() + t.size(), SegColour(dc.theme(), run.kind), runFont(run)});
    joined += t;
  }
  std::vector<size_t> marks;
  out.shown = dc.Dir(joined, &marks);
  // Each mark Dir put in (of three bytes, as every embedding and isolate mark) moves
  // the runs after it; a mark at a run's edge stays outside the run.
  auto moved = [&marks](size_t at) {
    size_t before = 0;
    for (size_t m : marks) before += m < at || (m == 0 && at == 0) ? 1 : 0;
    return at + before * kLeftToRightEmbedding.size();
  };
  for (auto& span : out.spans) {
    span.from = moved(span.from);
    span.to = moved(span.to);
  }
  return out;
}

static LayoutPtr RunsLayout(cairo_t* cr, const Painter& painter, const RunText& text, Font font) {
  LayoutPtr layout = MakeLayout(cr, painter.Description(font), text.shown);
  PangoAttrList* attrs = pango_attr_list_new();
  for (const auto& span : text.spans) {
    if (span.from == span.to) continue;
    PangoAttribute* colour =
        pango_attr_foreground_new(static_cast<guint16>(span.colour.r * 257), static_cast<guint16>(span.colour.g * 257),
                                  static_cast<guint16>(span.colour.b * 257));
    colour->start_index = static_cast<guint>(span.from);
    colour->end_index = static_cast<guint>(span.to);
    pango_attr_list_insert(attrs, colour);
    if (span.font != font) {
      PangoAttribute* face = pango_attr_font_desc_new(painter.Description(span.font));
      face->start_index = static_cast<guint>(span.from);
      face->end_index = static_cast<guint>(span.to);
      pango_attr_list_insert(attrs, face);
    }
  }
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

int Dc::RunsWidth(std::span<const Seg> runs, Font font, bool runFonts) const {
  const RunText text = JoinRuns(*this, runs, [&](const Seg& run) { return runFonts ? RunFont(run, font) : font; });
  if (text.shown.empty()) return 0;
  LayoutPtr layout = RunsLayout(cr_, *p_, text, font);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
  return std::max(logical.width, ink.x + ink.width);
}

void Dc::DrawOneText(std::span<const Seg> runs, Box b, Font font, bool alignRight, bool runFonts) const {
  const RunText text = JoinRuns(*this, runs, [&](const Seg& run) { return runFonts ? RunFont(run, font) : font; });
  if (text.shown.empty()) return;
  const Box m = Mirror(b);
  const int width = m.r - m.l;
  LayoutPtr layout = RunsLayout(cr_, *p_, text, font);
  if (Watch()) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout.get(), &ink, &logical);
    // A pixel of slack, as for one text.
    if (const int need = std::max(logical.width, ink.x + ink.width); need > width + 1) {
      Watch()({.text = text.shown, .need = need, .room = width, .asked = true, .role = RoleOf(font)});
    }
  }
  if (width <= 0 || OutsideClip(m.l, m.t, m.r, m.b)) return;
  pango_layout_set_width(layout.get(), width * PANGO_SCALE);
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  // A mirrored context reads its alignment the other way round.
  const bool right = rtl_ ? !alignRight : alignRight;
  pango_layout_set_alignment(layout.get(), right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
  const PangoRectangle logical = LogicalExtent(layout.get());
  const int top = m.t + (m.b - m.t - logical.height) / 2;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, m.l, m.t, width, m.b - m.t);
  cairo_clip(cr_);
  SetColour(theme()[kText]);
  cairo_move_to(cr_, m.l, top);
  pango_cairo_show_layout(cr_, layout.get());
  cairo_restore(cr_);
}

void Dc::DrawRuns(std::span<const Seg> runs, Rect r, Font font, bool alignRight) const {
  const Box box = Convert(r);
  if (const Box m = Mirror(box); OutsideClip(m.l, m.t, m.r, m.b)) return;
  if (OneText(runs)) {
    DrawOneText(runs, box, font, alignRight, /*runFonts=*/true);
    return;
  }
  std::vector<std::string> shown;
  std::vector<int> widths;
  int sum = 0;
  for (const Seg& run : runs) {
    shown.push_back(Shown(run.text));
    widths.push_back(TextWidth(shown.back(), RunFont(run, font)));
    sum += widths.back();
  }
  int x = alignRight ? std::max(box.l, box.r - sum) : box.l;
  for (size_t i = 0; i < runs.size() && x < box.r; ++i) {
    DrawShown(shown[i], {x, box.t, std::min(box.r, x + widths[i] + 1), box.b}, SegColour(*theme_, runs[i].kind),
              RunFont(runs[i], font), kAlignLeft, /*ellipsis=*/true);
    x += widths[i];
  }
}

void Dc::Line(std::span<const Seg> left, std::span<const Seg> right, Font font, Rect r, Font rightFont) const {
  // Both sides lie in the box: out of reach, the right one is not measured.
  if (const Box m = Mirror(Convert(r)); OutsideClip(m.l, m.t, m.r, m.b)) return;
  int reserved = 0;
  if (!right.empty()) {
    DrawRuns(right, r, rightFont, /*alignRight=*/true);
    reserved = static_cast<int>(std::ceil(Width(right, rightFont) / s_)) + 8;
  }
  DrawRuns(left, {r.x, r.y, std::max(0, r.w - reserved), r.h}, font, /*alignRight=*/false);
}

int Dc::SegsW(std::span<const Seg> runs, Font font) const {
  if (OneText(runs)) {
    return static_cast<int>(std::ceil(RunsWidth(runs, font, /*runFonts=*/false) / s_));
  }
  int sum = 0;
  for (const Seg& run : runs) sum += static_cast<int>(std::ceil(TextWidth(Shown(run.text), font) / s_));
  return sum;
}

void Dc::DrawSegsRight(std::span<const Seg> runs, Rect r, Font font) const {
  if (OneText(runs)) {
    DrawOneText(runs, Convert(r), font, /*alignRight=*/true, /*runFonts=*/false);
    return;
  }
  int x = r.x + r.w - SegsW(runs, font);
  for (const Seg& run : runs) {
    const int w = SegsW(std::span(&run, 1), font);
    if (x >= r.x) Text(run.text, {x, r.y, w + 2, r.h}, SegColour(*theme_, run.kind), font, kAlignLeft);
    x += w;
  }
}

int Dc::DrawSegsLeft(std::span<const Seg> runs, Rect r, int gap, Font font) const {
  // Runs that touch are one text; runs set apart are items of a list, each
  // read on its own.
  if (gap == 0 && OneText(runs)) {
    const int w = SegsW(runs, font);
    DrawOneText(runs, Convert({r.x, r.y, std::min(w, r.w) + 2, r.h}), font, /*alignRight=*/false, /*runFonts=*/false);
    return r.x + std::min(w, r.w);
  }
  int x = r.x;
  int end = r.x;
  for (const Seg& run : runs) {
    const int w = SegsW(std::span(&run, 1), font);
    if (x + w > r.x + r.w) {
      const Seg dots{std::string(kEllipsis), kSegDim};
      const int e = SegsW(std::span(&dots, 1), font);
      if (x + e > r.x + r.w) return end;
      Text(kEllipsis, {x, r.y, e + 2, r.h}, (*theme_)[kDim], font, kAlignLeft);
      return x + e;
    }
    Text(run.text, {x, r.y, w + 2, r.h}, SegColour(*theme_, run.kind), font, kAlignLeft);
    end = x + w;
    x += w + gap;
  }
  return end;
}

int Dc::VersionRun(std::string_view version, Rect r, Colour c, Font font, bool draw) const {
  const int pad = std::max(1, Round(s_));
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find_first_of(".:", start);
    const std::string_view piece = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!piece.empty()) parts.emplace_back(piece);
    if (dot == std::string_view::npos) break;
    parts.emplace_back(1, version[dot]);
    start = dot + 1;
  }
  if (rtl_) std::reverse(parts.begin(), parts.end());
  const Box box = Convert(r);
  const int startX = box.l;
  int x = startX;
  for (const std::string& part : parts) {
    LayoutPtr layout = MakeLayout(cr_, p_->Description(font), part);
    const int w = LogicalExtent(layout.get()).width;
    const bool dot = part == "." || part == ":";
    const int at = dot ? x + pad : x;
    if (draw && at < box.r) DrawShown(part, {at, box.t, std::min(box.r, at + w + 1), box.b}, c, font, kAlignLeft, false);
    x += w + (dot ? 2 * pad : 0);
  }
  return x - startX;
}

int Dc::BalloonTitle(std::string_view text, int x, int y, int height) const {
  if (text.empty()) return 0;
  LayoutPtr layout = MakeLayout(cr_, p_->Description(Font::kTitle), OneLine(text));
  const PangoRectangle logical = LogicalExtent(layout.get());
  const int cx = logical.width;
  const int cy = logical.height;
  const int e = std::max(1, Round(1.6 * s_));
  const int left = Device(x) + e;
  const int top = (Device(height) - cy) / 2 + Device(y) - e;
  std::vector<std::pair<int, int>> disc;
  for (int i = -e; i <= e; ++i) {
    for (int j = -e; j <= e; ++j) {
      if (i * i + j * j <= e * e + 1) disc.emplace_back(i, j);
    }
  }
  auto show = [&](int dx, int dy, Colour c) {
    const Box m = Mirror({left + dx, top + dy, left + dx + cx + 2, top + dy + cy});
    cairo_save(cr_);
    SetColour(c);
    cairo_move_to(cr_, m.l, m.t);
    pango_cairo_show_layout(cr_, layout.get());
    cairo_restore(cr_);
  };
  const int drop = std::max(2, Round(2.8 * s_));
  const int lift = std::max(1, Round(1.7 * s_));
  // Every pass lies within the face's box grown by the outline, the drop
  // and a margin for the glyphs' ink past their logical box.
  if (const Box all = Mirror({left - e - 4, top - e - 4, left + cx + e + 6, top + cy + drop + e + 4});
      OutsideClip(all.l, all.t, all.r, all.b)) {
    return 2 * e + cx;
  }
  for (auto [i, j] : disc) show(j, drop + i, kBalloonShadow);
  for (auto [i, j] : disc) show(j, lift + i, kBalloonEdge);
  for (auto [i, j] : disc) show(j, i, kBalloonEdge);
  show(0, 0, kBalloonFace);
  return 2 * e + cx;
}

}  // namespace bd::gfx
