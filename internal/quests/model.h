// What the Quests window computes without drawing: the filter and how a
// quest passes it, the orders with their tie-breaks, the list rows with
// group heads and the reason a quest matched, the chip, level and event
// texts, the column widths and the whole layout in logical pixels, hit
// testing, hover texts, the words of a quest text for wrapping, the share
// card's place, the picture fitting and retry rules, and the order of the
// pinned quests. Every function is pure; the window keeps the state.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"
#include "protocol/account.h"
#include "questtypes/questtypes.h"
#include "ui/hints.h"

namespace bd::quests {

using Rect = gfx::Rect;

// QuestFilter is the list's filter as the window holds it.
struct QuestFilter {
  std::string text{};           // the search field's text
  std::string order = "name";   // "name", "level", "exp" or "meso"; others order by name
  bool rev = false;             // the order runs the other way round
  int group = 0;                // 0 no groups, 1 by NPC, 2 by region
  bool mine = false;            // only quests the character may start at their level
  int band = 0;                 // index into kQuestBands
  int64_t area = -1;            // the chosen area's id, -1 any
  int expAt = 0;                // index into kQuestFloors for EXP
  int mesoAt = 0;               // index into kQuestFloors for meso
  int playerL = 0;              // the character's level, 0 unknown
  // Present: only these quests (those that give an item). Absent and empty
  // differ: only an absent list lifts the restriction.
  std::optional<std::vector<std::string>> ids{};
  std::string gives{};  // the item those quests give

  bool operator==(const QuestFilter&) const = default;
};

// QuestBand is a level band; 0 is no bound.
struct QuestBand {
  int lo = 0, hi = 0;
};
inline constexpr std::array<QuestBand, 7> kQuestBands{{{0, 0}, {1, 10}, {11, 20}, {21, 30}, {31, 50}, {51, 70}, {71, 0}}};
// The floors of the EXP and the meso chip.
inline constexpr std::array<int64_t, 5> kQuestFloors{0, 100, 1000, 10000, 100000};

struct QuestOrderKey {
  std::string_view key, label;
};
// The four order buttons, left to right.
inline constexpr std::array<QuestOrderKey, 4> kQuestOrders{
    {{"name", "Name"}, {"level", "Level"}, {"exp", "EXP"}, {"meso", "Meso"}}};
// The settings form of the grouping: none, by NPC, by region.
inline constexpr std::array<std::string_view, 3> kQuestGroupKeys{"", "npc", "region"};
// The pinned quests' orders, in the order the order box steps through them.
inline constexpr std::array<QuestOrderKey, 5> kQuestPinOrders{
    {{"", "Your order"}, {"name", "Name"}, {"level", "Level"}, {"exp", "EXP"}, {"meso", "Meso"}}};

// The chips, numbered left to right from 0 (the drawing's first chip, the
// grouping, is 0; "For my level" 1; the level band 2; the area 3; the EXP
// floor 4; the meso floor 5).
inline constexpr int kChipGroup = 0, kChipMine = 1, kChipBand = 2, kChipArea = 3, kChipExp = 4, kChipMeso = 5;
inline constexpr int kChips = 6;

// QuestRow is one row of the list: a group head, the divider, or a quest.
struct QuestRow {
  bool head = false;
  std::string key{};  // "npc:" + the NPC's game key, "npc:self", or "region:" + the region
  std::optional<questtypes::Ref> npc{};
  std::string region{};
  bool byRegion = false;
  int count = 0;
  bool open = false;
  bool divider = false;
  questtypes::Entry quest{};
  std::string why{};  // why it matched when not by its own name

  bool operator==(const QuestRow&) const = default;
};

// QuestWord is one word of a quest text for wrapping.
struct QuestWord {
  std::string text{};
  int part = 0;        // index of the text run it comes from
  bool space = false;  // a space follows it
  bool brk = false;    // a line break comes before it

  bool operator==(const QuestWord&) const = default;
};

// PicTry is the asking of one picture: when last and how often.
struct PicTry {
  MonoTime at{};
  int n = 0;
};
using PicTries = std::map<std::string, PicTry>;

// QuestsWinLayout is the window's layout in logical pixels; a rectangle
// that does not exist in the current state is all zero.
struct QuestsWinLayout {
  int w = 0, h = 0;
  Rect title, close, drag, field;
  std::array<Rect, 4> orders{};
  std::array<Rect, kChips> chips{};
  Rect count, list, detail, pins, pinsPull, pinsOrder, pinsDir, splitList, splitPins;
  int listW = 0, pinsW = 0;  // the two column widths in use
  Rect share, shareField, shareSend, shareCancel;
  Rect foot, alphaIcon, alphaTrack, alphaLabel, grip;

