// The stand-in's game news: a handful of invented news items of every
// category, and one invented game update whose topic has every section
// kind, job families with their groups, more than a hundred monster cards
// and changed skills with per-level texts. Its pictures are served from
// "/gamepics/{name}.png" and drawn by picmake (GamePics names each one and
// what it shows). Nothing here comes from the game or its maker.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/news.h"

namespace bd::standin {

// The invented update's build.
inline constexpr std::string_view kGameBuild = "95";

bd::protocol::NexonNews NexonNewsAnswer();
// GameTopicAnswer is the invented update for its build, an empty topic for
// any other.
bd::protocol::GameUpdateTopic GameTopicAnswer(std::string_view build);

// GamePic is one picture of the update: its name (64 lower-case hex
// digits), what it shows ("mob:snail", "map:field", "skill:blade", …), and
// its size in pixels.
struct GamePic {
  std::string name, motif;
  int w = 0, h = 0;
};
std::vector<GamePic> GamePics();

// GamePicName is the picture name of a motif.
std::string GamePicName(std::string_view motif);

}  // namespace bd::standin
