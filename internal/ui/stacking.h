// The stacking of the client's own windows over the game: the floating
// buttons lie lowest, the control widget above them, the feature windows
// above it with the one opened last highest; a window family (the world map
// and its panels, the Market and its side panels) moves as one group. The
// open dialog and the tooltip window are always put back on top.
// UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/platform.h"

namespace bd::ui {

using platform::Handle;

// StackedWindows are the windows' current handles (kNone for a window that
// does not exist), asked afresh on every use.
struct StackedWindows {
  // The floating windows, lowest first: the minimal icon bar, the clock,
  // the EXP meter's and the Vistrel's buttons, the world map, Market, bell,
  // News, Quests, Shades and store buttons.
  std::vector<Handle> buttons;
  // The groups, head first, in their fixed order: the control widget; the
  // Vistrel and its drawer; the world map, its panels, preview and place
  // markers; one map's statistics; all maps' statistics; the Market and its
  // side panels; Quests; What's New; the EXP meter window; the store
  // window; the skill details; the inbox; the navigation arrow.
  std::vector<std::vector<Handle>> groups;
  // The price windows, shown above the order when on screen.
  std::vector<Handle> popups;
  Handle tooltip = Handle::kNone;
};

class Stacking {
 public:
  using Windows = std::function<StackedWindows()>;
  // raiseDialog and raiseHint put the open dialog and the tooltip window
  // back on top; either may be empty.
  Stacking(platform::Platform& p, Windows windows, std::function<void()> raiseDialog,
           std::function<void()> raiseHint);

  // Opened marks a group's head as opened last.
  void Opened(Handle h);
  // Forget drops a destroyed window's entry; handles are never reused, so
  // nothing else could inherit it.
  void Forget(Handle h);
  const std::vector<Handle>& OpenOrder() const { return open_; }

  // Order is the stacking order, lowest first: the buttons, then the groups
  // by when their heads were opened (never opened counts as earliest; ties
  // keep the table order), each group in its own order.
  std::vector<Handle> Order() const;
  // Shown is Order followed by the popups, keeping the windows on screen.
  std::vector<Handle> Shown() const;

  // Place puts h into the topmost or the normal band and directly beneath
  // the lowest window that must stay above it (at the top of its band when
  // there is none), then raises the dialog and, unless h is the tooltip
  // window, the tooltip.
  void Place(Handle h, bool topmost);

  // HeadsGroup tells whether h is the first window of a group.
  bool HeadsGroup(Handle h) const;
  // OnScreen tells whether h is visible and not minimized.
  bool OnScreen(Handle h) const;
  // LowestOf is the one of set that lies lowest on screen, kNone for none.
  Handle LowestOf(const std::vector<Handle>& set) const;

 private:
  platform::Platform& p_;
  Windows windows_;
  std::function<void()> raiseDialog_;
  std::function<void()> raiseHint_;
  std::vector<Handle> open_;
};

}  // namespace bd::ui
