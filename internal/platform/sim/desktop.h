// The simulated desktop: an exact, in-process model of the screen that the sim
// backend answers from. It holds top-level windows (the program's own and
// other programs'), the z-order, monitors, the cursor and the foreground,
// answers the Desktop topic itself and composes the screen for the Capture
// topic (sim/capture.h).
//
// Besides the platform operations it offers set-up calls for tests, tools and
// scenario files: add windows with pictures, move them, restack them, present
// a bitmap for an own window, and make capture fail. All calls are safe from
// any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "img/image.h"
#include "platform/desktop.h"
#include "platform/windows.h"
#include "platform/types.h"

namespace bd::platform::sim {

// NewWindow is what a test gives to put a window on the desktop.
struct NewWindow {
  bool own = false;      // the program's own window (own process id and executable)
  uint32_t pid = 0;      // foreign windows: the process id; 0 picks a new one
  std::string exe{};       // foreign windows: the executable; empty when the process cannot be opened
  std::string title{};
  std::string className{};
  Rect window{};                // screen pixels
  std::optional<Rect> client{}; // screen pixels; the whole window when absent
  bool visible = true;
  bool minimized = false;
  bool cloaked = false;
  ExStyle style{};
  uint8_t alpha = 255;        // the layered alpha (used when style.layered)
  Affinity affinity = Affinity::kNone;
  Handle owner = Handle::kNone;
  // What the window shows: for a foreign window its client area's picture (the
  // game's frame) drawn at the client rectangle's corner; for an own window
  // its presented bitmap drawn at the window's corner. Straight alpha.
  img::Image picture{};
  // The colour of the window where the picture does not reach. Layered windows
  // usually want it transparent.
  img::RGBA fill{192, 192, 192, 255};
};

// The default desktop colour where no window covers a monitor.
inline constexpr img::RGBA kDefaultBackground{0, 64, 96, 255};

class Desktop : public platform::Desktop {
 public:
  // An empty desktop on one 1920 × 1080 monitor at 96 DPI, the cursor at its
  // centre, no foreground window.
  Desktop();
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // --- set-up ---

  // AddWindow puts a window at the top of its band (topmost or normal) and
  // returns its new handle.
  Handle AddWindow(NewWindow w);
  // Remove takes a window off the desktop; its handle stays unused.
  Result<void> Remove(Handle h);
  // Move sets the window rectangle; the client rectangle keeps its offsets
  // unless given.
  Result<void> Move(Handle h, Rect window, std::optional<Rect> client = std::nullopt);
  Result<void> SetVisible(Handle h, bool visible);
  // SetTitle retitles a window as its program does.
  Result<void> SetTitle(Handle h, std::string title);
  Result<void> SetMinimized(Handle h, bool minimized);
  Result<void> SetCloaked(Handle h, bool cloaked);
  // SetStyle changes the extended styles; a change of topmost moves the window
  // to the top of its new band.
  Result<void> SetStyle(Handle h, ExStyle style);
  Result<void> SetAlpha(Handle h, uint8_t alpha);
  // SetPicture replaces what a foreign window shows.
  Result<void> SetPicture(Handle h, img::Image picture);
  // Present hands an own window its newest bitmap (straight-alpha RGBA, drawn
  // at the window's corner); foreign windows are refused.
  Result<void> Present(Handle h, img::Image bitmap);
  // Raise puts a window at the top of its band, Lower at the bottom.
  Result<void> Raise(Handle h);
  Result<void> Lower(Handle h);
  // SetForeground gives a window the input (or none with kNone) without
  // restacking it.
  Result<void> SetForeground(Handle h);
  // SetCursor moves the pointer; nullopt makes CursorPos fail.
  void SetCursor(std::optional<Point> p);
  // SetMonitors replaces the displays (the first is the primary); open
  // duplications of changed outputs are lost.
  void SetMonitors(std::vector<Monitor> monitors);
  // SetBackground sets the colour of the bare desktop.
  void SetBackground(img::RGBA c);
  // FailDuplication makes the next n duplication operations (opening one or
  // taking an image) fail; a failed image loses its duplication.
  void FailDuplication(int n);
  // FailCopy makes the next n rectangle copies fail.
  void FailCopy(int n);
  // DelayFirstImage makes each duplication opened from now on report no new
  // image for its first n calls, as a compositor does on a still desktop.
  void DelayFirstImage(int n);

