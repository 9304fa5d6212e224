// Shots: the try-out's steps a feature declares with itself. The try-out
// (BD_SHOTS) takes a picture of the desktop for each declared step, walking
// the features in the order of assembly within each stage; the core's runner
// knows none of them by name, so a new window adds its shot where it is
// registered.
#pragma once

#include <chrono>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::feature {

// ShotStage places a step in the try-out, whose stages come in this order:
// after the first reading of the game; among the widget's tabs; what the
// game shows read by a window (an item's tooltip, the player's store); the
// windows opened over the game; what comes to the player (the inbox); then,
// after minimal mode, the looks (the veil); then, after the widget in another
// language, the windows in a right-to-left language.
enum class ShotStage { kFirstReading, kTab, kGame, kWindow, kNotice, kLook, kLanguage };

// ShotStep is one picture: the controls clicked in turn to open what it
// shows, what to wait for before the picture, and the clicks that close it
// again so that the next step starts from the widget alone.
struct ShotStep {
  std::string name{};  // the picture's name, as "monsters" (file shot-NN-NAME.png)
  std::string line{};  // one line saying what it shows
  ShotStage stage = ShotStage::kWindow;
  std::vector<int> open{};   // the widget's controls clicked before the picture
  std::vector<int> close{};  // clicked after it
  // language is the interface's language for the picture ("ar"; empty: as
  // it is), switched before the open clicks and back after the close ones.
  std::string language{};
  // act does what no control of the widget does (a view inside a window, a
  // row under the pointer), on the UI thread after the open clicks; undo
  // puts it back on the UI thread after the picture, before the close
  // clicks. The feature that declares them reaches its own windows.
  std::function<void(widget::Iface&)> act{};
  std::function<void(widget::Iface&)> undo{};
  // ready tells when the picture may be taken (polled for up to wait); null:
  // a second after the last click. A picture whose wait ran out is taken
  // all the same and marked unready: it shows the desktop without what it
  // names (a game that never showed it), so the try-out keeps the README's
  // earlier picture of it.
  std::function<bool(widget::Iface&)> ready{};
  // settled tells when the next step may begin after the close clicks
  // (polled for up to wait: a sign-in the close clicks started has
  // finished); null: at once. A step that does not settle ends the run, as
  // the next steps would not show what they name.
  std::function<bool(widget::Iface&)> settled{};
  std::chrono::milliseconds wait = std::chrono::seconds(30);
  // The package whose windows the picture shows: the one whose source
  // declares the step (where), unless shows names another ("widget"). The
  // picture grows old when that package changes after it was taken.
  std::string shows{};
  std::source_location where = std::source_location::current();
};

// ShotPackage is the folder of the package a step's picture shows,
// "internal/NAME"; empty when its declaration lies outside internal/.
std::string ShotPackage(const ShotStep& s);
// PackageOfSource is the package folder ("internal/NAME") of a source file
// as the compiler names it; empty outside internal/.
std::string PackageOfSource(std::string_view file);

}  // namespace bd::feature
