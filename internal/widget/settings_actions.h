// The settings as a whole: the Export and Import clicks of the General page,
// merging an imported record into the live settings, the reset to the
// defaults a new install starts from, and the one step that brings every
// window in line after the settings were replaced.
//
// SettingsActions works through Hooks, so that it needs nothing of the
// widget but its public face: FromWidget fills them from a running Widget;
// the parts the window system re-applies (looks, syncs, shortcuts) are hooks
// the UI thread's owner sets.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "feature/text.h"
#include "i18n/i18n.h"
#include "settingsfile/settings.h"

namespace bd::widget {

class Widget;

// The message the UI thread answers with ApplyImported after an import.
inline constexpr uint32_t kAppImported = 14;

// The file the export proposes and the filter the dialogs show.
inline constexpr const char* kSettingsFileName = "Brannockdale settings.json";

// The reset question and its answers, in the dialog's order.
inline constexpr const char* kResetQuestion =
    "Every client setting goes back to the defaults a new install starts from: window places and sizes, "
    "the windows shown, their looks and shortcuts. Your sign-in and server stay. Export your settings "
    "first to keep a copy?";
inline constexpr int kAnswerReset = 0;
inline constexpr int kAnswerExportThenReset = 1;
const std::vector<std::string>& ResetAnswers();

// Told when "Export, then reset" could not write its copy: nothing was reset.
// "{error}" is the failure.
inline constexpr std::string_view kResetExportFailed = i18n::Key("Export failed, so nothing was reset: {error}");

// Shortcut is one system hotkey the widget keeps registered: its id and the
// key the settings hold for it.
struct Shortcut {
  int id = 0;
  settingsfile::Hotkey key;
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

// Shortcuts lists every declared shortcut that has a hotkey id, in its
// owners' rank order, with the key the settings hold for it (an owner's
// further ids, registered beside its shortcut, are left to it).
std::vector<Shortcut> Shortcuts(const settingsfile::Settings& s);

struct SettingsHooks {
  // The live settings: a copy, and a change under the widget's lock.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  // The widget's save step (change log and "widget.json").
  std::function<void()> save;
  // Posts App+n to the control widget's window; any thread.
  std::function<void(uint32_t)> post;
  // The file dialog: save (export) or open (import); nullopt: none chosen.
  std::function<std::optional<std::filesystem::path>(bool save)> chooseFile;
  // The modal question over the control widget: the chosen answer's index,
  // -1 when it was closed without one.
  std::function<int(std::string_view text, const std::vector<std::string>& answers)> ask;
  // Tells the user something (the control widget's note), translated there.
  std::function<void(feature::Text)> tell;
  // The controller's export and import hand-offs; an empty one is skipped.
  std::function<void(const std::string&)> onExport;
  std::function<void(const std::string&)> onImport;
  // exportNow writes the export file at once and says whether it was
  // written; "Export, then reset" resets only after it succeeded.
  std::function<Result<void>(const std::filesystem::path&)> exportNow;
  // The defaults file beside the program ("" when the program's path is not
  // known), and the screens first-run settings are computed for.
  std::function<std::filesystem::path()> defaultsPath;
  std::function<settingsfile::ScreenRect()> primaryScreen;
  std::function<settingsfile::ScreenRect()> virtualScreen;
  // Registers one shortcut again (unregistering it first when registered).
  std::function<void(const Shortcut&)> reRegister;
  // The window system re-applies the settings: scale, topmost, translucency
  // and click-through (looks); then the buttons and Shades are synced
  // (syncs); last every window follows the scale and minimal mode (relayout).
  std::function<void(const settingsfile::Settings&)> looks;
  std::function<void(const settingsfile::Settings&)> syncs;
  std::function<void(const settingsfile::Settings&)> relayout;
  // Moves the control widget's window to a saved corner when that corner's
  // 400 × 40 strip lies on a monitor; false when it was not moved.
  std::function<bool(int64_t x, int64_t y)> placeWidget;
};

class SettingsActions {
 public:
  explicit SettingsActions(SettingsHooks hooks) : h_(std::move(hooks)) {}

  // ClickExport and ClickImport run the file dialog and hand the chosen
  // path to the controller. UI thread.
  void ClickExport();
  void ClickImport();

  // ImportSettings merges a JSON object over the live settings under the
  // lock, logs one line per changed key and posts kAppImported. An error,
  // and nothing changed or posted, when the bytes are not a JSON object.
  // Any thread.
  Result<void> ImportSettings(std::string_view bytes);

  // ResetToDefaults asks, and on "Reset" (or "Export, then reset" once the
  // copy was written) applies the defaults. UI thread.
  void ResetToDefaults();

  // ApplyDefaults replaces the live settings with the first-run settings of
  // the defaults file at path (the built-in defaults when it is missing or
  // malformed), logs the changes and brings the windows in line. UI thread.
  void ApplyDefaults(const std::filesystem::path& path);

  // ApplyImported brings every window in line with the live settings. UI
  // thread.
  void ApplyImported();

 private:
  SettingsHooks h_;
};

// FromWidget fills the hooks that a running widget's public face gives:
// settings, update, save, post, the controller's callbacks, the file
// dialogs and the screens. The rest stay for the window system to set.
SettingsHooks FromWidget(Widget& w);

// ChosenPath is a dialog's answer trimmed of white space at both ends;
// nullopt when nothing is left.
std::optional<std::filesystem::path> ChosenPath(std::string_view text);

// SignOutQuestion is the question asked before signing out, the user's
// name on a line of its own (translated by the caller's lookup).
std::string SignOutQuestion(std::string_view user, const std::function<std::string(std::string_view)>& tr);

}  // namespace bd::widget
