// skills: the skill records: one skill with its level texts, the server's
// answer to the skill list request and the form of the built-in seed list.
// The same JSON form serves the seed list, the server and the skills file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/wire.h"

namespace bd::skills {

// Skill is one skill of a job.
struct Skill {
  std::string id{};    // the game's skill number as text
  std::string name{};  // as the game writes it
  std::string job{};   // display name of the job that owns it
  std::string advancement{};  // beginner, first, second or third job
  int64_t maxLevel = 0;
  std::string description{};
  std::string required{};  // the prerequisite skill and level, as a sentence
  // One text per level, level 1 first; its parts separated by semicolons.
  std::vector<std::string> levels{};
  std::string page{};  // path of the skill's page on the outside database's site
  std::string icon{};  // a picture reference; not shown

  bool operator==(const Skill&) const = default;
};
BD_WIRE_RECORD(Skill);

// Answer is the server's answer to the skill list request; the server leaves
// the list out when the client's version is current.
struct Answer {
  std::string ver{};
  std::vector<Skill> skills{};

  bool operator==(const Answer&) const = default;
};
BD_WIRE_RECORD(Answer);

// Data is the form of the built-in seed list. The client never uses read.
struct Data {
  std::map<std::string, std::string> read{};  // job id → when its skills were read (RFC 3339)
  std::vector<Skill> skills{};

  bool operator==(const Data&) const = default;
};
BD_WIRE_RECORD(Data);

}  // namespace bd::skills