  bool operator==(const QuestsWinLayout&) const = default;
};

// QuestsArea is the part of the window under a point.
enum QuestsArea : int {
  kQuestsAreaNone = 0,
  kQuestsAreaClose = 1,
  kQuestsAreaSearch = 2,
  kQuestsAreaOrder = 3,
  kQuestsAreaChip = 4,
  kQuestsAreaList = 5,
  kQuestsAreaDetail = 6,
  kQuestsAreaDrag = 7,
  kQuestsAreaOpacity = 8,
  kQuestsAreaGrip = 9,
  kQuestsAreaPins = 10,
  kQuestsAreaPinsPull = 11,
  kQuestsAreaPinsOrder = 12,
  kQuestsAreaPinsDir = 13,
  kQuestsAreaSplitList = 14,
  kQuestsAreaSplitPins = 15,
};

struct QuestsHit {
  QuestsArea area = kQuestsAreaNone;
  int index = -1;  // the order button or chip, -1 elsewhere
  bool operator==(const QuestsHit&) const = default;
};

// ShareCard is the share bar's card and its three controls.
struct ShareCard {
  Rect card, field, send, cancel;
  bool operator==(const ShareCard&) const = default;
};

// PicsDue is what QuestPicDue decides: the paths to ask now and the wait
// until the next retry (zero: none).
struct PicsDue {
  std::vector<std::string> due;
  std::chrono::milliseconds wait{0};
};

// Within tells whether (x, y) lies in r.
bool Within(Rect r, int x, int y);

// SearchWords is the text lower-cased and split at white space.
std::vector<std::string> SearchWords(std::string_view text);

// QuestsMatch tells whether q passes f.
bool QuestsMatch(const questtypes::Entry& q, const QuestFilter& f);
// QuestsSorted is the passing quests in f's order.
std::vector<questtypes::Entry> QuestsSorted(const std::vector<questtypes::Entry>& list, const QuestFilter& f);
// QuestRows is the list's rows; groupOpen holds the opened groups' keys.
std::vector<QuestRow> QuestRows(const std::vector<questtypes::Entry>& list,
                                const std::map<std::string, bool>& groupOpen, const QuestFilter& f);
// QuestWhy is why q matched words when not by its own name ("Chain:
// {name}", "Given by {name}", translated); empty otherwise.
std::string QuestWhy(const std::vector<std::string>& words, const questtypes::Entry& q);

// QuestChipText is chip i's text (translated, area titles as they come).
std::string QuestChipText(int chip, const std::vector<questtypes::Area>& areas, const QuestFilter& f);
// StepChip moves chip i one step (forward, or back on a right click).
void StepChip(QuestFilter& f, int chip, bool back, const std::vector<questtypes::Area>& areas);
// QuestLevelText is "Lv 10" or "Lv 10–20"; empty without levels.
std::string QuestLevelText(const questtypes::Entry& q);
// QuestDate writes twelve digits (YYYYMMDDhhmm) as "YYYY-MM-DD hh:mm";
// any other text stays as it is.
std::string QuestDate(std::string_view t);
// QuestEventText is the event line of a quest running from..until; empty
// when neither is known.
std::string QuestEventText(std::string_view from, std::string_view until);

// QuestsWidths is the list's and the pinned column's widths in a window w
// wide, from the stored ones (0: default).
std::pair<int, int> QuestsWidths(int w, int listW, int pinsW, bool pinsShown);
// LayoutQuestsWinWidths lays the window out; chipWidth gives each chip's
// text width in logical pixels.
QuestsWinLayout LayoutQuestsWinWidths(int w, int h, const std::function<int(int)>& chipWidth, bool pinsShown,
                                      int listW, int pinsW);
// QuestsHitAt is the area under (x, y).
QuestsHit QuestsHitAt(int x, int y, const QuestsWinLayout& l);
// QuestsTips is the window's hover texts (English).
std::vector<ui::Hint> QuestsTips(const QuestsWinLayout& l);
// GivesSquare is the square at the right end of the count line that lifts
// the given quests' restriction.
Rect GivesSquare(const QuestsWinLayout& l);

// QuestWords splits the runs of a quest text into words.
std::vector<QuestWord> QuestWords(const std::vector<questtypes::Part>& parts);
// QuestShareCard places the share card in the detail pane (x, y, w, h).
ShareCard QuestShareCard(int x, int y, int w, int h);
// QuestShareCovers tells whether the share bar covers (x, y).
bool QuestShareCovers(int x, int y, const QuestsWinLayout& l);
// QuestFitSize is the size a picture of bounds dx × dy is drawn at in a
// square of side n.
std::pair<int, int> QuestFitSize(int dx, int dy, int n);

// The retry rule of missing pictures: asked when first needed, then at
// most kPicTries − 1 more times, kPicRetry or more apart.
inline constexpr int kPicTries = 5;
inline constexpr std::chrono::seconds kPicRetry{30};
// QuestPicDue decides which of the needed paths to ask for now, and
// records the asks in tries.
PicsDue QuestPicDue(PicTries& tries, const std::vector<std::string>& paths, MonoTime now);

// QuestPinOrderText is the pinned quests' order label (translated).
std::string QuestPinOrderText(std::string_view key);
// QuestPinsSorted is pins in the order key (empty: the user's own).
std::vector<protocol::QuestPin> QuestPinsSorted(const std::vector<protocol::QuestPin>& pins, std::string_view key,
                                                bool rev, const std::vector<questtypes::Entry>& list);
// MovedPins moves the id at from so that it stands at to; false when
// nothing moved.
std::pair<std::vector<std::string>, bool> MovedPins(const std::vector<std::string>& ids, int from, int to);

}  // namespace bd::quests
