#include "widget/render.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <fmt/format.h>

#include "gfx/blit.h"
#include "i18n/i18n.h"
#include "ui/controls.h"
#include "ui/icons.h"
#include "ui/window_helpers.h"
#include "widget/connection.h"
#include "widget/controls.h"
#include "widget/landing.h"
#include "widget/meter_draw.h"

namespace bd::widget {
namespace {

using gfx::Dc;
using gfx::Font;
using gfx::Seg;

const Rect* Find(const Controls& m, Control c) {
  auto it = m.find(c);
  return it == m.end() ? nullptr : &it->second;
}

gfx::Colour C(const Dc& dc, gfx::Slot s) { return dc.theme()[s]; }

// TabRow draws one row of tab buttons: the selected one on the accent, the
// hovered one raised, the others dim.
void TabRow(const Dc& dc, Rect row, int selected, const Controls& m, Control hover,
            const std::vector<TabButton>& items, Font font) {
  dc.Fill(row, C(dc, gfx::kPanel), 8, C(dc, gfx::kPanel));
  const gfx::RoleScope role(gfx::TextRole::kTab);
  for (const TabButton& it : items) {
    const Rect* r = Find(m, it.id);
    if (r == nullptr) continue;
    const Rect inset{r->x + 2, r->y + 2, r->w - 4, r->h - 4};
    if (it.tab == selected) {
      dc.Fill(inset, C(dc, gfx::kAccent), 7, C(dc, gfx::kAccent));
      dc.Text(it.label, *r, C(dc, gfx::kOnAccent), font, gfx::kAlignCenter);
    } else if (it.id == hover) {
      dc.Fill(inset, C(dc, gfx::kHover), 7, C(dc, gfx::kHover));
      dc.Text(it.label, *r, C(dc, gfx::kText), font, gfx::kAlignCenter);
    } else {
      dc.Text(it.label, *r, C(dc, gfx::kDim), font, gfx::kAlignCenter);
    }
  }
}

void HoverSpot(const Dc& dc, const Frame& f, Control c, const Rect& r, gfx::Slot fill = gfx::kHover) {
  if (f.hover == c) dc.Fill(r, C(dc, fill), 6, C(dc, fill));
}

// ProgramLogo is the program's icon at px × px, read from its picture once
// per size: the title draws it on every paint.
std::shared_ptr<const platform::Bitmap> ProgramLogo(int px) {
  static std::mutex mu;
  static std::map<int, std::shared_ptr<const platform::Bitmap>> cache;
  std::lock_guard lock(mu);
  if (auto it = cache.find(px); it != cache.end()) return it->second;
  if (cache.size() >= 8) cache.clear();  // scales seldom change; never many sizes
  std::shared_ptr<const platform::Bitmap> logo;
  if (auto icon = ui::ProgramIcon(px)) logo = std::make_shared<const platform::Bitmap>(std::move(*icon));
  cache.emplace(px, logo);
  return logo;
}

void DrawLogo(const Dc& dc, const Frame& f, const Rect& r) {
  HoverSpot(dc, f, kLogo, r);
  // The program's own icon, 22 × 22: the picture the tray and the program
  // show for it.
  const int px = dc.Device(22);
  if (auto logo = ProgramLogo(px)) {
    gfx::Blit(dc, logo->bgra, logo->width, logo->height, dc.Device(r.x + (r.w - 22) / 2.0),
              dc.Device(r.y + (r.h - 22) / 2.0));
  }
  if (f.view.clientPaused) {
    const int right = r.x + r.w;
    const int bottom = r.y + r.h;
    dc.Fill({right - 10, bottom - 12, 3, 10}, C(dc, gfx::kWarn), 1, C(dc, gfx::kBg));
    dc.Fill({right - 5, bottom - 12, 3, 10}, C(dc, gfx::kWarn), 1, C(dc, gfx::kBg));
  }
}

// DrawPerson is the account button's figure, 14 × 14 centred in r: a head
// over rounded shoulders in one colour, so the state's colour shows on all
// of it (a colour emoji keeps its own colours whatever it is drawn in).
void DrawPerson(const Dc& dc, const Rect& r, gfx::Colour c) {
  const int x = r.x + (r.w - 14) / 2, y = r.y + (r.h - 14) / 2;
  dc.Circle(x + 7, y + 4, 3, c);
  dc.Fill({x + 1, y + 9, 12, 5}, c, 8, c);
  dc.Fill({x + 1, y + 12, 12, 2}, c, 0, c);
}

void DrawFrame(const Dc& dc, const Frame& f, const Controls& m, int height, int shown) {
  dc.Fill({0, 0, 400, height}, C(dc, gfx::kBg), 0, C(dc, gfx::kBg));
  dc.Fill({0, 0, 400, 36}, C(dc, gfx::kPanel), 0, C(dc, gfx::kPanel));
  dc.BalloonTitle("Brannockdale", 14, 0, 36);
  if (const Rect* r = Find(m, kLogo)) DrawLogo(dc, f, *r);

  const std::array<std::pair<Control, const char*>, 3> buttons = {
      {{kMinimal, f.view.minimal ? "▴" : "▾"}, {kMinimize, "–"}, {kClose, "✕"}}};
  for (const auto& [c, glyph] : buttons) {
    const Rect* r = Find(m, c);
    if (r == nullptr) continue;
    HoverSpot(dc, f, c, *r, c == 2 ? gfx::kBad : gfx::kHover);
    dc.Text(glyph, *r, C(dc, gfx::kText), Font::kSymbol, gfx::kAlignCenter);
  }
  if (const Rect* r = Find(m, kTheme)) {
    HoverSpot(dc, f, kTheme, *r);
    dc.ThemeIcon(*r, !f.data.settings.light, C(dc, f.hover == kTheme ? gfx::kHover : gfx::kPanel));
  }
  if (const Rect* r = Find(m, kClickThrough)) {
    gfx::Colour glyph = C(dc, gfx::kText);
    if (f.data.settings.clickThrough) {
      dc.Fill(*r, C(dc, gfx::kAccent), 6, C(dc, gfx::kAccent));
      glyph = C(dc, gfx::kOnAccent);
    } else {
      HoverSpot(dc, f, kClickThrough, *r);
    }
    dc.DrawIcon(static_cast<int>(gfx::Icon::kPointer), r->x + (r->w - 14) / 2 + 1, r->y + (r->h - 14) / 2, glyph);
  }
  if (const Rect* r = Find(m, kAccount)) {
    HoverSpot(dc, f, kAccount, *r);
    DrawPerson(dc, *r, C(dc, f.view.user.empty() ? gfx::kWarn : gfx::kGood));
  }
  if (f.view.minimal) return;

  if (const Rect* r = Find(m, kNoTooltips)) {
    const bool off = shown < 16 && ((f.view.tipsOff >> shown) & 1u);
    ui::Checkbox(dc, *r, "No tooltips", off, false, f.hover == kNoTooltips);
  }
  // The strip's rows, five buttons each, as far as a laid-out button
  // reaches: the offered tabs in order, as the layout places them.
  for (int row = 0; row < 3; ++row) {
    std::vector<TabButton> items;
    for (size_t i = 0; i < f.view.tabs.size(); ++i) {
      const TabButton& b = f.view.tabs[i];
      if (static_cast<int>(i) / 5 == row && Find(m, b.id) != nullptr) items.push_back(b);
    }
    if (items.empty()) continue;
    TabRow(dc, {26, 72 + 28 * row, 5 * 69, 24}, shown, m, f.hover, items, Font::kSmall);
  }
  if (const Rect* server = Find(m, kServerTab)) {
    TabRow(dc, {14, 40, server->x + server->w - 14, 26}, shown == kTabServer ? kTabServer : kTabExp, m, f.hover,
           {{kClientTab, 0, "Client", kTabExp}, {kServerTab, 0, "Server", kTabServer}}, Font::kBody);
  } else if (const Rect* client = Find(m, kClientTab)) {
    dc.Text("Client", *client, C(dc, gfx::kDim), Font::kSmall, gfx::kAlignLeft);
  }
}

void StatusDot(const Dc& dc, int y, gfx::Colour c) { dc.Circle(18, y, 4, c); }

// MeterOf is what the meter and its buttons draw from in a paint of f.
MeterFrame MeterOf(const Frame& f) {
  return {.client = f.data.client,
          .paused = f.data.paused,
          .minimal = f.view.minimal,
          .party = f.view.party,
          .hover = f.hover,
          .sendEnabled = EnabledIn(f.data, kSendNow)};
}

void DrawClient(const Dc& dc, const Frame& f, const Controls& m) {
  const feature::ClientInfo& c = f.data.client;
  if (f.view.landing) {
    StatusDot(dc, 169, C(dc, f.data.paused ? gfx::kWarn : c.active ? gfx::kGood : gfx::kDim));
    DrawStatusLine(dc, c, 128);
    DrawLanding(dc, m,
                {.light = f.data.settings.light,
                 .reachable = f.data.server.reachable,
                 .gameFound = c.gameFound,
                 .hover = f.hover},
                DrawSignInMark);
    return;
  }
  // The EXP tab: the capture line, then the meter.
  StatusDot(dc, 169, C(dc, f.data.paused ? gfx::kWarn : c.active ? gfx::kGood : gfx::kDim));
  DrawStatusLine(dc, c, 128);
  DrawMeter(dc, MeterOf(f), 186);
  if (!c.note.Empty()) {
    // The note's values (an address, a file's name) are filled into its
    // translation, and the result is drawn as it is.
    const std::string note = c.note.Shown();
    const i18n::Verbatim asIs;
    dc.Text(note, {14, 356 - NoPartyLift(f.view), 372, 18}, C(dc, gfx::kAccent), Font::kSmall, gfx::kAlignLeft);
  }
  DrawExpButtons(dc, MeterOf(f), m, false);
}

void DrawServer(const Dc& dc, const Frame& f, const Controls& m) {
  const feature::ServerInfo& s = f.data.server;
  const auto [state, tone] = ServerState(s);
  StatusDot(dc, 169, C(dc, tone == 0 ? gfx::kGood : tone == 1 ? gfx::kWarn : gfx::kBad));
  dc.Text(state, {28, 160, 180, 18}, C(dc, gfx::kText), Font::kSmall, gfx::kAlignLeft);
  if (const Rect* r = Find(m, kServerWeb)) {
    const gfx::Colour c = C(dc, s.reachable && f.hover == kServerWeb ? gfx::kAccent : gfx::kDim);
    // The arrow takes the room its glyph needs (the symbol face's is wider
    // than 14 pixels), so it is never cut to "…".
    const int arrow = std::max(14, ui::TextW(dc, "↗", Font::kSymbol));
    dc.Text("↗", {r->x + r->w - arrow, r->y, arrow, r->h}, c, Font::kSymbol, gfx::kAlignRight);
    dc.Text("Open UI", {r->x, r->y, r->w - arrow - 2, r->h}, c, Font::kSmall, gfx::kAlignRight);
  }
  // The uptime and the server's map are filled into one translated line,
  // then drawn as it is (the map is the game's name).
  std::string second = i18n::T("Waiting for the server…");
  if (s.reachable) {
    const std::string up = Uptime(s.uptimeSec);
    second = !s.map.empty() && s.map != "—" ? i18n::F("Up {time}  ·  {map}", {"time", up, "map", s.map})
                                            : i18n::F("Up {time}", {"time", up});
  }
  {
    const i18n::Verbatim asIs;
    dc.Text(second, {14, 180, 372, 18}, C(dc, gfx::kDim), Font::kSmall, gfx::kAlignLeft);
  }
  const bool off = !s.reachable;
  auto hot = [&](Control c) { return f.hover == c; };
  if (const Rect* r = Find(m, kDeleteMapStats)) ui::Button(dc, *r, "Reset map stats", false, !EnabledIn(f.data, kDeleteMapStats), hot(kDeleteMapStats));
  if (const Rect* r = Find(m, kDeleteAllStats)) ui::Button(dc, *r, "Delete all stats", false, off, hot(kDeleteAllStats));
  const Rect* r10 = Find(m, kCaptureFaster);
  const Rect* r11 = Find(m, kCaptureSlower);
  if (r10 && r11) ui::Stepper(dc, *r10, "Capture interval", *r11, s.captureMs, off, hot(kCaptureFaster), hot(kCaptureSlower));
  const Rect* r12 = Find(m, kRefreshFaster);
  const Rect* r13 = Find(m, kRefreshSlower);
  if (r12 && r13) ui::Stepper(dc, *r12, "Web UI refresh", *r13, s.uiRefreshMs, off, hot(kRefreshFaster), hot(kRefreshSlower));
  if (const Rect* r = Find(m, kServerPause)) ui::Button(dc, *r, s.paused ? "Resume server" : "Pause server", s.paused, off, hot(kServerPause));
  if (const Rect* r = Find(m, kKeepOut))
    ui::Button(dc, *r, s.closed ? "Reopen to clients" : "Disconnect all", s.closed, off, hot(kKeepOut));
  if (const Rect* r = Find(m, kServerRestart)) ui::Button(dc, *r, "Restart", false, off, hot(kServerRestart));
  if (const Rect* r = Find(m, kLocalServer)) {
    if (s.reachable) {
      ui::DangerButton(dc, *r, "Stop server", hot(kLocalServer));
    } else {
      ui::Button(dc, *r, "Start server", true, false, hot(kLocalServer));
    }
  }
}

// The text of a connection field starts this far inside its box (as the
// toolkit's text box draws it).
constexpr int kFieldTextInset = 6;

// Boundaries are the byte offsets where each character of text starts,
// and its end.
std::vector<size_t> Boundaries(std::string_view text) {
  std::vector<size_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) out.push_back(i);
  }
  out.push_back(text.size());
  return out;
}

