/*
 * Carries out settings export, import and reset through the hooks, so the code runs equally over a
 * real widget or a test double. An import swaps the merged record in inside the update hook and
 * then posts kAppImported, so the UI thread does the rest in ApplyImported. A reset already runs
 * on the UI thread and goes through ApplyDefaults straight into ApplyImported. Values needed after
 * a change are copied out inside the update callback, which keeps logging and the window hooks
 * outside the lock.
 */
#include "widget/settings_actions.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "applog/log.h"
#include "base/files.h"
#include "hotkeys/owners.h"
#include "settingsfile/file.h"
#include "ui/scale.h"
#include "widget/widget.h"

namespace bd::widget {
namespace fs = std::filesystem;
using settingsfile::Settings;

// The positions must match kAnswerReset (0) and kAnswerExportThenReset (1). Index 2, "Cancel", has
// no constant, because ResetToDefaults treats other values as a refusal.
const std::vector<std::string>& ResetAnswers() {
  static const std::vector<std::string> answers{"Reset", "Export, then reset", "Cancel"};
  return answers;
}

std::vector<Shortcut> Shortcuts(const Settings& s) {
  std::vector<Shortcut> out;
  for (const hotkeys::Owned* o : hotkeys::Owners()) {
    // Id 0 means that the owner declares no system hotkey, and an owner without a reader has no
    // key to report.
    if (o->id != 0 && o->read) out.push_back({static_cast<int>(o->id), o->read(s)});
  }
  return out;
}

std::optional<fs::path> ChosenPath(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::nullopt;
  auto last = text.find_last_not_of(kSpace);
  // Both positions are inclusive, hence the + 1: for " a b " first is 1 and last is 3, which gives
  // the three characters "a b". Inner spaces stay.
  return fs::path(std::string(text.substr(first, last - first + 1)));
}

void SettingsActions::ClickExport() {
  if (!h_.chooseFile) return;
  auto path = h_.chooseFile(true);
  if (path && h_.onExport) h_.onExport(path->string());
}

void SettingsActions::ClickImport() {
  if (!h_.chooseFile) return;
  auto path = h_.chooseFile(false);
  if (path && h_.onImport) h_.onImport(path->string());
}

Result<void> SettingsActions::ImportSettings(std::string_view bytes) {
  std::optional<Error> failed;
  Settings before;
  Settings after;
  h_.update([&](Settings& live) {
    // The merge builds a separate record, so a failure returns with the live settings untouched.
    auto merged = settingsfile::MergeSettings(bytes, live);
    if (!merged) {
      failed = merged.error();
      return;
    }
    // The merge normalises the whole record; a fresh install's live record
    // is not normalised yet, and those fixes are no change the user made.
    before = live;
    before.Normalize();
    live = *merged;
    after = live;
  });
  if (failed) return Fail(*failed);
  for (const auto& change : settingsfile::SettingsChanges(before, after)) {
    applog::Logf("widget: settings imported: {}", change);
  }
  // Posted after the update has returned. This may run on any thread, while ApplyImported belongs
  // to the UI thread.
  if (h_.post) h_.post(kAppImported);
  return {};
}

void SettingsActions::ResetToDefaults() {
  // Without an ask hook the answer is -1, the same as a closed dialog, so nothing is reset
  // unasked.
  int answer = h_.ask ? h_.ask(kResetQuestion, ResetAnswers()) : -1;
  if (answer == kAnswerExportThenReset) {
    auto path = h_.chooseFile ? h_.chooseFile(true) : std::nullopt;
    if (!path || !h_.exportNow) return;
    // The copy must exist before anything is thrown away: a failed export
    // leaves the settings as they are and says so.
    auto written = h_.exportNow(*path);
    if (!written) {
      applog::Errorf("widget: export before the reset: {}", written.error());
      if (h_.tell) h_.tell(feature::Text(kResetExportFailed, {{"error", written.error().Message()}}));
      return;
    }
  } else if (answer != kAnswerReset) {
    return;
  }
  ApplyDefaults(h_.defaultsPath ? h_.defaultsPath() : fs::path());
}

void SettingsActions::ApplyDefaults(const fs::path& path) {
  // The built-in defaults stand unless the file is both read and accepted below, so a bad file
  // can't stop a reset.
  Settings fresh = settingsfile::Defaults();
  if (!path.empty()) {
    auto bytes = ReadFile(path);
    if (bytes) {
      auto primary = h_.primaryScreen ? h_.primaryScreen() : settingsfile::ScreenRect{};
      auto virt = h_.virtualScreen ? h_.virtualScreen() : primary;
      auto first = settingsfile::FirstRunSettings(*bytes, primary, virt);
      if (first) fresh = *first;
    }
  }
  Settings old;
  h_.update([&](Settings& live) {
    old = live;
    live = fresh;
  });
  applog::Logf("widget: settings reset to the defaults ([{}])",
               fmt::join(settingsfile::SettingsChanges(old, fresh), " "));
  ApplyImported();
}

void SettingsActions::ApplyImported() {
  // The screen is read before the update, so this hook doesn't run under the settings lock.
  // Without the hook the places stay as they are.
  auto virt = h_.virtualScreen ? std::optional(h_.virtualScreen()) : std::nullopt;
  Settings s;
  h_.update([&](Settings& live) {
    if (virt) live.RemapPlaces(*virt);
    s = live;
  });
  // Saving follows the remap, so the stored record holds places that belong to the current
  // desktop.
  if (h_.save) h_.save();
  if (h_.looks) h_.looks(s);
  // Every shortcut with an id is registered again, so that none keeps the
  // key the settings had before.
  if (h_.reRegister) {
    for (const auto& shortcut : Shortcuts(s)) h_.reRegister(shortcut);
  }
  if (h_.syncs) h_.syncs(s);
  if (s.placed && h_.placeWidget) h_.placeWidget(s.x, s.y);
  if (h_.relayout) h_.relayout(s);
  if (h_.post) h_.post(5);  // the control widget's height may change
}

std::string SignOutQuestion(std::string_view user, const std::function<std::string(std::string_view)>& tr) {
  // Only the two fixed sentences pass through the lookup, never the user's name. An empty lookup
  // leaves them in English.
  auto t = [&](std::string_view s) { return tr ? tr(s) : std::string(s); };
  return t("Sign out of this account?") + "\n" + std::string(user) + "\n" +
         t("The browser on this PC will be signed out as well, and capturing will stop.");
}

// The hooks hold references to the widget and its platform, so both must outlive them. onExport
// and onImport are taken from the callbacks once, here.
SettingsHooks FromWidget(Widget& w) {
  SettingsHooks h;
  h.settings = [&w] { return w.Settings(); };
  h.update = [&w](const std::function<void(Settings&)>& change) { w.Update(change); };
  h.save = [&w] { w.SaveSettings(); };
  h.post = [&w](uint32_t n) { w.Post(n); };
  h.onExport = w.callbacks().onExport;
  h.onImport = w.callbacks().onImport;
  auto& p = w.platform();
  h.chooseFile = [&w, &p](bool save) -> std::optional<fs::path> {
    platform::FileDialog d;
    d.title = save ? "Export Brannockdale settings" : "Import Brannockdale settings";
    d.fileName = save ? kSettingsFileName : "";
    d.types = {"*.json", "*.*"};
    auto chosen = save ? p.Shell().SaveFile(w.Window(), d) : p.Shell().OpenFile(w.Window(), d);
    // A dialog that failed and one closed without a choice both end as nullopt.
    if (!chosen || !*chosen) return std::nullopt;
    return ChosenPath((*chosen)->string());
  };
  h.defaultsPath = [&p]() -> fs::path {
    auto exe = p.System().ExecutablePath();
    // An empty path makes ApplyDefaults use the built-in defaults.
    if (!exe) return {};
    return exe->parent_path() / "defaults" / "widget.json";
  };
  h.primaryScreen = [&p] { return ui::PrimaryScreen(p); };
  h.virtualScreen = [&p] { return ui::VirtualScreen(p); };
  h.placeWidget = [&w, &p](int64_t x, int64_t y) {
    // The 400 × 40 size serves only the overlap test, since noSize below keeps the window's own
    // size. With a single 2560-wide monitor at 0, a saved x of 5000 overlaps nothing and the
    // window stays put.
    auto strip = img::Rect::XYWH(static_cast<int>(x), static_cast<int>(y), 400, 40);
    bool onMonitor = false;
    for (const auto& m : p.Desktop().Monitors()) onMonitor = onMonitor || m.bounds.Overlaps(strip);
    if (!onMonitor) return false;
    platform::PositionFlags f{.noSize = true, .noZOrder = true, .noActivate = true};
    return p.Windows().SetPosition(w.Window(), {}, strip, f).has_value();
  };
  return h;
}

}  // namespace bd::widget
