// Click turns a click on a control of the control widget into its action:
// the features' click steps and the shown section first (a control one of
// them takes ends there), then the widget's own tables (tabs, window and
// look, EXP meter, local server, account), then the common ending (save the
// settings, redraw), which every control reaching the tables gets, known or
// not. The caller has already dropped clicks on disabled controls.
//
// The click reaches the widget only through ClickHost, so the tables are
// tested with a recording host and recording callbacks.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "feature/callbacks.h"
#include "feature/shown.h"
#include "settingsfile/settings.h"
#include "widget/layout.h"
#include "widget/plug.h"

namespace bd::widget {

// The window actions a click may ask for.
enum class WindowAction {
  kMinimize,
  kConfirmClose,
  kToggleTheme,
  kApplyClickThrough,
  kApplyMinimal,
  kToggleConnection,
  kSaveConnection,
  kPickLanguage,  // open the language picker under its control
};

class ClickHost {
 public:
  virtual ~ClickHost() = default;
  // Settings and the client record change under the widget's lock.
  virtual void UpdateSettings(const std::function<void(settingsfile::Settings&)>& change) = 0;
  virtual void UpdateClient(const std::function<void(feature::ClientInfo&)>& change) = 0;
  virtual void UpdateServer(const std::function<void(feature::ServerInfo&)>& change) = 0;
  // The last client-side tab (UI thread only).
  virtual int ClientSection() const = 0;
  virtual void SetClientSection(int tab) = 0;
  // Ask shows a question over the widget and returns the button chosen
  // (-1 when none).
  virtual int Ask(std::string_view text, std::string_view mark, const std::vector<std::string>& buttons) = 0;
  virtual void Window(WindowAction a) = 0;
  virtual void OpenURL(std::string_view url) = 0;
  virtual void Save() = 0;
  virtual void Redraw() = 0;
};

// The links of the brand line and the community mark (build-time settings;
// an empty community link draws no mark).
struct Links {
  std::string brand;
  std::string community;
};

// The questions clicks ask.
inline constexpr std::string_view kAskDeleteAll = "Delete your saved statistics of ALL maps? This cannot be undone.";
inline constexpr std::string_view kAskStopServer = "Stop the local Brannockdale server?";
inline constexpr std::string_view kAskOpenUI = "Open the Brannockdale web UI in your browser?";
inline constexpr std::string_view kAskCommunity = "Join our Discord? It opens in your browser.";

// Click handles a click on c with v the View and server the server
// information taken when the button was released.
void Click(Control c, const View& v, const feature::ServerInfo& server, const Plugs& plugs,
           const feature::Callbacks& cb, const Links& links, ClickHost& host);

// Stepped is v moved by delta and pulled into lo..hi.
int64_t Stepped(int64_t v, int64_t delta, int64_t lo, int64_t hi);

}  // namespace bd::widget
