/*
 * Turns coloured runs of text into wrapped lines and works out the boxes that a card and its tip
 * are drawn in. GameTipLines is the longest path: HoverSegs puts old numbers in front of the new
 * ones, then WrapSegLines cuts the runs into words, lets ui::BreakLines choose the breaks and
 * joins the words back into runs. FitTip turns a count of lines into a height that TipBox can
 * place. Nothing is kept between calls, so results depend on the arguments and the functions
 * passed in.
 */
#include "news/segs.h"

#include <algorithm>
#include <tuple>

#include "base/utf8.h"
#include "ctl/picture_path.h"

namespace bd::news {

using gfx::Rect;
using gfx::Seg;

int ToneKind(int tone) {
  switch (tone) {
    case changecards::ToneText:
    case 10: return gfx::kSegDim;
    case changecards::ToneUp: return gfx::kSegUp;
    case changecards::ToneDown: return gfx::kSegDown;
    case changecards::ToneLevel: return gfx::kSegLevel;
    case changecards::ToneExp: return gfx::kSegExp;
    case changecards::ToneMeso: return gfx::kSegMeso;
    case changecards::ToneMonster: return gfx::kSegMonster;
    case changecards::ToneItem: return gfx::kSegMP;
    case changecards::ToneNpc: return gfx::kSegSpeed;
    default: return gfx::kSegText;
  }
}

std::vector<Seg> RunSegs(const std::vector<changecards::Run>& runs) {
  std::vector<Seg> out;
  out.reserve(runs.size());
  for (const changecards::Run& r : runs) out.push_back({r.Text, ToneKind(r.tone)});
  return out;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  bool letters = false;  // the word has more than spaces
  bool spaces = false;   // the word reached its trailing spaces
  for (const char c : text) {
    if (c == ' ') {
      // Spaces count as trailing once the word has a letter, so "  ab  cd" gives "  ab  " and
      // "cd", and text of spaces alone comes out as one word.
      if (letters) spaces = true;
      word += c;
      continue;
    }
    if (spaces) {
      words.push_back(std::move(word));
      word.clear();
      spaces = false;
    }
    letters = true;
    word += c;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Append adds text to the line, joined to its last run when of one kind.
void Append(std::vector<Seg>& line, std::string_view text, int kind) {
  if (!line.empty() && line.back().kind == kind) {
    line.back().text += text;
  } else {
    line.push_back({std::string(text), kind});
  }
}

}  // namespace

std::vector<std::vector<Seg>> WrapSegLines(const std::vector<Seg>& segs, int width, const ui::TextMeasure& measure) {
  const ui::TextMeasure m = ui::MeasureOr(measure);
  // Words are the pieces; a line break is a piece that holds nothing.
  std::vector<ui::WrapPiece> pieces;
  // words[i] holds the text and kind of pieces[i]; each push to one list needs a push to the
  // other, or the line ranges below pick the wrong text.
  std::vector<std::pair<std::string, int>> words;
  for (const Seg& s : segs) {
    std::string_view rest = s.text;
    bool first = true;
    while (true) {
      const size_t nl = rest.find('\n');
      const std::string_view part = rest.substr(0, nl);
      // A part after the first starts with a break piece, so "a\n\nb" becomes a, break, break, b
      // and keeps its empty line.
      if (!first) {
        pieces.push_back({.lead = 0, .fit = 0, .advance = 0, .lineBreak = true});
        words.emplace_back();
      }
      first = false;
      for (std::string& w : SplitWords(part)) {
        // fit leaves out the trailing spaces, so a word is not pushed to the next line by the
        // space after it, while advance counts them. Both are measured before the word is moved
        // away below.
        pieces.push_back({.lead = 0, .fit = m(TrimRight(w)), .advance = m(w), .lineBreak = false});
        words.emplace_back(std::move(w), s.kind);
      }
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
  }
  std::vector<std::vector<Seg>> lines;
  for (const ui::WrapLine& l : ui::BreakLines(pieces, width)) {
    std::vector<Seg> line;
    for (size_t i = l.begin; i < l.end; ++i) {
      if (!pieces[i].lineBreak) Append(line, words[i].first, words[i].second);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<Seg> PlainSkillSegs(std::string_view text, int base) {
  if (text.empty()) return {};
  return {{std::string(text), base}};
}

namespace {

std::string_view OrDash(std::string_view s) { return s.empty() ? std::string_view("\u2014") : s; }

std::vector<Seg> Whole(std::string_view oldText, std::string_view newText, const SkillSegsOf& skillSegs) {
  std::vector<Seg> out{{std::string(OrDash(oldText)), gfx::kSegDim}};
  Append(out, " \u2192 ", gfx::kSegDim);
  for (Seg& s : skillSegs(OrDash(newText), gfx::kSegText)) {
    if (!s.text.empty()) Append(out, s.text, s.kind);
  }
  return out;
}

}  // namespace

std::vector<Seg> HoverSegs(std::string_view oldText, std::string_view newText, bool changed,
                           const SkillSegsOf& given) {
  const SkillSegsOf skillSegs = given ? given : SkillSegsOf(PlainSkillSegs);
  if (!changed) return skillSegs(newText, gfx::kSegText);
  if (oldText.empty() || newText.empty()) return Whole(oldText, newText, skillSegs);
  const changecards::Moves moves = changecards::MovedAt(oldText, newText);
  if (!moves.ok) return Whole(oldText, newText, skillSegs);
  std::vector<Seg> out;
  size_t next = 0;  // the next position to place
  size_t start = 0;  // the run's start in the new text
  // Move positions index newText, while the runs are walked by their own lengths, so the runs have
  // to add up to exactly newText. With one run "Deals 12%", position 6 and old number "10", the
  // pieces are "Deals ", "10→" in dim and "12%".
  for (const Seg& run : skillSegs(newText, gfx::kSegText)) {
    const size_t end = start + run.text.size();
    size_t from = start;
    // next goes forward only, so positions have to ascend. One equal to the run's end waits for
    // the following run, which puts the old number directly before the run of the new one.
    while (next < moves.at.size() && moves.at[next] >= start && moves.at[next] < end) {
      const size_t at = moves.at[next];
      if (at > from) out.push_back({run.text.substr(from - start, at - from), run.kind});
      Append(out, moves.old[next], gfx::kSegDim);
      Append(out, "\u2192", gfx::kSegDim);
      from = at;
      ++next;
    }
    if (end > from) out.push_back({run.text.substr(from - start), run.kind});
    start = end;
  }
  return out;
}

std::vector<TipLine> GameTipLines(int width, const ui::TextMeasure& measure, const protocol::GameUpdateCard& card,
                                  const SkillSegsOf& skillSegs) {
  std::vector<TipLine> out;
  for (const changecards::HoverLine& h : changecards::HoverLines(card)) {
    const std::vector<Seg> segs = HoverSegs(h.Old, h.New, h.Changed, skillSegs);
    if (h.Level > 0) {
      bool first = true;
      for (std::vector<Seg>& line : WrapSegLines(segs, width - 60, measure)) {
        out.push_back({.inLevel = true, .level = first ? h.Level : 0, .segs = std::move(line), .rule = false});
        first = false;
      }
      continue;
    }
    std::vector<std::vector<Seg>> lines = WrapSegLines(segs, width, measure);
    if (lines.size() > kTipDescLines) {
      lines.resize(kTipDescLines);
      Append(lines.back(), " \u2026", gfx::kSegDim);
    }
    for (std::vector<Seg>& line : lines) out.push_back({.inLevel = false, .level = 0, .segs = std::move(line), .rule = false});
    out.push_back({.inLevel = false, .level = 0, .segs = {}, .rule = true});
  }
  // A rule follows each description; with no level after the last one it would end the tip, so it
  // is taken off.
  if (!out.empty() && out.back().rule) out.pop_back();
  return out;
}

TipFit FitTip(size_t lines, int contentH) {
  // Room for fit lines of 22 plus TipBox's 50 and its margin of 8 at both ends. For contentH 200
  // fit is 6: six lines all show, while eight show 5 and the ellipsis, lh 132 either way.
  const int fit = (contentH - 66) / 22;
  TipFit f;
  if (std::cmp_greater(lines, fit)) {
    f.shown = fit >= 2 ? static_cast<size_t>(fit - 1) : 0;
    f.more = true;
  } else {
    f.shown = lines;
  }
  f.lh = 22 * static_cast<int>(f.shown + (f.more ? 1 : 0));
  return f;
}

Rect TipBox(Rect c, Rect a, int lh) {
  const int bw = std::min(c.w - 16, 640);
  int x = std::min(a.x, c.x + c.w - bw - 8);
  x = std::max(x, c.x + 8);
  // Below, the box starts 4 under the anchor and must end 8 before the content's bottom; above, it
  // ends 4 over the anchor. With content from 0 to 400, lh 132 and an anchor 64 high, anchor y 100
  // gives 168 and 250 gives 64.
  int y = a.y + a.h + lh + 54 <= c.y + c.h - 8 ? a.y + a.h + 4 : a.y - lh - 54;
  y = std::min(y, c.y + c.h - lh - 58);
  // The top edge is applied last, so a box taller than the content keeps its first lines in view.
  y = std::max(y, c.y + 8);
  return {x, y, bw, lh + 50};
}

std::pair<int, int> PicSize(std::string_view kind) {
  if (kind == "maps") return {160, 90};
  if (kind == "skills" || kind == "items" || kind.starts_with("items:")) return {64, 64};
  return {96, 96};
}

std::string GamePicPath(std::string_view name) { return ctl::PicPath(name); }

int GameTileCols(int g) {
  const int cols = std::min((g - 20) / 102, 4);
  return cols < 2 ? 1 : cols;
}

CardGrid CardGridOf(std::string_view kind, int w) {
  CardGrid c;
  std::tie(c.pw, c.ph) = PicSize(kind);
  c.g = w - c.pw;
  c.cols = GameTileCols(c.g);
  // For maps 420 wide, g is 260, cols is 240 / 102 = 2 and tw is (260 − 12 − 20) / 2 = 114.
  // GameTileCols returns at least 1, so there is no division by zero.
  c.tw = (c.g - 6 * c.cols - 20) / c.cols;
  return c;
}

std::string GameSearchMode(std::string_view kind) {
  if (kind == "maps") return "maps";
  if (kind == "monsters") return "monster";
  if (kind == "npcs") return "npc";
  if (kind == "items" || kind.starts_with("items:")) return "item";
  return {};
}

std::string GameSearchKey(std::string_view kind, std::string_view name) {
  return GameSearchMode(kind) + '\x1f' + std::string(name);
}

Rect FitInside(int pw, int ph, Rect r) {
  if (pw <= 0 || ph <= 0) return {};
  int dw = 0, dh = 0;
  // Cross products find the tighter side without rounding, in 64 bits so that large sizes do not
  // overflow. A 300 × 150 picture in a 96 × 96 box: 14400 < 28800, so it becomes 96 wide and 48
  // high, moved down by 24.
  if (static_cast<int64_t>(r.w) * ph < static_cast<int64_t>(r.h) * pw) {
    dw = r.w;
    dh = std::max<int>(1, static_cast<int>(static_cast<int64_t>(r.w) * ph / pw));
  } else {
    dh = r.h;
    dw = std::max<int>(1, static_cast<int>(static_cast<int64_t>(r.h) * pw / ph));
  }
  return {r.x + (r.w - dw) / 2, r.y + (r.h - dh) / 2, dw, dh};
}

}  // namespace bd::news
