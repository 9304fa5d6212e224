// The game's character stats window as read, and the report that carries it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace bd::protocol {

// StatValue is one stat as the window shows it: the total, the bonus part shown
// beside it and whether it is shown in red. On the wire it is the bare number v
// when there is no bonus and no red, else an object {"v", "b", "red"} with b
// and red left out when empty.
struct StatValue {
  int64_t v = 0;
  int64_t b = 0;  // 0 when none is shown
  bool red = false;

  bool operator==(const StatValue&) const = default;
};

// CharacterStats is the character stats window as read. The stats after
// attackRed are left out when all of v, b and red are zero.
struct CharacterStats {
  int64_t level = 0;
  std::string job{};
  int64_t hp = 0;
  int64_t mp = 0;
  int64_t fame = 0;
  StatValue strength{};           // STR
  StatValue dexterity{};          // DEX
  StatValue intelligence{};       // INT
  StatValue luck{};               // LUK
  std::vector<int64_t> attack{};  // the attack figures as shown
  bool attackRed = false;       // the attack is shown in red
  StatValue wdef{};
  StatValue magic{};
  StatValue mdef{};
  StatValue acc{};
  StatValue eva{};
  StatValue crit{};
  StatValue critDmg{};
  StatValue speed{};
  StatValue jump{};

  bool operator==(const CharacterStats&) const = default;
};

// CharacterStatsReport is the body of the stats report.
struct CharacterStatsReport {
  std::string character{};
  CharacterStats stats{};

  bool operator==(const CharacterStatsReport&) const = default;
};

// A StatValue is a number or an object, a choice the record codec of
// base/wire.h cannot express, so the report has its own encoder and decoder.
// Reading follows the codec's rules; in addition an object for a stat may hold
// only "v", "b" and "red", a bare stat must be an integer, and null leaves the
// stat zero.
std::string MarshalCharacterStatsReport(const CharacterStatsReport& report);
Result<CharacterStatsReport> UnmarshalCharacterStatsReport(std::string_view text);

}  // namespace bd::protocol
