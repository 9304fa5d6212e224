/*
 * Builds the hover hints for a widget view as rectangles paired with texts, computed afresh on
 * each call. AllHints walks the placed controls and asks ControlText for each text, then adds the
 * stage's labels, or the meter band and the plain labels. Hints filters that list by vertical
 * position when the tab's tooltips are off, and WidgetHints appends the section's hints to the
 * filtered result. The rectangles must carry the same page and footer shifts as the drawn widget.
 */
#include "widget/hints.h"

#include <array>

#include "i18n/i18n.h"
#include "widget/controls.h"

namespace bd::widget {
namespace {

constexpr const char* kCaptureStatus =
    "Capture status: what the client is doing now - capturing, paused by you, or auto-paused while MapleStory is "
    "minimized or closed.";
constexpr const char* kConnectionStatus =
    "Connection to the server: connected, retrying, or another client active (on this PC, or your account signed "
    "in on another PC).";

// Indexed by the numeric value of MeterRow, not by the place on screen, so the order here must
// follow that enum.
constexpr std::array<const char*, 5> kRowTexts = {
    "EXP accumulated since the last send, timer or reset. Right: EXP bar % gained in that time.",
    "How long this interval has run. In the minimal widget, right: estimated time to the next level.",
    "Average EXP per minute in this interval. Right: how fast the EXP bar fills, in % per minute (after a minute "
    "of samples, else the last sent interval's).",
    "Estimated time to the next level at the current %/min, and (right) the clock time you would reach it.",
    "Party members on this map including you (bright HP bars in the party list); greyed members elsewhere are not "
    "counted. Right: everyone in the party. Stored with each record.",
};

// The first match wins: texts for the widget's own state, then the plugs' text for the moment,
// then the text declared with the control. On an empty result AllHints gives the control no hint.
std::string ControlText(Control c, const View& v, const Plugs& plugs) {
  if (c == kAccount && !v.user.empty()) {
    return i18n::F("Signed in as {user}. Click to sign out this PC, the browser included (asks first).",
                   {"user", v.user});
  }
  if (c == kLogo && v.clientPaused) {
    return "Brannockdale is paused: nothing is read from the game. Click to resume. Drag to move the widget.";
  }
  if (c == kMinimize && v.minimizeToTray) return "Minimize to the tray. The tray icon brings the widget back.";
  if (std::string now = plugs.HintNow(c, v); !now.empty()) return now;
  return std::string(plugs.HintOf(c));
}

}  // namespace

// The minimal check comes first, so a minimal view gives 44 whatever its tab; AllHints takes a
// negative result as no band to label.
int MeterTop(const View& v) {
  if (v.minimal) return 44;
  // The full widget has no meter of its own: the EXP Meter's window shows it.
  return v.expWin && !v.landing && v.Shown() == kTabExp ? 186 : -1;
}

std::vector<MeterRow> MeterRows(const View& v) { return ShownRows(v.minimal, v.party); }

// Rows start 44 under top and follow every 24: with top 44, row 0 is at 88 and row 3 at 44 + 44 +
// 72 = 160.
Rect MeterRowRect(int top, int i) { return {14, top + 44 + 24 * i, 338, 24}; }

std::vector<ui::Hint> LabelHints(const View& v) {
  std::vector<ui::Hint> out;
  if (v.minimal) return out;
  if (v.connOpen) {
    const int d = FooterShift(v);
    out.push_back({{14, 522 + d, 56, 22}, "Address: where the Brannockdale server runs, e.g. http://127.0.0.1:8765."});
    out.push_back(
        {{14, 548 + d, 56, 22}, "Token: the server's shared secret. Leave the box empty to use data/token on this PC."});
  }
  // The page's labels where the page shows, lifted under the tab strip.
  const size_t page = out.size();
  switch (v.Shown()) {
    case kTabExp:
      if (v.landing || v.expWin) {
        out.push_back({{14, 160, 240, 18}, kCaptureStatus});
        out.push_back({{258, 160, 128, 18}, kConnectionStatus});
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
  // Only the entries added from page on are lifted; the address and token labels before it already
  // carry FooterShift and belong to the footer.
  for (size_t i = page; i < out.size(); ++i) out[i].rect.y -= PageLift(v);
  return out;
}

std::vector<ui::Hint> AllHints(const View& v, const Plugs& plugs) {
  std::vector<ui::Hint> out;
  for (const auto& [c, r] : Layout(v)) {
    std::string text = ControlText(c, v, plugs);
    if (!text.empty()) out.push_back({r, std::move(text)});
  }
  // In click-through mode only buttons and icons keep their hints.
  if (v.clickThrough) return out;
  if (v.minimal && v.stage >= 0) {
    // The feature on the stage stands for the meter, with its own labels.
    for (ui::Hint& h : plugs.StageHints(v)) out.push_back(std::move(h));
    return out;
  }
  if (const int top = MeterTop(v); top >= 0) {
    out.push_back({{14, top, 338, 34}, "Level and EXP bar % as read from the game. Right: your current EXP."});
    const std::vector<MeterRow> rows = MeterRows(v);
    for (size_t i = 0; i < rows.size(); ++i) {
      // The position i sets the place and the row's value the text: a party row shown fourth sits
      // at position 3 but takes text 4.
      out.push_back({MeterRowRect(top, static_cast<int>(i)), kRowTexts[static_cast<size_t>(rows[i])]});
    }
  }
  for (ui::Hint& h : LabelHints(v)) out.push_back(std::move(h));
  return out;
}

std::vector<ui::Hint> WidgetHints(const View& v, const std::vector<ui::Hint>& section, const Plugs& plugs) {
  std::vector<ui::Hint> out = Hints(v, plugs);
  if (v.TipsOffHere() || v.clickThrough) return out;
  // A section's hints are where it laid its page out; the page shows lifted.
  const int lift = v.minimal ? 0 : PageLift(v);
  for (ui::Hint h : section) {
    h.rect.y -= lift;
    out.push_back(std::move(h));
  }
  return out;
}

std::vector<ui::Hint> Hints(const View& v, const Plugs& plugs) {
  std::vector<ui::Hint> all = AllHints(v, plugs);
  if (!v.TipsOffHere()) return all;
  // The title bar, the tab row and the footer keep their hints; what the
  // tab itself shows loses them.
  std::vector<ui::Hint> kept;
  for (ui::Hint& h : all) {
    const int y = h.rect.y;
    // Only the top edge counts. In the full widget a hint laid out at 160 shows at 160 - PageLift
    // and is dropped, while one laid out at 159 is kept; in the minimal one the meter's first
    // hint, at 44, is dropped.
    if (v.minimal ? y < 44 : (y < 160 - PageLift(v) || y >= 484 + FooterShift(v))) kept.push_back(std::move(h));
  }
  return kept;
}

}  // namespace bd::widget
