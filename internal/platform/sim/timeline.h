// Scene changes: what happens on the sim desktop without any user input, such
// as the game's picture changing as the character plays, or the game closing
// and starting again. Input steps wait for the program to pump its messages
// (WindowSystem::Play); scene changes play on the base clock whether or not
// anyone pumps, because the outside world does not wait for the program.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "platform/sim/desktop.h"
#include "platform/sim/script.h"

namespace bd::platform::sim {

// SceneChange tells the kinds of step that a Timeline plays.
bool SceneChange(ScriptStep::Kind kind);

// PlaySceneChange applies one scene change to the desktop: a picture step
// reads its file now (a file that cannot be read leaves the picture as it
// was and says so on standard error), a close removes the topmost window of
// the title, an open adds the window and brings it to the front. A title no
// window has changes nothing.
void PlaySceneChange(Desktop& d, const ScriptStep& s);

// Timeline plays scene changes at their time after a start on the base clock.
class Timeline {
 public:
  explicit Timeline(Desktop& d) : desktop_(d) {}
  // Stops the thread, if started; steps not played yet are dropped.
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // Play schedules the steps (scene changes only; others are ignored), each
  // at start plus its offset, in place of those not played yet; ties keep
  // their order.
  void Play(std::vector<ScriptStep> steps, MonoTime start);
  // PlayDue plays the steps due by now on the base clock, in order, and
  // returns how many it played.
  size_t PlayDue();
  // Start runs a thread that plays each step when it is due. Once only.
  void Start();

 private:
  Desktop& desktop_;
  std::mutex mu_;
  std::condition_variable_any wake_;
  std::deque<ScriptStep> steps_;
  MonoTime start_{};
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace bd::platform::sim
