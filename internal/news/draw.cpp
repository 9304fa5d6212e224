#include "news/draw.h"

#include <algorithm>

#include "gfx/blit.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/window_helpers.h"

namespace bd::news {
namespace {

using gfx::Font;

// The emoji of the sections, by their kinds among the shipped ones.
constexpr int kSparkles = 7, kArrows = 16, kWastebasket = 17, kPalette = 18, kLadyBeetle = 19;

void DrawEmoji(const gfx::Dc& dc, ui::IconCache* icons, int kind, int x, int y, int size) {
  const ui::Picture pic = gfx::EmojiImage(kind);
  if (!pic) return;
  if (icons != nullptr) {
    if (const ui::Icon icon = icons->Monster(pic, size)) {
      gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(x), dc.Device(y));
      return;
    }
  }
  gfx::DrawPictureFit(dc, pic.get(), x, y, size);
}

const std::vector<std::string>& ListOf(const Sections& s, std::string_view key) {
  if (key == "new") return s.New;
  if (key == "updated") return s.Updated;
  if (key == "removed") return s.Removed;
  if (key == "ui") return s.UI;
  return s.Fixes;
}

// Button draws a round step button with its glyph, lit or dim.
void StepButton(const gfx::Dc& dc, Rect r, std::string_view glyph, bool lit) {
  const gfx::Theme& t = dc.theme();
  dc.Fill(r, t[gfx::kPanel], r.h / 2, t[gfx::kLine]);
  dc.Text(glyph, r, lit ? t[gfx::kText] : t[gfx::kDim], Font::kScBody, gfx::kAlignCenter);
}

}  // namespace

const std::array<NewsSecLook, 5> kNewsSecLooks{{
    {"new", "{n} New feature", "{n} New features", gfx::kGreen, kSparkles},
    {"updated", "{n} Updated feature", "{n} Updated features", gfx::kBlue, kArrows},
    {"removed", "{n} Removed feature", "{n} Removed features", gfx::kBad, kWastebasket},
    {"ui", "{n} UI change", "{n} UI changes", gfx::kYellow, kPalette},
    {"fixes", "{n} Bug fix", "{n} Bug fixes", gfx::kOrange, kLadyBeetle},
}};

std::string NewsSecTitle(const NewsSec& sec) {
  if (sec.look == nullptr) return {};
  const int64_t n = static_cast<int64_t>(sec.lines.size());
  return i18n::N(sec.look->one, sec.look->other, n, std::to_string(n));
}

std::pair<int, Rect> DrawNewsSection(const gfx::Dc& dc, ui::IconCache* icons, Rect at, bool folded,
                                     const NewsSec& sec) {
  const gfx::Theme& t = dc.theme();
  const gfx::Colour colour = sec.look ? t[sec.look->colour] : t[gfx::kText];
  const int x = at.x, y = at.y, w = at.w;
  std::vector<int> heights;
  int height = kNewsFoldedH;
  if (!folded) {
    height = kNewsCardTop;
    for (const std::string& line : sec.lines) {
      heights.push_back(std::max(dc.WrapH(line, w - 76, Font::kScBody), kNewsLineLeast) + kNewsLineGap);
      height += heights.back();
    }
  }
  dc.Fill({x, y, w, height}, t[gfx::kPanel], 10, t[gfx::kLine]);
  dc.Fill({x, y, 4, height}, colour, 2, colour);
  if (sec.look) DrawEmoji(dc, icons, sec.look->emoji, x + 14, y + 14, 28);
  dc.Text(folded ? "\u25B8" : "\u25BE", {x + w - 38, y + 8, 28, 40}, t[gfx::kText], Font::kIcon, gfx::kAlignCenter);
  dc.Text(NewsSecTitle(sec), {x + 50, y + 8, w - 88, 40}, colour, Font::kScTitle, gfx::kAlignLeft | gfx::kAlignCut);
  if (!folded) {
    int ly = y + 50;
    for (size_t i = 0; i < sec.lines.size(); ++i) {
      dc.Circle(x + 47, ly + 12, 11, colour);
      dc.Text(std::to_string(i + 1), {x + 36, ly + 1, 22, 22}, t[gfx::kPanel], Font::kScSmall, gfx::kAlignCenter);
      dc.Wrapped(sec.lines[i], {x + 66, ly, w - 76, heights[i]}, t[gfx::kText], Font::kScBody);
      ly += heights[i];
    }
  }
  return {height, Rect{x, y, w, 50}};
}

