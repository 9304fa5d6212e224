#include "widget/hints.h"

#include <array>

#include "i18n/i18n.h"

namespace bd::widget {
namespace {

constexpr const char* kStoreState =
    "Your store as the client sees it: open, being set up, or no store window. The market lists it only while it "
    "is open and Live Store is on.";
constexpr const char* kStoreChannel = "The channel your store is listed on, as read from the game's Change Channel window.";
constexpr const char* kCaptureStatus =
    "Capture status: what the client is doing now - capturing, paused by you, or auto-paused while MapleStory is "
    "minimized or closed.";
constexpr const char* kConnectionStatus =
    "Connection to the server: connected, retrying, or another client active (on this PC, or your account signed "
    "in on another PC).";

constexpr std::array<const char*, 5> kRowTexts = {
    "EXP accumulated since the last send, timer or reset. Right: EXP bar % gained in that time.",
    "How long this interval has run. In the minimal widget, right: estimated time to the next level.",
    "Average EXP per minute in this interval. Right: how fast the EXP bar fills, in % per minute (after a minute "
    "of samples, else the last sent interval's).",
    "Estimated time to the next level at the current %/min, and (right) the clock time you would reach it.",
    "Party members on this map including you (bright HP bars in the party list); greyed members elsewhere are not "
    "counted. Right: everyone in the party. Stored with each record.",
};

std::string ControlText(Control c, const View& v) {
  if (c == 53 && !v.user.empty()) {
    return i18n::F("Signed in as {user}. Click to sign out this PC, the browser included (asks first).",
                   {"user", v.user});
  }
  if (c == 32 && v.clientPaused) {
    return "Brannockdale is paused: nothing is read from the game. Click to resume. Drag to move the widget.";
  }
  if (c == 1 && v.minimizeToTray) return "Minimize to the tray. The tray icon brings the widget back.";
  if (c >= 258 && c <= 261 && (v.scanGone >> (c - 258)) & 1u) {
    return "Put this item back on your store's list: it comes back with its description and is listed again with "
           "the next update.";
  }
  auto it = HintTable().find(c);
  return it == HintTable().end() ? "" : it->second;
}

}  // namespace

int MeterTop(const View& v) {
  if (v.minimal) return 44;
  if (!v.landing && v.Shown() == kTabExp && v.expWin) return 186;
  return -1;
}

std::vector<MeterRow> MeterRows(const View& v) {
  std::vector<MeterRow> rows = {kRowGained, kRowTime, kRowRate};
  if (!v.minimal) rows.push_back(kRowLevelUp);
  if (v.party) rows.push_back(kRowParty);
  return rows;
}

Rect MeterRowRect(int top, int i) { return {14, top + 44 + 24 * i, 338, 24}; }

std::vector<ui::Hint> LabelHints(const View& v) {
  std::vector<ui::Hint> out;
  if (v.minimal) return out;
  if (v.connOpen) {
    out.push_back({{14, 522, 56, 22}, "Address: where the Brannockdale server runs, e.g. http://127.0.0.1:8765."});
    out.push_back(
        {{14, 548, 56, 22}, "Token: the server's shared secret. Leave the box empty to use data/token on this PC."});
  }
  switch (v.Shown()) {
    case kTabPrices:
      out.push_back({{14, 220, 372, 18},
                     "The windows the price window opens over. It stays away only when every window of these under "
                     "your mouse is switched off; over anything else it opens as usual."});
      break;
    case kTabStore:
      out.push_back({{14, 160, 372, 18}, kStoreState});
      out.push_back({{14, 246, 64, 24}, kStoreChannel});
      out.push_back({{14, 276, 280, 24},
                     "Where the market shows your store: its map, read from the game; Place changes it. A place set "
                     "on the web wins, and is changed there."});
      out.push_back({{14, 340, 348, 18},
                     "Items read from your store, how many sold, the mesos earned (+) after the fee, and how many of "
                     "its equipment have their description scanned (hover an item in the game to scan it; anything "
                     "else has no bonuses to scan)."});
      out.push_back({{14, 362, 314, 88},
                     "Every item of your store: ✓ on the market (equipment once its description is pushed; anything "
                     "else at once: it has no bonuses to scan), ● scanned and waiting for Push, ○ not scanned yet "
                     "(hover it in the game). The mouse wheel scrolls the list."});
      break;
    case kTabExp:
      if (v.landing || v.expWin) {
        out.push_back({{14, 160, 240, 18}, kCaptureStatus});
        out.push_back({{258, 160, 128, 18}, kConnectionStatus});
      }
      if (!v.landing && v.expWin) {
        out.push_back({{14, 358, 372, 18},
                       "The map the server recognised, with its saved average EXP/h and number of saved records. "
                       "Send and reset notes show here briefly."});
      }
      break;
    case kTabServer:
      out.push_back({{14, 160, 192, 18},
                     "Server state: Running, paused (ignores map updates and measurements) or keeping clients out."});
      out.push_back({{14, 180, 372, 18}, "Server uptime and the map this PC is on."});
      out.push_back({{14, 242, 244, 24},
                     "Capture interval: how often the client reads the game. Smaller is faster but uses more CPU."});
      out.push_back({{14, 270, 244, 24}, "Web UI refresh: how often the browser page updates."});
      break;
    default:
      break;
  }
  return out;
}

std::vector<ui::Hint> AllHints(const View& v) {
  std::vector<ui::Hint> out;
  for (const auto& [c, r] : Layout(v)) {
    std::string text = ControlText(c, v);
    if (!text.empty()) out.push_back({r, std::move(text)});
  }
  // In click-through mode only buttons and icons keep their hints.
  if (v.clickThrough) return out;
  if (v.minimal && v.storeMode) {
    out.push_back({{14, 44, 372, 18}, kStoreState});
    out.push_back({{14, 64, 372, 18},
                   "The item under your mouse in your store (a green check once read), else what the store holds."});
    out.push_back({{14, 86, 64, 24}, kStoreChannel});
    return out;
  }
  if (const int top = MeterTop(v); top >= 0) {
    out.push_back({{14, top, 338, 34}, "Level and EXP bar % as read from the game. Right: your current EXP."});
    const std::vector<MeterRow> rows = MeterRows(v);
    for (size_t i = 0; i < rows.size(); ++i) {
      out.push_back({MeterRowRect(top, static_cast<int>(i)), kRowTexts[static_cast<size_t>(rows[i])]});
    }
  }
  for (ui::Hint& h : LabelHints(v)) out.push_back(std::move(h));
  return out;
}

std::vector<ui::Hint> WidgetHints(const View& v, const std::vector<ui::Hint>& section) {
  std::vector<ui::Hint> out = Hints(v);
  if (v.TipsOffHere() || v.clickThrough) return out;
  out.insert(out.end(), section.begin(), section.end());
  return out;
}

std::vector<ui::Hint> Hints(const View& v) {
  std::vector<ui::Hint> all = AllHints(v);
  if (!v.TipsOffHere()) return all;
  // The title bar, the tab row and the footer keep their hints; what the
  // tab itself shows loses them.
  std::vector<ui::Hint> kept;
  for (ui::Hint& h : all) {
    const int y = h.rect.y;
    if (v.minimal ? y < 44 : (y < 160 || y >= 484)) kept.push_back(std::move(h));
  }
  return kept;
}

}  // namespace bd::widget
