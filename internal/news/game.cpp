/*
 * Lays out and paints a scrolling tab of news items and game updates, and records what was shown,
 * what can be clicked and which pictures are still needed. Draw walks down the content with a
 * running y; an opened update leads from Topic through Family and Lists to Card, and the returned
 * heights move the caller on. Parts with a measuring flag use the same arithmetic in both passes,
 * because a frame is painted before the content whose height it needs. Fold and list state is read
 * from the view by string keys that grow on the way down, and the recorded hits carry those keys.
 * Tip runs last, on the card that Card recorded.
 */
#include "news/game.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "changecards/summary.h"
#include "gfx/blit.h"
#include "i18n/i18n.h"
#include "news/entries.h"
#include "news/readstate.h"
#include "ui/window_helpers.h"

namespace bd::news {

using changecards::Cell;
using gfx::Font;
using gfx::Seg;
using protocol::GameUpdateCard;

// The returned functions hold dc by reference, so dc must outlive the meter and all copies of it.
NewsMeter DcMeter(const gfx::Dc& dc) {
  // An open topic is laid out twice a paint (and a named family once more):
  // each text is measured once per meter, which lives for one paint.
  struct Memo {
    // Widths and wrapped heights stay in separate maps, so a single-line width stored under width
    // 0 cannot be taken for a wrapped height.
    std::unordered_map<std::string, int> w, h;
  };
  // Shared rather than owned by one function: copies of the meter, and the measures made from it,
  // fill and read the same cache.
  auto memo = std::make_shared<Memo>();
  // The text goes last, behind font and width. Digits or colons inside it therefore cannot make
  // two different requests share a key.
  auto key = [](std::string_view s, Font f, int width) {
    std::string k;
    k.reserve(s.size() + 12);
    k += std::to_string(static_cast<int>(f));
    k += ':';
    k += std::to_string(width);
    k += ':';
    k += s;
    return k;
  };
  return {
      .w = [&dc, memo, key](std::string_view s, Font f) {
        // One lookup serves both cases: a missing key is inserted with 0 and measured straight
        // after, a known one returns its stored width.
        auto [it, fresh] = memo->w.try_emplace(key(s, f, 0), 0);
        if (fresh) it->second = ui::TextW(dc, s, f);
        return it->second;
      },
      .wrapH = [&dc, memo, key](std::string_view s, int width, Font f) {
        auto [it, fresh] = memo->h.try_emplace(key(s, f, width), 0);
        if (fresh) it->second = dc.WrapH(s, width, f);
        return it->second;
      },
  };
}

// The font is ignored. A wrapped height is the number of wrapped lines times lineH, so three lines
// at the default 20 give 60.
NewsMeter FakeMeter(ui::TextMeasure m, int lineH) {
  const ui::TextMeasure mm = ui::MeasureOr(std::move(m));
  return {
      .w = [mm](std::string_view s, Font) { return mm(s); },
      .wrapH = [mm, lineH](std::string_view s, int width, Font) {
        return static_cast<int>(ui::WrapWords(s, width, mm).size()) * lineH;
      },
  };
}

// Each part is translated first and its {name} marks are filled afterwards, so a translation may
// place the values in its own order. The parts are joined with "; ", and a card without parts
// gives an empty string.
std::string GameSummary(const GameUpdateCard& card) {
  std::string out;
  for (const changecards::SummaryPart& p : changecards::SkillSummary(card)) {
    std::string text = i18n::T(p.Text);
    for (const auto& [name, value] : p.Args) {
      const std::string mark = "{" + name + "}";
      // The search goes on behind the inserted value, so a value that contains its own mark cannot
      // loop forever. A mark that occurs several times is filled each time.
      for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
      }
    }
    if (!out.empty()) out += "; ";
    out += text;
  }
  return out;
}

// The fit is worked out in logical pixels; size and position are then turned into device pixels
// for the scaled copy and the blit. A missing picture, missing cache or empty rectangle draws
// nothing, which fit relies on for cards out of view.
void NewsFitRect(const gfx::Dc& dc, ui::IconCache* icons, const std::shared_ptr<const img::Image>& picture, Rect r) {
  if (!picture || icons == nullptr || r.w <= 0 || r.h <= 0) return;
  const Rect d = FitInside(picture->Width(), picture->Height(), r);
  if (d.w <= 0 || d.h <= 0) return;
  const ui::Icon icon = icons->Sized(picture, dc.Device(d.w), dc.Device(d.h));
  if (!icon) return;
  gfx::Blit(dc, icon->bgra, icon->width, icon->height, dc.Device(d.x), dc.Device(d.y));
}

