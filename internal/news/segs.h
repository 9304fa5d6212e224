// The pure pieces of a game update's drawing: coloured runs of a card's
// description wrapped into lines, a skill's hover lines with the old numbers
// in front of the new ones, the lines of the skill tip and how many fit, the
// picture boxes and tile columns of a card, and the world-search key of a
// card. Functions of their arguments; widths come from a measurer, so the
// layout can be checked without fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "changecards/layout.h"
#include "gfx/dc.h"
#include "gfx/palette.h"
#include "protocol/news.h"
#include "ui/window_helpers.h"

namespace bd::news {

// ToneKind is the run colour kind of a card tone: ToneText and tone 10 dim,
// the data tones their colours, any other tone the text colour.
int ToneKind(int tone);
// RunSegs is a description's runs as coloured runs.
std::vector<gfx::Seg> RunSegs(const std::vector<changecards::Run>& runs);

// SplitWords cuts text into words, each with the spaces that follow it;
// spaces at the start belong to the first word.
std::vector<std::string> SplitWords(std::string_view text);
// WrapSegLines breaks runs into lines no wider than width: every "\n" ends a
// line (kept even when empty), a word goes to the next line when it would
// end past width (its trailing spaces do not count), neighbouring words of
// one colour kind are one run. A word wider than width stands alone.
std::vector<std::vector<gfx::Seg>> WrapSegLines(const std::vector<gfx::Seg>& segs, int width,
                                                const ui::TextMeasure& measure);

// SkillSegsOf cuts a skill text into runs, its numbers coloured by what they
// measure and the rest in the base kind.
using SkillSegsOf = std::function<std::vector<gfx::Seg>(std::string_view text, int base)>;
// PlainSkillSegs is the whole text in the base kind, its numbers as they
// are: the stand-in when no skill reader is at hand.
std::vector<gfx::Seg> PlainSkillSegs(std::string_view text, int base);

// HoverSegs is one hover line's runs: the new text coloured; for a change,
// each changed number preceded by its old number and "→" in dim, or, when
// the numbers cannot be matched, the old text (or "—"), " → " and the new.
std::vector<gfx::Seg> HoverSegs(std::string_view oldText, std::string_view newText, bool changed,
                                const SkillSegsOf& skillSegs);

// TipLine is one line of the skill tip.
struct TipLine {
  bool inLevel = false;
  int64_t level = 0;  // on the first line of a level only
  std::vector<gfx::Seg> segs;
  bool rule = false;
  friend bool operator==(const TipLine&, const TipLine&) = default;
};
// The description keeps at most this many lines in the tip.
inline constexpr size_t kTipDescLines = 6;
// GameTipLines is the tip's lines at text width: the description (at most
// kTipDescLines, the last then ending in " …"), a divider, the levels
// wrapped 60 narrower with their level on the first line; no divider last.
std::vector<TipLine> GameTipLines(int width, const ui::TextMeasure& measure, const protocol::GameUpdateCard& card,
                                  const SkillSegsOf& skillSegs);

// TipFit is how many of a tip's lines show in content ch high: all, or
// as many as fit less one and an ellipsis line.
struct TipFit {
  size_t shown = 0;
  bool more = false;
  int lh = 0;  // the lines' height, the ellipsis line included
  friend bool operator==(const TipFit&, const TipFit&) = default;
};
TipFit FitTip(size_t lines, int contentH);
// TipBox is the tip's box for an anchor in the content: at most 640 wide,
// below the anchor when it fits, else above, kept 8 inside the content.
gfx::Rect TipBox(gfx::Rect content, gfx::Rect anchor, int lh);

// PicSize is a card's picture box by section kind.
std::pair<int, int> PicSize(std::string_view kind);
// GamePicPath is the server's picture path of a card picture's name
// (ctl's one rule: "/gamepics/{name}.png" for exactly 64 lower-case hex
// digits); empty (no picture) for any other name.
std::string GamePicPath(std::string_view name);
// GameTileCols is the tile columns beside a picture in g pixels: (g − 20) /
// 102, at most 4, at least 1.
int GameTileCols(int g);
// CardGrid is a card's picture box, the room beside it, its tile columns
// and the tiles' width, for a card w wide.
struct CardGrid {
  int pw = 0, ph = 0, g = 0, cols = 1, tw = 0;
  friend bool operator==(const CardGrid&, const CardGrid&) = default;
};
CardGrid CardGridOf(std::string_view kind, int w);
// GameSearchMode is the world search's mode for a section kind, empty for
// none; GameSearchKey the mode, U+001F and the name.
std::string GameSearchMode(std::string_view kind);
std::string GameSearchKey(std::string_view kind, std::string_view name);

// FitInside is where a pw × ph picture lands fitted into r, centred,
// keeping its proportions; empty for a picture without size.
gfx::Rect FitInside(int pw, int ph, gfx::Rect r);

}  // namespace bd::news
