// Time zones of the clock: US Eastern time from the system's time-zone
// database, with a fixed zone five hours west of UTC where the database
// cannot supply it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace bd {

class Zone {
 public:
  virtual ~Zone() = default;
  // Name is the database's name, or "EST" for the fixed stand-in.
  virtual std::string Name() const = 0;
  // Offset is local time minus UTC at t; Abbreviation its short name.
  virtual std::chrono::seconds Offset(WallTime t) const = 0;
  virtual std::string Abbreviation(WallTime t) const = 0;
};

// LoadZone is the zone called name from the system's database, or the
// fixed "EST" zone (UTC−5, no daylight time) when the database lacks it.
std::unique_ptr<Zone> LoadZone(std::string_view name);

// NewYork is "America/New_York", loaded once.
const Zone& NewYork();

// LocalZone is the process's own time zone, the player's clock: it follows
// the zone the process has when asked (a test's ScopedZone included), so it
// is never cached as a database entry.
const Zone& LocalZone();

}  // namespace bd
