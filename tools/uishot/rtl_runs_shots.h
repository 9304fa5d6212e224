// A line of coloured runs in a mirrored context, drawn run by run as the
// toolkit once did and as one text as it does now: rtl-runs-*.png.
#pragma once

#include <filesystem>

namespace bd::uishot {

int RtlRunsShots(const std::filesystem::path& folder);

}  // namespace bd::uishot
