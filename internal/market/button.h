// The floating Market button: a small glowing picture the player may drag
// anywhere and pin; a click opens or closes the Market, a right-click opens
// it on Insights. It is layered, never activates and is owned by the
// control widget's window.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/floating_button.h"
#include "ui/tooltip.h"

namespace bd::market {

inline constexpr const char* kButtonClass = "BrannockdaleMarketButton";
// The hover glow's colour.
inline constexpr uint8_t kGlowR = 255, kGlowG = 140, kGlowB = 26;
// The default distance of the button below the control widget's top.
inline constexpr int kBesideOffset = 120;

// ButtonStep is the button's size step: the setting when it is a step, else
// 100.
int ButtonStep(int64_t setting);
// ButtonScale is step × the widget's scale / 100.
double ButtonScale(const settingsfile::Settings& s, double widgetScale);
// ButtonSize is 74 × 68 at the button's scale, truncated.
img::Point ButtonSize(const settingsfile::Settings& s, double widgetScale);
// ButtonPixels is the button's picture, premultiplied: "menu_market" fitted
// inside a margin of 7 × b, with the orange glow while hovered. No pixel is
// fully clear, so the whole button takes the mouse.
gfx::Pixels ButtonPixels(int width, int height, bool hover, double b);

// ButtonHooks is what the button needs of the widget (UI thread).
struct ButtonHooks {
  std::function<settingsfile::Settings()> settings{};
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep{};  // changed, saved
  std::function<double()> scale{};
  std::function<bool()> hidden{};  // the game away, the windows hidden or tucked
  std::function<void()> click{};
  std::function<void()> rightClick{};
  std::function<ui::Tips*()> tips{};
  std::function<void(platform::Handle)> stack{};
  // beside is the button's place among the windows beside the widget;
  // nullopt: beside the widget alone.
  std::function<std::optional<platform::Point>(img::Point size)> beside{};
};

class MarketButton {
 public:
  MarketButton(platform::Platform& p, platform::Handle owner, ButtonHooks hooks);
  ~MarketButton();
  MarketButton(const MarketButton&) = delete;
  MarketButton& operator=(const MarketButton&) = delete;

  // Sync shows, hides, places and repaints the button from the settings.
  void Sync();

  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }
  bool Hovered() const { return press_.hover; }

 private:
  bool create();
  void hide();
  platform::Point place(const settingsfile::Settings& s, img::Point size, double scale) const;
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  platform::Handle owner_;
  ButtonHooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
  ui::WindowHints hints_;
  // What the window shows now, so that an unchanged sync presents nothing.
  struct Drawn {
    img::Point size;
    bool hover = false;
    platform::Point at;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
};

}  // namespace bd::market
