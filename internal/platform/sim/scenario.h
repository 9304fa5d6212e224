// Scenario files: a prepared desktop written as JSON, so that the real program
// can run against a chosen screen (BD_DESKTOP=scene.json client windows).
//
//   {
//     "background": "#00405f",                       optional desktop colour
//     "monitors": [{"rect": {"x": 0, "y": 0, "w": 1920, "h": 1080},
//                   "work": {...}, "dpi": 96}],     optional; the first is primary
//     "windows": [ ...topmost first... ],
//     "foreground": "game",                          optional window id
//     "cursor": {"x": 10, "y": 20},                  optional; null: the position cannot be read
//     "steps": [ ...timed input... ]                 optional
//   }
//
// A window: "id" (required, unique), "rect" (required, screen pixels), and
// optionally "own", "pid", "exe", "title", "class", "client" (screen pixels),
// "visible", "minimized", "cloaked", "topmost", "transparent", "layered",
// "toolWindow", "alpha" (0-255), "excludeFromCapture", "owner" (the id of a
// window listed further down), "picture" (a PNG path relative to the
// scenario's folder, without "..") and "fill" ("#rrggbb" or "#rrggbbaa").
// A step: "at" (required, milliseconds after the scenario starts on the base
// clock), "do" (required) and what that kind of step needs:
//   "move" with "x" and "y" (screen pixels); "press" and "release" with
//   "button" ("left" or "right"); "keyDown" and "keyUp" with "key" (a
//   virtual-key number, or one upper-case letter or digit); "foreground",
//   "minimize" and "restore" with "title" (the topmost window of that title
//   when the step plays); "display" with "power" ("off", "on" or "dimmed").
// Scene changes, which play at their time on their own (sim/timeline.h):
//   "picture" with "title" and "picture" (a PNG path as for a window, read
//   when the step plays), "close" with "title", and "open" with "window" (a
//   window as above, without "owner"), which comes to the front.
// Steps play in the order of "at", ties in the order listed.
// At most 256 windows are open at once, counting those the steps open and
// close as listed; a picture named several times is decoded once and shared.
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
#include "platform/sim/script.h"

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
  std::vector<ScriptStep> steps;   // as listed; the window system plays them (WindowSystem::Play)
};

// ParseScenario reads a scenario's text; pictures are read from baseDir.
Result<Scenario> ParseScenario(std::string_view text, const std::filesystem::path& baseDir);

// ReadScenario reads a scenario file.
Result<Scenario> ReadScenario(const std::filesystem::path& file);

// Apply puts the scenario on the desktop, above the windows already there, and
// returns the handles of its windows by id. It does not play the steps: a
// caller with a window system hands them to WindowSystem::Play.
std::map<std::string, Handle> Apply(Desktop& d, const Scenario& s);

}  // namespace bd::platform::sim
