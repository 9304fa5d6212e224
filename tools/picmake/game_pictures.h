// The stand-in server's picture store, drawn by picmake.
#pragma once

#include <filesystem>

namespace picmake {

// MakeGamePictures writes the monster, item and map pictures of the
// stand-in's world into dir ("mob/", "item/", "maps/"); false when one
// could not be written.
bool MakeGamePictures(const std::filesystem::path& dir);

// MakeGameUpdatePictures writes the pictures of the stand-in's invented
// game update into dir ("gamepics/{name}.png"); false when one could not
// be written.
bool MakeGameUpdatePictures(const std::filesystem::path& dir);

}  // namespace picmake
