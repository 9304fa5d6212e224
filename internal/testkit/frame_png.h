// Saving frames as PNG for a person to look at.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/error.h"
#include "img/image.h"

namespace bd::testkit {

// SaveFrame writes the picture to path as PNG, making the parent folder when
// it is missing.
Result<void> SaveFrame(const std::filesystem::path& path, const img::Image& im);

// The environment variable naming a folder for frames that tests show.
inline constexpr const char* kLookDirVariable = "BD_FRAME_DIR";

// SaveForLooking writes the picture as <name>.png into the folder named by
// BD_FRAME_DIR, and does nothing when the variable is unset or empty, so a
// test can offer every frame it draws without littering a normal run. The
// name is letters, digits, ".", "_" and "-" only.
Result<void> SaveForLooking(std::string_view name, const img::Image& im);

}  // namespace bd::testkit
