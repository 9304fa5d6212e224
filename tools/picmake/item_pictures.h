// The item pictures of the stand-in's catalogue, drawn by picmake.
#pragma once

#include <filesystem>

namespace picmake {

// MakeItemPictures draws every item of the catalogue (items.json: id, name,
// look, colour) into dir/item/<id>.png, then their contact sheet at sheet;
// false when the catalogue cannot be read, an item's look is unknown or a
// picture not written.
bool MakeItemPictures(const std::filesystem::path& dir, const std::filesystem::path& catalogue,
                      const std::filesystem::path& sheet);

}  // namespace picmake
