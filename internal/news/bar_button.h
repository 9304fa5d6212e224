// The News button in the icon bar: there while the floating News button is
// off; a click opens or closes What's New from any tab.
#pragma once

#include "iconbar/buttons.h"
#include "news/keys.h"
#include "news/tab.h"

namespace bd::news {

inline const iconbar::BarButton kBarButton{{
    .control = tab::kNewsOpen,
    .rank = 70,
    .shown = [](const settingsfile::Settings& s) { return s.Get(kNewsButtonOff); },
    .hint = [](const settingsfile::Settings&) -> std::string {
      return "Open or close What's New: Brannockdale's updates and Nexon's news.";
    },
    .picture = "menu_news",
}};

}  // namespace bd::news
