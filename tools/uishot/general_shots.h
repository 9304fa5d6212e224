// The control widget's General tab: dark, light (translucent, a refused
// shortcut's note and a running capture) and right to left.
#pragma once

#include <filesystem>
#include <functional>

#include "follow/general.h"
#include "gfx/dc.h"
#include "widget/plug.h"
#include "widget/render.h"

// GeneralShots writes general-dark.png, general-light.png and
// general-ar.png into folder; 0 when all were written.
int GeneralShots(const std::filesystem::path& folder);

namespace bd::uishot {

// GeneralWidgetHeight is the widget's height on its General tab with look.
int GeneralWidgetHeight(const follow::GeneralLook& look);
// DrawGeneralWidget draws the whole widget on its General tab with look, as
// the program draws it (the frame's hover texts claimed as the widget claims
// them), and hands the frame and its plugs to then while they live. The
// canvas of dc is 400 logical pixels wide and GeneralWidgetHeight tall.
void DrawGeneralWidget(const gfx::Dc& dc, const follow::GeneralLook& look,
                       const std::function<void(const widget::Frame&, const widget::Plugs&)>& then = {});

}  // namespace bd::uishot
