/*
 * Derives the widget's View and height from the values handed in, touching no window or shared
 * state. Order matters in ViewOf: connOpen is settled before clickThrough and landing before
 * tabStrip, because the later field reads the earlier one.
 */
#include "widget/view.h"

#include "widget/controls.h"

namespace bd::widget {

View ViewOf(const settingsfile::Settings& s, const feature::ServerInfo& server, const feature::ClientInfo& client,
            const ViewFlags& f) {
  View v;
  // A fixed server is not the user's to run, so its tab never shows.
  v.serverTab = !f.fixedServer && server.seen && server.local;
  v.local = !f.fixedServer && server.local;
  v.tab = static_cast<int>(s.tab);
  v.minimal = s.minimal;
  v.connOpen = f.connOpen && !s.minimal;
  v.party = f.inParty;
  v.clickThrough = s.clickThrough && !v.connOpen;
  v.signIn = f.signIn;
  v.user = client.user;
  v.fixedServer = f.fixedServer;
  v.landing = f.signedOut && !s.minimal;
  v.tabStrip = !v.landing;
  v.tabs = {kExpButton};
  v.stage = f.stage;
  v.tipsOff = s.tipsOff;
  v.clientPaused = client.paused;
  v.minimizeToTray = s.minimizeToTray;
  v.settingsOpen = s.settingsOpen;
  v.meterNote = !client.note.Empty();
  return v;
}

int WidgetHeight(bool minimal, const ViewFlags& f) {
  if (minimal) {
    // The stage's height replaces the party's as well: 122 stays 122 in a party, where minimal
    // mode would otherwise take 264.
    if (f.stage >= 0) return f.stageHeight;
    return f.inParty ? 264 : 240;
  }
  return f.connOpen ? 656 : 552;
}

int ShownHeight(const View& v, const ViewFlags& f) { return WidgetHeight(v.minimal, f) + FooterShift(v); }

}  // namespace bd::widget
