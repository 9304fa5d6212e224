#include "widget/click.h"

#include <algorithm>
#include <fmt/format.h>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "widget/settings_actions.h"
#include "widget/render.h"

namespace bd::widget {
namespace {

constexpr std::string_view kYes = "Yes";
constexpr std::string_view kNo = "No";

bool AskYes(ClickHost& host, std::string_view text, std::string_view mark = {}) {
  return host.Ask(text, mark, {std::string(kYes), std::string(kNo)}) == 0;
}

template <typename F, typename... A>
void Call(const F& slot, A&&... a) {
  if (slot) slot(std::forward<A>(a)...);
}

// Tabs: the switch's halves and the tab buttons. False when c is none.
bool ClickTab(Control c, const View& v, const Plugs& plugs, ClickHost& host) {
  const int tab = TabOfButton(c);
  if (tab < 0) return false;
  host.ClearStoreView();
  if (c == 3) {
    const int section = host.ClientSection();
    host.UpdateSettings([section](settingsfile::Settings& s) {
      if (s.tab == kTabServer) s.tab = section;
    });
    return true;
  }
  if (c == 4) {
    if (v.serverTab) host.UpdateSettings([](settingsfile::Settings& s) { s.tab = kTabServer; });
    return true;
  }
  // A tab whose feature is not built is not drawn and takes no click.
  if (!TabOffered(tab, v, &plugs)) return true;
  host.UpdateSettings([tab](settingsfile::Settings& s) { s.tab = tab; });
  host.SetClientSection(tab);
  return true;
}

bool ClickLook(Control c, const View& v, const feature::Callbacks& cb, const Links& links, ClickHost& host) {
  switch (c) {
    case 1: host.Window(WindowAction::kMinimize); return true;
    case 2: host.Window(WindowAction::kConfirmClose); return true;
    case 26:
      host.UpdateSettings([](settingsfile::Settings& s) { s.minimal = !s.minimal; });
      host.Save();
      host.Window(WindowAction::kApplyMinimal);
      return true;
    case 50: host.Window(WindowAction::kToggleTheme); return true;
    case 52:
      host.UpdateSettings([](settingsfile::Settings& s) { s.clickThrough = !s.clickThrough; });
      host.Window(WindowAction::kApplyClickThrough);
      return true;
    case 49: {
      const int shown = v.Shown();
      host.UpdateSettings([shown](settingsfile::Settings& s) { s.tipsOff ^= static_cast<uint16_t>(1u << shown); });
      host.Save();
      host.Redraw();
      return true;
    }
    case 30:
      if (!links.brand.empty()) host.OpenURL(links.brand);
      return true;
    case 300:
      if (!links.community.empty() && host.Ask(kAskCommunity, {}, {"Open", "Cancel"}) == 0) {
        host.OpenURL(links.community);
      }
      return true;
    case 65: Call(cb.onCheckUpdate); return true;
    default: return false;
  }
}

bool ClickExp(Control c, const feature::Callbacks& cb, ClickHost& host) {
  switch (c) {
    case 5: {
      bool now = false;
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.meterPaused = !i.meterPaused; });
      Call(cb.onPause, now);
      return true;
    }
    case 6: Call(cb.onResetExp); return true;
    case 7: Call(cb.onSend); return true;
    case 27: {
      std::string mode;
      host.UpdateClient([&mode](feature::ClientInfo& i) { mode = i.sendMode = i.sendMode == "timer" ? "auto" : "timer"; });
      Call(cb.onSendMode, feature::SendChoice{mode, 0});
      return true;
    }
    case 28:
    case 29: {
      feature::SendChoice choice;
      host.UpdateClient([&choice, c](feature::ClientInfo& i) {
        i.sendMinutes = static_cast<int>(Stepped(i.sendMinutes, c == 28 ? -1 : 1, 1, 120));
        choice = {i.sendMode, i.sendMinutes};
      });
      Call(cb.onSendMode, choice);
      return true;
    }
    case 32: {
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
    case 8:
      if (AskYes(host, fmt::format("Reset all saved statistics of {}?", server.map))) {
        Call(cb.onStats, feature::StatsReset::kCurrentMap);
      }
      return true;
    case 9:
      if (AskYes(host, kAskDeleteAll)) Call(cb.onStats, feature::StatsReset::kAll);
      return true;
    case 10:
    case 11:
    case 12:
    case 13: {
      int64_t capture = server.captureMs;
      int64_t refresh = server.uiRefreshMs;
      if (c == 10 || c == 11) capture = Stepped(capture, c == 10 ? -100 : 100, 200, 5000);
      if (c == 12 || c == 13) refresh = Stepped(refresh, c == 12 ? -100 : 100, 250, 10000);
      host.UpdateServer([&](feature::ServerInfo& s) {
        s.captureMs = capture;
        s.uiRefreshMs = refresh;
      });
      Call(cb.onSettings, protocol::Settings{.captureMs = capture, .uiRefreshMs = refresh});
      return true;
    }
    case 14: Call(cb.onServerAction, std::string(server.paused ? "start" : "pause")); return true;
    case 15: Call(cb.onServerAction, std::string(server.closed ? "reopen" : "disconnect")); return true;
    case 16: Call(cb.onServerAction, std::string("restart")); return true;
    case 17:
      if (!server.reachable) {
        Call(cb.onServerAction, std::string("launch"));
      } else if (AskYes(host, kAskStopServer)) {
        Call(cb.onServerAction, std::string("stop"));
      }
      return true;
    case 18:
    case 56: Call(cb.onOpenUI); return true;
    case 31:
      if (AskYes(host, kAskOpenUI)) Call(cb.onOpenUI);
      return true;
    case 22: host.Window(WindowAction::kToggleConnection); return true;
    case 23: host.Window(WindowAction::kSaveConnection); return true;
    default: return false;
  }
}

bool ClickAccount(Control c, const View& v, const feature::Callbacks& cb, ClickHost& host) {
  switch (c) {
    case 53: {
      bool stay = false;
      host.UpdateClient([&stay](feature::ClientInfo& i) { stay = i.staySignedIn; });
      if (v.user.empty()) {
        Call(cb.onSignIn, stay);
      } else if (cb.onSignOut && AskYes(host, SignOutQuestion(v.user, [](std::string_view t) { return i18n::T(t); }),
                                        v.user)) {
        cb.onSignOut();
      }
      return true;
    }
    case 54: {
      bool now = false;
      host.UpdateClient([&now](feature::ClientInfo& i) { now = i.staySignedIn = !i.staySignedIn; });
      Call(cb.onStaySignedIn, now);
      return true;
    }
    case kLanguagePick: host.Window(WindowAction::kPickLanguage); return true;
    case 55: {
      bool stay = false;
      host.UpdateClient([&stay](feature::ClientInfo& i) { stay = i.staySignedIn; });
      Call(cb.onSignIn, stay);
      return true;
    }
    default: return false;
  }
}

}  // namespace

int64_t Stepped(int64_t v, int64_t delta, int64_t lo, int64_t hi) { return std::clamp(v + delta, lo, hi); }

void Click(Control c, const View& v, const feature::ServerInfo& server, const Plugs& plugs,
           const feature::Callbacks& cb, const Links& links, ClickHost& host) {
  applog::Debugf("widget: click: {}", c);
  if (plugs.Click(c, v)) return;
  if (!ClickTab(c, v, plugs, host) && !ClickLook(c, v, cb, links, host) && !ClickExp(c, cb, host) &&
      !ClickServer(c, server, cb, host)) {
    (void)ClickAccount(c, v, cb, host);
  }
  host.Save();
  host.Redraw();
}

}  // namespace bd::widget
