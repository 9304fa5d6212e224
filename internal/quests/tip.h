// The quest tip: a small button on the selected row of the game's own quest
// list that opens the quest (or the quests of its chain) in the Quests
// window. Any thread asks for it through QuestTipBox; the UI thread places,
// draws and shows it with QuestTipWindow, a layered popup that never takes
// the focus.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "gfx/pictures.h"
#include "platform/platform.h"
#include "quests/watch.h"
#include "settingsfile/settings.h"
#include "ui/tooltip.h"

namespace bd::quests {

// The message of the control widget's window that applies the tip asked
// for, and the tip window's class and title.
inline constexpr uint32_t kAppQuestTip = 98;
inline constexpr std::string_view kQuestTipClass = "BrannockdaleQuestTip";
inline constexpr std::string_view kQuestTipTitle = "Brannockdale quest helper button";

// TipPlace is where the tip stands: its left and top in screen pixels and
// its side.
struct TipPlace {
  int x = 0, y = 0, side = 0;
  bool operator==(const TipPlace&) const = default;
};

// QuestTipPlace centres the tip in the row's height, its picture 2 × s
// inside the row's right end, with a margin of 6 × s around the picture for
// the glow.
TipPlace QuestTipPlace(img::Rect row, double s);
// QuestTipPixels is the tip's picture, side × side, glowing white while
// hovered.
gfx::Pixels QuestTipPixels(int side, bool hover, double s);
// QuestTipHint is the tip's hover text (translated).
std::string QuestTipHint(const QuestTip& tip);

// QuestTipBox carries the tip asked for to the UI thread and the place it
// stands at back to the watch. Any thread.
class QuestTipBox {
 public:
  // post sends a message to the control widget's window (empty: none yet).
  void SetPost(std::function<void(uint32_t)> post);
  // Show stores the tip asked for and posts kAppQuestTip.
  void Show(const QuestTip& tip);
  QuestTip Want() const;
  // Placed is the tip window's screen rectangle; empty while hidden.
  img::Rect Placed() const;
  void SetPlaced(img::Rect r);

 private:
  mutable std::mutex mu_;
  std::function<void(uint32_t)> post_;
  QuestTip want_{};
  img::Rect placed_{};
};

// QuestTipWindow is the tip's window on the UI thread.
class QuestTipWindow {
 public:
  struct Hooks {
    std::function<settingsfile::Settings()> settings;
    std::function<double()> scale;
    // OffStage: the game away, our windows hidden by the player or tucked.
    std::function<bool()> offStage;
    std::function<platform::Handle()> owner;
    std::function<void(platform::Handle)> stack;
    std::function<ui::Tips*()> tips;
    // Open opens the Quests window on the tip's quest, or searching for its
    // chain with the chain's first quest in the pane.
    std::function<void(const QuestTip&)> open;
    // Pressed tells the world map that a press landed on one of ours.
    std::function<void()> pressed;
  };
  QuestTipWindow(platform::Platform& p, QuestTipBox& box, Hooks hooks);
  ~QuestTipWindow();
  QuestTipWindow(const QuestTipWindow&) = delete;
  QuestTipWindow& operator=(const QuestTipWindow&) = delete;

  // Apply brings the window in line with the tip asked for, the settings
  // and the stage (kAppQuestTip, and whenever the windows sync).
  void Apply();
  // Hide hides it without the watch knowing (the stage went).
  void Hide();
  // Click acts as a left press on the tip.
  void Click();
  // Destroy ends the window (the widget stops).
  void Destroy();

  platform::Handle Window() const { return hwnd_; }
  bool Shown() const { return shown_; }
  bool Hovered() const { return hover_; }
  const QuestTip& Tip() const { return tip_; }

 private:
  bool Create();
  void Draw();
  std::optional<int64_t> Proc(const platform::Message& m);

  platform::Platform& p_;
  QuestTipBox& box_;
  Hooks h_;
  platform::Handle hwnd_ = platform::Handle::kNone;
  bool shown_ = false;
  QuestTip tip_{};
  int size_ = 0;
  bool hover_ = false;
  bool tracking_ = false;
  ui::WindowHints hints_;
};

}  // namespace bd::quests
