// The game's life on the soak desktop: what the game's window shows over a
// long run. The EXP climbs every few seconds, the character levels up, it
// walks to another map and back, and the game is closed now and then and
// started again. Every frame's EXP and percent fit the level's requirement,
// as the game's own would.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace bd::soakdesk {

// The two maps the character walks between, as their minimap shows them.
struct SoakMap {
  std::string id;
  std::string street;
  std::string name;
};
const std::vector<SoakMap>& SoakMaps();

// What the status bar and minimap show.
struct SceneFrame {
  int level = 0;
  int64_t exp = 0;
  double percent = 0;  // two decimals, as the game writes it
  int map = 0;         // index into SoakMaps()

  bool operator==(const SceneFrame&) const = default;
};

struct SceneEvent {
  enum class Kind { kFrame, kClose, kOpen };
  std::chrono::milliseconds at{0};
  Kind kind = Kind::kFrame;
  SceneFrame frame;  // kFrame and kOpen: what the window shows from then on
};

// The pace of the game's life.
inline constexpr std::chrono::seconds kExpEvery{10};
inline constexpr std::chrono::seconds kLevelEvery{180};
inline constexpr std::chrono::seconds kMapEvery{240};
inline constexpr std::chrono::seconds kClosedEvery{420};
inline constexpr std::chrono::seconds kClosedFor{20};
inline constexpr int kFirstLevel = 38;

// SoakSchedule is the game's life for the given minutes, in order of time.
// No frame is shown while the game is closed; the open event carries the
// frame of its time.
std::vector<SceneEvent> SoakSchedule(int minutes);

}  // namespace bd::soakdesk
