// The floating News button: a newspaper beside the control widget that
// glows red while either tab has something unread, opens What's New on a
// click, moves by a drag unless pinned, and hides while What's New is open.
// Its own window ("BrannockdaleNewsButton"), placed among the other
// floating buttons; its mouse is the shared floating-button handling.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/floating_button.h"
#include "ui/tooltip.h"

namespace bd::news {

inline constexpr std::string_view kButtonClass = "BrannockdaleNewsButton";
inline constexpr std::string_view kButtonTitle = "Brannockdale News";

// NewsButtonScale is the widget's scale times the button's size step.
double NewsButtonScale(const settingsfile::Settings& s, double widgetScale);
// NewsButtonSide is 68 × that scale, in whole pixels.
int NewsButtonSide(const settingsfile::Settings& s, double widgetScale);

// NewsGlow is the button's glow: red (229, 83, 75) while something is
// unread, a pale one under the mouse when nothing is, else none.
struct NewsGlow {
  uint8_t r = 0, g = 0, b = 0;
  int radius = 0;
  double strength = 0;
  friend bool operator==(const NewsGlow&, const NewsGlow&) = default;
};
NewsGlow NewsGlowOf(bool hot, bool unread, double s);

// NewsButtonPixels is the button's picture, premultiplied: the newspaper
// inside a margin of 7 × s over its glow.
gfx::Pixels NewsButtonPixels(int w, int h, bool hot, bool unread, double s);

// NewsButtonTip is the button's tooltip.
std::string_view NewsButtonTip(bool unread);

struct NewsButtonHooks {
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;  // change and save
  std::function<double()> scale;  // the widget's
  // hidden: switched off, What's New open, or the windows off stage.
  std::function<bool()> hidden;
  std::function<bool()> unread;
  std::function<ui::Tips*()> tips;
  std::function<void(platform::Handle)> stack;
  std::function<std::optional<platform::Point>(img::Point size)> beside;
  std::function<void()> click;
  std::function<void()> pressed;
};

class NewsButton {
 public:
  NewsButton(platform::Platform& p, platform::Handle owner, NewsButtonHooks hooks);
  ~NewsButton();
  NewsButton(const NewsButton&) = delete;
  NewsButton& operator=(const NewsButton&) = delete;

  void Sync();
  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }
  // Presents counts the pictures put on the window.
  int Presents() const { return presents_; }

 private:
  bool create();
  void hide();
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  platform::Handle owner_;
  NewsButtonHooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
  ui::WindowHints hints_;
  struct Drawn {
    int side = 0;
    NewsGlow glow;
    platform::Point at;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
  int presents_ = 0;
  // The window was destroyed with its owner (the widget closing): nothing
  // is drawn, shown or made after that.
  bool gone_ = false;
};

}  // namespace bd::news
