#include "widget/layout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "widget/controls.h"

namespace bd::widget {
namespace {

// Feature sections by tab; written while plugging in, read by Layout.
std::map<int, SectionLayout>& Sections() {
  static std::map<int, SectionLayout> sections;
  return sections;
}
// The lowest line each section draws under its controls.
std::map<int, int>& SectionBottoms() {
  static std::map<int, int> bottoms;
  return bottoms;
}

void Section(int tab, const View& v, Controls& m) {
  auto it = Sections().find(tab);
  if (it != Sections().end() && it->second) it->second(v, m);
}

// The tab strip: five buttons to a row, the i-th offered tab at place i.
Rect TabSlot(int i) { return {26 + 69 * (i % 5), 72 + 28 * (i / 5), 69, 24}; }

// The title row grows leftwards from the close button.
void TitleRow(const View& v, Controls& m) {
  std::array<Control, 6> row = {kClose, kMinimize, kMinimal, kTheme, kClickThrough, kAccount};
  const int n = v.signIn ? 6 : 5;
  for (int i = 0; i < n; ++i) m[row[static_cast<size_t>(i)]] = {364 - 28 * i, 6, 26, 24};
  m[kLogo] = {163, 3, 30, 30};
  if (!v.clickThrough) m[kTitle] = {0, 0, 163, 36};
}

void ServerTab(const View& v, Controls& m) {
  m[kServerWeb] = {310, 160, 76, 18};
  m[kDeleteMapStats] = {14, 204, 182, 30};
  m[kDeleteAllStats] = {204, 204, 182, 30};
  m[kCaptureFaster] = {266, 242, 24, 24};
  m[kCaptureSlower] = {362, 242, 24, 24};
  m[kRefreshFaster] = {266, 270, 24, 24};
  m[kRefreshSlower] = {362, 270, 24, 24};
  if (!v.local) return;
  m[kServerPause] = {14, 302, 182, 30};
  m[kKeepOut] = {204, 302, 182, 30};
  m[kServerRestart] = {14, 338, 182, 30};
  m[kLocalServer] = {204, 338, 182, 30};
}

// Page adds the shown page's own controls, where its section lays them out.
void Page(const View& v, int shown, Controls& m) {
  if (shown == kTabExp && v.landing) {
    m[kLandingSignIn] = {54, 238, 292, 40};
    m[kLandingOpenWeb] = {94, 362, 212, 28};
  } else if (shown == kTabServer) {
    ServerTab(v, m);
  } else {
    Section(shown, v, m);
  }
}

// TabRows is the rows the tab strip fills over the page: none when it is
// not shown.
int TabRows(const View& v) {
  if (!v.tabStrip || v.Shown() == kTabServer || v.tabs.empty()) return 0;
  return std::min(3, static_cast<int>((v.tabs.size() + 4) / 5));
}

// PageBottom is the bottom of the page's lowest control, in the section's
// own places; the EXP meter's page reaches past its note's line.
int PageBottom(const View& v, int shown, const Controls& page) {
  int bottom = 200;
  const bool rows = Sections().contains(kTabExp);
  // The meter's page reaches past its note's line while it has a note;
  // without one the footer's rule lies on the meter's own (at 353), so no
  // empty band nor a second rule shows under the meter. Rows in its place
  // end where they say.
  if (shown == kTabExp && !v.landing && !rows) bottom = (v.meterNote ? 374 : 345) - NoPartyLift(v);
  if (!(shown == kTabExp && v.landing)) {
    if (auto it = SectionBottoms().find(shown); it != SectionBottoms().end()) bottom = std::max(bottom, it->second);
  }
  for (const auto& [id, r] : page) bottom = std::max(bottom, r.y + r.h);
  return bottom;
}

// ExpWinFull places the meter's controls of the EXP Meter window's full
// view, in the widget's places: the status row at 160, the meter at 186
// with the reset on its first row, its map line, then the buttons, the send
// mode and EXP in towns.
void ExpWinFull(const View& v, Controls& m) {
  const int d = NoPartyLift(v);
  m[kMeterReset] = {358, 229, 28, 26};
  m[kMeterPause] = {14, 382 - d, 182, 30};
  m[kSendNow] = {204, 382 - d, 182, 30};
  m[kSendMode] = {14, 418 - d, 256, 24};
  m[kSendFewer] = {276, 418 - d, 24, 24};
  m[kSendMore] = {362, 418 - d, 24, 24};
  m[kExpInTowns] = {14, 448 - d, 372, 24};
}

}  // namespace

int NoPartyLift(const View& v) { return v.party ? 0 : 24; }

int PageLift(const View& v) { return v.minimal || v.expWin ? 0 : 28 * (3 - TabRows(v)); }

int FooterShift(const View& v) {
  if (v.minimal) return 0;
  Controls page;
  const int shown = v.Shown();
  Page(v, shown, page);
  return PageBottom(v, shown, page) - PageLift(v) + 8 - 484;
}

int View::Shown() const {
  if (tab == kTabServer && serverTab) return kTabServer;
  if (tab > kTabServer && tab <= kTabLast && tabStrip) return tab;
  return kTabExp;
}

bool View::TipsOffHere() const {
  int t = Shown();
  if (minimal) t = stage >= 0 ? stage : kTabExp;
  return t >= 0 && t < 16 && (tipsOff >> t) & 1u;
}

void SetSectionLayout(int tab, SectionLayout layout, int bottom) {
  if (layout) {
    Sections()[tab] = std::move(layout);
    SectionBottoms()[tab] = bottom;
  } else {
    Sections().erase(tab);
    SectionBottoms().erase(tab);
  }
}

Controls Layout(const View& v) {
  Controls m;
  if (v.minimal && v.stage >= 0) {
    // The feature on the stage stands for the meter.
    Section(v.stage, v, m);
    TitleRow(v, m);
    return m;
  }
  if (v.expWin && !v.minimal) {
    ExpWinFull(v, m);
    return m;
  }
  if (v.minimal) {
    // The meter's rows push its buttons down, one row more in a party.
    const int top = 44 + 24 * (v.party ? 4 : 3);
    m[kMeterReset] = {358, 87, 28, 26};
    m[kMeterPause] = {14, top + 52, 182, 30};
    m[kSendNow] = {204, top + 52, 182, 30};
    // Room for the mode's longest word: "Timer · sent, ↻ starts again".
    m[kSendMode] = {14, top + 88, 256, 24};
    m[kSendFewer] = {276, top + 88, 24, 24};
    m[kSendMore] = {362, top + 88, 24, 24};
    TitleRow(v, m);
    return m;
  }

  const int shown = v.Shown();
  Controls page;
  Page(v, shown, page);
  const int lift = PageLift(v);
  // Everything under the page moves with the footer's rule.
  const int d = PageBottom(v, shown, page) - lift + 8 - 484;
  const int footer = (v.connOpen ? 626 : 522) + d;
  m[kClientTab] = {14, 40, 372, 26};
  m[kConnection] = {14, 492 + d, 372, 24};
  m[kBrand] = {236, footer, 150, 24};
  m[kCheckUpdate] = {58, footer, 26, 24};
  m[kCommunity] = {86, footer, 26, 24};
  if (v.connOpen) {
    // Under the address a line of its own tells what plain http means
    // (kAddressNote); the token follows it.
    m[kAddressBox] = {74, 522 + d, 312, 22};
    m[kTokenBox] = {74, 566 + d, 312, 22};
    m[kSaveConnection] = {306, 594 + d, 80, 24};
    if (v.signIn) m[kStaySignedIn] = {14, 594 + d, 170, 24};
  }
  TitleRow(v, m);
  if (v.fixedServer) {
    m.erase(kConnection);
    if (v.signIn) m[kStaySignedIn] = {14, 492 + d, 170, 24};
  }
  if (v.serverTab) {
    m[kClientTab] = {14, 40, 126, 26};
    m[kServerTab] = {140, 40, 126, 26};
  }
  if (shown != kTabExp || !v.landing) {
    m[kNoTooltips] = {274, 42, 112, 22};
    auto client = m.find(kClientTab);
    if (client != m.end() && !v.serverTab) client->second.w = 266 - client->second.x;
  }
  if (v.tabStrip && shown != kTabServer) {
    // The offered tabs in their order, without holes where a feature's
    // tab is not offered.
    for (size_t i = 0; i < v.tabs.size(); ++i) m[v.tabs[i].id] = TabSlot(static_cast<int>(i));
  }
  const int up = v.unlifted ? 0 : lift;
  for (const auto& [id, r] : page) m[id] = {r.x, r.y - up, r.w, r.h};
  return m;
}

bool Contains(const Rect& r, int px, int py) { return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h; }

Control HitTest(int px, int py, const View& v) {
  for (const auto& [id, r] : Layout(v)) {
    if (id != kAddressBox && id != kTokenBox && Contains(r, px, py)) return id;
  }
  return 0;
}

Control HitTestNear(int px, int py, int slack, const View& v) {
  if (Control c = HitTest(px, py, v); c != 0 || slack <= 0) return c;
  for (const auto& [id, r] : Layout(v)) {
    if (id == kAddressBox || id == kTokenBox) continue;
    if (Contains({r.x - slack, r.y - slack, r.w + 2 * slack, r.h + 2 * slack}, px, py)) return id;
  }
  return 0;
}

std::string TypeChannelDigit(std::string_view cur, char32_t ch) {
  if (ch < U'0' || ch > U'9') return std::string(cur);
  std::string next = std::string(cur) + static_cast<char>(ch);
  // A leading zero is refused: "0" and "07" are no channels.
  if (next.front() == '0') return std::string(cur);
  int n = 0;
  auto [end, ec] = std::from_chars(next.data(), next.data() + next.size(), n);
  if (ec != std::errc() || end != next.data() + next.size() || n < 1 || n > 40) return std::string(cur);
  return next;
}

}  // namespace bd::widget