// PrefixWidth is the width of text's first bytes as the address field
// draws them: with their dots and colons padded.
int PrefixWidth(const Dc& dc, std::string_view text, size_t bytes) {
  if (bytes == 0) return 0;
  const int device = dc.VersionRun(text.substr(0, bytes), {0, 0, 4096, 24}, {}, Font::kSmall, false);
  return static_cast<int>(std::lround(device / dc.Scale()));
}

}  // namespace

size_t FieldCaretAt(const Dc& dc, std::string_view text, int x) {
  const std::vector<size_t> at = Boundaries(text);
  size_t best = 0;
  int bestGap = std::numeric_limits<int>::max();
  for (size_t i = 0; i < at.size(); ++i) {
    const int gap = std::abs(kFieldTextInset + PrefixWidth(dc, text, at[i]) - x);
    if (gap < bestGap) {
      bestGap = gap;
      best = i;
    }
  }
  return best;
}

int FieldCaretX(const Dc& dc, std::string_view text, size_t caret) {
  const std::vector<size_t> at = Boundaries(text);
  return kFieldTextInset + PrefixWidth(dc, text, at[std::min(caret, at.size() - 1)]);
}

namespace {

void DrawConn(const Dc& dc, const Frame& f, const Controls& m) {
  const Rect* r = Find(m, kConnection);
  if (r != nullptr) {
    const gfx::Colour c = C(dc, f.hover == kConnection ? gfx::kAccent : gfx::kText);
    dc.Text(f.view.connOpen ? "▾" : "▸", {r->x, r->y, 14, r->h}, c, Font::kSymbol, gfx::kAlignLeft);
    dc.Text("Server", {r->x + 18, r->y, 72, r->h}, c, Font::kBody, gfx::kAlignLeft);
    // Its dots and colon padded, so "127.0.0.1:8765" reads so at 1×, in a
    // mirrored widget too (the padded run is laid left to right there, at
    // the row's far end); an address too long for the row is cut at its end.
    const std::string address = StripScheme(f.serverURL);
    const Rect room{r->x + 90, r->y, r->w - 90, r->h};
    const int need = static_cast<int>(std::ceil(dc.VersionRun(address, room, {}, Font::kSmall, false) / dc.Scale()));
    if (need <= room.w) {
      dc.VersionRun(address, {room.x + room.w - need, room.y, need + 1, room.h}, C(dc, gfx::kDim), Font::kSmall, true);
    } else {
      dc.Text(address, room, C(dc, gfx::kDim), Font::kSmall, gfx::kAlignRight | gfx::kAlignCut);
    }
  }
  bool stay = false;
  if (const Rect* s = Find(m, kStaySignedIn)) {
    ui::Checkbox(dc, *s, "Stay signed in", f.data.client.staySignedIn, false, f.hover == kStaySignedIn);
    stay = true;
  }
  if (r == nullptr || !f.view.connOpen) return;
  // The fields are the toolkit's text boxes; the edit controls that take
  // the typing stand inside their borders.
  const std::string masked = f.typedToken ? "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF" : "";
  for (const auto& [id, label, shown] : {std::tuple{kAddressBox, "Address", std::string_view(f.typedAddress)},
                                         std::tuple{kTokenBox, "Token", std::string_view(masked)}}) {
    if (const Rect* box = Find(m, id)) {
      dc.Text(label, {14, box->y, box->x - 18, box->h}, C(dc, gfx::kDim), Font::kSmall, gfx::kAlignLeft);
      const bool typing = id == kAddressBox ? f.addressCaret.has_value() : f.tokenTyping;
      if (id == kAddressBox && !dc.Rtl()) {
        // The address with its dots and colons padded, as in the footer:
        // the small face squeezes a colon into the digits beside it.
        ui::TextBox(dc, *box, "", typing, false);
        const Rect text{box->x + kFieldTextInset, box->y, box->w - 2 * kFieldTextInset, box->h};
        dc.VersionRun(shown, text, C(dc, gfx::kText), Font::kSmall, true);
      } else {
        ui::TextBox(dc, *box, shown, typing, false);
      }
      if (id == kAddressBox && f.addressCaret && !dc.Rtl()) {
        // The caret where the typing goes, inside the box's text.
        const int x = FieldCaretX(dc, shown, *f.addressCaret);
        if (x < box->w - kFieldTextInset) {
          const gfx::Colour ink = C(dc, gfx::kText);
          dc.Fill({box->x + x, box->y + 4, 1, box->h - 8}, ink, 0, ink);
        }
      }
    }
  }
  if (Find(m, kAddressBox) != nullptr) {
    if (const AddressNote note = NoteForAddress(f.typedAddress); !note.text.empty()) {
      // Read whole: a translation too long for the small font takes the tiny one.
      const Font font = ui::TextW(dc, note.text, Font::kSmall) <= kAddressNote.w ? Font::kSmall : Font::kTiny;
      Rect at = kAddressNote;
      at.y += FooterShift(f.view);
      dc.Text(note.text, at, C(dc, note.refused ? gfx::kBad : gfx::kWarn), font, gfx::kAlignLeft);
    }
  }
  if (const Rect* save = Find(m, kSaveConnection)) {
    if (!stay) {
      dc.Text("Empty token = use data/token", {14, save->y, 180, save->h}, C(dc, gfx::kDim), Font::kSmall,
              gfx::kAlignLeft);
    }
    ui::Button(dc, *save, "Save", true, false, f.hover == kSaveConnection);
  }
}

void DrawFooter(const Dc& dc, const Frame& f, const Controls& m) {
  const int rule = 484 + FooterShift(f.view);
  dc.Fill({14, rule, 372, 1}, C(dc, gfx::kLine), 0, C(dc, gfx::kLine));
  DrawConn(dc, f, m);
  const Rect* brand = Find(m, kBrand);
  if (brand == nullptr) return;
  bool drawBrand = true;
  const Rect* anchor = Find(m, kCommunity);
  if (anchor == nullptr) anchor = Find(m, kCheckUpdate);
  if (f.note && anchor != nullptr) {
    const int t = anchor->x + anchor->w;
    const int room = brand->x - t - 12;
    // The note's values (a version, a percentage) are filled into its
    // translation, and the result is drawn as it is.
    const std::string shown = f.note->text.Shown();
    const int width = static_cast<int>(std::ceil(dc.TextWidth(dc.Dir(shown), Font::kSmall) / dc.Scale()));
    const gfx::Slot tone = f.note->tone == 1 ? gfx::kGood : f.note->tone == 2 ? gfx::kWarn : gfx::kDim;
    Rect at{t + 6, anchor->y, room, anchor->h};
    if (width > room) {
      at.w = 380 - t;
      drawBrand = false;
    }
    const i18n::Verbatim asIs;
    dc.Text(shown, at, C(dc, tone), Font::kSmall, gfx::kAlignLeft);
  }
  if (drawBrand) {
    dc.Text("Brannockdale", *brand, C(dc, f.hover == kBrand ? gfx::kAccent : gfx::kText),
            Font::kSmall, gfx::kAlignRight);
  }
  if (!f.version.empty()) {
    const std::string v = f.version == "dev" ? "dev build" : "v" + f.version;
    dc.VersionRun(v, {14, brand->y, 42, brand->h}, C(dc, gfx::kText), Font::kTiny, true);
  }
  if (const Rect* r = Find(m, kCheckUpdate)) {
    if (f.hover == kCheckUpdate) dc.Fill(*r, C(dc, gfx::kHover), 6, C(dc, gfx::kHover));
    dc.DrawIcon(static_cast<int>(gfx::Icon::kDownload), r->x + (r->w - 14) / 2, r->y + (r->h - 14) / 2,
                C(dc, gfx::kText));
  }
}

void DrawMinimal(const Dc& dc, const Frame& f, const Controls& m) {
  if (f.view.stage >= 0) {
    // The feature on the stage stands for the meter: its controls lie where
    // the meter's rows would, so the meter is not drawn under them.
    if (f.plugs != nullptr) f.plugs->PaintStage(dc, f.view);
    return;
  }
  DrawMeter(dc, MeterOf(f), 44);
  DrawExpButtons(dc, MeterOf(f), m, true);
}

}  // namespace