namespace {

// The date of an RFC 3339 text as YYYY-MM-DD, in its own zone, when it lies
// after 1999; empty otherwise.
std::string DayOf(const std::string& date) {
  // Ten characters are needed both for the digit check below and for the cut at the end.
  if (date.size() < 10) return {};
  int year = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (date[i] < '0' || date[i] > '9') return {};
    year = year * 10 + (date[i] - '0');
  }
  // "2024-03-05T10:00:00Z" gives "2024-03-05", while "0001-01-01T00:00:00Z" has year 1 and gives
  // an empty string, so the meta line leaves the date out. Just the four year characters are
  // checked; the rest is taken as it stands.
  return year > 1999 ? date.substr(0, 10) : std::string();
}

constexpr std::string_view kSep = "  \u00B7  ";

// Fold translates a family heading if its name is listed here; other names are shown untouched.
bool IsEquipClass(std::string_view name) {
  constexpr std::string_view kClasses[] = {"Weapons", "Shields", "Armor", "Accessories", "NX", "Event items"};
  return std::find(std::begin(kClasses), std::end(kClasses), name) != std::end(kClasses);
}

// Family headings with these names are written in the job's colour, others in the plain text
// colour.
bool IsJobFamily(std::string_view name) {
  constexpr std::string_view kFamilies[] = {"Beginner", "Warrior", "Magician", "Bowman", "Thief"};
  return std::find(std::begin(kFamilies), std::end(kFamilies), name) != std::end(kFamilies);
}

// The three lists of a card list, in their drawing order.
struct ListKind {
  std::string_view kind, label;
  gfx::Slot colour;
};
// Lists walks this table from top to bottom, so its order is the order on screen. Each kind must
// equal a value ListOf can return, or its list stays empty; it also becomes part of the key under
// which the list's length is kept.
constexpr ListKind kListKinds[] = {
    {"added", "Added", gfx::kGreen},
    {"removed", "Removed", gfx::kBad},
    {"changed", "Changed", gfx::kOrange},
};

// An op other than "added" or "removed" counts as changed, so each card falls into exactly one
// list and none is dropped.
std::string_view ListOf(const GameUpdateCard& c) {
  if (c.op == "added") return "added";
  if (c.op == "removed") return "removed";
  return "changed";
}

std::string KindLabel(std::string_view kind) { return i18n::T(changecards::KindLabel(kind)); }

}  // namespace

// dc, view and src are kept as references and icons as a plain pointer, so they must outlive the
// tab. A missing skillSegs is replaced by the plain one here, whereas a missing look stays empty
// and is tested where a title is drawn.
GameTab::GameTab(const gfx::Dc& dc, ui::IconCache* icons, NewsMeter meter, GameView& view, const GameSource& src,
                 Rect content, TitleLookOf look, SkillSegsOf skillSegs)
    : dc_(dc),
      icons_(icons),
      m_(std::move(meter)),
      v_(view),
      src_(src),
      c_(content),
      look_(std::move(look)),
      skillSegs_(skillSegs ? std::move(skillSegs) : SkillSegsOf(PlainSkillSegs)) {}

