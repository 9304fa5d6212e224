// The stand-in server's invented world (testdata/standin/world.json) drawn
// by picmake: its island pictures, the five spot markers, a picture of every
// map, and a contact sheet of all of them.
#pragma once

#include <filesystem>

namespace picmake {

// MakeWorldPictures reads the world at worldJson and writes into dir
// "maps/world/<island>.png", "world/marker-<kind>.png" and "maps/<id>.png"
// (but for the maps the game pictures draw), then the contact sheet at
// sheet; false when the world cannot be read or a picture not written.
bool MakeWorldPictures(const std::filesystem::path& dir, const std::filesystem::path& worldJson,
                       const std::filesystem::path& sheet);

}  // namespace picmake
