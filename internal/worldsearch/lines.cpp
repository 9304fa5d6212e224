/*
 * Builds the card that heads a where-answer and finds the item under a hovered line.
 * SearchCardLines puts down a title line, then a monster's rows and traits or an item's body and
 * droppers, and last a maps head or the note. The helpers above it append to one shared vector, so
 * the order of the calls is the order on screen. SearchItemAt later reads the card and section
 * flags set here to tell which lines form one item's span.
 */
#include "worldsearch/lines.h"

#include "cards/droplines.h"
#include "cards/model.h"
#include "gfx/palette.h"
#include "i18n/i18n.h"

namespace bd::worldsearch {
namespace {

SearchLine NewCardLine() {
  SearchLine l;
  l.card = true;
  return l;
}

// Across adds text broken to width, one line a piece.
void AcrossLines(std::vector<SearchLine>& out, const std::string& text, int kind, int width, const ui::TextMeasure& m) {
  // The pieces are taken by non-const reference so that their text can be moved into the lines.
  for (std::string& piece : ui::WrapWords(text, width, m)) {
    SearchLine l = NewCardLine();
    l.across = true;
    l.label = std::move(piece);
    l.kind = kind;
    out.push_back(std::move(l));
  }
}

// LabelValue puts the label beside its value, or the label's pieces above
// the value when both do not fit side by side.
void LabelBesideValue(std::vector<SearchLine>& out, const std::string& label, const std::string& value, int kind, int width,
                const ui::TextMeasure& m) {
  // The translation is used for measuring and for the wrapped pieces; the side by side line below
  // stores the label as it was passed in.
  const std::string shown = i18n::T(label);
  // The 12 is the least gap in pixels between label and value. At width 200 a label of 100 and a
  // value of 88 still share a line, while a value of 89 goes below its label.
  if (width < m(shown) + m(value) + 12) {
    AcrossLines(out, shown, 0, width, m);
    SearchLine l = NewCardLine();
    l.value = value;
    l.kind = kind;
    out.push_back(std::move(l));
    return;
  }
  SearchLine l = NewCardLine();
  l.label = label;
  l.value = value;
  l.kind = kind;
  out.push_back(std::move(l));
}

}  // namespace

std::vector<SearchLine> SearchCardLines(std::string_view title, const Pic& picture, int width,
                                        const ui::TextMeasure& measure, const WorldSearch& s) {
  // Past this guard one of the two optionals is set, so the else branch below can dereference
  // s.item without a check of its own.
  if (s.of.empty() || (!s.monster && !s.item)) return {};
  const ui::TextMeasure m = ui::MeasureOr(measure);
  std::vector<SearchLine> out;
  SearchLine head = NewCardLine();
  head.title = true;
  head.text = std::string(title);
  head.picture = picture;
  out.push_back(std::move(head));
  if (s.monster) {
    for (const cards::Row& r : cards::Rows(*s.monster)) LabelBesideValue(out, r.label, r.value, r.kind, width, m);
    auto trait = [&](std::string_view text, int pic) {
      SearchLine l = NewCardLine();
      l.across = l.trait = true;
      l.label = i18n::T(text);
      l.pic = pic;
      out.push_back(std::move(l));
    };
    // The two resistances exclude each other, as both compare the same string; the magic attack
    // trait can join either.
    if (s.monster->resists == "magic") trait("High magic DEF \u2013 use weapons", cards::kCrystalBall);
    if (s.monster->resists == "weapon") trait("High weapon DEF \u2013 use magic", cards::kShield);
    if (s.monster->magicAttack) trait("Attacks with magic", cards::kMagicWand);
  } else {
    protocol::VistrelDrop full = *s.item;
    // The droppers are taken out of the copy before DropCardLines sees it, because this card lists
    // them itself, with links and a limit.
    const std::vector<std::string> elsewhere = std::move(full.elsewhere);
    const int64_t elsewhereN = full.elsewhereN;
    full.elsewhere.clear();
    full.elsewhereN = 0;
    const protocol::VistrelDrop own{.id = full.id, .name = full.name, .type = full.type};
    std::vector<cards::DropLine> body = cards::DropCardLines(own, full);
    // The rate belongs to a drop on a map, not to the item.
    if (!body.empty()) body.pop_back();
    for (const cards::DropLine& c : body) {
      // The card already has its title line with the picture, so the body's own is passed over.
      if (c.title) continue;
      if (c.value.empty()) {
        AcrossLines(out, i18n::T(c.label), c.kind, width, m);
      } else {
        LabelBesideValue(out, c.label, c.value, c.kind, width, m);
      }
    }
    if (elsewhereN > 0) {
      AcrossLines(out, i18n::F("Dropped by ({n})", {"n", std::to_string(elsewhereN)}), gfx::kSegText, width, m);
      // The names at hand may be fewer than the count. With 15 names and a count of 20, 12 are
      // listed and the last line says 8 more; with 3 names and a count of 5, it says 2 more.
      const size_t listed = std::min(elsewhere.size(), kCardDroppers);
      for (size_t i = 0; i < listed; ++i) {
        SearchLine l = NewCardLine();
        l.label = l.link = elsewhere[i];
        out.push_back(std::move(l));
      }
      if (elsewhereN > static_cast<int64_t>(listed)) {
        const int64_t more = elsewhereN - static_cast<int64_t>(listed);
        AcrossLines(out, i18n::N("and {n} more", "and {n} more", more, std::to_string(more)),
               gfx::kSegDim, width, m);
      }
    }
  }
  if (!s.maps.empty()) {
    SearchLine l = NewCardLine();
    // The section flag ends the item's span in SearchItemAt, though the line is a card line too.
    l.section = true;
    l.label = i18n::F("Maps ({n})", {"n", std::to_string(s.maps.size())});
    out.push_back(std::move(l));
  } else if (!s.note.empty()) {
    AcrossLines(out, i18n::T(s.note), gfx::kSegDim, width, m);
  }
  return out;
}

std::optional<SearchItem> SearchItemAt(std::string_view mode, const std::vector<SearchLine>& lines, int index,
                                       const WorldSearch& s) {
  // A hit in the empty part of the list gives an index past the last line, so the index is checked
  // before it is used.
  if (index < 0 || index >= static_cast<int>(lines.size())) return std::nullopt;
  const SearchLine& at = lines[static_cast<size_t>(index)];
  if (!s.of.empty()) {
    // SearchCardLines shows the monster when both are set, so an answer with a monster has no item
    // card to hover.
    if (!s.item || s.monster || !at.card || at.section) return std::nullopt;
    auto inCard = [&](int i) {
      const SearchLine& l = lines[static_cast<size_t>(i)];
      return l.card && !l.section;
    };
    int first = index, last = index;
    while (first > 0 && inCard(first - 1)) --first;
    while (last + 1 < static_cast<int>(lines.size()) && inCard(last + 1)) ++last;
    return SearchItem{s.item->name, first, last};
  }
  // In an any-search the line's own mode tells items from other names; in item mode the name lines
  // carry none.
  if (at.name && (mode == "item" || (mode == "any" && at.mode == "item"))) return SearchItem{at.text, index, index};
  return std::nullopt;
}

std::string QuestsLabel(int64_t n) { return i18n::F("View quests ({n}):", {"n", std::to_string(n)}); }

}  // namespace bd::worldsearch
