// A floating button as a window of the UI thread, made from a feature's
// declaration (floating.h): a small glowing picture that a click acts on
// and a drag moves (with it the place where its window opens, when it
// stands in for one). The button is layered, never activates and is owned
// by the control widget's window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/clock.h"
#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/floating_button.h"
#include "ui/tooltip.h"
#include "winbuttons/floating.h"

namespace bd::winbuttons {

// Glow is a button's glow as drawn: its colour (0xRRGGBB) and strength
// (0: none).
struct Glow {
  uint32_t colour = 0;
  double strength = 0;
  friend bool operator==(const Glow&, const Glow&) = default;
};

// GlowPixels is a picture at size inside a margin of radius, over the
// glow, premultiplied. No pixel is fully clear, so the whole button takes
// clicks and hover, as its one tooltip covers all of it.
gfx::Pixels GlowPixels(const img::Image* picture, img::Point size, int radius, Glow glow);

// ButtonPixels is the button's picture at size: the declaration's picture
// inside the glow's margin, over the glow the settings and the pointer ask
// for (GlowPixels).
gfx::Pixels ButtonPixels(const Floating& f, const settingsfile::Settings& s, double scale, bool hover,
                         img::Point size);

// ButtonHooks is what the button needs of the widget (UI thread).
struct ButtonHooks {
  std::function<settingsfile::Settings()> settings;  // a copy under the lock
  // Keep changes the settings under the lock and saves them.
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
  std::function<double()> scale;  // the widget's scale
  std::function<Hidden()> hidden;
  std::function<ui::Tips*()> tips;              // null: no tooltip
  std::function<void(platform::Handle)> stack;  // places the button in the stacking as it shows
  // beside is the button's place beside the widget among the windows there;
  // empty or nullopt: beside the widget alone.
  std::function<std::optional<platform::Point>(img::Point size)> beside;
  // A button whose look follows more than its settings (something unread)
  // sets these: glow stands for the declaration's glow and colour, tip for
  // its tip.
  std::function<Glow(bool hover)> glow;
  std::function<std::string()> tip;
};

class FloatButton {
 public:
  FloatButton(platform::Platform& p, platform::Handle owner, const Floating& f, ButtonHooks hooks, Acts acts);
  ~FloatButton();
  FloatButton(const FloatButton&) = delete;
  FloatButton& operator=(const FloatButton&) = delete;

  // Sync brings the button up to date: made, placed, painted and shown, or
  // hidden. It also notes when the window it stands in for went, so that
  // the button waits a second before it stands in for it.
  void Sync();
  // AgainDue answers the owner's timer: stop it, then sync.
  void AgainDue();

  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }
  bool Hovered() const { return press_.hover; }
  // Presents counts the pictures put on the window.
  int Presents() const { return presents_; }

 private:
  bool create();
  void hide();
  int closedWidth(const settingsfile::Settings& s, int buttonWidth) const;
  platform::Point beside(img::Point size, double scale) const;
  Glow glow(const settingsfile::Settings& s) const;
  void moved();
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  platform::Handle owner_;
  const Floating& f_;
  ButtonHooks h_;
  Acts a_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
  ui::WindowHints hints_;
  // The window it stands in for as the last sync saw it, and when it last went.
  bool windowWas_ = false;
  std::optional<MonoTime> windowWent_;
  // What the window shows now, so that an unchanged sync presents nothing.
  struct Drawn {
    int width = 0, height = 0, radius = 0;
    Glow glow;
    platform::Point at;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
  int presents_ = 0;
  // The window was destroyed with its owner (the widget closing): nothing
  // is drawn, shown or made after that.
  bool gone_ = false;
};

}  // namespace bd::winbuttons
