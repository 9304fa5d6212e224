// The English hover texts of the control widget's own controls. They are
// also the keys of the translation tables, so a change of wording is a
// change of key.
#include "widget/controls.h"

#include "widget/plug.h"

namespace bd::widget {

// Hands out one table in which a row ties a control's number to its short name and its hover text.
// Each Control constant of controls.h has a row here, so a new constant needs a new row, with a
// number no other row uses. The rows are grouped by where the controls stand, not sorted by
// number: kMinimal, 26, follows kServerTab, 4. The two edit boxes have rows although they are
// never hit, while kAddressNote has none because it is a rectangle and not a control.
std::span<const ControlDesc> FrameControls() {
  // Static, so the rows are built once, on the first call, and outlive it; a plain local array
  // would leave the returned span pointing at dead memory. Long texts are written as several
  // literals which the compiler joins with nothing between them, so a piece must end in its own
  // space, as in "until you click again. " before "Drag to move the widget." Splitting a text
  // elsewhere leaves the translation key as it was, but a lost space or a changed full stop makes
  // a different key. Some texts also state limits, such as the 1-5 of the read accuracy, and must
  // follow them if they change.
  static const ControlDesc kFrame[] = {
      {kMinimize, "minimize", "Minimize to the taskbar. The tray icon brings the widget back."},
      {kClose, "close", "Close the Brannockdale client (asks first; a local server is stopped too)."},
      {kClientTab, "client tab", "Client: this PC's EXP Meter, the price window and Live Store."},
      {kServerTab, "server tab", "Server: the Brannockdale server this client sends to, its state and its settings."},
      {kMinimal, "minimal", "Minimal: switch between the full widget and the small EXP meter."},
      {kBrand, "brand", "Brannockdale's web site: news, guides and the latest client."},
      {kTitle, "title", "Open the web pages (asks first). Drag to move the widget."},
      {kLogo, "logo",
       "Click to pause Brannockdale: it stops reading the game (EXP, Vistrel, store, prices) until you click again. "
       "Drag to move the widget."},
      {kNoTooltips, "no tooltips",
       "No tooltips: hides the tooltips of this tab's items and of the window it sets up. Each tab has its own "
       "choice."},
      {kTheme, "theme", "Theme: switch between the dark and the light look."},
      {kClickThrough, "click-through",
       "Click-through: clicks pass through the widget to the game, except on buttons and icons, which keep their "
       "hints. The tray icon's menu can turn it off too."},
      {kAccount, "account",
       "Google sign-in. Signed out (Google G): opens Sign in with Google in your browser; nothing is captured until "
       "this PC is signed in. Signed in (green): click to sign out this PC, the browser included."},
      {kCheckUpdate, "check for updates", "Check for updates: looks for a newer client now."},
      {kCommunity, "community", "Join our Discord"},
      {kExpTab, "EXP tab", "EXP: the meter of the EXP you gain."},
      {kConnection, "connection", "Connection: show or hide the server address and token."},
      {kSaveConnection, "save connection", "Check and switch: tests the address and token, then sends to that server."},
      {kAddressBox, "address box", "Address: where the Brannockdale server runs, e.g. http://127.0.0.1:8765."},
      {kTokenBox, "token box", "Token: the server's shared secret. Leave it empty to use data/token on this PC."},
      {kStaySignedIn, "stay signed in",
       "Stay signed in: this PC keeps its sign-in after the client closes. Off: you sign in at each start."},
      {kLandingSignIn, "landing sign-in",
       "Sign in: opens Sign in with Google in your browser. Nothing is read from the game until this PC is signed "
       "in."},
      {kLandingOpenWeb, "landing web pages", "Open the web pages in your browser."},
      {kMeterPause, "meter pause",
       "Pause: stops measuring EXP until you click again. The game is still read for everything else."},
      {kMeterReset, "meter reset", "Reset: starts a new interval from the EXP you have now."},
      {kSendNow, "send now", "Send now: sends this interval to the server at once and starts a new one."},
      {kSendMode, "send mode",
       "Send mode: send each interval by itself when the map changes, or on a timer of some minutes."},
      {kSendFewer, "fewer minutes", "Fewer minutes between timed sends."},
      {kSendMore, "more minutes", "More minutes between timed sends."},
      {kExpInTowns, "EXP in towns", "EXP in towns: measure EXP in towns too. Off: towns are skipped."},
      {kReadFewer, "read accuracy down", "Read accuracy (1-5): lower reads the status bar fewer times, faster."},
      {kReadMore, "read accuracy up", "Read accuracy (1-5): higher reads the status bar more times, surer."},
      {kDeleteMapStats, "delete map records",
       "Delete this map's records: removes every saved EXP record of the map you are on (asks first)."},
      {kDeleteAllStats, "delete every record",
       "Delete every record: removes all saved EXP records of every map (asks first)."},
      {kCaptureFaster, "capture faster", "Capture interval: read the game more often. Faster, but uses more CPU."},
      {kCaptureSlower, "capture slower", "Capture interval: read the game less often. Slower, but uses less CPU."},
      {kRefreshFaster, "refresh faster", "Web UI refresh: the browser page updates more often."},
      {kRefreshSlower, "refresh slower", "Web UI refresh: the browser page updates less often."},
      {kServerPause, "server pause",
       "Server pause: the server ignores map updates and measurements until you resume it."},
      {kKeepOut, "keep clients out",
       "Keep clients out: the server refuses other clients until you let them in again."},
      {kServerRestart, "server restart",
       "Restart the server: it stops and starts again; clients reconnect by themselves."},
      {kLocalServer, "local server", "Local server: start or stop the Brannockdale server on this PC."},
      {kServerWeb, "server web pages", "Open the web pages of this server in your browser."},
      {kLanguagePick, "language",
       "Language: the language of the client. Automatic follows your account, then the system's language."},
  };
  // The span takes its length from the array's type, so adding or removing a row needs no count to
  // be updated. It is a view of constant rows, not a copy: callers may keep it for as long as the
  // program runs, but cannot change a text through it.
  return kFrame;
}

}  // namespace bd::widget
