// The options every feature window takes from the control widget, handed
// out as one kit (Iface::Kit): the settings and their saving, the widget's
// scale and a window kind's, the presenter, the stacking, timers on the
// widget's window, drop-down lists, the tooltips. Each member is ready to
// go into a window's options as it is, so a feature's plug no longer
// spells them out window by window. UI thread, except settings and keep,
// which take the widget's lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/types.h"
#include "settingsfile/settings.h"
#include "ui/dropdown.h"
#include "ui/present.h"
#include "ui/tooltip.h"

namespace bd::widget {

struct WindowKit {
  std::function<settingsfile::Settings()> settings;
  // keep changes the settings under the lock and saves them.
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
  std::function<double()> scale;
  // kindScale is the scale of a window of a kind (ui::KindScale).
  std::function<double(int kind)> kindScale;
  ui::Presenter* presenter = nullptr;
  // stack places a window of ours in the stacking as it shows or moves.
  std::function<void(platform::Handle)> stack;
  // owner is the widget's window; kNone before it exists and after it went.
  std::function<platform::Handle()> owner;
  // timer starts (on) or stops the timer id on the widget's window; nothing
  // while that window does not exist.
  std::function<void(uint64_t id, bool on, std::chrono::milliseconds every)> timer;
  std::function<ui::Tips*()> tips;  // null: no tooltips
  // dropdown makes a drop-down list drawn with the widget's painters that
  // takes its place in the stacking; its maker keeps it and ends it with
  // its windows.
  std::function<std::unique_ptr<ui::Dropdown>()> dropdown;
};

}  // namespace bd::widget
