/*
 * Turns a market listing into what the window shows of it, and carries the scroll position and
 * hover across a live page update. CardLines builds the detail card from top to bottom and draws
 * on the smaller helpers: Pill for the title, PlaceLines for map and channel, StoreNote and Age
 * for the closing lines. StoreTag is the one place that decides whether a store is closing or
 * phantom, and the note and its colour both follow it. The current time and the text measure are
 * passed in, so apart from the language set in i18n the results depend on the arguments alone.
 */
#include "market/lines.h"

#include <algorithm>
#include <map>

#include "gfx/palette.h"
#include "i18n/i18n.h"
#include "market/bonus.h"

namespace bd::market {
namespace {

int Measure(const ui::TextMeasure& m, std::string_view text) {
  if (m) return m(text);
  int chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80 ? 1 : 0;
  return 7 * chars;
}

// Gives WrapWords a function it can call even when m is empty. It holds its own copy of m, so it
// does not depend on the caller's reference.
ui::TextMeasure Measurer(const ui::TextMeasure& m) {
  return [m](std::string_view t) { return Measure(m, t); };
}

ui::CardLine LabelLine(std::string label, int kind = gfx::kSegDim) {
  ui::CardLine line;
  line.label = std::move(label);
  line.kind = kind;
  return line;
}

ui::CardLine ValueLine(std::string label, std::string value, int kind) {
  ui::CardLine line;
  line.label = std::move(label);
  line.value = std::move(value);
  line.kind = kind;
  return line;
}

// An unknown type gives an empty text, and CardLines then leaves the line out. The transparent
// comparator lets a string_view be looked up without building a string.
std::string TypeLabel(std::string_view type) {
  static const std::map<std::string, std::string, std::less<>> labels{
      {"etc", "Etc"}, {"use", "Consumable"}, {"cash", "NX"}, {"equip", "Equip"}, {"setup", "Setup"}};
  auto it = labels.find(type);
  return it == labels.end() ? "" : it->second;
}

std::string JoinSegs(const std::vector<gfx::Seg>& segs) {
  std::string out;
  for (const auto& s : segs) out += s.text;
  return out;
}

// Negating the smallest int64_t would overflow, so the subtraction is done unsigned, where it
// gives 9223372036854775808.
std::string Magnitude(int64_t n) { return std::to_string(n < 0 ? 0 - static_cast<uint64_t>(n) : n); }

// A plus value decides alone when there is one: plus 0 means unscrolled even with 3 of 7 slots
// left. Otherwise the item must have as many slots left as a clean one; a negative count or no
// clean slots does not count as unscrolled.
bool Unscrolled(const protocol::MarketListing& l) {
  if (l.plus) return *l.plus == 0;
  return l.upgradesLeft >= 0 && l.cleanSlots > 0 && l.upgradesLeft >= l.cleanSlots;
}

}  // namespace

std::string Channel(const protocol::MarketListing& l) {
  return l.channel > 0 ? i18n::F("Ch {n}", {"n", std::to_string(l.channel)}) : "";
}

// A sale comes first and hides the store's state. storeOpen is consulted only when there is no
// state at all, so a listing with state "open" gets no tag even if storeOpen is false.
std::string StoreTag(const protocol::MarketListing& l) {
  if (l.soldAt > 0) return "";
  if (l.storeState == "phantom") return "phantom";
  if (l.storeState == "closing") return "closing";
  if (l.storeState.empty() && !l.storeOpen) return "closing";
  return "";
}

std::string StoreTagLabel(std::string_view tag) {
  if (tag == "closing") return i18n::T("Closing");
  if (tag == "phantom") return i18n::T("Phantom");
  return "";
}

std::string Age(int64_t t, int64_t now) {
  if (t <= 0) return "";
  // A time in the future gives a negative count of seconds and reads "now".
  const int64_t s = (now - t) / 1000;
  // In the player's language, its units and plurals included: the Seen
  // column draws it as it is, and the notes fill it in.
  if (s < 90) return i18n::T("now");
  // Units are rounded down and change late, so a small count keeps its precision: 89 min before 1
  // h at 5400 s, and 47 h before 2 d at 172800 s.
  if (s < 5400) return i18n::N("{n} min", "{n} min", s / 60, std::to_string(s / 60));
  if (s >= 172800) return i18n::N("{n} d", "{n} d", s / 86400, std::to_string(s / 86400));
  return i18n::N("{n} h", "{n} h", s / 3600, std::to_string(s / 3600));
}

std::string StoreNote(int64_t now, const protocol::MarketListing& l) {
  const std::string tag = StoreTag(l);
  if (tag == "closing") {
    if (l.storeUntil <= 0) return "Closing: it leaves the Market soon unless it is seen open again";
    // Whole minutes rounded up, and never "0 min": a store past its time
    // is still about to leave.
    const int64_t left = l.storeUntil - now;
    // With 241,000 ms left the sum is 300,999 / 60,000 = 5 min; with 30,000 ms it is 1.
    const int64_t minutes = std::max<int64_t>(1, left <= 0 ? 0 : (left + 59999) / 60000);
    return i18n::N("Closing: it leaves the Market in {n} min unless it is seen open again",
                   "Closing: it leaves the Market in {n} min unless it is seen open again", minutes,
                   std::to_string(minutes));
  }
  if (tag == "phantom") {
    const std::string age = Age(l.storeSince, now);
    // Age is empty when storeSince is not set, and the sentence with an age in it would have a
    // hole.
    if (age.empty()) {
      return "Phantom: its seller's Brannockdale cannot see the store right now; it was open when last seen";
    }
    return i18n::F("Phantom: its seller's Brannockdale has not seen the store for {age}; it was open then",
                   {"age", age});
  }
  return "";
}

std::string Pill(const protocol::MarketListing& l) {
  if (Unscrolled(l)) return "";
  return gfx::RarityTotal(static_cast<int>(l.rarity), static_cast<int>(l.bonusTotal));
}

std::pair<int, int> NameExtras(int cell, int pill, int tag) {
  // The tag gives way first. It needs 6 px of gap and 24 px of name beside it, and with a pill
  // another 6 px and the pill itself. Cell 100, pill 40, tag 50 needs 126, so the tag goes.
  if (tag > 0 && cell < tag + 6 + (pill > 0 ? pill + 30 : 24)) tag = 0;
  // Judged with the tag's new width, so dropping the tag can save the pill: the same cell of 100
  // is enough for 40 + 30.
  if (pill > 0 && ((tag > 0 && cell < pill + tag + 36) || (tag == 0 && cell < pill + 30))) pill = 0;
  return {pill, tag};
}

std::vector<ui::CardLine> PlaceLines(int width, const ui::TextMeasure& measure, const protocol::MarketListing& l) {
  std::vector<ui::CardLine> lines;
  for (std::string& s : ui::WrapWords(l.mapName, width, Measurer(measure))) {
    lines.push_back(LabelLine(std::move(s), gfx::kSegInfo));
  }
  const std::string ch = Channel(l);
  if (ch.empty()) return lines;
  if (!lines.empty() && Measure(measure, lines.back().label + " \u00b7 " + ch) <= width) {
    ui::CardLine& last = lines.back();
    // The runs are built before the label grows; the other way round the channel would appear
    // twice. Together they spell the same text as the label.
    last.runs = {{last.label + " \u00b7 ", gfx::kSegInfo}, {ch, gfx::kSegMonster}};
    last.label += " \u00b7 " + ch;
    return lines;
  }
  ui::CardLine line = LabelLine(ch, gfx::kSegInfo);
  line.runs = {{ch, gfx::kSegMonster}};
  lines.push_back(std::move(line));
  return lines;
}

std::vector<ui::CardLine> CardLines(int64_t now, int width, const ui::TextMeasure& measure,
                                    const protocol::MarketListing& l) {
  std::vector<ui::CardLine> lines;
  ui::CardLine title = LabelLine(l.name);
  title.title = true;
  title.tiered = true;
  title.rarity = static_cast<int>(l.rarity);
  title.pill = Pill(l);
  lines.push_back(std::move(title));
  if (std::string type = TypeLabel(l.type); !type.empty()) lines.push_back(LabelLine(std::move(type)));
  if (l.reqLevel >= 1) lines.push_back(ValueLine("Req Lv", std::to_string(l.reqLevel), gfx::kSegLevel));
  if (!l.job.empty()) lines.push_back(ValueLine("Job", l.job, gfx::kSegText));
  for (const protocol::MarketStatRow& row : l.rows) {
    // The current value wins and the clean one stands in for it; a row with neither is skipped.
    const auto shown = row.value ? row.value : row.clean;
    if (!shown) continue;
    std::vector<gfx::Seg> segs{{std::to_string(*shown), gfx::kSegText}};
    if (row.bonus > 0) segs.push_back({" (+" + std::to_string(row.bonus) + ")", gfx::kSegBonus});
    if (row.bonus < 0) segs.push_back({" (\u2212" + Magnitude(row.bonus) + ")", gfx::kSegMalus});
    // JoinSegs has to read the segments before the next line moves them away.
    ui::CardLine line = ValueLine(StatName(row.stat), JoinSegs(segs), gfx::kSegText);
    line.segs = std::move(segs);
    lines.push_back(std::move(line));
  }
  if (l.upgradesLeft >= 0 && l.cleanSlots > 0) {
    lines.push_back(
        ValueLine("Slots left", std::to_string(l.upgradesLeft) + " / " + std::to_string(l.cleanSlots), gfx::kSegText));
  }
  lines.push_back(ValueLine("Price", i18n::N("{n} mesos", "{n} mesos", l.price, ui::Thousands(l.price)), gfx::kSegPrice));
  if (l.qty > 1 || l.bundle > 1) {
    std::string q = std::to_string(l.qty);
    if (l.bundle >= 2) q += " \u00d7 " + std::to_string(l.bundle);
    lines.push_back(ValueLine("Quantity", std::move(q), gfx::kSegQty));
  }
  std::string seller = l.seller.empty() ? "anonymous" : l.seller;
  if (!l.title.empty()) seller += " \u00b7 " + l.title;
  for (std::string& s : ui::WrapWords(seller, width, Measurer(measure))) lines.push_back(LabelLine(std::move(s)));
  for (ui::CardLine& p : PlaceLines(width, measure, l)) lines.push_back(std::move(p));
  if (const std::string note = StoreNote(now, l); !note.empty()) {
    const int kind = StoreTag(l) == "closing" ? gfx::kSegMalus : gfx::kSegDim;
    // The fixed notes arrive in English and get their translation here, before wrapping, because
    // the width must be that of the text shown.
    for (std::string& s : ui::WrapWords(i18n::T(note), width, Measurer(measure))) {
      lines.push_back(LabelLine(std::move(s), kind));
    }
  }
  // The sale's age replaces the one since the listing was seen; without either time the card ends
  // here.
  if (l.soldAt > 0) {
    lines.push_back(LabelLine(i18n::F("Sold {age} ago", {"age", Age(l.soldAt, now)})));
  } else if (const std::string age = Age(l.listedAt, now); !age.empty()) {
    lines.push_back(LabelLine(i18n::F("Seen {age} ago", {"age", age})));
  }
  return lines;
}

std::vector<std::string> Pictures(const protocol::MarketPage& page, const std::function<bool(const std::string&)>& held,
                                  const protocol::MarketServers& servers) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto want = [&](const std::string& name) {
    // An empty held function means no picture is held yet. Names already taken are skipped, so an
    // icon shared by a listing and a server is asked for once.
    if (name.empty() || seen.contains(name) || (held && held(name))) return;
    seen.insert(name);
    out.push_back(name);
  };
  for (const auto& l : page.items) want(l.icon);
  for (const auto* list : {&servers.eu, &servers.na}) {
    for (const std::string& server : *list) {
      if (auto it = servers.icons.find(server); it != servers.icons.end()) want(it->second);
    }
  }
  return out;
}