int ShownRelease(const ReleaseView& v) {
  if (!v.releases || v.releases->empty()) return -1;
  for (size_t i = 0; i < v.releases->size(); ++i) {
    if ((*v.releases)[i].Version == v.version) return static_cast<int>(i);
  }
  return 0;
}

ReleaseDrawn DrawNewsRelease(const gfx::Dc& dc, ui::IconCache* icons, const NewsWinLayout& l, const ReleaseView& v) {
  const gfx::Theme& t = dc.theme();
  ReleaseDrawn out;
  const int shown = ShownRelease(v);
  const int n = v.releases ? static_cast<int>(v.releases->size()) : 0;
  out.olderLit = shown >= 0 && shown < n - 1;
  out.newerLit = shown > 0;
  StepButton(dc, l.older, "\u2039", out.olderLit);
  StepButton(dc, l.newer, "\u203A", out.newerLit);
  const Release* r = shown >= 0 ? &(*v.releases)[static_cast<size_t>(shown)] : nullptr;
  if (r != nullptr) {
    std::string label = i18n::F("Version {version}", {"version", r->Version});
    if (shown == 0) label = i18n::F("{version} (latest)", {"version", label});
    out.line = label + "  \u00B7  " + r->Date;
    out.lineFresh = !v.fresh.empty() && v.fresh == r->Version;
    dc.Text(out.line, l.version, out.lineFresh ? t[gfx::kAccent] : t[gfx::kText],
            out.lineFresh ? Font::kScBodyBold : Font::kScBody, gfx::kAlignCenter | gfx::kAlignCut);
  }
  const bool web = v.box == "web";
  const std::array<std::pair<std::string_view, bool>, 2> boxes{{{"Client", !web}, {"Web UI", web}}};
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Rect b = l.boxes[i];
    if (b.w <= 0) continue;
    const bool on = boxes[i].second;
    dc.Fill(b, on ? t[gfx::kAccent] : t[gfx::kPanel], b.h / 2, on ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text(boxes[i].first, b, on ? t[gfx::kOnAccent] : t[gfx::kDim], Font::kScSmall, gfx::kAlignCenter);
  }

  const Rect c = l.content;
  const auto clip = dc.Clip(c);
  int y = c.y - v.scroll;
  if (r == nullptr) {
    out.note = "No release notes yet.";
    dc.Text(out.note, {c.x, y, c.w, 30}, t[gfx::kDim], Font::kScBody);
    out.contentH = 30;
    return out;
  }
  if (!r->Headline.empty()) {
    const int hh = dc.WrapH(r->Headline, c.w, Font::kScBody);
    dc.Wrapped(r->Headline, {c.x, y, c.w, hh}, t[gfx::kAccent], Font::kScBody);
    y += hh + 12;
  }
  const Sections& box = web ? r->boxes.Web : r->boxes.Client;
  const std::string boxKey = web ? "web" : "client";
  std::vector<NewsSec> secs;
  for (const NewsSecLook& look : kNewsSecLooks) {
    const std::vector<std::string>& lines = ListOf(box, look.key);
    if (!lines.empty()) secs.push_back({&look, lines});
  }
  if (secs.empty()) {
    out.note = i18n::F("No changes to the {box} in this update", {"box", i18n::T(web ? "Web UI" : "Client")});
    dc.Text(out.note, {c.x, y, c.w, 30}, t[gfx::kDim], Font::kScBody, gfx::kAlignLeft | gfx::kAlignCut);
    y += 30;
  }
  for (const NewsSec& sec : secs) {
    const std::string key = boxKey + "/" + std::string(sec.look->key);
    const bool folded = v.folded != nullptr && v.folded->contains(key) && v.folded->at(key);
    const auto [h, head] = DrawNewsSection(dc, icons, {c.x, y, c.w, 0}, folded, sec);
    out.hits.push_back({head, "fold", key, {}});
    out.titles.push_back(NewsSecTitle(sec));
    out.heights.push_back(h);
    y += h + 12;
  }
  out.contentH = y + v.scroll - c.y;
  return out;
}

std::string NewsTabNote(bool has, const std::string& error, const std::string& unavailable, size_t items) {
  if (items > 0) return {};
  if (!error.empty()) return "Nexon's news could not be loaded. Try again later.";
  if (!has) return "Loading\u2026";
  if (unavailable == "pending") return "Nexon's news is being read; try again in a few minutes.";
  if (unavailable == "off") return "Nexon's news is switched off on this server.";
  return "No news yet.";
}

