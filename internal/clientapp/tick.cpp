#include "clientapp/tick.h"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/format.h"
#include "base/space.h"
#include "capture/capture.h"
#include "clientapp/loop.h"
#include "clientapp/meterrelay.h"
#include "clientapp/notify.h"
#include "clientapp/readers.h"
#include "clientapp/testframe.h"
#include "i18n/i18n.h"
#include "measure/exptable.h"
#include "protocol/check.h"
#include "reader/layoutwatch.h"
#include "reader/namegate.h"
#include "roi/roi.h"
#include "win/cover.h"
#include "win/window.h"

namespace bd::clientapp {
namespace {

constexpr int kRegions = scanner::kRegions;

roi::Region toRoi(const Region& r) { return {r.anchor, r.x, r.y, r.w, r.h, r.maskLeft}; }

std::array<roi::Region, kRegions> regionsOf(const Config& cfg) {
  const Regions& r = cfg.regions;
  return {toRoi(r.mapExpanded), toRoi(r.mapMinimized), toRoi(r.level), toRoi(r.exp), toRoi(r.job), toRoi(r.name)};
}

bool overlapsAny(img::Rect r, const std::vector<img::Rect>& own) {
  return std::any_of(own.begin(), own.end(), [&](const img::Rect& o) { return !r.Intersect(o).Empty(); });
}

// Facts is what the end steps need to know of the road the tick took.
struct Facts {
  WallTime now;
  MonoTime began;
  bool gameFound = false;
  platform::Handle game = platform::Handle::kNone;
  bool windowFound = false;
  bool signedOut = false;
  bool allCovered = false;
  bool barGone = false;
  bool scanned = false;
  int level = 0;
  protocol::Snapshot snap;
  ClientInfo info;
};

// pauseAway is the common end of a tick that cannot look at the game.
void pauseAway(Loop& l, Facts& f, std::string_view line) {
  f.info.AutoPaused = true;
  f.info.Capture = std::string(line);
  expMeter(l).Pause(f.snap.ts);
  // Another character may come back with the game, so the next name needs
  // only its votes, not the long wait.
  l.names.Away();
}

// road runs the steps up to the checks; a return ends the tick early.
void road(Loop& l, Facts& f) {
  const WallTime now = f.now;
  auto found = win::Find(l.cfg.exeNames, l.cfg.titleContains);
  f.gameFound = found.has_value();
  l.gameGone.store(!f.gameFound);
  if (found) f.game = found->hwnd;

  auto st = l.status.load();
  if (st && st->signIn) {
    f.info.SignIn = true;
    f.info.User = st->user;
  }
  f.info.StaySignedIn = l.stay.load();

  f.signedOut = st && st->signIn && st->user.empty();
  if (f.signedOut) {
    f.snap.paused = true;
    f.info.Capture = std::string(kLineSignedOut);
    expMeter(l).Pause(f.snap.ts);
    return;
  }
  if (l.paused.load()) {
    f.snap.paused = true;
    f.info.Paused = true;
    f.info.Capture = std::string(kLinePaused);
    expMeter(l).Pause(f.snap.ts);
    return;
  }

  switch (l.watch.Observe(f.gameFound, now)) {
    case Watch::kGone:
      notify(l, "MapleStory is not running", "Brannockdale waits in the tray and comes back by itself with the game.");
      l.seams.world->StopNavigation();
      l.seams.widget->SetGameAway(true);
      break;
    case Watch::kBack:
      l.watch.Resume();
      // Until the bar is read again the player may be anywhere: on the login
      // screens, or still loading.
      l.outside.GameBack();
      if (l.sc) l.sc->Reset();
      notify(l, "MapleStory is running again", "Sampling resumed.");
      l.seams.widget->SetGameAway(false);
      break;
    case Watch::kNothing:
      break;
  }

  if (l.watch.Held()) {
    f.snap.paused = true;
    l.seams.store->GameClosed(now);
    pauseAway(l, f, kLineGameClosed);
    return;
  }
  if (!f.gameFound) {
    pauseAway(l, f, kLineNoWindow);
    return;
  }
  if (win::IsMinimized(f.game)) {
    l.seams.store->KeepAlive("the game minimized", now);
    pauseAway(l, f, kLineMinimized);
    return;
  }
  if (std::string why = l.seams.store->DisplayAway(f.game); !why.empty()) {
    l.seams.store->KeepAlive(why, now);
    pauseAway(l, f, "Auto-paused · " + why);
    return;
  }

  const bool safe = safeMap(l);
  f.info.SafeMap = safe;
  const bool storeOpen = l.seams.store->Open();
  followPlace(l, f.snap.ts, safe, storeOpen);

  f.windowFound = true;
  f.snap.windowFound = true;
  f.snap.foreground = win::IsForeground(f.game);

  auto client = win::ClientRect(f.game);
  if (!client) {
    f.info.Capture = i18n::T("Window error");
    return;
  }
  const roi::Layout layout = l.layout.For(*client);
  const auto regions = regionsOf(l.cfg);
  std::array<img::Rect, kRegions> rects;
  for (int i = 0; i < kRegions; i++) rects[i] = regions[i].At(layout);

  if (l.seams.widget->Exists() && l.homeGiven != *client) {
    l.homeGiven = *client;
    l.seams.monsters->SetHome(*client, rects);
  }

  const bool hide = l.hideCapture.load();
  l.excluded = win::ExcludeOwnFromCapture(hide) && hide;

  auto grabbed = l.capt->Grab(rects);
  if (!grabbed) {
    if (grabbed.error().Is(capture::ErrNoFrameYet())) {
      f.info.Capture = i18n::T("Waiting for frame");
    } else {
      f.info.Capture = i18n::T("Capture error");
      applog::Logf("client: capture: {}", grabbed.error());
    }
    return;
  }
  std::vector<img::Image> crops = std::move(*grabbed);
  crops.resize(kRegions);

  const std::vector<img::Rect> own = l.excluded ? std::vector<img::Rect>{} : win::OwnRects();
  int covered = 0;
  std::array<bool, kRegions> kept{};
  for (int i = 0; i < kRegions; i++) {
    if (win::Visible(f.game, rects[i])) {
      roi::Blank(crops[i], rects[i], own);
      kept[i] = true;
    } else {
      crops[i] = img::Image();
      covered++;
    }
  }
  const bool ownOverExp = overlapsAny(rects[scanner::kExp], own);
  if (kept[scanner::kExp] && ownOverExp) f.info.expNote = "A Brannockdale window covers the EXP · move it";
  if (!kept[scanner::kExp]) f.info.expNote = "EXP hidden by a window";
  f.allCovered = covered == kRegions;

  l.sc->SetAccuracy(std::clamp<int>(l.accuracy.load(), 1, 5));
  auto scanned = l.sc->Scan(crops);
  if (!scanned) {
    f.info.Capture = i18n::T("OCR error");
    applog::Logf("client: ocr: {}", scanned.error());
    return;
  }
  const scanner::Result& r = *scanned;
  f.scanned = true;
  if (l.snapNext) {
    l.snapNext = false;
    saveSnapshot(l, *client, r);
  }

  f.snap.backend = l.capt->Name();
  f.snap.mapExpanded = r.raw[scanner::kMapExpanded];
  f.snap.mapMinimized = r.raw[scanner::kMapMinimized];
  const bool titleBlank = IsBlank(f.snap.mapExpanded + f.snap.mapMinimized);
  if (f.info.expNote.empty() && titleBlank &&
      (overlapsAny(rects[scanner::kMapExpanded], own) || overlapsAny(rects[scanner::kMapMinimized], own))) {
    f.info.expNote = "A Brannockdale window covers the map's name · move it";
  }

  const bool nothingRead = r.name.empty() && r.job.empty() && !r.expOK && !r.levelOK;
  if (nothingRead) l.names.Away();
  bool ownOverBar = false;
  for (int i = scanner::kLevel; i <= scanner::kName; i++) ownOverBar = ownOverBar || overlapsAny(rects[i], own);
  f.barGone = nothingRead && covered == 0 && !ownOverBar;
  if (f.barGone) l.noBarAt = now;
  // A bar hidden under a window neither puts the player outside nor in.
  if (!nothingRead || (covered == 0 && !ownOverBar)) l.outside.Step(!nothingRead, f.began);

  // One misread of the name must not start another character's run: the
  // gate holds the settled name until the new one has earned its votes.
  const std::string name = l.names.Feed(r.name, r.votes[scanner::kName], f.began);
  f.level = provenLevel(l, r, name);
  f.snap.level = f.level;
  if (f.level > 0) l.curLevel.store(f.level);

  f.snap.name = name;
  f.snap.job = r.raw[scanner::kJob];

  if (l.chans.Follow(name, f.barGone, f.began)) {
    applog::Logf("client: world and channel forgotten (character {})", Quote(name));
  }
  // The login screen's channel belongs to the character that comes next:
  // taken over only once the name is settled.
  if (l.names.Settled() && l.chans.TakeLogin()) {
    applog::Logf("client: channel {} (world {}) from the login screen", l.chans.currentChannel, Quote(l.chans.currentWorld));
  }
  if (const int32_t picked = l.chanSet.exchange(0); picked > 0) l.chans.currentChannel = picked;
  f.snap.channel = l.chans.currentChannel;
  f.snap.world = l.chans.currentWorld;

  f.info.Capture = i18n::F("Capturing · {backend}", {"backend", f.snap.backend});
  f.info.active = true;
  if (covered == kRegions) {
    f.info.Capture = i18n::T("Game covered by another window");
  } else if (covered > 0) {
    f.info.Capture = i18n::T("Capturing · partly covered");
  } else if (!f.snap.foreground) {
    f.info.Capture = i18n::F("Capturing in background · {backend}", {"backend", f.snap.backend});
  }

  f.info.level = f.level;
  f.info.exp = r.exp;
  f.info.percent = r.expPct;
  f.info.expOK = r.expOK;

  if (!titleBlank) l.blind = false;
  std::string mapId = "unknown";
  std::string mapName = "Unknown map";
  if (st && !st->mapId.empty() && !l.blind) {
    mapId = st->mapId;
    mapName = st->mapName;
  }
  if (expMeter(l).Measurement() == nullptr || st) trackMap(l, mapId, mapName, now);
  expMeter(l).Character(name, now);

  if (safe) f.info.Capture = i18n::T("Town or market · EXP not measured");
  if (storeOpen) f.info.Capture = i18n::T("Store open · EXP paused");

  bool suspect = false;
  if (r.expOK && kept[scanner::kExp] && !safe && !storeOpen && !l.meterPaused.load() && !expMeter(l).OffMap() &&
      !l.names.Switching()) {
    suspect = addReading(l, f.snap.ts, r.level, r.levelOK, r.exp, now, r.expPct).suspect;
  }
  keepGood(l);

  // A well-formed EXP line that fits no level near the character's: the
  // user learns why nothing is counted once it has lasted.
  const bool refused = kept[scanner::kExp] && !r.expOK && scanner::Valid(scanner::kExp, r.raw[scanner::kExp]);
  const reader::Refusal refusal = l.expRefused.Step(refused, r.raw[scanner::kExp], f.level, f.began);
  if (!refusal.text.empty()) applog::Logf("client: {}", refusal.text);
  if (refusal.refusing) f.info.note = i18n::T("EXP misread · not counted");

  observeFailures(l, suspect || refused, *client, crops, r);

  const CheckArgs args{f.game, *client, now};
  // The frame's tick identity is the tick's start, so every check of this
  // tick shares one capture.
  reader::CheckLayout(l.layout, l.frame, *l.capt, f.game, *client, f.began, l.excluded, l.sc.get());
  l.seams.readers->CheckParty(args);
  l.seams.readers->CheckChannel(args);
  l.seams.store->Check(args);
  l.seams.quests->CheckSkills(args, f.level, r.raw[scanner::kJob]);
  l.seams.readers->CheckCharStats(args, name, r.raw[scanner::kJob]);
  l.seams.quests->CheckQuestWindow(args);
  std::string worldId = mapId == "unknown" || !protocol::Measurable(mapId, "") ? std::string() : mapId;
  std::string group = st && !worldId.empty() ? st->mapGroup : std::string();
  l.seams.world->CheckWorldMap(args, worldId, group);
  l.seams.world->CheckNavigate(args, worldId, f.snap.mapExpanded, f.snap.mapMinimized);

  if (l.frameDue.Take(now)) takeTestFrame(l, f.game, *client, r, now);

  const party::Result& shown = l.party.Shown();
  f.info.PartyOnMap = shown.found ? shown.onMap : 0;
  f.info.PartyTotal = shown.found ? shown.total : 0;
  expMeter(l).AutoSend(now);
}

// endSteps run on every way out of the tick, a failure included.
void endSteps(Loop& l, Facts& f) {
  const WallTime now = f.now;
  l.seams.store->Hold(now, f.gameFound, f.signedOut,
                      f.info.Capture.empty() ? std::string_view("no look at the game") : f.info.Capture);
  l.seams.monsters->Step({now, f.signedOut, f.windowFound, f.allCovered, f.barGone, l.blind, l.status.load(),
                          f.level, l.outside.Outside(), f.scanned});
  if (!f.windowFound) {
    l.seams.prices->Hide();
    l.seams.quests->HideSkill();
  } else if (l.showPrices.load()) {
    l.seams.prices->Missed(now);
  }
  push(l, now, f.snap);
  fillMeasurement(l, f.info, now);
  l.seams.store->Fill(f.info);
  sendMeter(l, now, f.info);
  l.seams.store->SendView(now);
  f.info.OutsideMap = l.outside.Outside();
  if (applog::DebugOn()) {
    applog::Debugf("tick: {}", tickTrace(f.game, f.gameFound, f.snap.foreground, f.windowFound, f.scanned,
                                         Mono() - f.began, f.snap, f.info));
  }
  if (l.seams.widget->Exists()) {
    l.seams.widget->SetClient(f.info);
    l.seams.widget->SetGameWindow(f.game);
    l.seams.widget->SetGameFront(f.snap.foreground);
  }
}

}  // namespace

void tick(Loop& l) {
  Facts f;
  f.now = Now();
  f.began = Mono();
  l.tickAt = f.began;
  f.snap.ts = UnixMillis(f.now);
  f.info.Link = l.snd ? std::string(sender::String(l.snd->Link())) : std::string();
  f.info.ReadAccuracy = l.accuracy.load();
  f.info.MeterPaused = l.meterPaused.load();
  try {
    road(l, f);
  } catch (...) {
    endSteps(l, f);
    failLateFrame(l, f.now);
    throw;
  }
  endSteps(l, f);
  failLateFrame(l, f.now);
}

bool safeMap(Loop& l) {
  if (l.blind) return false;
  if (auto st = l.status.load()) {
    bool safe = st->safeMap;
    if (safe && l.expInTowns.load()) safe = protocol::FreeMarket(st->mapName);
    l.lastSafe = safe;
  }
  return l.lastSafe;
}

void push(Loop& l, WallTime now, const protocol::Snapshot& s) {
  protocol::Snapshot a = s;
  a.ts = l.lastSnap.ts;
  if (l.lastSent && a == l.lastSnap && now - *l.lastSent < kResendAfter) return;
  l.lastSnap = s;
  l.lastSent = now;
  if (l.snd) l.snd->Push(s);
}

int provenLevel(Loop& l, const scanner::Result& r, std::string_view name) {
  int known = 0;
  if (const measure::Measurement* m = l.exp.Measurement(); m != nullptr && m->Current() != nullptr) {
    known = m->Current()->level;
  }
  if (known < 1) known = l.levels.Known(name);
  int level = measure::ProvenLevel(r.exp, r.expOK, r.levelOK ? r.level : 0, known, r.expPct);
  if (r.expOK) l.levels.Note(name, level, r.exp, r.expPct);
  return level;
}

std::string tickTrace(platform::Handle game, bool found, bool front, bool seen, bool read,
                      std::chrono::nanoseconds took, const protocol::Snapshot& s, const ClientInfo& info) {
  std::string out = fmt::format("game {} (0x{:x}) front {} seen {} read {}", found, static_cast<uint64_t>(game),
                                front, seen, read);
  if (s.paused) out += " paused";
  if (std::string map = s.mapExpanded + s.mapMinimized; !map.empty()) out += fmt::format(" map {}", Quote(map));
  if (s.level > 0) out += fmt::format(" Lv {}", s.level);
  if (!s.job.empty()) out += " " + s.job;
  if (!info.Capture.empty()) out += " · " + info.Capture;
  out += " · " + FormatDuration(std::chrono::round<std::chrono::milliseconds>(took));
  return out;
}

}  // namespace bd::clientapp
