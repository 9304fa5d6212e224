// The control widget's pictures: the landing screen in both themes and a
// painted tooltip over a control in English and in Arabic.
#pragma once

#include <filesystem>

// WidgetShots writes landing-dark.png, landing-light.png, tooltip-en.png and
// tooltip-ar.png into folder; 0 when all were written.
int WidgetShots(const std::filesystem::path& folder);
