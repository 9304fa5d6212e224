// What the quests offer the other features: whether an NPC gives quests,
// which the world map and the map panel tell when the user points at one.
// The quests feature provides it; another feature finds it with
// Features::Find<quests::QuestGivers>() and gets null in a program built
// without the quests, where it tells nothing.
#pragma once

#include <string_view>

namespace bd::quests {

class QuestGivers {
 public:
  virtual ~QuestGivers() = default;
  // GivesQuests is how many quests of the kept list the NPC gives, by its
  // name in any letter case; 0 when none or the list is not had yet. Any
  // thread.
  virtual int GivesQuests(std::string_view npcName) const = 0;
};

}  // namespace bd::quests
