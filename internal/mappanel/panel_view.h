// The map panel window's behaviour: which map the panel shows and the trail
// of maps chosen before it, the lines as drawn for the current settings,
// and what a click, a right click or a wheel turn in the panel does. It
// holds the panel the controller hands it (under its own lock, from any
// thread) and the UI thread's view state (scrolls, the open monster and
// item, the folded heads). The side window that holds the panel draws it
// (draw.h) and passes it the mouse in panel coordinates.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mappanel/layout.h"
#include "mappanel/model.h"
#include "mappanel/rows.h"
#include "mappanel/window.h"
#include "settingsfile/settings.h"
#include "ui/halo.h"

namespace bd::mappanel {

// A trail keeps at most this many maps chosen before.
inline constexpr size_t kTrailMax = 8;
// Hints over the panel's controls and rows, and the note of an empty list.
inline constexpr std::string_view kNoneKnown = "None known on this map.";

// Crumb is a map chosen before the current one.
struct Crumb {
  std::string id, name;
  bool operator==(const Crumb&) const = default;
};

// PanelLines are the monster and item lists as drawn.
struct PanelLines {
  PanelRows monsters, items;
};

// NextSortKey is the key a sort button steps to from key: the next in keys
// (after the last, the first); a key not among them steps to the first.
std::string NextSortKey(std::string_view key, std::span<const std::string_view> keys);

class PanelView final : public PanelWindow {
 public:
  // What the view uses of the program; every slot may be empty.
  struct Options {
    // A copy of the widget's settings, and a change of them that is saved.
    std::function<settingsfile::Settings()> settings{};
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    // Choose tells the controller the chosen map ("" when none).
    std::function<void(const std::string&)> choose{};
    // Groups keeps the phase groups' closed state on the account.
    std::function<void(bool closed)> groups{};
    // Slide brings the panel's side window out (true) or takes it back.
    std::function<void(bool out)> slide{};
    // Sync redraws the side windows; Redraw the world map and its sides.
    std::function<void()> sync{};
    std::function<void()> redraw{};
    // Search hands a monster or an item to the world search; SearchName a
    // monster to look up by name.
    std::function<void(const PanelSearch&)> search{};
    std::function<void(const std::string& name)> searchName{};
    // HideCard and HidePrices hide the monster card and the hover prices
    // the panel opened.
    std::function<void()> hideCard{};
    std::function<void()> hidePrices{};
    // OpenDrop opens a drop-down list under r (panel coordinates), 180
    // wide, with labels and the selected entry; picked gets the choice.
    std::function<void(gfx::Rect r, std::vector<std::string> labels, int selected, std::function<void(int)> picked)>
        openDrop{};
    // Height is the side window's logical height; Level the player's level.
    std::function<int()> height{};
    std::function<int64_t()> level{};
    // Measure is a text's width in the small font, logical pixels.
    ui::TextMeasure measure{};
    // Wake asks the UI thread to sync the world map (App+11).
    std::function<void()> wake{};
  };

  explicit PanelView(Options o) : o_(std::move(o)) {}

  // --- any thread ---
  void SetWorldPanel(const WorldPanel& p) override;
  void SetWorldPanelCombat(const PanelCombat& c) override;
  // Stored copies.
  WorldPanel Panel() const;
  PanelCombat Combat() const;

  // --- the UI thread ---
  // ChooseFrom chooses the panel's map: crumb puts the map chosen so far on
  // the trail, slide brings the panel out.
  void ChooseFrom(const std::string& id, bool crumb, bool slide);
  // CutTrail keeps the first keep maps of the trail (a crumb reopened).
  void CutTrail(size_t keep) {
    if (keep < trail_.size()) trail_.resize(keep);
  }
  // ChosenName is the chosen map's name once its panel is here.
  std::string ChosenName() const;
  // Shown is the stored panel when it is the chosen map's, else an empty
  // one of the chosen map with the loading note.
  WorldPanel Shown() const;
  // Width and Layout are the panel's for the side window's size.
  int Width() const;
  PanelLayout Layout() const;
  // Lines are the two lists as drawn, for panel p.
  PanelLines Lines(const WorldPanel& p) const;

  void ClickAt(int x, int y);
  void RightClickAt(int x, int y);
  void WheelAt(int x, int y, int delta);
  void ToggleGroups();
  void OpenItem(const std::string& key, int index, const WorldPanel& p);
  void OpenMonster(const std::string& id, const WorldPanel& p);
  void OpenItemShow(gfx::Rect r, const WorldPanel& p);
  // The glows over the name of the hovered monster or item.
  std::optional<ui::HotSpot> MonsterGlow(int index, const PanelLayout& l) const;
  std::optional<ui::HotSpot> ItemGlow(int index, const PanelLayout& l) const;

  // The view's state.
  const std::string& Chosen() const { return chosen_; }
  const std::vector<Crumb>& Trail() const { return trail_; }
  // KeepTrail keeps the first n crumbs of the trail.
  void KeepTrail(size_t n) {
    if (n < trail_.size()) trail_.resize(n);
  }
  int& MonScroll() { return monScroll_; }
  int& ItemScroll() { return itemScroll_; }
  const std::string& MonOpen() const { return monOpen_; }
  const std::string& ItemOpen() const { return itemOpen_; }
  const std::map<std::string, bool>& Folded() const { return folded_; }
  settingsfile::Settings Settings() const;
  int64_t Level() const { return o_.level ? o_.level() : 0; }
  ui::TextMeasure Measure() const { return ui::MeasureOr(o_.measure); }

 private:
  void change(const std::function<void(settingsfile::Settings&)>& f);
  void call(const std::function<void()>& f) const {
    if (f) f();
  }

  Options o_;
  mutable std::mutex mu_;
  std::optional<WorldPanel> panel_;
  PanelCombat combat_;

  std::string chosen_;
  std::vector<Crumb> trail_;
  int monScroll_ = 0, itemScroll_ = 0;
  std::map<std::string, bool> folded_;
  std::string monOpen_, itemOpen_, droppersAll_, npcFocus_;
};

}  // namespace bd::mappanel