bool TabOffered(int tab, const View& v, const Plugs* plugs) {
  if (tab == kTabExp) return true;
  if (tab == kTabServer) return v.serverTab;
  return plugs != nullptr && plugs->Offered(tab, v);
}

int TabOfButton(Control c, const View& v) {
  if (c == kClientTab) return kTabExp;
  if (c == kServerTab) return kTabServer;
  for (const TabButton& b : v.tabs) {
    if (b.id == c) return b.tab;
  }
  return -1;
}

int ShownTab(const View& v, const Plugs* plugs) {
  const int shown = v.Shown();
  return TabOffered(shown, v, plugs) ? shown : kTabExp;
}

std::string StripScheme(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.starts_with(scheme)) return std::string(url.substr(scheme.size()));
  }
  return std::string(url);
}

std::pair<std::string, int> ServerState(const feature::ServerInfo& s) {
  if (!s.reachable) return {"Server offline", 2};
  if (s.closed) return {"Running · clients kept out", 1};
  if (s.paused) return {"Running · paused", 1};
  return {"Running", 0};
}

feature::ClientInfo ShownClient(const feature::ClientInfo& c) {
  feature::ClientInfo s = c;
  auto hundredths = [](double v) { return std::round(v * 100) / 100; };
  s.durationSeconds = std::floor(c.durationSeconds);
  s.perHour = static_cast<double>(std::llround(c.perHour));
  s.averagePerMinute = static_cast<double>(std::llround(c.averagePerMinute));
  s.percent = hundredths(c.percent);
  s.percentGain = hundredths(c.percentGain);
  s.percentPerMinute = hundredths(c.percentPerMinute);
  return s;
}

