// What one capture tick read, as the snapshot ingest takes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::protocol {

// Snapshot is what one capture tick read. Keys the tick did not read are left
// out, so a tick that read nothing sends only ts, windowFound, foreground and level.
struct Snapshot {
  int64_t ts = 0;  // when the tick ran, Unix ms
  bool windowFound = false;
  bool paused = false;  // by the user, or automatically while the game is closed
  bool foreground = false;
  std::string backend{};       // the capture backend's name
  std::string mapExpanded{};   // map title read from the expanded minimap
  std::string mapMinimized{};  // map title read from the minimised minimap
  int64_t level = 0;         // 0 when none was read
  std::string job{};
  std::string name{};
  int64_t channel = 0;
  std::string world{};  // the game world (server) read

  bool operator==(const Snapshot&) const = default;
};
BD_WIRE_RECORD(Snapshot);

// Batch is the body of the snapshot ingest.
struct Batch {
  std::vector<Snapshot> snapshots{};

  bool operator==(const Batch&) const = default;
};
BD_WIRE_RECORD(Batch);

}  // namespace bd::protocol
