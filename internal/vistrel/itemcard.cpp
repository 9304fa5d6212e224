/*
 * Builds the text lines of an item card from two records: the drop as listed for a monster gives
 * the name and rate, the item's full record the rest. ItemCardBody adds the lines from top to
 * bottom and leaves out those without data, so only the title is certain to be there. Wrapping and
 * cutting depend on the text measure; nothing is drawn here.
 */
#include "vistrel/itemcard.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "i18n/i18n.h"

namespace bd::vistrel {

namespace {

// ItemChars counts the characters of a UTF-8 text, for the measure of a card
// drawn without fonts.
int ItemChars(std::string_view s) {
  int n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so the three bytes of "…"
  // count as one.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

std::string ItemTrim(std::string_view s) {
  const char* ws = " \t\r\n";
  size_t a = s.find_first_not_of(ws);
  // A text of blanks alone ends here; substr would throw on a start of npos.
  if (a == std::string_view::npos) return "";
  size_t b = s.find_last_not_of(ws);
  return std::string(s.substr(a, b - a + 1));
}

std::string ItemKindOf(const protocol::VistrelDrop& drop, const protocol::VistrelDrop& full) {
  // The full record's own label wins. Otherwise the type must match exactly, and an unknown one
  // gives an empty text, for which the caller adds no line.
  if (!full.typeLabel.empty()) return full.typeLabel;
  if (drop.type == "etc") return "Etc";
  if (drop.type == "use") return "Consumable";
  if (drop.type == "cash") return "NX";
  if (drop.type == "equip") return "Equip";
  if (drop.type == "setup") return "Setup";
  return "";
}

ui::CardLine ItemLine(std::string label, std::string value, int kind) {
  ui::CardLine l;
  l.label = std::move(label);
  l.value = std::move(value);
  l.kind = kind;
  return l;
}

}  // namespace

std::vector<ui::CardLine> ItemCardBody(int width, const ui::TextMeasure& measure, bool withRate,
                                       const protocol::VistrelDrop& drop, const protocol::VistrelDrop& full) {
  ui::TextMeasure m = measure ? measure : ui::TextMeasure([](std::string_view s) { return 7 * ItemChars(s); });
  std::vector<ui::CardLine> out;
  ui::CardLine title;
  title.label = ItemTrim(drop.name);
  title.title = true;
  out.push_back(std::move(title));

  if (std::string kind = ItemKindOf(drop, full); !kind.empty()) {
    out.push_back(ItemLine(std::move(kind), "", gfx::kSegDim));
  }

  if (!full.desc.empty()) {
    std::vector<std::string> lines = ui::WrapWords(full.desc, width, m);
    if (lines.size() > kCardDescLines) {
      // The seventh line fits the width by itself and would show no sign of a cut. Joined with
      // everything after it, the text is too long again, so EllipsisFit shortens it and marks the
      // end.
      std::string rest = lines[kCardDescLines - 1];
      for (size_t i = kCardDescLines; i < lines.size(); ++i) rest += " " + lines[i];
      lines.resize(kCardDescLines);
      lines.back() = ui::EllipsisFit(rest, width, m);
    }
    for (std::string& l : lines) out.push_back(ItemLine(std::move(l), "", gfx::kSegText));
  }

  for (const protocol::ItemStat& s : full.stats) out.push_back(ItemLine(s.label, s.value, gfx::kSegText));

  // The number picks the plural form, while the text shows it with separators, as in 1,234,567.
  if (full.sell > 0) out.push_back(ItemLine("NPC shops pay", i18n::N("{n} meso", "{n} meso", full.sell, ui::Thousands(full.sell)), gfx::kSegPrice));

  if (withRate) {
    // A known rate wins over seen, which only matters when there is none.
    if (!drop.rate.empty()) {
      out.push_back(ItemLine("Drop rate (reference)", drop.rate, gfx::kSegPercent));
    } else if (drop.seen) {
      out.push_back(ItemLine("Reported by players · rate unknown", "", gfx::kSegInfo));
    } else {
      out.push_back(ItemLine("No drop rate known: Velmadex lists it without one", "", gfx::kSegDim));
    }
  }

  if (full.elsewhereN > 0) {
    // elsewhereN is the full count and may exceed the names given. With four names and a count of
    // 5, three are shown and the text ends in "and 2 more".
    size_t shown = std::min<size_t>(3, full.elsewhere.size());
    std::string names;
    for (size_t i = 0; i < shown; ++i) names += (i ? ", " : "") + full.elsewhere[i];
    std::string text;
    if (full.elsewhereN > static_cast<int64_t>(shown)) {
      const int64_t more = full.elsewhereN - static_cast<int64_t>(shown);
      text = i18n::N("Also dropped by {names} and {n} more", "Also dropped by {names} and {n} more", more,
                     std::to_string(more), {"names", names});
    } else {
      text = i18n::F("Also dropped by {names}", {"names", names});
    }
    for (std::string& l : ui::WrapWords(text, width, m)) out.push_back(ItemLine(std::move(l), "", gfx::kSegDim));
  }
  return out;
}

}  // namespace bd::vistrel