NewsDrawn DrawNewsWin(const gfx::Dc& dc, ui::IconCache* icons, const NewsScene& sc) {
  const gfx::Theme& t = dc.theme();
  const NewsWinLayout& l = sc.layout;
  NewsDrawn out;
  dc.Fill({0, 0, l.w, l.h}, t[gfx::kBg], 12, t[gfx::kLine]);
  dc.Fill({1, 1, l.w - 2, 43}, t[gfx::kPanel], 0, t[gfx::kPanel]);
  const std::string title = "What's New?";
  const int tw = ui::TextW(dc, title, Font::kScTitle);
  dc.Text(title, {l.title.x, 0, tw + 2, 44}, t[gfx::kAccent], Font::kScTitle);
  if (icons != nullptr) ui::DrawHeaderPicture(dc, *icons, gfx::HeaderPicture("menu_news"), l.title.x + tw + 8, 44, 40);
  dc.Fill(l.close, t[gfx::kPanel], 8, t[gfx::kLine]);
  dc.Text("\u00D7", l.close, t[gfx::kText], Font::kSymbol, gfx::kAlignCenter);

  constexpr std::array<std::string_view, 2> kLabels{"Brannockdale", "Nexon"};
  for (size_t i = 0; i < 2; ++i) {
    const Rect r = l.tabs[i];
    const bool on = static_cast<int>(i) == sc.tab;
    dc.Fill(r, on ? t[gfx::kAccent] : t[gfx::kPanel], 8, on ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text(kLabels[i], {r.x + 6, r.y, r.w - 12, r.h}, on ? t[gfx::kOnAccent] : t[gfx::kText], Font::kScSmall,
            gfx::kAlignCenter | gfx::kAlignCut);
    out.dots[i] = newsUnread(sc.read, newsTabKey(static_cast<int>(i)));
    if (out.dots[i]) {
      dc.Circle(r.x + r.w - 5, r.y + 5, 7, t[gfx::kBg]);
      dc.Circle(r.x + r.w - 5, r.y + 5, 5, t[gfx::kBad]);
    }
  }
  if (l.markAll.w > 0) {
    out.markAllLit = newsUnread(sc.read, newsTabKey(sc.tab));
    dc.Fill(l.markAll, t[gfx::kPanel], l.markAll.h / 2, out.markAllLit ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text("Mark all as read", {l.markAll.x + 6, l.markAll.y, l.markAll.w - 12, l.markAll.h},
            out.markAllLit ? t[gfx::kText] : t[gfx::kDim], Font::kScSmall, gfx::kAlignCenter | gfx::kAlignCut);
  }

  if (sc.tab == 0) {
    out.release = DrawNewsRelease(dc, icons, l, sc.release);
    out.contentH = out.release.contentH;
    out.hits = out.release.hits;
  } else if (sc.game) {
    sc.game(dc, icons);
  } else {
    const Rect c = l.content;
    const auto clip = dc.Clip(c);
    int y = c.y;
    out.note = NewsTabNote(sc.nexonHas, sc.nexonError, sc.unavailable, sc.items);
    if (!out.note.empty()) {
      dc.Text(out.note, {c.x, y, c.w, 30}, t[gfx::kDim], Font::kScBody, gfx::kAlignLeft | gfx::kAlignCut);
      y += 36;
    }
    dc.Text("MapleStory Classic World news from Nexon", {c.x, y, c.w, 30}, t[gfx::kDim], Font::kScSmall,
            gfx::kAlignLeft | gfx::kAlignCut);
    out.contentH = y + 26 - c.y;
  }

  dc.Fill({0, l.foot.y, l.w, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
  // The knob reaches past the track's end by its radius: the value starts
  // clear of it.
  const int from = std::max(l.alphaLabel.x, l.alphaTrack.x + l.alphaTrack.w + 9);
  ui::AlphaSlider(dc, l.alphaIcon, std::clamp(sc.opacity, 20, 100), Font::kScSmall, l.alphaTrack,
                  {from, l.alphaLabel.y, l.alphaLabel.w, l.alphaLabel.h});
  ui::Grip(dc, l.grip);
  return out;
}

}  // namespace bd::news
