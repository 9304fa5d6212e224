// MonstersWindow: the monsters window on the toolkit. A layered tool window
// made and driven on one UI thread; the controller hands it its record from
// any thread through SetVistrel, which stores a copy and wakes the window
// only when the record changed. Clicks open strips or the drops drawer,
// page strips and the list, sort by a caption and switch the modes; the
// settings it changes go to its owner to be saved.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "base/clock.h"
#include "gfx/painter.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"
#include "vistrel/hit.h"
#include "vistrel/window.h"

namespace bd::vistrel {

class MonstersWindow final : public Window {
 public:
  // The application message SetVistrel posts, and the window's timers.
  static constexpr uint32_t kChanged = 8;
  static constexpr uint64_t kHoverTimer = 9;
  static constexpr uint64_t kAnimationTimer = 11;
  static constexpr uint64_t kDrawerTimer = 20;

  struct Options {
    double scale = 1;
    bool light = false;
    settingsfile::Settings settings;
    platform::Handle owner = platform::Handle::kNone;
    // Changed gets the settings after the window changed one (sort,
    // modes); the owner saves them.
    std::function<void(const settingsfile::Settings&)> changed;
    // Close is the close button: the owner turns the window off.
    std::function<void()> close;
    // Opened gets the ids of the monsters whose drops are shown, so their
    // pictures are fetched.
    std::function<void(const std::vector<std::string>&)> opened;
    // OffStage tells whether the program's windows step aside now (the game
    // away, the windows hidden or tucked away, the store's mode, the
    // character outside any map); empty: never.
    std::function<bool()> offStage;
    // Stack places the window or its drawer in the client's stacking as it
    // is shown; empty: where the platform shows it.
    std::function<void(platform::Handle)> stack;
    // Beside is the window's place beside the control widget, size big, among
    // every window there and clear of the game's HUD, while the player has
    // not placed it; empty or nullopt: the window finds its own.
    std::function<std::optional<img::Point>(img::Point size)> beside;
    // JoinPhases gets the account's new choice after a right-click joined
    // (true) or split (false) the phases of a monster.
    std::function<void(bool)> joinPhases;
    // DropHover gets the hovered drop's item name and the screen rectangle
    // of its item card (of its icon while no card shows), for the item's
    // prices beside it; an empty name: no drop is hovered. Empty: no prices.
    std::function<void(const std::string& name, img::Rect at)> dropHover;
    // DrawerHover gets the drawer's hovered drop's item name and its row on
    // the screen, for the item's prices beside it; an empty name: no row
    // is hovered. Empty: no prices.
    std::function<void(const std::string& name, img::Rect at)> drawerHover;
  };

  // New makes the (hidden) window on the calling thread, which must pump
  // its messages; null when the platform refuses the window.
  static std::shared_ptr<MonstersWindow> New(platform::Platform& p, Options o);
  ~MonstersWindow() override;

  // --- any thread ---
  bool Exists() const override { return true; }
  void SetVistrel(const cards::Info& info) override;
  void SetHome(img::Rect game) override;

  // --- the UI thread ---
  // SetSettings hands over the owner's settings and re-syncs.
  void SetSettings(const settingsfile::Settings& s);
  // SetLook changes the scale and the theme the window draws with (the
  // widget's theme, interface size or the window's size step changed); the
  // next Sync draws with them.
  void SetLook(double scale, bool light);
  // ListToStart scrolls the card list back to its first card.
  void ListToStart();
  // ForgetOpened closes the drawer and every opened card (the drops moved
  // between the drawer and the cards).
  void ForgetOpened() { Relay(); }
  void Sync();
  void Hide();
  // SetHold: in hold mode (a shortcut set and "hold to show" on) the window
  // shows only while the hold is active, at its alpha; its own switch still
  // turns it off altogether.
  void SetHold(bool active, uint8_t alpha) override;
  platform::Handle Handle() const { return hwnd_; }
  platform::Handle DrawerHandle() const { return drawer_.hwnd; }
  platform::Handle TipHandle() const { return tipHwnd_; }
  int TipCard() const { return tipCard_; }
  // TipDrop is the drop whose item card the tip shows; -1 none.
  int TipDrop() const { return tipDrop_; }
  bool Shown() const override { return shown_; }
  uint8_t Alpha() const { return alpha_; }
  const cards::Layout& CurrentLayout() const { return layout_; }
  const cards::Monsters& Cards() const { return cards_; }
  const cards::Opened& Open() const { return open_; }
  const cards::Marks& CurrentMarks() const { return marks_; }
  const settingsfile::Settings& Settings() const { return settings_; }
  // The drawer's state, for its owner and tests.
  struct Drawer {
    platform::Handle hwnd = platform::Handle::kNone;
    bool shown = false;
    std::string id;
    bool want = false;
    double progress = 0;
    double from = 0;
    MonoTime start{};
    bool sliding = false;
    int first = 0;
    int hover = -1;
    int sourceX = 0;
    int lh = 0;
    platform::Handle tipHwnd = platform::Handle::kNone;  // the hovered row's item card
    bool tipShown = false;
  };
  const Drawer& DrawerState() const { return drawer_; }
  // How often the cards' texts were measured for the window's width: once per
  // change of the monsters, the scale or the phases' split, never per paint.
  int Measures() const { return stretch_.measures; }

