/*
 * Turns a game-update card into pieces ready for drawing: toned key/value cells, a description
 * split into toned runs, hover lines ordered by level, and the offsets of changed numbers. For
 * cells and hover lines the card's op picks the source: "changed" reads the fields with their old
 * and new values, and other ops read the facts. The description runs take names from both. KeyTone
 * serves the cells and the runs alike, so a new entry in the tone table affects both.
 */
#include "changecards/layout.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "base/utf8.h"
#include "changecards/text.h"

namespace bd::changecards {
namespace {

const std::unordered_map<std::string_view, Tone>& KeyTones() {
  static const std::unordered_map<std::string_view, Tone> kTones = {
      {"level", ToneLevel},     {"lvMin", ToneLevel},     {"lvMax", ToneLevel},   {"maxLevel", ToneLevel},
      {"exp", ToneExp},         {"meso", ToneMeso},       {"sellPrice", ToneMeso}, {"mob", ToneMonster},
      {"spawn", ToneMonster},   {"item", ToneItem},       {"reward", ToneItem},   {"startItem", ToneItem},
      {"startNpc", ToneNpc},    {"endNpc", ToneNpc},      {"npcs", ToneNpc},
  };
  return kTones;
}

// Counts code points rather than bytes, so an arrow or a dash weighs one; 24 still fit and 25 are
// long.
bool IsLong(std::string_view v) { return CodePoints(v) > 24 || v.find('\n') != std::string_view::npos; }

// Wider than PositiveLevel: "level:x" is a text key too, though it gets no hover line.
bool TextKey(std::string_view key) { return key == "description" || key.starts_with("level:"); }

std::string YesNo(const std::string& v) {
  if (v == "no") return "✗";
  if (v == "yes") return "✓";
  return v;
}

// PositiveLevel is the level of a "level:" key written in ASCII digits only
// and above 0 (no sign); none otherwise.
std::optional<int64_t> PositiveLevel(std::string_view key) {
  if (!key.starts_with("level:")) return std::nullopt;
  const std::string_view rest = key.substr(6);
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so the loop below needs no
  // overflow check.
  if (rest.empty() || rest.size() > 18) return std::nullopt;
  int64_t v = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v <= 0) return std::nullopt;
  return v;
}


struct Name {
  std::string text;
  Tone tone;
};

// Emitter joins runs of one tone and drops empty texts.
struct Emitter {
  std::vector<Run> runs;
  void Emit(std::string_view text, Tone tone) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().tone == tone) {
      runs.back().Text.append(text);
    } else {
      runs.push_back({std::string(text), tone});
    }
  }
};

}  // namespace

Tone KeyTone(std::string_view key) {
  if (auto it = KeyTones().find(key); it != KeyTones().end()) return it->second;
  if (const size_t colon = key.find(':'); colon != std::string_view::npos) {
    if (auto it = KeyTones().find(key.substr(0, colon)); it != KeyTones().end()) return it->second;
  }
  return TonePlain;
}