bool TickingOnly(const feature::ClientInfo& a, const feature::ClientInfo& b) {
  feature::ClientInfo x = a;
  x.durationSeconds = b.durationSeconds;
  x.perHour = b.perHour;
  x.averagePerMinute = b.averagePerMinute;
  x.percentPerMinute = b.percentPerMinute;
  x.maxPerMinute = b.maxPerMinute;
  x.minPerMinute = b.minPerMinute;
  x.fullMinutes = b.fullMinutes;
  x.etaSeconds = b.etaSeconds;
  x.etaClock = b.etaClock;
  x.sendLeftSeconds = b.sendLeftSeconds;
  return x == b;
}

std::optional<gfx::Rect> TickingPart(const Frame& f) {
  View v = f.view;
  const int shown = ShownTab(v, f.plugs);
  if (shown != v.Shown()) v.tab = kTabExp;
  int top = 0, rows = 0;
  if (v.minimal) {
    if (v.stage >= 0) return std::nullopt;
    top = 44;
    rows = 3 + (v.party ? 1 : 0);
  } else {
    const bool plugged = f.plugs != nullptr && (f.plugs->SectionOf(kTabExp) != nullptr || f.plugs->Rows() != nullptr);
    if (shown != kTabExp || v.landing || plugged) return std::nullopt;
    // The meter is laid out in its page, which shows lifted under the tabs.
    top = 186 - PageLift(v);
    rows = 4 + (v.party ? 1 : 0);
  }
  // The rows under the level line, as DrawMeter lays them out.
  gfx::Rect part{10, top + 44, 380, 24 * rows};
  const Controls m = Layout(v);
  if (const Rect* r = Find(m, kSendMode)) {
    const int x0 = std::min(part.x, r->x), y0 = std::min(part.y, r->y);
    const int x1 = std::max(part.x + part.w, r->x + r->w), y1 = std::max(part.y + part.h, r->y + r->h);
    part = {x0, y0, x1 - x0, y1 - y0};
  }
  return part;
}

