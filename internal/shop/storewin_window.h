// The store window on the desktop: a control window that answers its close
// control, its row buttons, "Fit size", the grip, the wheel and a channel
// number typed into its channel field. While typing, the window takes the
// keyboard (it drops its no-activate style and takes the focus) and gives
// the foreground back to the game when done. UI thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "shop/storewin.h"
#include "ui/control_window.h"
#include "widget/channel_typing.h"

namespace bd::shop {

// StoreWinActions are what the window's answers do outside it; every slot
// may be empty.
struct StoreWinActions {
  std::function<void(int64_t slot)> forgetScan;         // read the item again
  std::function<void(int64_t slot)> removeItem;         // take it off the list
  std::function<void(int64_t slot)> restoreItem;        // put it back
  std::function<void(int channel)> channel;             // a typed channel applied
  std::function<void(int width, int height)> saveSize;  // 0, 0: fit the items
  std::function<void(int x, int y)> savePlace;
  std::function<void(bool hidden)> setHidden;  // the close control
  std::function<bool()> pinned;
  std::function<void()> sync;               // lay out, size and repaint the window
  std::function<void(int x, int y)> hover;  // the pointer in window pixels for the card; -1, -1 when gone
};

class StoreWindow {
 public:
  // The field between the channel buttons, where a channel is typed.
  static constexpr int kChannelField = 78;

  StoreWindow(platform::Platform& p, ui::ControlHost host, StoreWinActions actions);

  // Create makes the window ("BrannockdaleStore", "Brannockdale Store").
  Result<void> Create(bool& registered);

  // SetList takes the rows and the saved size; the scrolled position and a
  // dragged size are the window's own.
  void SetList(std::vector<ScanRow> rows, int savedWidth, int savedHeight);
  // List is the window's list input: the dragged size from the first step
  // of a grip drag until its end is saved, else the saved one.
  StoreWinList List() const;
  StoreWinGeometry Geometry() const { return shop::Geometry(List()); }
  // Layout lays the window out under the section and keeps the layout for
  // the hit tests.
  void Layout(const ControlLayout& section, int sectionClose);

  // Proc answers the window's messages.
  std::optional<int64_t> Proc(const platform::Message& m);

  // Click answers a click on one of the window's own controls; false for
  // the section's controls, which the widget's dispatch takes.
  bool Click(int control);
  // Wheel scrolls the list by a row.
  void Wheel(int delta);

  // TrackThrough follows the pointer (screen pixels) while click-through
  // is on: clicks reach the window near its controls and over a list that
  // scrolls, and pass to the game elsewhere, where the card still follows
  // the rows. A press, a move, a grip drag or typing keeps them.
  void TrackThrough(platform::Point screen);
  // FollowThrough is one look of the click-through tracking, every
  // kThroughFrame while the window shows: with click-through off the window
  // takes every click, with it on TrackThrough at the cursor.
  void FollowThrough(bool clickThrough);
  static constexpr std::chrono::milliseconds kThroughFrame{16};

  // Channel typing.
  void StartTyping();
  void EndTyping(bool apply);
  bool Typing() const { return typing_.Typing(); }
  const std::string& Typed() const { return typing_.Typed(); }

  // The game's window, which gets the foreground back after typing.
  void SetGame(platform::Handle game) { game_ = game; }

  ui::ControlWindow ctl;
  int first = 0;             // the scrolled position
  platform::Point size{};    // the dragged size, (0, 0) when not dragging
  platform::Point sizeAt{};  // the size the drag began from

 private:
  ui::ControlHooks Hooks();
  void Resize(double dx, double dy);
  void Resized();
  void Key(uint64_t key);
  void SetNoActivate(bool on);

  platform::Platform& p_;
  StoreWinActions actions_;
  std::vector<ScanRow> rows_;
  int savedWidth_ = 0;
  int savedHeight_ = 0;
  widget::ChannelTyping typing_;
  platform::Handle game_ = platform::Handle::kNone;
};

}  // namespace bd::shop
