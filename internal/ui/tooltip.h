// Painted tooltips: every hover hint of the program is shown by one tooltip
// control, themed with the program's colours and font. Each window hands
// its hints as a list (rectangles in its logical pixels, English texts);
// they become the control's tools, translated and, in right-to-left
// languages, marked for their direction, and are installed again only when
// the list, the scale or the language changed. A hint whose lines start
// with short labels ("Market:", "Right-click:") is painted with the first
// label in the good colour and the later ones in blue. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/palette.h"
#include "platform/controls/tooltip.h"
#include "ui/hints.h"

namespace bd::ui {

// WindowHints is what a window with hints keeps of its last installation.
struct WindowHints {
  int tools = 0;
  std::string key;  // the list, scale and language, printed as one text
};

// HintMargins are the tip's margins in pixels at widget scale s: m left
// and right, m / 2 above and below, with m = int(5 s).
struct HintMargins {
  int x, y;
};
HintMargins HintMarginsAt(double s);
// HintMaxWidth is the width in pixels at which tips wrap: int(320 s).
int HintMaxWidth(double s);

// ToolRect is a hint's rectangle in window pixels at scale s, each edge
// truncated; with mirrorWidth > 0 the hint is first mirrored across a
// window that many logical pixels wide.
platform::Rect ToolRect(const gfx::Rect& r, double s, int mirrorWidth = 0);

// PaintHint draws a tip of text as the tooltip window shows it: the theme's
// panel colour, the small font, lines wrapped at the maximum width, and,
// unless rtl, the lines' labels coloured. Texts are drawn as given (already
// translated).
platform::Bitmap PaintHint(std::string_view text, double s, const gfx::Theme& theme, bool rtl);

class Tips {
 public:
  // Make creates the tooltip control; without it (an error) the program
  // runs without hints.
  static Result<std::unique_ptr<Tips>> Make(platform::Platform& p);

  // Theme applies the scale and colours: delays 450 ms and 15 s, the
  // maximum width and the painter.
  void Theme(double widgetScale, const gfx::Theme& theme);

  // Install replaces window's tools by hints at scale s (mirrored across
  // mirrorWidth when it is not 0) and records their number in *tools;
  // texts are translated and direction-marked here.
  void Install(platform::Handle window, int& tools, const std::vector<Hint>& hints, double s, int mirrorWidth);

  // SyncWindow installs a window's hints when the list, the scale or the
  // language changed since rec was last filled.
  void SyncWindow(WindowHints& rec, platform::Handle window, const std::vector<Hint>& hints, double s);

  // ButtonHint covers a whole button window (width × height pixels) with
  // one hint at the widget scale.
  void ButtonHint(WindowHints& rec, platform::Handle button, int width, int height, std::string text);

  // Forget drops what was kept for a destroyed window.
  void Forget(platform::Handle window);

  // Relay hands the control a mouse message of a window with hints.
  void Relay(const platform::Message& m) { tip_->Relay(m); }
  platform::Handle Window() const { return tip_->Window(); }
  platform::controls::Tooltip& control() { return *tip_; }
  // Text is the kept text of a tool, empty when none.
  std::string Text(platform::Handle window, uint32_t id) const;
  size_t Kept() const { return texts_.size(); }

 private:
  explicit Tips(std::unique_ptr<platform::controls::Tooltip> tip) : tip_(std::move(tip)) {}
  std::unique_ptr<platform::controls::Tooltip> tip_;
  std::map<std::pair<platform::Handle, uint32_t>, std::string> texts_;
  double widgetScale_ = 1;
};

}  // namespace bd::ui