Merged LiveMerge(const std::vector<int64_t>& shown, const std::vector<protocol::MarketListing>& items, int first,
                 int hover) {
  std::map<int64_t, int> at;
  // If an id occurs twice in the page, its last position counts.
  for (size_t i = 0; i < items.size(); ++i) at[items[i].id] = static_cast<int>(i);
  Merged m;
  m.first = first;
  // At the very top the view stays there, so new listings come into sight instead of pushing it
  // down.
  if (first > 0) {
    for (size_t j = static_cast<size_t>(first); j < shown.size(); ++j) {
      if (auto it = at.find(shown[j]); it != at.end()) {
        // When the top listing is gone, the next one that survived keeps its distance from the
        // top: first 10, survivor at old index 11 and new index 11, gives 11 - 1 = 10.
        m.first = it->second - (static_cast<int>(j) - first);
        break;
      }
    }
  }
  // The inner max keeps the upper bound at 0 for an empty page; clamp needs its bounds in order.
  m.first = std::clamp(m.first, 0, std::max(0, static_cast<int>(items.size()) - 1));
  if (hover >= 0 && static_cast<size_t>(hover) < shown.size()) {
    if (auto it = at.find(shown[static_cast<size_t>(hover)]); it != at.end()) m.hover = it->second;
  }
  // With nothing on display before, the whole page would count as new, so nothing is marked.
  if (!shown.empty()) {
    const std::set<int64_t> before(shown.begin(), shown.end());
    for (const auto& l : items) {
      if (!before.contains(l.id)) m.fresh.insert(l.id);
    }
  }
  return m;
}

}  // namespace bd::market