 private:
  MonstersWindow(platform::Platform& p, Options o);
  std::optional<int64_t> Proc(const platform::Message& m);
  std::optional<int64_t> DrawerProc(const platform::Message& m);
  // DrawerTip shows the item card of the hovered drawer row beside the
  // drawer (on the screen at drawer) and gives its screen rectangle; empty
  // without its window.
  img::Rect DrawerTip(const protocol::VistrelDrop& drop, img::Rect drawer);
  cards::Shape ShapeFor(uint64_t gen, const cards::Monsters& shown);
  Surface SurfaceNow() const;
  img::Point Logical(platform::Point client) const;
  img::Rect Work() const;
  // Paint draws the window; only, when given, is the one part that changed
  // (device pixels), drawn over the window's last drawing.
  void Paint(const cards::Info& info, std::optional<platform::Rect> only = std::nullopt);
  void Click(const Hit& hit);
  void RightClick(const Hit& hit);
  void Relay();
  void Wheel(const Hit& hit, int delta);
  // TrackHover is one step of the hover watch (the 60 ms timer, and every
  // pointer move): what the pointer is over, the marks, the tip and where
  // clicks go in click-through mode.
  void TrackHover();
  // FollowHover runs the hover watch's timer while it is needed.
  void FollowHover();
  void Clicks(bool over);
  void SortBy(std::string_view key);
  void ScrollList(int n);
  void ScrollStrip(int card, int n);
  void Changed();
  void ToggleDrawer(const std::string& id);
  void SlideDrawer(bool open);
  void AnimateDrawer();
  void SyncDrawer();
  void CloseDrawer();
  // TellDrawerHover tells the drawer's hovered row (or none) for its prices.
  void TellDrawerHover();
  void Animate();
  // FollowAnimation sets the animation's timer to the next frame due of the
  // pictures shown, or stops it.
  void FollowAnimation();
  void SyncTip(const cards::Info& info);
  void HideTip();
  // DropTip shows the item card of the tip's drop when its icon shows;
  // false when it does not.
  bool DropTip(const cards::Info& info, img::Rect window);
  std::vector<size_t> Frames(const cards::Info& info, const cards::Monsters& shown) const;

  platform::Platform& p_;
  Options o_;
  std::unique_ptr<gfx::Painter> painter_;
  ui::Presenter presenter_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  platform::Handle tipHwnd_ = platform::Handle::kNone;
  int tipCard_ = -1;
  int tipDrop_ = -1;
  img::Rect dropCardAt_{};  // the drop's item card on the screen; empty: none shows

  // Shared with the controller's threads.
  mutable std::mutex mu_;
  cards::Info info_;
  uint64_t infoGen_ = 0;  // counts the changes of info_
  img::Rect game_;

  // The UI thread's own.
  settingsfile::Settings settings_;
  bool shown_ = false;
  bool holdActive_ = false;
  uint8_t holdAlpha_ = 255;
  uint8_t alpha_ = 255;  // the window's constant alpha as last presented
  cards::Shape shape_;
  cards::Layout layout_;
  cards::Monsters cards_;
  cards::Opened open_;
  std::string openMap_;
  int listFirst_ = 0;
  cards::Marks marks_;
  std::optional<img::Point> base_;
  int cardPress_ = 0;
  int pressKind_ = 0;
  platform::Point pressAt_;
  bool animOn_ = false;
  std::optional<MonoTime> animStart_;
  std::vector<size_t> animFrames_;
  cards::Info shownInfo_;  // the record the window last synced to (the UI thread's copy)
  bool tracking_ = false;
  bool hoverOn_ = false;                // the hover timer runs
  bool overControl_ = false;            // the pointer is over an active part
  std::optional<bool> passThrough_;     // the click-through style last written
  Drawer drawer_;
  // A hovered drop of the strip or the drawer was told for its prices, so
  // its end is told too.
  bool stripTold_ = false;
  bool drawerTold_ = false;
  // The width wide cards take, kept for the list, scale and split it was
  // measured for.
  struct Stretch {
    uint64_t gen = 0;
    double scale = 0;
    bool split = false;
    int width = 0;
    int measures = 0;
  } stretch_;
};

}  // namespace bd::vistrel
