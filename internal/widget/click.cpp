/*
 * Turns a clicked control into changes of settings or client and server info, window actions and
 * callbacks. Click offers the control to the plugs first, then to the tab, look, exp, server and
 * account handlers in turn, until one returns true. Handlers change state through the ClickHost
 * and then tell the program through the feature callbacks, which may be unset. After the handlers,
 * Click saves and redraws once for all of them.
 */
#include "widget/click.h"

#include <algorithm>
#include <fmt/format.h>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "widget/controls.h"
#include "widget/meter.h"
#include "widget/settings_actions.h"
#include "widget/render.h"

namespace bd::widget {
namespace {

constexpr std::string_view kYes = "Yes";
constexpr std::string_view kNo = "No";

// Ask returns the index of the chosen button, so Yes has to stay first in the list; any other
// answer counts as no.
bool AskYes(ClickHost& host, std::string_view text, std::string_view mark = {}) {
  return host.Ask(text, mark, {std::string(kYes), std::string(kNo)}) == 0;
}

// Skips a callback that is not set, so handlers need no check of their own.
template <typename F, typename... A>
void Call(const F& slot, A&&... a) {
  if (slot) slot(std::forward<A>(a)...);
}

// Tabs: the switch's halves and the tab buttons. False when c is none.
bool ClickTab(Control c, const View& v, const Plugs& plugs, ClickHost& host) {
  const int tab = TabOfButton(c, v);
  if (tab < 0) return false;
  if (c == kClientTab) {
    // Leaves the server tab for the section last chosen among the client tabs. On a client tab
    // already, the settings stay as they are.
    const int section = host.ClientSection();
    host.UpdateSettings([section](settingsfile::Settings& s) {
      if (s.tab == kTabServer) s.tab = section;
    });
    return true;
  }
  if (c == kServerTab) {
    // Without a server tab the click is still taken, so no later handler sees it.
    if (v.serverTab) host.UpdateSettings([](settingsfile::Settings& s) { s.tab = kTabServer; });
    return true;
  }
  // A tab whose feature is not built is not drawn and takes no click.
  if (!TabOffered(tab, v, &plugs)) return true;
  host.UpdateSettings([tab](settingsfile::Settings& s) { s.tab = tab; });
  // Remembered so that the client half of the switch can come back to this tab from the server
  // one.
  host.SetClientSection(tab);
  return true;
}

bool ClickLook(Control c, const View& v, const feature::Callbacks& cb, const Links& links, ClickHost& host) {
  switch (c) {
    case kMinimize: host.Window(WindowAction::kMinimize); return true;
    case kClose: host.Window(WindowAction::kConfirmClose); return true;
    case kMinimal:
      host.UpdateSettings([](settingsfile::Settings& s) { s.minimal = !s.minimal; });
      host.Save();
      host.Window(WindowAction::kApplyMinimal);
      return true;
    case kTheme: host.Window(WindowAction::kToggleTheme); return true;
    case kClickThrough:
      host.UpdateSettings([](settingsfile::Settings& s) { s.clickThrough = !s.clickThrough; });
      host.Window(WindowAction::kApplyClickThrough);
      return true;
    case kNoTooltips: {
      const int shown = v.Shown();
      // One bit per tab: with tab 3 shown, the mask is 8, and a second click clears the bit again.
      // The field has 16 bits, so the index must stay below 16.
      host.UpdateSettings([shown](settingsfile::Settings& s) { s.tipsOff ^= static_cast<uint16_t>(1u << shown); });
      host.Save();
      host.Redraw();
      return true;
    }
    case kBrand:
      if (!links.brand.empty()) host.OpenURL(links.brand);
      return true;
    case kCommunity:
      if (!links.community.empty() && host.Ask(kAskCommunity, {}, {"Open", "Cancel"}) == 0) {
        host.OpenURL(links.community);
      }
      return true;
    case kCheckUpdate: Call(cb.onCheckUpdate); return true;
    default: return false;
  }
}

bool ClickExp(Control c, const feature::Callbacks& cb, ClickHost& host) {
  switch (c) {
    case kMeterPause: {
      bool now = false;
      // The new value is copied out inside the update, so the callback gets exactly what was
      // stored, and gets it after the update has returned.
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.meterPaused = !i.meterPaused; });
      Call(cb.onPause, now);
      return true;
    }
    case kMeterReset: Call(cb.onResetExp); return true;
    case kSendNow: Call(cb.onSend); return true;
    case kSendMode: {
      std::string mode;
      // Any mode other than "timer", an empty one included, becomes "timer".
      host.UpdateClient([&mode](feature::ClientInfo& i) { mode = i.sendMode = i.sendMode == "timer" ? "auto" : "timer"; });
      Call(cb.onSendMode, feature::SendChoice{mode, 0});
      return true;
    }
    case kSendFewer:
    case kSendMore: {
      feature::SendChoice choice;
      host.UpdateClient([&choice, c](feature::ClientInfo& i) {
        // Held to 1..120 minutes, so a step up from 120 stays there; the callback is called all
        // the same.
        i.sendMinutes = static_cast<int>(Stepped(i.sendMinutes, c == kSendFewer ? -1 : 1, 1, 120));
        choice = {i.sendMode, i.sendMinutes};
      });
      Call(cb.onSendMode, choice);
      return true;
    }
    case kExpInTowns: {
      bool now = false;
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.expInTowns = !i.expInTowns; });
      Call(cb.onExpInTowns, now);
      return true;
    }
    case kReadFewer:
    case kReadMore: {
      int now = 0;
      host.UpdateClient([&now, c](feature::ClientInfo& i) {
        // Steps from the accuracy as shown, not as stored, so the first click moves on from the
        // number the user sees.
        now = i.readAccuracy = std::clamp(ReadAccuracyShown(i.readAccuracy) + (c == kReadFewer ? -1 : 1), 1, 5);
      });
      Call(cb.onReadAccuracy, now);
      return true;
    }
    case kLogo: {
      bool now = false;
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.paused = !i.paused; });
      Call(cb.onClientPause, now);
      host.Redraw();
      return true;
    }
    default: return false;
  }
}

