/*
 * Builds the hints for one layout: the logo's first, then the buttons' in layout order, so the
 * hint of button i stands at i + 1. The bar's own buttons have their texts here by control id, and
 * other ids are looked up among the registered features. Some texts depend on the settings or the
 * paused flag, so the list has to be built again when these change.
 */
#include "iconbar/hints.h"

#include "iconbar/buttons.h"

namespace bd::iconbar {

namespace {

std::string ButtonHint(int id, const settingsfile::Settings& s) {
  switch (id) {
    case control::kNotifications:
      return "Notifications: what the server told you. It peeks out of the closed drawer while some are unread.";
    case control::kFullWidget:
      return "The full widget: every setting.";
    case control::kClickThrough:
      return "Click-through: clicks go to the game except on Brannockdale's buttons.";
    case control::kExpMeter:
      // Closing is offered only while both flags are false.
      return s.expWinOff || s.expOff ? "Open the EXP Meter's window." : "Close the EXP Meter's window.";
    case control::kTheme:
      return "Light or dark theme.";
    case control::kMinimize:
      return s.minimizeToTray ? "Minimize to the tray: the icon and the client's windows hide. A click on the tray "
                                "icon brings them back."
                              : "Minimize to the taskbar: the icon and the client's windows hide. A click on the "
                                "taskbar button or the tray icon brings them back.";
    case control::kQuit:
      return "Quit Brannockdale (asks first).";
    default:
      break;
  }
  const FeatureButton* b = FeatureButtonOf(id);
  // An unknown id or a feature without a hint function gives an empty text; the entry is still
  // added, which keeps the indexes in step.
  return b && b->hint ? b->hint(s) : "";
}

}  // namespace

std::vector<ui::Hint> Hints(const Geometry& g, const Layout& l, bool paused, const settingsfile::Settings& s) {
  std::vector<ui::Hint> out;
  out.push_back({g.Square(l.width, l.height),
                 paused ? "Brannockdale is paused: nothing is read from the game. Click to resume; hover for its "
                          "buttons, drag to move it."
                        : "Brannockdale: click to pause it (it stops reading the game: EXP, Vistrel, store, prices), "
                          "hover for its buttons, drag to move it."});
  for (const Placed& b : l.buttons) out.push_back({b.rect, ButtonHint(b.control, s)});
  return out;
}

}  // namespace bd::iconbar