std::vector<Cell> Cells(bool skipText, const GameUpdateCard& card) {
  std::vector<Cell> out;
  if (card.op == "changed") {
    for (const GameUpdateField& f : card.fields) {
      if (skipText && TextKey(f.key)) continue;
      Cell c;
      c.Key = f.key;
      // A direction outranks the key's own tone: a level that rose gets ToneUp, and ToneLevel is
      // used only when dir is 0.
      c.tone = f.dir > 0 ? ToneUp : (f.dir < 0 ? ToneDown : KeyTone(f.key));
      c.Picture = f.picture;
      if (f.picture) {
        c.Pics = {f.old, f.newValue};
      } else {
        c.Value = FieldValue(f);
        c.Long = IsLong(c.Value);
      }
      out.push_back(std::move(c));
    }
    return out;
  }
  const std::string picture = CardPicture(card);
  for (const GameUpdateFact& f : card.facts) {
    if (skipText && TextKey(f.key)) continue;
    if (f.key == "kind" && !card.category.empty()) continue;
    // Compares by value, so a picture fact that repeats the card's own picture is dropped whatever
    // its key.
    if (f.picture && f.value == picture) continue;
    Cell c;
    c.Key = f.key;
    c.tone = KeyTone(f.key);
    c.Picture = f.picture;
    if (f.picture) {
      c.Pics = {"", f.value};
    } else {
      c.Value = YesNo(f.value);
      c.Long = IsLong(c.Value);
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Run> DescRuns(const GameUpdateCard& card) {
  const std::string_view desc = card.desc;
  if (desc.empty()) return {};
  std::vector<Name> names;
  // A key with a colon carries the name itself ("mob:Snail" gives "Snail"); otherwise the value is
  // the name. The first use of a name fixes its tone, and facts are offered before fields, so a
  // fact wins.
  auto consider = [&](std::string_view key, std::string_view value) {
    const Tone tone = KeyTone(key);
    if (tone != ToneMonster && tone != ToneItem && tone != ToneNpc) return;
    const size_t colon = key.find(':');
    const std::string_view name = colon != std::string_view::npos ? key.substr(colon + 1) : value;
    // Also keeps out empty names, which would match without moving i forward.
    if (CodePoints(name) < 3) return;
    if (std::any_of(names.begin(), names.end(), [&](const Name& n) { return n.text == name; })) return;
    names.push_back({std::string(name), tone});
  };
  for (const GameUpdateFact& f : card.facts) consider(f.key, f.value);
  for (const GameUpdateField& f : card.fields) consider(f.key, f.newValue);
  // Longest first, so that "Snail Shell" is tried before "Snail" at the same position; the scan
  // stops at the first hit.
  std::stable_sort(names.begin(), names.end(), [](const Name& a, const Name& b) { return a.text.size() > b.text.size(); });

  const std::vector<Span> numbers = numberSpans(desc);
  size_t nextNumber = 0;
  Emitter out;
  // Start of the text not yet emitted; the bytes from here up to i go out as ToneText just before
  // a name or number.
  size_t pending = 0;
  size_t i = 0;
  while (i < desc.size()) {
    while (nextNumber < numbers.size() && numbers[nextNumber].start < i) ++nextNumber;
    const Name* hit = nullptr;
    for (const Name& n : names) {
      if (desc.compare(i, n.text.size(), n.text) != 0) continue;
      // A name must stand alone: an ASCII letter or digit on either side rejects it, so "Snail"
      // does not match inside "Snails".
      if (i > 0 && detail::AsciiAlnum(desc[i - 1])) continue;
      const size_t after = i + n.text.size();
      if (after < desc.size() && detail::AsciiAlnum(desc[after])) continue;
      hit = &n;
      break;
    }
    // Names are tested before numbers, so digits inside a matched name keep its tone; the loop at
    // the top then skips number spans that began before i.
    if (hit != nullptr) {
      out.Emit(desc.substr(pending, i - pending), ToneText);
      out.Emit(hit->text, hit->tone);
      i += hit->text.size();
      pending = i;
    } else if (nextNumber < numbers.size() && numbers[nextNumber].start == i) {
      out.Emit(desc.substr(pending, i - pending), ToneText);
      const Span s = numbers[nextNumber];
      out.Emit(desc.substr(s.start, s.end - s.start), TonePlain);
      i = s.end;
      pending = i;
    } else {
      ++i;
    }
  }
  out.Emit(desc.substr(pending), ToneText);
  return out.runs;
}

std::vector<HoverLine> HoverLines(const GameUpdateCard& card) {
  std::vector<HoverLine> out;
  if (card.op == "changed") {
    // Starts as the card's own text, marked unchanged, and is replaced when a description field
    // exists, so at most one description line comes out.
    HoverLine desc{0, "", card.desc, false};
    std::vector<HoverLine> levels;
    for (const GameUpdateField& f : card.fields) {
      if (f.key == "description") {
        desc = {0, f.old, f.newValue, true};
      } else if (const auto level = PositiveLevel(f.key)) {
        levels.push_back({*level, f.old, f.newValue, true});
      }
    }
    if (!desc.Old.empty() || !desc.New.empty()) out.push_back(desc);
    out.insert(out.end(), levels.begin(), levels.end());
  } else {
    if (!card.desc.empty()) out.push_back({0, "", card.desc, false});
    for (const GameUpdateFact& f : card.facts) {
      if (const auto level = PositiveLevel(f.key)) out.push_back({*level, "", f.value, false});
    }
  }
  // PositiveLevel gives 1 or more, so the description at level 0 sorts first; the stable sort
  // keeps equal levels in card order.
  std::stable_sort(out.begin(), out.end(), [](const HoverLine& a, const HoverLine& b) { return a.Level < b.Level; });
  return out;
}

Moves MovedAt(std::string_view oldText, std::string_view newText) {
  Moves m;
  // Guards the loop below, which walks the spans of b and uses the same index into a.
  if (!inlineNumbers(oldText, newText).second) return m;
  const std::vector<Span> a = numberSpans(oldText), b = numberSpans(newText);
  for (size_t i = 0; i < b.size(); ++i) {
    const std::string_view was = oldText.substr(a[i].start, a[i].end - a[i].start);
    if (was == newText.substr(b[i].start, b[i].end - b[i].start)) continue;
    // Both lists grow together, so entry k of one belongs to entry k of the other; unchanged
    // numbers are in neither.
    m.at.push_back(b[i].start);
    m.old.emplace_back(was);
  }
  m.ok = true;
  return m;
}

}  // namespace bd::changecards
