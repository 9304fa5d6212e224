// The place editor's window: a small modal pop-up over the control widget
// (disabled meanwhile) with the editor's rooms, the minimap with its marker
// and Save and Cancel. It runs a nested message loop on the UI thread until
// the user answers.
#pragma once

#include <optional>

#include "gfx/dc.h"
#include "platform/platform.h"
#include "shop/placeedit.h"

namespace bd::shop {

inline constexpr const char* kPlaceClass = "BrannockdalePlace";

// PlaceLook is what the editor is drawn with.
struct PlaceLook {
  double scale = 1;
  const gfx::Painter* painter = nullptr;
  const gfx::Theme* theme = nullptr;
};

// PlacePos is the editor's top-left for a pop-up of width × height device
// pixels over the widget's window: centred across it, its top 120 logical
// pixels below the widget's top, or less on a short widget.
platform::Point PlacePos(platform::Rect widget, int width, int height, double scale);

// PlaceBitmap is the editor's window picture: premultiplied BGRA, opaque
// inside its rounded corners, with the minimap and the marker.
platform::Bitmap PlaceBitmap(const PlaceLook& look, const PlaceEditor& editor);

class PlaceWindow {
 public:
  explicit PlaceWindow(platform::Platform& p) : p_(p) {}
  PlaceWindow(const PlaceWindow&) = delete;
  PlaceWindow& operator=(const PlaceWindow&) = delete;

  // Run shows the editor for edit over the widget's window and returns the
  // edited place and whether it was saved; the given place and false when
  // the window cannot be made. UI thread only; not while another editor
  // of this window is open (false at once then).
  PlaceQuestions::Answer Run(const PlaceLook& look, platform::Handle widget, PlaceEdit edit);

  // Current is the open editor's window (kNone: none).
  platform::Handle Current() const { return hwnd_; }
  // Editor is the open editor's state (nullptr: none).
  const PlaceEditor* Editor() const { return editor_; }

 private:
  std::optional<int64_t> procedure(const platform::Message& m);
  void paint();

  platform::Platform& p_;
  bool registered_ = false;
  PlaceEditor* editor_ = nullptr;
  platform::Handle hwnd_ = platform::Handle::kNone;
  PlaceLook look_;
};

}  // namespace bd::shop
