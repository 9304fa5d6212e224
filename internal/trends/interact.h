// The mouse (and the item box's keys) on the Insights tab: presses, drags of
// a widget's handle, grip or a table's column edge, hover, the pointer's
// shape, the wheel, the hints, and the two overlays drawn over the board
// (the catalogue of widget kinds and one widget's settings). Points come in
// the Market window's logical pixels and are mapped to board units at the
// board's zoom; every change to the board goes through the board's pure
// edits and Insights::KeepBoard. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trends/draw.h"
#include "trends/insights.h"
#include "trends/layout.h"
#include "ui/hints.h"

namespace bd::trends {

// The pointer shapes the board asks for.
enum BoardCursor : int {
  kCursorNone = -1,  // the Market window chooses
  kCursorArrow = 0,
  kCursorHand = 1,
  kCursorSizeNWSE = 2,
  kCursorBeam = 3,
  kCursorSizeWE = 4,
};

// A scroll past any board's end: the drawing clamps it to the end.
inline constexpr int kScrollEndOfBoard = 1 << 30;

// InputFace is what the board's input reaches around it; every slot may be
// empty.
struct InputFace {
  // The Market window: its layout for the tab now (window units), its
  // scale, the mouse capture, the cursor's screen position.
  std::function<TabLayout()> layout;
  std::function<double()> scale;
  std::function<void(bool)> capture;
  std::function<gfx::Point()> cursor;
  // A notice with one OK button, and a question answered Yes (true) or No,
  // both over the Market window.
  std::function<void(const std::string&)> notice;
  std::function<bool(const std::string&)> question;
  // A web address (http and https only), the item panel, the world map's
  // search on an item or a monster, the Quests window on quests.
  std::function<void(const std::string&)> openURL;
  std::function<void(const std::string& id, const std::string& name)> showItem;
  std::function<void(const std::string& id, const std::string& name, const std::string& icon)> searchItem;
  std::function<void(const std::string& name)> searchMonster;
  std::function<void(const std::string& name, const std::vector<std::string>& questIDs)> questsGiving;
  // Repaint without placing the side panels again.
  std::function<void()> repaint;
  // The shared drop-down list under an anchor in window units (labels, the
  // row chosen, the width; pick gets the row); closing it.
  std::function<bool(Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                     std::function<void(int)> pick)>
      openDrop;
  std::function<void()> closeDrop;
  // The keyboard taken for the item box (true) or given back; item
  // suggestions asked for words.
  std::function<void(bool)> keyboard;
  std::function<void(const std::string& words)> find;
};

// At is the widget frame under a board point and its part: the index into
// the drawn frames, or (-1, kOutside) off the frames or off the area.
std::pair<int, FramePart> TrendsAt(const Drawn& d, int x, int y, const Rect& area);
// Acts tells whether a hit of a kind acts when clicked.
bool Acts(std::string_view what);
// HitIn is the topmost hit under (x, y): of kind what, or with an empty
// kind the topmost that acts, else the topmost of the others.
std::optional<TrendsHit> HitIn(const std::vector<TrendsHit>& hits, int x, int y, std::string_view what);
// Paged is a paged widget's first line after a page forward or back.
int Paged(int first, int lines, int shown, bool next);
// ChoiceValues is what a choice setting offers: its values; for "cat" then
// the data's sorted categories and a vanished current one.
std::vector<std::pair<std::string, std::string>> ChoiceValues(const protocol::MarketTrends& data,
                                                              std::string_view current, const Field& field);
// CatsOffered is the categories offered as chips: the data's index series
// in order, then the chosen ones it lacks.
std::vector<std::string> CatsOffered(const protocol::MarketTrends& data, const std::vector<std::string>& chosen);
// SizeLabel is "1 column" / "{n} columns" (or the rows' texts) for n.
std::string SizeLabel(int n, std::string_view one, std::string_view many);

class BoardInput {
 public:
  BoardInput(Insights& tab, InputFace face) : tab_(tab), f_(std::move(face)) {}

  // Press is a left press; false when the Market window takes it.
  bool Press(int x, int y);
  void RightClick(int x, int y);
  // Dragging follows a drag; false when none is under way.
  bool Dragging(int x, int y);
  // Released ends a drag: applied unless cancelled.
  void Released(bool cancel);
  void Hover(int x, int y);
  int Cursor(int x, int y);
  void Wheel(int x, int y, int delta);
  bool WheelLines(const std::string& id, int delta);
  void Restore();
  // Hints are the board's hover texts in window units; BoardHints in board
  // units for the board layout bl.
  std::vector<ui::Hint> Hints();
  std::vector<ui::Hint> BoardHints(const TabLayout& bl);
  void ActHit(const TrendsHit& h);

  // The overlays.
  void OpenCatalogue();
  void OpenSettings(const Widget& w);
  void CloseOverlay();
  void CatalogueClick(int x, int y, const TabLayout& bl);
  void SettingsClick(int x, int y, const TabLayout& bl);
  Rect OverlayHot(int x, int y, const TabLayout& bl);
  int OverlayCursor(int x, int y, const TabLayout& bl);
  std::vector<ui::Hint> OverlayHints(const TabLayout& bl);
  // The item box: a picked suggestion, the words to suggest for, a typed
  // character (false when the box is not typed in), the suggestions found.
  void AddPick(const std::string& id, const std::string& name);
  std::string ItemWords() const;
  bool Char(char32_t c);
  void Found(const std::string& words, const std::vector<std::pair<std::string, std::string>>& items);
  void EndTyping();

  double Zoom() const;

 private:
  // reaches tells whether a hit that acts has somewhere to go: a monster
  // mark needs the world map's search, a quests mark the Quests window;
  // without them neither lights up nor shows the hand.
  bool reaches(const TrendsHit& h) const;
  void sync();
  settingsfile::Settings settings() const;
  TabLayout boardLayout(double z) const;
  void save(const Board& b) { tab_.KeepBoard(b); }
  void columnPress(const TrendsHit& h, int bx);
  void drop(Rect anchor, std::vector<std::pair<std::string, std::string>> pairs, std::function<void(std::string)> pick,
            const std::string& current);
  void saveSettings();
  Insights& tab_;
  InputFace f_;
  std::string foundFor_;
};

}  // namespace bd::trends