  // Compose draws rectangle r of the screen (bounds from (0, 0) to r's size):
  // the visible, unminimized, uncloaked windows bottom to top over the
  // background, black off the monitors. forCapture leaves out the windows kept
  // out of capture and the program's own windows, as both capture paths do.
  img::Image Compose(Rect r, bool forCapture) const;
  // ScreenBounds is the smallest rectangle holding every monitor.
  Rect ScreenBounds() const;

  // --- the Desktop topic (see platform/desktop.h) ---

  std::vector<Handle> Windows() override;
  Result<WindowInfo> Window(Handle h) override;
  Handle Above(Handle h) override;
  Hit WindowAt(Point p) override;
  Handle Foreground() override;
  std::vector<Monitor> Monitors() override;
  std::optional<Monitor> MonitorOf(Handle h) override;
  Result<Point> CursorPos() override;
  Result<std::string> ProcessImage(uint32_t pid) override;
  Result<Affinity> DisplayAffinity(Handle h) override;
  Result<void> SetDisplayAffinity(Handle h, Affinity a) override;
  GuiObjects ObjectCounts() override;

 private:
  // One top-level window. Windows made through the window system
  // (sim/window_system.h) also have a thread, a region and a bitmap.
  struct Record {
    Handle handle = Handle::kNone;
    bool own = false;
    uint32_t pid = 0;
    std::string exe;
    std::string title;
    std::string className;
    Rect window;
    Rect client;
    bool visible = true;
    bool minimized = false;
    bool cloaked = false;
    ExStyle style;
    uint8_t alpha = 255;
    Affinity affinity = Affinity::kNone;
    Handle owner = Handle::kNone;
    img::Image picture;
    img::RGBA fill;
    std::thread::id thread;  // the creating thread, for windows of the window system
    bool enabled = true;
    std::optional<Region> region;
    Bitmap bitmap;  // the last bitmap presented through the window system
  };
  // The Capture topic reads the screen and the injected failures under mu_;
  // the window system keeps its windows among the desktop's records.
  friend class Capture;
  friend class WindowSystem;
  class WindowSystem* events_ = nullptr;  // told of changes its watchers hear of
  void ForegroundLocked(Handle h);       // sets the foreground, telling the watchers
  void ReorderedLocked(Handle h);        // another program's window h changed its place

  Record* Find(Handle h);
  const Record* Find(Handle h) const;
  // Where a window sits in z_ (topmost first); z_.size() when absent.
  size_t ZIndex(Handle h) const;
  // The index in z_ where a window of the given band goes on top.
  size_t BandTop(bool topmost) const;
  void Changed() { ++generation_; }
  // The window's colour at screen point p before blending, straight alpha.
  static img::RGBA SurfaceAt(const Record& r, int x, int y);
  // The alpha a window is drawn with at p (0 to 255).
  static int AlphaAt(const Record& r, int x, int y);
  img::Image ComposeLocked(Rect r, bool forCapture) const;
  // ComposeIntoLocked draws rectangle r of the screen into out, a picture of
  // r's size whose bounds may start anywhere; every pixel is written.
  void ComposeIntoLocked(Rect r, bool forCapture, const img::Image& out) const;
  // Whether window w shows on the screen (and in capture, with forCapture).
  static bool Drawn(const Record& w, bool forCapture);
  // DrawOpaqueLocked draws part (screen pixels) of a window that is neither
  // layered nor shaped by a region, row by row, leaving out what the opaque
  // windows above it hide.
  void DrawOpaqueLocked(const Record& w, Rect part, Rect r, const img::Image& out,
                        std::span<const Rect> above) const;
  // Whether window r shows at screen point p (its region, if any, holds it).
  static bool InRegion(const Record& r, int x, int y);
  // FixOwnedLocked moves owned windows that sit below their owners right
  // above them; LiftOwnedLocked brings h's owned windows (and theirs) right
  // above h after h moved in the z-order.
  void FixOwnedLocked();
  void LiftOwnedLocked(Handle h);
  Hit WindowAtLocked(Point p) const;

  mutable std::mutex mu_;
  uint64_t nextHandle_ = 0x10010;
  uint32_t nextPid_ = 4100;
  std::unordered_map<Handle, Record> windows_;
  std::vector<Handle> z_;  // topmost first
  std::vector<Monitor> monitors_;
  Handle foreground_ = Handle::kNone;
  std::optional<Point> cursor_;
  img::RGBA background_ = kDefaultBackground;
  uint64_t generation_ = 1;  // grows with every change of what the screen shows
  int failDuplication_ = 0;
  int failCopy_ = 0;
  int firstImageDelay_ = 0;
};

}  // namespace bd::platform::sim