// Starts from an empty result, so a tab can be drawn again without keeping hits or wanted pictures
// from the last time.
GameDrawn GameTab::Draw() {
  const gfx::Theme& t = dc_.theme();
  out_ = {};
  const auto clip = dc_.Clip(c_);
  const int cx = c_.x, cw = c_.w;
  // Scrolling just moves the starting point: with the content at 50 and a scroll of 120 the first
  // row lies at -70, and the clip hides what sticks out.
  int y = c_.y - v_.scroll;
  const protocol::NexonNews& news = src_.news;
  if (!news.items.empty() || !news.gameUpdates.empty()) {
    int x = cx;
    for (const NewsChip& chip : NewsChipsAll(news)) {
      const std::string text = NewsChipText(chip);
      const int w = m_.w(text, Font::kScSmall) + 24;
      if (x + w > cx + cw) {
        // The first chip too: a row is started for it.
        x = cx;
        y += 30;
      }
      const Rect r{x, y, w, 26};
      // An empty filter means the "all" chip, so a view that was never touched shows one chip as
      // chosen.
      const bool chosen = chip.key == v_.filter || (v_.filter.empty() && chip.key == "all");
      dc_.Fill(r, chosen ? t[gfx::kAccent] : t[gfx::kPanel], 13, chosen ? t[gfx::kAccent] : t[gfx::kLine]);
      dc_.Text(text, r, chosen ? t[gfx::kOnAccent] : t[gfx::kText], Font::kScSmall, gfx::kAlignCenter);
      out_.hits.push_back({r, "chip", chip.key, {}});
      x += w + 6;
    }
    // Steps past the last chip row: 26 for the chip and 10 of space before the entries.
    y += 36;
    for (const NewsEntry& e : NewsEntries(v_.filter, news)) {
      int h = 0;
      protocol::NewsTopic topic;
      // An entry without an update must carry an item, since the other branch reads it unchecked.
      if (e.update) {
        h = Update({cx, y, cw, 0}, *e.update);
        topic = newsGameTopic(*e.update);
      } else {
        h = Item({cx, y, cw, 0}, *e.item);
        topic = newsItemTopic(*e.item);
      }
      out_.heights.push_back(h);
      // An entry counts as seen as soon as part of it, or of the 6 pixel gap under it, lies in the
      // content. With the content from 50 to 450, an entry at 440 counts; one at -60 with height
      // 100 ends at 46 and does not.
      if (y < c_.y + c_.h && y + h + 6 > c_.y) out_.seen.push_back(topic);
      y += h + 6;
    }
  } else {
    out_.note = NewsTabNote(src_.has, src_.error, news.unavailable, 0);
    const int nh = m_.wrapH(out_.note, cw, Font::kScBody);
    dc_.Wrapped(out_.note, {cx, y, cw, 90}, t[gfx::kDim], Font::kScBody);
    y += nh + 6;
  }
  const std::string from = "MapleStory Classic World news from Nexon";
  dc_.Text(from, {cx, y, cw, 30}, t[gfx::kDim], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  out_.footer.push_back(from);
  int y2 = y + 26;
  if (!news.site.empty()) {
    const Rect r{cx, y2, m_.w(kNexonSiteLine, Font::kScSmall) + 4, 30};
    dc_.Text(kNexonSiteLine, r, t[gfx::kAccent], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    out_.hits.push_back({r, "link", news.site, {}});
    out_.footer.emplace_back(kNexonSiteLine);
    y2 = y + 56;
  }
  if (!news.gameUpdates.empty()) {
    const std::string line = "Game updates: read from the game's files by Brannockdale.";
    dc_.Text(line, {cx, y2, cw, 30}, t[gfx::kDim], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    out_.footer.push_back(line);
    y2 += 30;
  }
  // Takes the scroll back out, so the height is the same at any scroll position: y2 at 630, scroll
  // 120 and content top 50 give 700.
  out_.contentH = y2 + v_.scroll - c_.y;
  // Has to come after all cards: Card records the tip's card and place, and the tip must cover
  // what is already painted.
  Tip();
  return out_;
}

// The full height is worked out before anything is painted, because the panel behind the texts is
// filled first. An item that is not in the expanded map is closed.
int GameTab::Item(Rect at, const protocol::NexonItem& item) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  // The key for the open state; items without a URL are told apart by their title alone.
  const std::string key = item.url.empty() ? item.title : item.url;
  const auto ex = v_.expanded.find(key);
  const bool open = ex != v_.expanded.end() && ex->second;
  const protocol::NewsTopic topic = newsItemTopic(item);
  const auto [slot, font] = look_ ? look_(topic) : std::pair{gfx::kText, Font::kScBody};
  // Measured in the face it is drawn in: a bold title is wider.
  const int th = m_.wrapH(item.title, w - 44, font);
  // 32 above the title and 10 below it. A 20 pixel title gives 62 closed; opened with a 60 pixel
  // summary and a link it becomes 62 + 66 + 40 = 168.
  int height = th + 42;
  int sh = 0;
  if (open) {
    if (!item.summary.empty()) {
      sh = m_.wrapH(item.summary, w - 20, Font::kScBody);
      height += sh + 6;
    }
    if (!item.url.empty()) height += 40;
  }
  dc_.Fill({x, y, w, height}, t[gfx::kPanel], 10, t[gfx::kLine]);
  std::string meta = i18n::T(NewsCategoryLabel(item.category));
  if (const std::string day = DayOf(item.date); !day.empty()) meta = day + std::string(kSep) + meta;
  if (item.patch) meta += std::string(kSep) + i18n::T("Patch notes");
  dc_.Text(meta, {x + 10, y + 10, w - 44, 22}, t[gfx::kDim], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  out_.metas.push_back(meta);
  dc_.Wrapped(item.title, {x + 10, y + 32, w - 44, th}, t[slot], font);
  dc_.Text(open ? "\u25B4" : "\u25BE", {x + w - 30, y + 10, 20, 22}, t[gfx::kDim], Font::kSymbol, gfx::kAlignCenter);
  // Covers the header alone, so a click on the opened summary or the link button does not close
  // the item.
  out_.hits.push_back({{x, y, w, th + 42}, "expand", key, topic});
  if (!open) return th + 42;
  // From here the steps must add up to the height computed above: the summary with a gap of 6,
  // then the button's 30 with 10 below it.
  int by = y + th + 42;
  if (!item.summary.empty()) {
    dc_.Wrapped(item.summary, {x + 10, by, w - 20, sh}, t[gfx::kText], Font::kScBody);
    by += sh + 6;
  }
  if (!item.url.empty()) {
    const Rect b{x + 10, by, m_.w(kNexonItemButton, Font::kScSmall) + 28, 30};
    dc_.Fill(b, t[gfx::kAccent], 15, t[gfx::kAccent]);
    dc_.Text(kNexonItemButton, b, t[gfx::kOnAccent], Font::kScSmall, gfx::kAlignCenter);
    out_.hits.push_back({b, "link", item.url, {}});
  }
  return height;
}

// Runs Topic twice when open: first to measure, so the panel can be filled at its full height,
// then to draw on top of that panel.
int GameTab::Update(Rect at, const protocol::GameUpdate& update) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  const std::string key = "game:" + update.build;
  const auto ex = v_.expanded.find(key);
  const bool open = ex != v_.expanded.end() && ex->second;
  const std::string title = GameUpdateTitle(update);
  const protocol::NewsTopic topic = newsGameTopic(update);
  const auto [slot, font] = look_ ? look_(topic) : std::pair{gfx::kText, Font::kScBody};
  const int th = m_.wrapH(title, w - 44, font);
  GameTopicNow now;
  // Asked for once and held for both passes. A topic arriving between them could otherwise make
  // the drawn content differ from the measured height.
  if (open && src_.topic) now = src_.topic(update.build);
  const int ht = open ? Topic({x + 10, y + th + 42, w - 20, 0}, key, now.topic.get(), now.error, true) + 10 : 0;
  dc_.Fill({x, y, w, th + ht + 42}, t[gfx::kPanel], 10, t[gfx::kLine]);
  std::string meta = i18n::T("Game data");
  if (const std::string day = DayOf(update.date); !day.empty()) meta = day + std::string(kSep) + meta;
  dc_.Text(meta, {x + 10, y + 10, w - 44, 22}, t[gfx::kAccent], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  out_.metas.push_back(meta);
  dc_.Wrapped(title, {x + 10, y + 32, w - 44, th}, t[slot], font);
  dc_.Text(open ? "\u25B4" : "\u25BE", {x + w - 30, y + 10, 20, 22}, t[gfx::kDim], Font::kSymbol, gfx::kAlignCenter);
  // The hit stops above the topic, which records hits of its own in the second pass.
  out_.hits.push_back({{x, y, w, th + 42}, "expand", key, topic});
  if (open) Topic({x + 10, y + th + 42, w - 20, 0}, key, now.topic.get(), now.error, false);
  return th + ht + 42;
}

// A null topic takes one line of 30, saying either that it is loading or that it failed, depending
// on whether error is empty. Otherwise the height is the contents row plus the sections, where a
// folded section costs just its heading.
int GameTab::Topic(Rect at, const std::string& key, const protocol::GameUpdateTopic* topic, const std::string& error,
                   bool measuring) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  if (topic == nullptr) {
    if (!measuring) {
      dc_.Text(error.empty() ? "Loading\u2026" : "This game update could not be loaded. Try again later.", {x, y, w, 30},
               t[gfx::kDim], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    }
    return 30;
  }
  const std::vector<protocol::GameUpdateSection> sections = changecards::Sections(topic->sections);
  int g = y;
  // A single section needs no table of contents.
  if (sections.size() > 1) g += Contents({x, y, w, 0}, key, sections, measuring);
  for (size_t i = 0; i < sections.size(); ++i) {
    const protocol::GameUpdateSection& sec = sections[i];
    const std::string sk = key + "/" + sec.kind;
    const auto it = v_.topicOpen.find(sk);
    // Without a choice by the user the first section is open and the others are folded. This map
    // stores "open", while the one for families and job groups stores "shut", so their missing
    // entries are read differently.
    const bool folded = it != v_.topicOpen.end() ? !it->second : i != 0;
    if (!measuring) {
      // Stored as a distance from the content's top, independent of the scroll, under the same key
      // that the matching contents entry carries in its hit.
      out_.tocAt[sk] = g + v_.scroll - c_.y;
      const std::string head = std::string(folded ? "\u25B8 " : "\u25BE ") + KindLabel(sec.kind) + " (" +
                               std::to_string(sec.cards.size()) + ")";
      dc_.Text(head, {x, g, w, 30}, t[gfx::kAccent], Font::kScBody, gfx::kAlignLeft | gfx::kAlignCut);
      out_.headings.push_back(head);
      out_.hits.push_back({{x, g, w, 30}, "gfold", sk, {}});
    }
    g += 30;
    if (folded) continue;
    for (const changecards::Family& fam : changecards::Families(sec.cards)) {
      g += Family({x, g, w, 0}, sk, sec.kind, fam, measuring);
    }
  }
  return g - y;
}

int GameTab::Contents(Rect at, const std::string& key, const std::vector<protocol::GameUpdateSection>& sections,
                      bool measuring) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  const std::string label = i18n::T("Contents:");
  const int lw = m_.w(label, Font::kScSmall);
  if (!measuring) dc_.Text(label, {x, y, lw + 14, 28}, t[gfx::kDim], Font::kScSmall);
  int cx = x + lw + 14, cy = y;
  for (const protocol::GameUpdateSection& sec : sections) {
    const std::string text = KindLabel(sec.kind) + " (" + std::to_string(sec.cards.size()) + ")";
    const int tw = m_.w(text, Font::kScSmall);
    // The second test keeps an entry wider than the whole row from leaving an empty row before it;
    // it is placed at the left edge as it is.
    if (cx + tw > x + w && cx > x) {
      cy += 28;
      cx = x;
    }
    if (!measuring) {
      dc_.Text(text, {cx, cy, tw, 28}, t[gfx::kAccent], Font::kScSmall);
      out_.hits.push_back({{cx, cy, tw, 28}, "gtoc", key + "/" + sec.kind, {}});
    }
    cx += tw + 14;
  }
  // Rows are 28 high and 4 is left under the last: one row gives 32, two give 60.
  return cy - y + 32;
}

gfx::Colour GameTab::familyInk(const std::string& name) const { return dc_.theme().Job(name); }

// A family without a name has no frame or heading, and its lists hang directly on the section's
// key. A named one gets a heading that folds it and, unless it is flat, a folding heading for each
// job group.
int GameTab::Family(Rect at, const std::string& sectionKey, const std::string& kind, const changecards::Family& fam,
                    bool measuring) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  if (fam.Name.empty()) {
    int sum = 0;
    for (const changecards::Bucket& b : fam.Jobs) sum += Lists({x, y + sum, w, 0}, sectionKey, kind, b.Cards, measuring);
    return sum;
  }
  const std::string fk = sectionKey + "/fam:" + fam.Name;
  if (!measuring) {
    // Calls itself once in measuring mode, because the frame must be painted before the heading
    // and the cards. That inner call skips this block, so the recursion ends there.
    const int h = Family(at, sectionKey, kind, fam, true);
    const gfx::Colour ink = familyInk(fam.Name);
    dc_.Fill({x, y, w, h - 4}, t[gfx::kPanel], 10, ink);
    // A second fill, one pixel further in, makes the coloured border two pixels thick.
    dc_.Fill({x + 1, y + 1, w - 2, h - 6}, t[gfx::kPanel], 9, ink);
  }
  Fold({x + 6, y + 2, w - 12, 30}, fk, fam.Name, fam.Count, true, measuring);
  int m = y + 30 + 2;
  const auto shut = v_.topicShut.find(fk);
  // Missing means open. A shut family is 42 high, of which the frame takes 38 and leaves a gap of
  // 4 to the next one.
  if (shut == v_.topicShut.end() || !shut->second) {
    if (fam.Flat()) {
      // A flat family must hold at least one bucket, as the first is read unchecked.
      m += Lists({x + 6, m, w - 12, 0}, fk, kind, fam.Jobs.front().Cards, measuring);
    } else {
      for (const changecards::Bucket& b : fam.Jobs) {
        const std::string jk = fk + "/job:" + b.Name;
        Fold({x + 6, m, w - 12, 30}, jk, b.Name, static_cast<int>(b.Cards.size()), false, measuring);
        m += 30;
        const auto js = v_.topicShut.find(jk);
        // The cards are indented by 12 more than the job heading, and the width shrinks by the
        // same 12, so both end at the same right edge.
        if (js == v_.topicShut.end() || !js->second) m += Lists({x + 18, m, w - 24, 0}, jk, kind, b.Cards, measuring);
      }
    }
  }
  return m - y + 10;
}

// Draws one folding heading and records its hit under the key Family looks up in topicShut. The
// height is the rectangle's own in both modes; Family moves on by fixed steps and does not use the
// result.
int GameTab::Fold(Rect r, const std::string& key, const std::string& name, int count, bool family, bool measuring) {
  if (measuring) return r.h;
  const gfx::Theme& t = dc_.theme();
  const auto it = v_.topicShut.find(key);
  const bool shut = it != v_.topicShut.end() && it->second;
  const std::string shown = family && IsEquipClass(name) ? i18n::T(name) : name;
  // Names from the server are shown as they come: the fold's marks and
  // count are put together here, not looked up.
  const std::string text = std::string(shut ? "\u25B8 " : "\u25BE ") + shown + " (" + std::to_string(count) + ")";
  const gfx::Colour ink = family && IsJobFamily(name) ? familyInk(name) : t[gfx::kText];
  dc_.Text(text, r, ink, family ? Font::kScBody : Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
  out_.headings.push_back(text);
  out_.hits.push_back({r, "gshut", key, {}});
  return r.h;
}

// Splits the cards by ListOf and stacks the lists that are not empty. The keys nest, as in
// "game:BUILD/maps:added/ID", so the same list in another section or family keeps its own length.
int GameTab::Lists(Rect at, const std::string& base, const std::string& kind,
                   const std::vector<GameUpdateCard>& cards, bool measuring) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  int g = y;
  for (const ListKind& lk : kListKinds) {
    std::vector<GameUpdateCard> list;
    for (const GameUpdateCard& c : cards) {
      if (ListOf(c) == lk.kind) list.push_back(c);
    }
    if (list.empty()) continue;
    // Taken before the merge, so the heading counts the real cards: five maps merged into three
    // still read "(5)" above three cards.
    const size_t n = list.size();
    if (kind == "maps") list = changecards::MergeSameName(list);
    const std::string lkey = base + ":" + std::string(lk.kind);
    if (!measuring) {
      const std::string head = i18n::T(lk.label) + " (" + std::to_string(n) + ")";
      dc_.Text(head, {x + 4, g, w - 4, 30}, t[lk.colour], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
      out_.headings.push_back(head);
    }
    g += 30;
    const auto show = v_.topicShow.find(lkey);
    // Zero, negative and missing lengths all fall back to one step.
    const int limit = show != v_.topicShow.end() && show->second > 0 ? show->second : kGameListStep;
    // The length may exceed the list: with 250 cards, a length of 100 draws 100 and the button,
    // and 300 draws all 250 without it.
    const size_t upto = std::min(list.size(), static_cast<size_t>(limit));
    for (size_t i = 0; i < upto; ++i) {
      g += Card({x, g, w, 0}, kind, lkey + "/" + list[i].id, list[i], measuring) + 6;
    }
    if (list.size() > upto) {
      if (!measuring) {
        const std::string more = "Show more";
        const Rect b{x, g, m_.w(more, Font::kScSmall) + 28, 26};
        dc_.Fill(b, t[gfx::kPanel], 13, t[gfx::kLine]);
        dc_.Text(more, b, t[gfx::kText], Font::kScSmall, gfx::kAlignCenter);
        out_.hits.push_back({b, "gmore", lkey, {}});
      }
      g += 30;
    }
  }
  return g - y;
}

// Changed skill cards get no description lines, nor do cards without a description. Other skill
// cards keep at most two lines, other kinds all of them. Both passes of Card call this, so the
// lines drawn are the lines measured.
std::vector<std::vector<Seg>> GameTab::descLines(const GameUpdateCard& card, bool skill, int w) const {
  const bool changed = card.op == "changed";
  if (card.desc.empty() || (skill && changed)) return {};
  std::vector<std::vector<Seg>> lines =
      WrapSegLines(RunSegs(changecards::DescRuns(card)), w - 16, m_.In(Font::kScSmall));
  if (skill && lines.size() > 2) {
    lines.resize(2);
    // The ellipsis is kept dim in both cases: it joins a last piece that is already dim, or
    // follows as a dim piece of its own.
    if (!lines.back().empty() && lines.back().back().kind == gfx::kSegDim) {
      lines.back().back().text += " \u2026";
    } else {
      lines.back().push_back({" \u2026", gfx::kSegDim});
    }
  }
  return lines;
}

// fit draws the picture of path fitted into r (an empty r: only asks for
// it when it is not loaded).
void GameTab::fit(const std::string& path, Rect r) {
  std::shared_ptr<const img::Image> pic;
  if (src_.pics) {
    const auto it = src_.pics->find(path);
    // A null picture in the map is treated like a missing one and is asked for again. The same
    // path may be recorded several times in one drawing.
    if (it != src_.pics->end()) pic = it->second;
  }
  if (pic) {
    NewsFitRect(dc_, icons_, pic, r);
  } else {
    out_.wanted.push_back(path);
  }
}

// The whole height is settled first, so the measuring pass can leave before anything is recorded.
// A drawing pass then records hits, tip and pictures, and paints if the card can be seen. A change
// to a step in the painting part needs the same change in the height above it.
int GameTab::Card(Rect at, const std::string& kind, const std::string& cardKey, const GameUpdateCard& card,
                  bool measuring) {
  const gfx::Theme& t = dc_.theme();
  const int x = at.x, y = at.y, w = at.w;
  const CardGrid grid = CardGridOf(kind, w);
  const int pw = grid.pw, ph = grid.ph;
  const bool skill = kind == "skills";
  const bool changed = card.op == "changed";
  std::vector<Cell> shorts, longs;
  // Short cells become tiles beside the picture, long ones full rows below it.
  for (Cell& c : changecards::Cells(skill, card)) (c.Long ? longs : shorts).push_back(std::move(c));
  const int cols = grid.cols, tw = grid.tw;
  const int tx = x + pw + 18, u = grid.g - 26;
  const std::string summary = skill ? GameSummary(card) : std::string();
  const int sh = summary.empty() ? 0 : m_.wrapH(summary, u, Font::kScSmall) + 2;
  // Rounds up: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows. The column count must not be zero.
  const int rows = static_cast<int>((shorts.size() + static_cast<size_t>(cols) - 1) / static_cast<size_t>(cols));
  // The upper part is as high as the taller of text side and picture. With no summary and two tile
  // rows it is 108; the tiles then end at 32 + 84 = 116, exactly where the long rows begin after
  // the 8 added below.
  const int top = std::max(sh + 42 * rows + 24, ph);
  // Labels get about two fifths of the width. At 432 that is 166 for the label and 242 for the
  // value, which ends 8 before the card's right edge.
  const int lw = (2 * w - 32) / 5, vw = w - lw - 24;
  std::vector<int> rowH;
  int body = top + 8;
  for (const Cell& c : longs) {
    // A row is never lower than the 22 its label needs.
    rowH.push_back(std::max(m_.wrapH(c.Value, vw, Font::kScSmall), 22));
    body += rowH.back();
  }
  const std::vector<std::vector<Seg>> desc = descLines(card, skill, w);
  if (!desc.empty()) body += 18 * static_cast<int>(desc.size()) + 4;
  const int height = body + 8;
  if (measuring) return height;
  ++out_.cards;
  // A card wholly above or below what the paint can reach keeps its hits,
  // its tip and its wanted pictures; its shapes and texts are left out.
  const bool unseen = dc_.OutsideClip(0, dc_.Device(y), dc_.DeviceWidth(), dc_.Device(y + height));

  const Rect box{x + 8, y + 8, pw, ph};
  if (!unseen) {
    dc_.Fill({x, y, w, height}, t[gfx::kBg], 8, t[gfx::kLine]);
    dc_.Fill(box, t[gfx::kPanel], 8, t[gfx::kLine]);
  }
  if (const std::string path = GamePicPath(changecards::CardPicture(card)); !path.empty()) {
    fit(path, unseen ? Rect{} : Rect{x + 11, y + 11, pw - 6, ph - 6});
  }
  const std::string name = card.name.empty() ? card.id : card.name;
  // The card's name comes from the game's data, never a key of the tables.
  if (!unseen) dc_.Text(name, {tx, y + 8, u, 24}, t[gfx::kText], Font::kScBodyBold, gfx::kAlignLeft | gfx::kAlignCut);
  // Limited to the name's own width, so the click area ends with the text and the count can follow
  // it.
  const int nw = std::min(m_.w(name, Font::kScBodyBold) + 4, u);
  if (card.same > 1 && !unseen) {
    dc_.Text("\u00D7" + std::to_string(card.same), {tx + nw + 2, y + 8, std::max(0, w - pw - nw - 28), 24}, t[gfx::kDim],
             Font::kScBody, gfx::kAlignLeft | gfx::kAlignCut);
  }
  // A card shown by its id for want of a name offers no search.
  if (!GameSearchMode(kind).empty() && !card.name.empty()) {
    const std::string key = GameSearchKey(kind, card.name);
    out_.hits.push_back({box, "gsearch", key, {}});
    out_.hits.push_back({{tx, y + 8, nw, 24}, "gsearch", key, {}});
  }
  if (skill && !changecards::HoverLines(card).empty()) {
    // Lies on the same rectangles as the search hits above, so one point can match both; whoever
    // reads the hits must tell them apart by kind.
    out_.hits.push_back({box, "gskill", cardKey, {}});
    out_.hits.push_back({{tx, y + 8, nw, 24}, "gskill", cardKey, {}});
    if (!v_.tipKey.empty() && v_.tipKey == cardKey) {
      // Copied, because the card belongs to a list local to Lists that is gone by the time Tip
      // runs.
      out_.tipCard = card;
      out_.tipAt = box;
      out_.tipDrawn = true;
    }
  }
  if (unseen) {
    // Only the pictures it would show are asked for.
    for (const std::vector<Cell>* cells : {&shorts, &longs}) {
      for (const Cell& c : *cells) {
        if (!c.Picture) continue;
        // Follows the rule in Value: the first picture is shown on changed cards only. If the two
        // disagreed, pictures would be asked for that are not shown, or the other way round.
        for (size_t i = changed ? 0 : 1; i < c.Pics.size(); ++i) {
          if (const std::string path = GamePicPath(c.Pics[i]); !path.empty()) fit(path, {});
        }
      }
    }
    return height;
  }
  if (!summary.empty()) dc_.Wrapped(summary, {tx, y + 32, u, sh}, t[gfx::kText], Font::kScSmall);
  const int ty = y + 32 + sh;
  for (size_t i = 0; i < shorts.size(); ++i) {
    // Tiles fill row by row: with 3 columns the fifth one, index 4, lands in column 1 of row 1.
    const int col = static_cast<int>(i % static_cast<size_t>(cols)), row = static_cast<int>(i / static_cast<size_t>(cols));
    const Rect tile{x + pw + 18 + (tw + 6) * col, ty + 42 * row, tw, 36};
    dc_.Fill(tile, t[gfx::kPanel], 6, t[gfx::kPanel]);
    dc_.Text(changecards::Label(shorts[i].Key, [](std::string_view s) { return i18n::T(s); }),
             {tile.x + 6, tile.y + 1, tw - 10, 14}, t[gfx::kDim], Font::kScTiny, gfx::kAlignLeft | gfx::kAlignCut);
    Value({tile.x + 6, tile.y + 15, tw - 10, 20}, shorts[i], changed);
  }
  int ly = y + top + 8;
  for (size_t i = 0; i < longs.size(); ++i) {
    dc_.Text(changecards::Label(longs[i].Key, [](std::string_view s) { return i18n::T(s); }), {x + 8, ly, lw, 22},
             t[gfx::kDim], Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    const Rect vr{x + lw + 16, ly + 2, vw, rowH[i]};
    if (longs[i].Picture) {
      Value(vr, longs[i], changed);
    } else {
      dc_.Wrapped(longs[i].Value, vr, gfx::SegColour(t, ToneKind(longs[i].tone)), Font::kScSmall);
    }
    ly += rowH[i];
  }
  if (!desc.empty()) {
    // The same 4 that the height adds for a description.
    ly += 4;
    for (const std::vector<Seg>& line : desc) {
      dc_.DrawSegsLeft(line, {x + 8, ly, w - 16, 18}, 0, Font::kScSmall);
      ly += 18;
    }
  }
  return height;
}

// Text is cut to one line. Pictures are squares as high as the rectangle, the first of them shown
// on changed cards only.
void GameTab::Value(Rect r, const Cell& cell, bool changed) {
  const gfx::Theme& t = dc_.theme();
  if (!cell.Picture) {
    dc_.Text(cell.Value, r, gfx::SegColour(t, ToneKind(cell.tone)), Font::kScSmall, gfx::kAlignLeft | gfx::kAlignCut);
    return;
  }
  int bx = r.x;
  const int side = r.h;
  for (size_t i = 0; i < cell.Pics.size(); ++i) {
    if (i == 0 && !changed) continue;
    // The arrow needs a picture to its left. On an unchanged card the second picture is the first
    // one placed and gets none. With a side of 20 on a changed card, the first sits at 0, the
    // arrow at 22 and the second at 42.
    if (i == 1 && bx > r.x) {
      dc_.Text("\u2192", {bx, r.y, 18, side}, t[gfx::kDim], Font::kSymbol, gfx::kAlignCenter);
      bx += 20;
    }
    const std::string path = GamePicPath(cell.Pics[i]);
    // A dash takes the place of an absent picture, so a changed card still shows both sides of the
    // arrow.
    if (path.empty()) {
      dc_.Text("\u2014", {bx, r.y, side, side}, t[gfx::kDim], Font::kScSmall, gfx::kAlignCenter);
    } else {
      fit(path, {bx, r.y, side, side});
    }
    bx += side + 2;
  }
}

// Does nothing unless this drawing met the card the view asks for, so a tip key left over from a
// folded or filtered list shows no box.
void GameTab::Tip() {
  if (v_.tipKey.empty() || !out_.tipDrawn) return;
  const gfx::Theme& t = dc_.theme();
  // At most 640 wide, with 8 free on either side in a narrower content: a width of 500 gives a box
  // of 484 and text of 460.
  const int bw = std::min(c_.w - 16, 640), tw = bw - 24;
  const std::vector<TipLine> lines = GameTipLines(tw, m_.In(Font::kScSmall), out_.tipCard, skillSegs_);
  const TipFit f = FitTip(lines.size(), c_.h);
  const auto clip = dc_.Clip(c_);
  const Rect b = TipBox(c_, out_.tipAt, f.lh);
  out_.tipBox = b;
  out_.tipMore = f.more;
  // Just the lines that fit are kept, and the loop below draws from this record, so what is
  // reported is what is painted.
  out_.tipShown.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(f.shown));
  dc_.Fill(b, t[gfx::kPanel], 10, t[gfx::kAccent]);
  // The skill's name is the game's, shown as it comes.
  dc_.Text(out_.tipCard.name, {b.x + 12, b.y + 12, tw, 26}, t[gfx::kAccent], Font::kScBody,
           gfx::kAlignLeft | gfx::kAlignCut);
  int ly = b.y + 38;
  for (const TipLine& line : out_.tipShown) {
    if (line.rule) {
      dc_.Fill({b.x + 12, ly + 11, tw, 1}, t[gfx::kLine], 0, t[gfx::kLine]);
    } else if (line.inLevel) {
      // Rows with level 0 leave the label column empty but keep the same indent, so their text
      // lines up with the labelled rows.
      if (line.level > 0) {
        dc_.Text(i18n::F("Lv {level}", {"level", std::to_string(line.level)}), {b.x + 12, ly, 60, 22}, t[gfx::kOrange],
                 Font::kScSmall);
      }
      dc_.DrawSegsLeft(line.segs, {b.x + 72, ly, bw - 84, 22}, 0, Font::kScSmall);
    } else {
      dc_.DrawSegsLeft(line.segs, {b.x + 12, ly, tw, 22}, 0, Font::kScSmall);
    }
    ly += 22;
  }
  // Takes the row right after the last line shown.
  if (f.more) dc_.Text("\u2026", {b.x + 12, ly, tw, 22}, t[gfx::kDim], Font::kScSmall);
}

}  // namespace bd::news
