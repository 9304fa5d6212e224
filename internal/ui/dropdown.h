// Drop-down list: the one list through which every window offers a choice
// from lines (languages, filters, suggestions, editors). The opener gives
// an anchor in its own window, the lines (optionally one picture each),
// the current choice, a width and a pick function; the list opens 2
// logical pixels under the anchor as a layered popup owned by the opener's
// window, never takes the keyboard focus, scrolls one line per wheel notch
// and picks the line the left button was both pressed and released on.
// One list exists at a time. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/dc.h"
#include "img/image.h"
#include "platform/platform.h"
#include "ui/scale.h"

namespace bd::ui {

inline constexpr int kDropRowHeight = 22;
inline constexpr int kDropMaxRows = 14;
inline constexpr char kDropClass[] = "BrannockdaleDropdown";
inline constexpr char kDropTitle[] = "Brannockdale list";

// DropRows is the number of visible rows: min(lines, 14).
int DropRows(int lines);
// DropHeight is the list's height in logical pixels: rows × 22 + 8.
int DropHeight(int lines);
// DropFirst is the first visible line when opening at choice sel: the
// choice in the eighth row, as near as the ends allow.
int DropFirst(int lines, int sel);
// DropWheel is first after one wheel notch of delta (negative: towards
// the user, one line down), kept within the list.
int DropWheel(int first, int delta, int lines);
// DropLineAt is the line under window pixel (x, y) of a list width pixels
// wide at scale s, -1 for none (outside, in the top margin, past the rows).
int DropLineAt(int x, int y, int width, double s, int rows, int first);

// DropGeometry is a list's laid-out size: its width (grown for pictures),
// height and the picture column's x (0 without pictures).
struct DropGeometry {
  int width = 0;
  int height = 0;
  int iconX = 0;
  friend bool operator==(const DropGeometry&, const DropGeometry&) = default;
};
// DropLayout lays a list out; widest is the widest line text in logical
// pixels, used only when pictures is true.
DropGeometry DropLayout(int lines, int width, bool pictures, int widest);

// DropOpen is what an opener hands over.
struct DropOpen {
  platform::Handle owner = platform::Handle::kNone;
  int offset = 0;          // device pixels subtracted from x (0 for ordinary windows)
  double ownerScale = 1;   // the owner window's scale
  gfx::Rect anchor;        // in the owner's logical pixels
  std::vector<std::string> items;  // English; translated when drawn
  std::vector<std::shared_ptr<const img::Image>> icons;  // none or one per line
  int sel = -1;
  int width = 0;  // logical pixels
  std::function<void(int)> pick;
};

class Dropdown {
 public:
  // follow puts the list window in its place among the program's windows
  // and makes it take clicks; ownPress tells the world map a press went to
  // one of the program's own windows. Either may be empty. The list is
  // drawn at widget scale s with painters' painter of that scale.
  Dropdown(platform::Platform& p, Painters& painters, std::function<void(platform::Handle)> follow,
           std::function<void()> ownPress = {});
  ~Dropdown();
  Dropdown(const Dropdown&) = delete;
  Dropdown& operator=(const Dropdown&) = delete;

  void SetScale(double s) { scale_ = s; }

  // Open shows the list; nothing without lines or owner. A pending
  // onClose runs first; a list window of another owner is closed and
  // destroyed; when no window can be made the list does not open.
  void Open(DropOpen o);
  // Close hides the list, forgets the pick function and runs onClose once.
  void Close();
  // OnClose is run once when the list closes or the next one opens.
  void OnClose(std::function<void()> f) { onClose_ = std::move(f); }

  // Wheel scrolls the showing list by one line for a wheel message that
  // reached its opener: the wheel goes to the focus, and the list never
  // has it. True when the list took it; openers forward kWheel here first.
  bool Wheel(const platform::Message& m);

  bool Shown() const { return shown_; }
  platform::Handle Window() const { return window_; }
  platform::Handle Owner() const { return owner_; }
  int First() const { return first_; }
  int Hover() const { return hover_; }
  int Width() const { return lw_; }

  // Paint draws the list's surface (for the presentation and screenshots).
  void Paint(const gfx::Dc& dc) const;
  DropGeometry Layout() const;

 private:
  bool create(platform::Handle owner);
  void draw();
  int line(platform::Point pt) const;
  std::optional<int64_t> proc(const platform::Message& m);

  platform::Platform& p_;
  Painters& painters_;
  std::function<void(platform::Handle)> follow_;
  std::function<void()> ownPress_;
  std::shared_ptr<Dropdown*> self_;  // the window procedure's way back; null once gone
  bool registered_ = false;
  double scale_ = 1;

  platform::Handle window_ = platform::Handle::kNone;
  platform::Handle owner_ = platform::Handle::kNone;
  bool shown_ = false;
  std::vector<std::string> items_;
  std::vector<std::shared_ptr<const img::Image>> icons_;
  int sel_ = -1;
  int hover_ = -1;
  int first_ = 0;
  int lw_ = 0;
  std::function<void(int)> pick_;
  bool tracked_ = false;
  int down_ = -1;
  bool held_ = false;
  std::function<void()> onClose_;
};

}  // namespace bd::ui
