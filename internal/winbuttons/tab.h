// The tab of a feature whose window opens from a kept button, as every such
// tab takes its clicks and drags its button's size slider: the click
// changes the settings under the widget's lock, the shortcut's acts go to
// the kit, a toggle opens or closes the window, any other act saves the
// settings; the button and the widget follow. UI thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "settingsfile/settings.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "winbuttons/kit.h"

namespace bd::winbuttons {

// TabClicks are what a window tab's clicks reach; Act is the tab's enum of
// acts (kNone, kNothing, kShortcut, kClearKey and kToggle among them).
template <class Act>
struct TabClicks {
  // click applies a click on control c to s and names what else it asks.
  Act (*click)(settingsfile::Settings& s, widget::Control c) = nullptr;
  std::function<Kit*()> kit;      // the kept shortcut's kit; null before it is plugged
  std::function<void()> toggle;   // Act::kToggle: open or close the window
  // saved follows an act that changed the settings, once they are saved;
  // may be empty.
  std::function<void(Act)> saved;
  std::function<void()> sync;  // the button follows the settings
};

// TabClick is the click step of the tab's section.
template <class Act>
std::function<bool(widget::Control, const widget::View&)> TabClick(widget::Widget& w, TabClicks<Act> t) {
  return [&w, t = std::move(t)](widget::Control c, const widget::View&) {
    Act act = Act::kNone;
    w.Update([&](settingsfile::Settings& s) { act = t.click(s, c); });
    if (const std::optional<bool> taken = TabKeyAct(act, t.kit())) return *taken;
    if (act == Act::kToggle) {
      t.toggle();
      return true;
    }
    w.SaveSettings();
    if (t.saved) t.saved(act);
    t.sync();
    w.Post(widget::kAppRedraw);
    return true;
  };
}

// SizeSlider is the tab's slider of the button's size on control c: a
// press starts its drag while enabled says the control takes clicks; each
// drag sets the size at the pointer's x in the slider's track (setAt tells
// whether it moved), and the button and the widget follow.
inline widget::SliderStep SizeSlider(widget::Widget& w, std::string name, widget::Control c,
                                     bool (*enabled)(const settingsfile::Settings&, widget::Control),
                                     bool (*setAt)(settingsfile::Settings&, widget::Rect, int),
                                     std::function<void()> sync) {
  return {.name = std::move(name),
          .takes = [&w, c, enabled](widget::Control at, const widget::View&) {
            return at == c && enabled(w.Settings(), at);
          },
          .dragTo =
              [&w, setAt, sync = std::move(sync)](widget::Control at, int x, const widget::View& v) {
                if (!w.SlideSetting(at, v, [setAt, x](settingsfile::Settings& s, const widget::Rect& r) {
                      return setAt(s, r, x);
                    })) {
                  return;
                }
                sync();
                w.Post(widget::kAppRedraw);
              },
          .release = {}};
}

}  // namespace bd::winbuttons