void Render(const gfx::Dc& dc, const Frame& f, int height) {
  // A tab whose feature is absent lays out and draws as the EXP tab.
  View v = f.view;
  const int shown = ShownTab(v, f.plugs);
  if (shown != v.Shown()) v.tab = kTabExp;
  Frame shownFrame = f;
  shownFrame.view = v;
  const Controls m = Layout(v);
  DrawFrame(dc, shownFrame, m, height, shown);
  if (v.minimal) {
    DrawMinimal(dc, shownFrame, m);
    return;
  }
  {
    // The page draws where its section laid it out, lifted under the tab
    // strip's rows as a whole.
    Frame pageFrame = shownFrame;
    pageFrame.view.unlifted = true;
    const Controls pm = Layout(pageFrame.view);
    const int lift = PageLift(v);
    const auto lifted = dc.Down(-lift);
    if (shown == kTabExp) {
      const bool plugged = !v.landing && f.plugs != nullptr && f.plugs->SectionOf(kTabExp) != nullptr;
      if (plugged) {
        (void)f.plugs->Paint(dc, {0, 150, 400, 330}, pageFrame.view);
      } else if (f.plugs == nullptr || !f.plugs->PaintRows(dc, pageFrame.view)) {
        // Without the meter's window and its rows, the tab shows the meter.
        DrawClient(dc, pageFrame, pm);
      }
    } else if (shown == kTabServer) {
      DrawServer(dc, pageFrame, pm);
    } else if (f.plugs != nullptr) {
      (void)f.plugs->Paint(dc, {0, 150, 400, 330}, pageFrame.view);
    }
  }
  DrawFooter(dc, shownFrame, m);
}

}  // namespace bd::widget
