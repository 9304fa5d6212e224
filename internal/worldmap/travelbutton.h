// The floating world map button: the world map picture the player may drag
// anywhere and pin; a click opens or closes the world map, a right-click
// opens it on the player's map. It is layered, never activates, is owned by
// the control widget's window and is only hidden once made.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gfx/pictures.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/floating_button.h"
#include "ui/tooltip.h"

namespace bd::worldmap {

inline constexpr const char* kTravelClass = "BrannockdaleTravel";
inline constexpr const char* kTravelTitle = "Brannockdale world map";
// The button's size at 100 % in logical pixels.
inline constexpr int kTravelW = 109, kTravelH = 68;
// The hover glow's colour.
inline constexpr uint8_t kTravelGlowR = 255, kTravelGlowG = 140, kTravelGlowB = 26;

// TravelStep is the size step shown and used: the setting when it is a
// step, else 100.
int TravelStep(int64_t setting);
// TravelFactor is the step × the widget's scale / 100.
double TravelFactor(const settingsfile::Settings& s, double widgetScale);
// TravelSize is 109 × 68 at that factor, truncated.
img::Point TravelSize(const settingsfile::Settings& s, double widgetScale);
// TravelButtonPixels is the button's picture, premultiplied: the world map
// button picture fitted inside a margin of 7 × f, with the orange glow while
// hovered. No pixel is fully clear, so the whole button takes the mouse.
gfx::Pixels TravelButtonPixels(int width, int height, bool hover, double f);

// TravelHooks is what the button needs of the widget (UI thread).
struct TravelHooks {
  std::function<settingsfile::Settings()> settings{};
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep{};  // changed, saved
  std::function<double()> scale{};
  std::function<bool()> hidden{};  // away, hidden, tucked or outside any map
  std::function<void()> click{};
  std::function<void()> rightClick{};
  std::function<void()> pressed{};  // a press on it is no press on the game
  std::function<ui::Tips*()> tips{};
  std::function<void(platform::Handle)> stack{};
  // beside is its place among the windows beside the widget; nullopt:
  // beside the widget alone.
  std::function<std::optional<platform::Point>(img::Point size)> beside{};
};

class TravelButton {
 public:
  TravelButton(platform::Platform& p, platform::Handle owner, TravelHooks hooks);
  ~TravelButton();
  TravelButton(const TravelButton&) = delete;
  TravelButton& operator=(const TravelButton&) = delete;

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
  TravelHooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  ui::FloatPress press_;
  ui::WindowHints hints_;
  struct Drawn {
    img::Point size;
    bool hover = false;
    platform::Point at;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
};

}  // namespace bd::worldmap
