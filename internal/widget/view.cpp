#include "widget/view.h"

namespace bd::widget {

View ViewOf(const settingsfile::Settings& s, const feature::ServerInfo& server, const feature::ClientInfo& client,
            const ViewFlags& f) {
  View v;
  // A fixed server is not the user's to run, so its tab never shows.
  v.serverTab = !f.fixedServer && server.seen && server.local;
  v.local = !f.fixedServer && server.local;
  v.tab = f.storeView ? kTabStore : static_cast<int>(s.tab);
  v.minimal = s.minimal;
  v.connOpen = f.connOpen && !s.minimal;
  v.party = f.inParty;
  v.clickThrough = s.clickThrough && !v.connOpen;
  v.signIn = f.signIn;
  v.user = client.user;
  v.fixedServer = f.fixedServer;
  v.landing = f.signedOut && !s.minimal;
  v.storeTab = !v.landing;
  v.storeMode = f.storeMode && !f.storeAside;
  v.storePush = f.storePush;
  if (!s.minimal) {
    v.scanRows = f.scanRows;
    v.scanMask = f.scanMask;
    v.scanGone = f.scanGone;
  }
  v.tipsOff = s.tipsOff;
  v.vistrelOff = s.vistrelOff;
  v.clientPaused = client.paused;
  v.minimizeToTray = s.minimizeToTray;
  v.travelNav = s.travelNav;
  v.marketInsights = s.marketInsights;
  v.settingsOpen = s.settingsOpen;
  v.expWin = false;
  return v;
}

int WidgetHeight(bool minimal, const ViewFlags& f) {
  if (minimal) {
    if (f.storeMode && !f.storeAside) return f.storePush ? 156 : 122;
    return f.inParty ? 264 : 240;
  }
  return f.connOpen ? 638 : 552;
}

}  // namespace bd::widget
