// The monsters window's fixture map for the pictures: Mossvale's Deep
// Thicket, as the server describes it (internal/vistrel/testdata).
#pragma once

#include <optional>

#include "protocol/vistrel.h"
#include "vistrel/model.h"

namespace bd::uishot {

// DeepThicketView is the server's view of the map; nullopt when the file
// cannot be read.
std::optional<protocol::VistrelView> DeepThicketView();

// DeepThicket is the window's information on that map for a level 37
// character, shown.
std::optional<vistrel::Info> DeepThicket();

}  // namespace bd::uishot
