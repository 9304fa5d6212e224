/*
 * Puts an icon in the notification area and turns clicks on it into calls on the actions_
 * callbacks. Messages enter through OnMessage; a right click leads to Menu, which shows the
 * entries from Items and hands the picked command to Run. Items and Run both index actions_.items,
 * so its order ties an entry to its callback. An unset callback is skipped.
 */
#include "follow/tray.h"

#include <atomic>

#include <fmt/format.h>

#include "applog/log.h"
#include "platform/errors.h"

namespace bd::follow {

void Tray::Add(platform::Bitmap icon) {
  platform::TrayIcon t{
      .window = widget_, .id = kId, .callback = kCallback, .tooltip = std::string(kTip), .icon = std::move(icon)};
  auto added = platform_.Shell().AddTrayIcon(t);
  if (!added) {
    if (added.error().Is(platform::ErrNoTray())) {
      // Many desktops have no notification area: no fault, said once a run.
      static std::atomic<bool> said{false};
      // exchange returns the old value, so one caller alone sees false and logs, even across
      // several Tray objects or threads.
      if (!said.exchange(true)) applog::Notef("widget: tray icon: {}", added.error().Message());
      return;
    }
    if (actions_.error) actions_.error(fmt::format("widget: tray icon: {}", added.error().Message()));
    return;
  }
  // Set on success only, so Remove does nothing after a failed Add or a second Remove.
  shown_ = true;
}

void Tray::Remove() {
  if (!shown_) return;
  (void)platform_.Shell().DeleteTrayIcon(widget_, kId);
  shown_ = false;
}

bool Tray::OnMessage(const platform::Message& m) {
  if (m.id != kCallback || m.window != widget_) return false;
  // The event sits in the low 16 bits: 0x00010202 is read as 0x0202. Events without a case are
  // still reported as handled.
  switch (static_cast<platform::TrayEvent>(m.lParam & 0xFFFF)) {
    case platform::TrayEvent::kLeftUp:
      if (actions_.showFromTray) actions_.showFromTray();
      if (actions_.show) actions_.show();
      break;
    case platform::TrayEvent::kRightUp:
      Menu();
      break;
    case platform::TrayEvent::kBalloonClicked:
      if (actions_.show) actions_.show();
      if (actions_.notifyClick) actions_.notifyClick();
      break;
  }
  return true;
}

std::vector<platform::MenuItem> Tray::Items() const {
  const bool paused = actions_.paused && actions_.paused();
  const bool through = actions_.clickThrough && actions_.clickThrough();
  std::vector<platform::MenuItem> items{
      {.command = kShow, .text = "Show"},
      {.command = kPause, .text = paused ? "Resume capture" : "Pause capture"},
      {.command = kClickThrough, .text = "Click-through", .checked = through},
  };
  // The separator depends on the group having an entry, so two never stand in a row.
  if (!actions_.items.empty() || actions_.openLogs) {
    items.push_back({.separator = true});
    for (size_t i = 0; i < actions_.items.size(); ++i) {
      items.push_back({.command = kFeatureItem + static_cast<uint32_t>(i), .text = actions_.items[i].text});
    }
    if (actions_.openLogs) items.push_back({.command = kOpenLogs, .text = "Open logs folder"});
  }
  items.push_back({.separator = true});
  items.push_back({.command = kExit, .text = "Exit"});
  return items;
}

void Tray::Menu() {
  const auto items = Items();
  // Falls back to a default Point if the cursor can't be read. Windows needs the owner in the
  // foreground, or the menu stays open when the user clicks elsewhere.
  const platform::Point at = platform_.Desktop().CursorPos().value_or(platform::Point{});
  (void)platform_.Input().SetForeground(widget_);
  if (actions_.menuOpen) actions_.menuOpen(true);
  auto chosen = platform_.Shell().PopupMenu(widget_, items, at);
  if (actions_.menuOpen) actions_.menuOpen(false);
  // The first test covers a failed call, the second a menu closed without a choice.
  if (chosen && *chosen) Run(**chosen);
  // Also after a dismissed menu: the game gets its keyboard back.
  if (actions_.giveBack) actions_.giveBack();
}

void Tray::Run(uint32_t command) {
  switch (command) {
    case kShow:
      if (actions_.show) actions_.show();
      break;
    case kPause:
      if (actions_.click) actions_.click(kPauseControl);
      break;
    case kClickThrough:
      if (actions_.click) actions_.click(kClickThroughControl);
      break;
    case kOpenLogs:
      if (actions_.openLogs) actions_.openLogs();
      break;
    case kExit:
      // The question is asked over a visible widget.
      if (actions_.show) actions_.show();
      if (actions_.confirmClose) actions_.confirmClose();
      break;
    default:
      // Undoes the offset from Items: with three items, kFeatureItem + 2 runs the last and
      // kFeatureItem + 3 is ignored.
      if (command >= kFeatureItem && command - kFeatureItem < actions_.items.size()) {
        const widget::TrayItem& item = actions_.items[command - kFeatureItem];
        if (item.run) item.run();
      }
      break;
  }
}

}  // namespace bd::follow
