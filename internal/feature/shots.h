// Shots: the try-out's steps a feature declares with itself. The try-out
// (BD_SHOTS) takes a picture of the desktop for each declared step, walking
// the features in the order of assembly within each stage; the core's runner
// knows none of them by name, so a new window adds its shot where it is
// registered.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::feature {

// ShotStage places a step in the try-out: after the first reading of the
// game, among the widget's tabs, or among the windows opened over it.
enum class ShotStage { kFirstReading, kTab, kWindow };

// ShotStep is one picture: the controls clicked in turn to open what it
// shows, what to wait for before the picture, and the clicks that close it
// again so that the next step starts from the widget alone.
struct ShotStep {
  std::string name{};  // the picture's name, as "monsters" (file shot-NN-NAME.png)
  std::string line{};  // one line saying what it shows
  ShotStage stage = ShotStage::kWindow;
  std::vector<int> open{};   // the widget's controls clicked before the picture
  std::vector<int> close{};  // clicked after it
  // ready tells when the picture may be taken (polled for up to 30 s); null:
  // a second after the last click.
  std::function<bool(widget::Iface&)> ready{};
};

}  // namespace bd::feature
