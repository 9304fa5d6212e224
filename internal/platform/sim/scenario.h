// Scenario files: a prepared desktop written as JSON, so that the real program
// can run against a chosen screen (BD_DESKTOP=scene.json client windows).
//
//   {
//     "background": "#00405f",                       optional desktop colour
//     "monitors": [{"rect": {"x": 0, "y": 0, "w": 1920, "h": 1080},
//                   "work": {...}, "dpi": 96}],     optional; the first is primary
//     "windows": [ ...topmost first... ],
//     "foreground": "game",                          optional window id
//     "cursor": {"x": 10, "y": 20}                   optional; null: the position cannot be read
//   }
//
// A window: "id" (required, unique), "rect" (required, screen pixels), and
// optionally "own", "pid", "exe", "title", "class", "client" (screen pixels),
// "visible", "minimized", "cloaked", "topmost", "transparent", "layered",
// "toolWindow", "alpha" (0-255), "excludeFromCapture", "owner" (the id of a
// window listed further down), "picture" (a PNG path relative to the
// scenario's folder, without "..") and "fill" ("#rrggbb" or "#rrggbbaa").
// Unknown keys are errors, so that a misspelt key does not pass unnoticed.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "platform/sim/desktop.h"

namespace bd::platform::sim {

struct Scenario {
  std::optional<img::RGBA> background;
  std::vector<Monitor> monitors;  // empty: the desktop keeps its own
  // Windows topmost first, each with its id; owners name ids further down.
  struct Window {
    std::string id;
    std::string owner;
    NewWindow w;
  };
  std::vector<Window> windows;
  std::string foreground;
  bool hasCursor = false;          // whether the file sets the cursor
  std::optional<Point> cursor;     // with hasCursor: nullopt makes the cursor unreadable
};

// ParseScenario reads a scenario's text; pictures are read from baseDir.
Result<Scenario> ParseScenario(std::string_view text, const std::filesystem::path& baseDir);

// ReadScenario reads a scenario file.
Result<Scenario> ReadScenario(const std::filesystem::path& file);

// Apply puts the scenario on the desktop, above the windows already there, and
// returns the handles of its windows by id.
std::map<std::string, Handle> Apply(Desktop& d, const Scenario& s);

}  // namespace bd::platform::sim
