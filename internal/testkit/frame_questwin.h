// The game's quest window over a plain game scene: a blue frame and header
// with the quest's title in white and the level line under it, a white body
// with an optional beige summary box, the quest's own name in dark text, and
// the game's quest list to the left with its selected row in a darker blue.
// Lengths are in the interface's units times the scale.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

struct QuestWindowLook {
  double scale = 1;
  int width = 1366;  // the frame, in pixels at scale 1 (times scale)
  int height = 768;
  double x = 520;  // the window's top-left corner, units
  double y = 140;
  double windowWidth = 290;  // the header's blue run, units
  std::string title = "Dances with Balrog";
  std::string level = "Lv. 35";
  bool summary = true;          // the beige box under the header
  std::string own = "Dances with Balrog";  // the own name line; empty for none
  std::vector<std::string> list{"The Lost Ring", "Dances with Balrog", "Maya and the Weird Medicine"};
  int selected = 1;  // index into list; -1 for no selected row
};

struct QuestWindowFrame {
  img::Image image;
  img::Point corner;  // the window's top-left corner, pixels
  img::Rect selected;  // the selected row's band; empty when none
  img::Rect own;       // where the own name was written; empty when none
};

Result<QuestWindowFrame> DrawQuestWindow(const QuestWindowLook& look);

// HarbourLights is the window open on a quest of the stand-in's list,
// "Harbour Lights" (Lv. 20), its row selected among its neighbours: what
// the try-out's game shows and the tip's pictures are drawn over.
inline QuestWindowLook HarbourLights() {
  QuestWindowLook look;
  look.title = "Harbour Lights";
  look.level = "Lv. 20";
  look.own = "Harbour Lights";
  look.list = {"Lamps for Henesys", "Harbour Lights", "The Old Lighthouse", "Thornhide Hunt"};
  look.selected = 1;
  return look;
}

}  // namespace bd::testkit
