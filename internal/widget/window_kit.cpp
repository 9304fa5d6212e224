/*
 * Builds a kit of closures that ask the widget anew at each call, so a window that keeps its kit
 * still gets the current settings, scale and window handle.
 */
#include "widget/window_kit.h"

#include "ui/scale.h"
#include "widget/iface.h"

namespace bd::widget {

// The closures hold the widget by reference and tips holds this Iface, so both must outlive every
// copy of the kit.
WindowKit Iface::Kit() {
  widget::Widget& w = widget();
  WindowKit k;
  k.settings = [&w] { return w.Settings(); };
  k.keep = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  };
  k.scale = [&w] { return w.Scale(); };
  k.kindScale = [&w](int kind) { return ui::KindScale(w.Settings(), kind, w.Scale()); };
  k.presenter = &presenter();
  k.stack = [&w](platform::Handle h) { w.Stack(h); };
  k.owner = [&w] { return w.Window(); };
  k.timer = [&w](uint64_t id, bool on, std::chrono::milliseconds every) {
    const platform::Handle owner = w.Window();
    // A start asked for without a window is dropped, not queued: the caller must ask again later.
    if (owner == platform::Handle::kNone) return;
    if (on) {
      (void)w.platform().Windows().SetTimer(owner, id, every);
    } else {
      (void)w.platform().Windows().KillTimer(owner, id);
    }
  };
  k.tips = [this] { return Tips(); };
  k.dropdown = [&w] {
    // The list's stacking callback captures the widget, not the kit, so the list may outlive the
    // kit.
    return std::make_unique<ui::Dropdown>(w.platform(), w.painters(), [&w](platform::Handle h) { w.Stack(h); });
  };
  return k;
}

}  // namespace bd::widget
