// The one rule of which picture paths the client asks of the server's
// picture store and keeps on disk: the monster, item and NPC pictures under
// "/images/", the map pictures under "/maps/", and a game update's picture,
// "/gamepics/" with a name of exactly 64 lower-case hex digits and ".png".
// The picture store (piclib) and the client's own picture calls go by it.
#pragma once

#include <string>
#include <string_view>

namespace bd::ctl {

// The folder of a game update's pictures.
inline constexpr std::string_view kGamePicsFolder = "/gamepics/";

// GamePicName tells whether name may name a game update's picture: exactly
// 64 lower-case hex digits (the server names them by their content's
// SHA-256).
bool GamePicName(std::string_view name);

// PicPath is the path of a game update's picture named name,
// "/gamepics/<name>.png"; empty for any other name (no picture).
std::string PicPath(std::string_view name);

// PicturePath tells whether path may be asked of the server on its own: it
// lies under "/images/" or "/maps/" and holds no "..", or it is a game
// update's picture exactly as PicPath writes it.
bool PicturePath(std::string_view path);

}  // namespace bd::ctl