bool ClickServer(Control c, const feature::ServerInfo& server, const feature::Callbacks& cb, ClickHost& host) {
  switch (c) {
    case kDeleteMapStats:
      if (AskYes(host, fmt::format("Reset all saved statistics of {}?", server.map))) {
        Call(cb.onStats, feature::StatsReset::kCurrentMap);
      }
      return true;
    case kDeleteAllStats:
      if (AskYes(host, kAskDeleteAll)) Call(cb.onStats, feature::StatsReset::kAll);
      return true;
    case kCaptureFaster:
    case kCaptureSlower:
    case kRefreshFaster:
    case kRefreshSlower: {
      // Both values start from the server info passed in, because the callback sends the pair: the
      // one not clicked goes along unchanged.
      int64_t capture = server.captureMs;
      int64_t refresh = server.uiRefreshMs;
      // The limit wins over the step: a capture of 250 ms made faster gives 200, not 150.
      if (c == kCaptureFaster || c == kCaptureSlower) capture = Stepped(capture, c == kCaptureFaster ? -100 : 100, 200, 5000);
      if (c == kRefreshFaster || c == kRefreshSlower) refresh = Stepped(refresh, c == kRefreshFaster ? -100 : 100, 250, 10000);
      host.UpdateServer([&](feature::ServerInfo& s) {
        s.captureMs = capture;
        s.uiRefreshMs = refresh;
      });
      Call(cb.onSettings, protocol::Settings{.captureMs = capture, .uiRefreshMs = refresh});
      return true;
    }
    // The action is the opposite of the state in the passed server info, which is not changed
    // here.
    case kServerPause: Call(cb.onServerAction, std::string(server.paused ? "start" : "pause")); return true;
    case kKeepOut: Call(cb.onServerAction, std::string(server.closed ? "reopen" : "disconnect")); return true;
    case kServerRestart: Call(cb.onServerAction, std::string("restart")); return true;
    case kLocalServer:
      // Launching needs no question; stopping a server that can be reached does.
      if (!server.reachable) {
        Call(cb.onServerAction, std::string("launch"));
      } else if (AskYes(host, kAskStopServer)) {
        Call(cb.onServerAction, std::string("stop"));
      }
      return true;
    case kServerWeb:
    case kLandingOpenWeb: Call(cb.onOpenUI); return true;
    case kTitle:
      if (AskYes(host, kAskOpenUI)) Call(cb.onOpenUI);
      return true;
    case kConnection: host.Window(WindowAction::kToggleConnection); return true;
    case kSaveConnection: host.Window(WindowAction::kSaveConnection); return true;
    default: return false;
  }
}

bool ClickAccount(Control c, const View& v, const feature::Callbacks& cb, ClickHost& host) {
  switch (c) {
    case kAccount: {
      bool stay = false;
      host.UpdateClient([&stay](feature::ClientInfo& i) { stay = i.staySignedIn; });
      // Without a user the click signs in. With one it asks first, and only if a sign-out callback
      // is set, so no question is put that could lead to nothing.
      if (v.user.empty()) {
        Call(cb.onSignIn, stay);
      } else if (cb.onSignOut && AskYes(host, SignOutQuestion(v.user, [](std::string_view t) { return i18n::T(t); }),
                                        v.user)) {
        cb.onSignOut();
      }
      return true;
    }
    case kStaySignedIn: {
      bool now = false;
      // The choice is stored before the callback hears of it, and later sign-ins read it from the
      // client info.
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.staySignedIn = !i.staySignedIn; });
      Call(cb.onStaySignedIn, now);
      return true;
    }
    case kLanguagePick: host.Window(WindowAction::kPickLanguage); return true;
    case kLandingSignIn: {
      bool stay = false;
      host.UpdateClient([&stay](feature::ClientInfo& i) { stay = i.staySignedIn; });
      Call(cb.onSignIn, stay);
      return true;
    }
    default: return false;
  }
}

}  // namespace

// Also pulls a value that is already out of range back to the nearest limit; lo must not exceed
// hi.
int64_t Stepped(int64_t v, int64_t delta, int64_t lo, int64_t hi) { return std::clamp(v + delta, lo, hi); }

void Click(Control c, const View& v, const feature::ServerInfo& server, const Plugs& plugs,
           const feature::Callbacks& cb, const Links& links, ClickHost& host) {
  applog::Debugf("widget: click: {}", c);
  // A click taken by a plug ends here, without the save and redraw below.
  if (plugs.Click(c, v)) return;
  // The && chain stops at the first handler that takes the control, so the order decides if two of
  // them know the same id.
  if (!ClickTab(c, v, plugs, host) && !ClickLook(c, v, cb, links, host) && !ClickExp(c, cb, host) &&
      !ClickServer(c, server, cb, host)) {
    (void)ClickAccount(c, v, cb, host);
  }
  // Reached also when no handler took the control, which is why the last result can be ignored.
  host.Save();
  host.Redraw();
}

}  // namespace bd::widget
