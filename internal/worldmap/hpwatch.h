// The world map's look at every reading tick: where the game sits (the
// world map's home), which map the player is on, and the HP watch that
// closes the world map and the Market window when the player is being hurt
// while one of them is open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hpbar/hpbar.h"
#include "img/image.h"
#include "roi/layout.h"
#include "worldmap/sink.h"
#include "worldmap/world.h"

namespace bd::worldmap {

// Sight is the tick's one picture of the whole client area and the
// rectangles of windows over it.
struct Sight {
  img::Image frame;
  std::vector<img::Rect> covers;
};

// Reading is what one reading tick tells the world map.
struct Reading {
  img::Rect client;    // the game's client area
  roi::Layout layout;  // where the status bar sits in it
  int ocrScale = 1;
  std::string mapId;  // the server's map when trusted, else empty
  std::string group;  // its group; empty without a map
  // Frame is the tick's shared frame, none when it cannot be had. Asked
  // only while the world map or the Market window is open.
  std::function<std::optional<Sight>()> frame;
};

class Watcher {
 public:
  // arrived hears a new non-empty map (the kept views of it and its near
  // maps are refreshed); windowed tells that the run has windows at all
  // (without them nothing is watched).
  Watcher(World& world, WorldSink sink, std::function<void(const std::string&)> arrived, bool windowed = true)
      : world_(world), sink_(std::move(sink)), arrived_(std::move(arrived)), windowed_(windowed) {}

  // Check is one reading tick; capture thread only.
  void Check(const Reading& r);

  const hpbar::Watch& HP() const { return hp_; }

 private:
  World& world_;
  const WorldSink sink_;
  const std::function<void(const std::string&)> arrived_;
  const bool windowed_;
  hpbar::Watch hp_;
  // The last frame the bar was read from and what was read: a tick whose
  // frame is that very picture (an unchanged screen) reads the same.
  struct Read {
    img::Image frame;
    img::Rect client;
    roi::Layout layout;
    int ocrScale = 1;
    hpbar::Watch reading;
  };
  std::optional<Read> read_;
};

// BarTop is the status bar's top edge on screen under layout.
int BarTop(const roi::Layout& layout);

}  // namespace bd::worldmap
