// What the Quests window offers the windows below it: whether an NPC gives
// quests, and opening the window on an NPC's quests, on one quest or on the
// quests that give an item, and closing it. The quests feature provides
// it; the world map, the map panel's world search, the Trends board, the
// inbox and the navigation find it with Features::Find<QuestsOpener>() and
// get null in a program built without the quests, where they offer none
// of it. UI thread.
#pragma once

#include <string>
#include <vector>

namespace bd::questtypes {

class QuestsOpener {
 public:
  virtual ~QuestsOpener() = default;
  // NPCQuests is how many quests an NPC gives, by its name in any case and
  // with any blanks around it; 0 while the quests are switched off.
  virtual int NPCQuests(const std::string& npc) const = 0;
  // OpenNPCQuests opens the window searching for the NPC's name as given;
  // false, changing nothing, when it gives none.
  virtual bool OpenNPCQuests(const std::string& npc) = 0;
  // OpenQuests opens the window, on one quest when id is not empty.
  virtual void OpenQuests(const std::string& id) = 0;
  // OpenQuestsGiving opens it on the quests (ids) that give an item.
  virtual void OpenQuestsGiving(const std::string& item, const std::vector<std::string>& ids) = 0;
  // CloseQuests closes it (a navigation it asked for is under way); any
  // thread: the close is posted to the window's thread.
  virtual void CloseQuests() = 0;
};

}  // namespace bd::questtypes
