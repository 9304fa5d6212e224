#include "clientapp/tick.h"

#include <algorithm>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/format.h"
#include "base/space.h"
#include "capture/capture.h"
#include "clientapp/controller.h"
#include "clientapp/display.h"
#include "clientapp/host.h"
#include "clientapp/meterrelay.h"
#include "clientapp/readers.h"
#include "measure/exptable.h"
#include "protocol/check.h"
#include "reader/layoutwatch.h"
#include "reader/namegate.h"
#include "roi/roi.h"
#include "gamewin/cover.h"
#include "gamewin/window.h"
#include "i18n/i18n.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace {

constexpr int kRegions = scanner::kRegions;

bool OverlapsAny(img::Rect r, const std::vector<img::Rect>& own) {
  return std::any_of(own.begin(), own.end(), [&](const img::Rect& o) { return !r.Intersect(o).Empty(); });
}

// TickLook hands the features the tick's one whole-client picture.
class TickLook final : public feature::Look {
 public:
  TickLook(Controller& app, const feature::TickFacts& facts) : app_(app), facts_(facts) {}
  img::Image Picture() override {
    CaptureState& c = app_.capture;
    if (!c.capturer) return {};
    return c.frame.Get(*c.capturer, facts_.game, facts_.client, c.tickAt, c.excluded);
  }
  std::vector<img::Rect> Covers() const override { return app_.capture.frame.Covers(); }
  int Others() const override { return app_.capture.frame.Others(); }
  double Scale() const override { return app_.capture.layout.Cur().scale; }
  ocr::Engine* Ocr() override { return app_.capture.scanner ? app_.capture.ocr : nullptr; }
  uint64_t Serial() const override { return app_.capture.frame.Serial(); }

 private:
  Controller& app_;
  const feature::TickFacts& facts_;
};

// PauseAway is the common end of a tick that cannot look at the game.
void PauseAway(Controller& app, TickRun& run, std::string_view line) {
  run.info.autoPaused = true;
  run.info.capture = line;
  ExpMeter(app).Pause(run.snapshot.ts);
  // Another character may come back with the game, so the next name needs
  // only its votes, not the long wait.
  app.capture.names.Away();
}

// FindGame looks for the game's window.
void FindGame(Controller& app, TickRun& run) {
  auto found = gamewin::Find(app.config.exeNames, app.config.titleContains);
  run.facts.gameFound = found.has_value();
  // Shown also while nothing is read: the landing screen's "MapleStory
  // running" says whether the game is there before the PC is signed in.
  run.info.gameFound = run.facts.gameFound;
  app.gameGone.store(!run.facts.gameFound);
  if (found) run.facts.game = found->hwnd;
}

// FollowSignIn fills the sign-in state; false when the user is signed out,
// which pauses the capture.
bool FollowSignIn(Controller& app, TickRun& run) {
  const auto& st = run.facts.status;
  if (st && st->signIn) {
    run.info.signIn = true;
    run.info.user = st->user;
  }
  run.info.staySignedIn = app.settings.Get()->staySignedIn;
  run.facts.signedOut = st && st->signIn && st->user.empty();
  if (!run.facts.signedOut) return true;
  run.snapshot.paused = true;
  run.info.capture = kLineSignedOut;
  ExpMeter(app).Pause(run.snapshot.ts);
  return false;
}

// FollowUserPause: false while the user paused the capture.
bool FollowUserPause(Controller& app, TickRun& run) {
  if (!app.settings.Get()->paused) return true;
  run.snapshot.paused = true;
  run.info.paused = true;
  run.info.capture = kLinePaused;
  ExpMeter(app).Pause(run.snapshot.ts);
  return false;
}

// FollowPresence reports the game gone after the hold, and back once.
void FollowPresence(Controller& app, TickRun& run) {
  switch (app.capture.presence.Observe(run.facts.gameFound, run.facts.now)) {
    case Presence::kGone:
      Notify(app, "MapleStory is not running",
             "Brannockdale waits in the tray and comes back by itself with the game.");
      app.widget->SetGameAway(true);
      app.features.GameAway(true);
      break;
    case Presence::kBack:
      app.capture.presence.Resume();
      // Until the bar is read again the player may be anywhere: on the login
      // screens, or still loading.
      app.capture.outside.GameBack();
      if (app.capture.scanner) app.capture.scanner->Reset();
      Notify(app, "MapleStory is running again", "Sampling resumed.");
      app.widget->SetGameAway(false);
      app.features.GameAway(false);
      break;
    case Presence::kNothing:
      break;
  }
}

// GameInView: false when the game is held closed, has no window or is
// minimized.
bool GameInView(Controller& app, TickRun& run) {
  if (app.capture.presence.Held()) {
    run.snapshot.paused = true;
    PauseAway(app, run, kLineGameClosed);
    return false;
  }
  if (!run.facts.gameFound) {
    PauseAway(app, run, kLineNoWindow);
    return false;
  }
  if (gamewin::IsMinimized(run.facts.game)) {
    PauseAway(app, run, kLineMinimized);
    return false;
  }
  return true;
}

// ScreenReadable: false while nothing on the screen can be read (the
// display off, the game on no monitor, the screens settling after a change);
// the start and the end of such a time are logged once each.
bool ScreenReadable(Controller& app, TickRun& run) {
  const std::string_view reason =
      DisplayAway(app.widget->Display(), gamewin::OnScreen(run.facts.game), run.facts.now);
  std::string& was = app.capture.unreadable;
  if (reason != was) {
    if (!reason.empty() && was.empty()) {
      applog::Logf("client: nothing on the screen can be read ({}): the store stays listed, the meter pauses", reason);
    } else if (reason.empty()) {
      applog::Logf("client: the screen can be read again (was: {})", was);
    }
    was = reason;
  }
  if (reason.empty()) return true;
  PauseAway(app, run, std::string(kLineAutoPaused) + std::string(reason));
  return false;
}

// FollowPlace holds the run in a town or market, while a feature holds it
// (the player's own store open) or while the meter is paused.
void FollowPlace(Controller& app, TickRun& run) {
  run.safe = SafeMap(app);
  run.info.safeMap = run.safe;
  run.expHeld = app.features.HoldsExp(run.facts);
  ExpMeter(app).Place(run.safe || !run.expHeld.empty() || app.settings.Get()->meterPaused, run.snapshot.ts);
  run.facts.windowFound = true;
  run.snapshot.windowFound = true;
  run.snapshot.foreground = gamewin::IsForeground(run.facts.game);
}

// PlaceRegions measures where the status-bar regions sit on screen; false
// when the game's client area cannot be had.
bool PlaceRegions(Controller& app, TickRun& run) {
  auto client = gamewin::ClientRect(run.facts.game);
  if (!client) {
    run.info.capture = "Window error";
    return false;
  }
  run.facts.client = *client;
  run.layout = app.capture.layout.For(*client);
  for (int i = 0; i < kRegions; i++) run.rects[i] = app.config.regions.At(i).At(run.layout);
  return true;
}

// GrabRegions captures the regions and blanks what covers them; false when
// the capture gave nothing.
bool GrabRegions(Controller& app, TickRun& run) {
  // The switch lives in the widget's settings alone; without a widget no
  // window of ours can be in the picture. What is read never holds our own
  // drawing: a capture that cannot leave our windows out on its own keeps
  // them out of captures whatever the switch says.
  const bool leavesOut = platform::Get().Capture().LeavesOwnOut();
  const bool hide = app.widget->HideCapture() || (!leavesOut && app.widget->Exists());
  app.capture.excluded = (gamewin::ExcludeOwnFromCapture(hide) && hide) || leavesOut;

  auto grabbed = app.capture.capturer->Grab(run.rects);
  if (!grabbed) {
    if (grabbed.error().Is(capture::ErrNoFrameYet())) {
      run.info.capture = "Waiting for frame";
    } else {
      run.info.capture = "Capture error";
      applog::Logf("client: capture: {}", grabbed.error());
    }
    return false;
  }
  run.crops = std::move(*grabbed);
  run.crops.resize(kRegions);

  run.own = app.capture.excluded ? std::vector<img::Rect>{} : gamewin::OwnRects();
  for (int i = 0; i < kRegions; i++) {
    if (gamewin::Visible(run.facts.game, run.rects[i])) {
      // A map title partly under our window would read as another title:
      // it is not read at all.
      const bool title = i == scanner::kMapExpanded || i == scanner::kMapMinimized;
      if (title && OverlapsAny(run.rects[i], run.own)) {
        roi::Blank(run.crops[i], run.rects[i], std::span(&run.rects[i], 1));
      } else {
        roi::Blank(run.crops[i], run.rects[i], run.own);
      }
      run.kept[i] = true;
    } else {
      run.crops[i] = img::Image();
      run.covered++;
    }
  }
  const bool ownOverExp = OverlapsAny(run.rects[scanner::kExp], run.own);
  if (run.kept[scanner::kExp] && ownOverExp) run.info.expNote = "A Brannockdale window covers the EXP · move it";
  if (!run.kept[scanner::kExp]) run.info.expNote = "EXP hidden by a window";
  run.facts.allCovered = run.covered == kRegions;
  return true;
}

// ScanBar reads the regions; false when the reading failed.
bool ScanBar(Controller& app, TickRun& run) {
  app.capture.scanner->SetAccuracy(std::clamp<int>(app.settings.Get()->readAccuracy, 1, 5));
  auto scanned = app.capture.scanner->Scan(run.crops);
  if (!scanned) {
    run.info.capture = "OCR error";
    applog::Logf("client: ocr: {}", scanned.error());
    return false;
  }
  run.reading = std::move(*scanned);
  run.facts.reading = &*run.reading;
  run.facts.scanned = true;
  if (app.capture.saveNextScan) {
    app.capture.saveNextScan = false;
    SaveSnapshot(app, run.facts.client, *run.reading);
  }
  const scanner::Result& r = *run.reading;
  run.snapshot.backend = app.capture.capturer->Name();
  run.snapshot.mapExpanded = r.raw[scanner::kMapExpanded];
  run.snapshot.mapMinimized = r.raw[scanner::kMapMinimized];
  return true;
}

// NoteHiddenTitle tells the user when the program's own window hides the map's name.
void NoteHiddenTitle(TickRun& run) {
  const bool titleBlank = IsBlank(run.snapshot.mapExpanded + run.snapshot.mapMinimized);
  if (run.info.expNote.empty() && titleBlank &&
      (OverlapsAny(run.rects[scanner::kMapExpanded], run.own) ||
       OverlapsAny(run.rects[scanner::kMapMinimized], run.own))) {
    run.info.expNote = "A Brannockdale window covers the map's name · move it";
  }
}

// FollowBar tells the outside-map watch whether the bar was read.
void FollowBar(Controller& app, TickRun& run) {
  const scanner::Result& r = *run.reading;
  const bool nothingRead = r.name.empty() && r.job.empty() && !r.expOK && !r.levelOK;
  if (nothingRead) app.capture.names.Away();
  bool ownOverBar = false;
  for (int i = scanner::kLevel; i <= scanner::kName; i++) ownOverBar = ownOverBar || OverlapsAny(run.rects[i], run.own);
  run.facts.barGone = nothingRead && run.covered == 0 && !ownOverBar;
  if (run.facts.barGone) app.capture.noBarAt = run.facts.now;
  // A bar hidden under a window neither puts the player outside nor in.
  if (!nothingRead || (run.covered == 0 && !ownOverBar)) app.capture.outside.Step(!nothingRead, run.facts.began);
}

// SettleCharacter settles the name, proves the level and follows the
// channel the character plays on.
void SettleCharacter(Controller& app, TickRun& run) {
  const scanner::Result& r = *run.reading;
  CaptureState& c = app.capture;
  // One misread of the name must not start another character's run: the
  // gate holds the settled name until the new one has earned its votes.
  run.facts.name = c.names.Feed(r.name, r.votes[scanner::kName], run.facts.began, r.verdicts[scanner::kName].good);
  run.facts.job = r.raw[scanner::kJob];
  run.facts.level = ProvenLevel(app, r, run.facts.name);
  run.snapshot.level = run.facts.level;
  if (run.facts.level > 0) app.currentLevel.store(run.facts.level);
  run.snapshot.name = run.facts.name;
  run.snapshot.job = run.facts.job;

  if (c.channels.Follow(run.facts.name, run.facts.barGone, run.facts.began)) {
    applog::Logf("client: world and channel forgotten (character {})", Quote(run.facts.name));
  }
  // The login screen's channel belongs to the character that comes next:
  // taken over only once the name is settled.
  if (c.names.Settled() && c.channels.TakeLogin()) {
    applog::Logf("client: channel {} (world {}) from the login screen", c.channels.currentChannel,
                 Quote(c.channels.currentWorld));
  }
  if (const int32_t picked = app.channelPicked.exchange(0); picked > 0) c.channels.currentChannel = picked;
  run.snapshot.channel = c.channels.currentChannel;
  run.snapshot.world = c.channels.currentWorld;
}

// SetCaptureLine says how the capture went.
void SetCaptureLine(TickRun& run) {
  // The capturer's name, or the system its screen belongs to where that is
  // what a player knows (X11, the sim desktop): no Windows name elsewhere.
  const std::string system = platform::Get().Capture().System();
  const std::vector<std::pair<std::string, std::string>> backend{
      {"backend", system.empty() ? run.snapshot.backend : system}};
  run.info.capture = feature::Text("Capturing · {backend}", backend);
  run.info.active = true;
  if (run.covered == kRegions) {
    run.info.capture = "Game covered by another window";
  } else if (run.covered > 0) {
    run.info.capture = "Capturing · partly covered";
  } else if (!run.snapshot.foreground) {
    run.info.capture = feature::Text("Capturing in background · {backend}", backend);
  }
  const scanner::Result& r = *run.reading;
  run.info.level = run.facts.level;
  run.info.exp = r.exp;
  run.info.percent = r.expPct;
  run.info.expOK = r.expOK;
}

// CountExp tracks the map and hands the EXP reading to the meter.
void CountExp(Controller& app, TickRun& run) {
  const scanner::Result& r = *run.reading;
  const auto& st = run.facts.status;
  CaptureState& c = app.capture;
  if (!IsBlank(run.snapshot.mapExpanded + run.snapshot.mapMinimized)) c.blind = false;
  std::string mapName = "Unknown map";
  if (st && !st->mapId.empty() && !c.blind) {
    run.mapId = st->mapId;
    mapName = st->mapName;
  }
  reader::Meter& meter = ExpMeter(app);
  if (meter.Measurement() == nullptr || st) TrackMap(app, run.mapId, mapName, run.facts.now);
  meter.Character(run.facts.name, run.facts.now);

  if (run.safe) run.info.capture = "Town or market · EXP not measured";
  if (!run.expHeld.empty()) run.info.capture = feature::Text(run.expHeld);

  bool suspect = false;
  if (r.expOK && run.kept[scanner::kExp] && !run.safe && run.expHeld.empty() && !app.settings.Get()->meterPaused &&
      !meter.OffMap() && !c.names.Switching()) {
    suspect = AddReading(app, run.snapshot.ts, r.level, r.levelOK, r.exp, run.facts.now, r.expPct).suspect;
  }
  KeepGood(app);

  // A well-formed EXP line that fits no level near the character's: the
  // user learns why nothing is counted once it has lasted.
  const bool refused = run.kept[scanner::kExp] && !r.expOK && scanner::Valid(scanner::kExp, r.raw[scanner::kExp]);
  const reader::Refusal refusal = c.expRefused.Step(refused, r.raw[scanner::kExp], run.facts.level, run.facts.began);
  if (!refusal.text.empty()) applog::Logf("client: {}", refusal.text);
  if (refusal.refusing) run.info.note = "EXP misread · not counted";

  ObserveFailures(app, suspect || refused, run.facts.client, run.crops, r);
}

// CheckClient runs the checks of the whole client area, each at its own
// pace, then the features.
void CheckClient(Controller& app, TickRun& run) {
  CaptureState& c = app.capture;
  const CheckArgs args{run.facts.game, run.facts.client, run.facts.now};
  // The frame's tick identity is the tick's start, so every check of this
  // Tick shares one capture.
  reader::CheckLayout(c.layout, c.frame, *c.capturer, run.facts.game, run.facts.client, run.facts.began, c.excluded,
                      c.scanner.get());
  CheckParty(app, args);
  CheckChannel(app, args);
  run.facts.titleScreen = c.loginAt == run.facts.now;
  run.facts.black = c.channels.Black();

  const auto& st = run.facts.status;
  run.facts.mapId = run.mapId == "unknown" || !protocol::Measurable(run.mapId, "") ? std::string() : run.mapId;
  run.facts.mapGroup = st && !run.facts.mapId.empty() ? st->mapGroup : std::string();
  TickLook look(app, run.facts);
  run.facts.look = &look;
  app.features.Read(run.facts);
  run.facts.look = nullptr;

  const party::Result& shown = c.party.Shown();
  run.info.partyOnMap = shown.found ? shown.onMap : 0;
  run.info.partyTotal = shown.found ? shown.total : 0;
  ExpMeter(app).AutoSend(run.facts.now);
}

// Road runs the steps up to the checks; a false step ends the tick early,
// and so does a request to end the program, looked at between the steps: a
// slow step (a desktop of many windows to look through) never holds the exit
// longer than itself.
void Road(Controller& app, TickRun& run) {
  const auto go = [&app] { return app.interrupt.Size() == 0; };
  FindGame(app, run);
  if (!go() || !FollowSignIn(app, run) || !FollowUserPause(app, run)) return;
  FollowPresence(app, run);
  if (!go() || !GameInView(app, run) || !go() || !ScreenReadable(app, run)) return;
  FollowPlace(app, run);
  if (!go() || !PlaceRegions(app, run) || !go() || !GrabRegions(app, run) || !go() || !ScanBar(app, run)) return;
  NoteHiddenTitle(run);
  FollowBar(app, run);
  SettleCharacter(app, run);
  SetCaptureLine(run);
  CountExp(app, run);
  CheckClient(app, run);
}

// EndSteps run on every way out of the tick, a failure included.
void EndSteps(Controller& app, TickRun& run) {
  const WallTime now = run.facts.now;
  run.facts.blind = app.capture.blind;
  run.facts.outsideMap = app.capture.outside.Outside();
  run.facts.reading = run.reading ? &*run.reading : nullptr;
  Push(app, now, run.snapshot);
  FillMeasurement(app, run.info, now);
  SendMeter(app, now, run.info);
  run.info.outsideMap = run.facts.outsideMap;
  if (applog::DebugOn()) applog::Debugf("tick: {}", TickTrace(run, Mono() - run.facts.began));
  if (app.widget->Exists()) {
    app.widget->SetClient(run.info);
    app.widget->SetGameWindow(run.facts.game);
    app.widget->SetGameFront(run.snapshot.foreground);
  }
  app.features.TickEnd(run.facts);
}

// LinkLine is the server link as the widget shows it beside the capture
// line: the sender's own words (its log's), kept here as keys so that the
// widget finds them in the tables where it draws them.
std::string LinkLine(sender::Link link) {
  switch (link) {
    case sender::Link::kConnecting:
      return std::string(i18n::Key("connecting…"));
    case sender::Link::kConnected:
      return std::string(i18n::Key("connected"));
    case sender::Link::kPaused:
      return std::string(i18n::Key("server paused"));
    case sender::Link::kOffline:
      return std::string(i18n::Key("server offline"));
    case sender::Link::kClosed:
      return std::string(i18n::Key("server closed"));
    case sender::Link::kOtherClient:
      return std::string(i18n::Key("another client active"));
    case sender::Link::kSignedOut:
      return std::string(i18n::Key("not signed in"));
  }
  return std::string(sender::String(link));
}

}  // namespace

void Tick(Controller& app) {
  TickRun run;
  run.facts.now = Now();
  run.facts.began = Mono();
  run.facts.status = app.link.status.load();
  app.capture.tickAt = run.facts.began;
  run.snapshot.ts = UnixMillis(run.facts.now);
  run.info.link = app.link.sender ? LinkLine(app.link.sender->Link()) : std::string();
  run.info.readAccuracy = app.settings.Get()->readAccuracy;
  run.info.expInTowns = app.settings.Get()->expInTowns;
  run.info.meterPaused = app.settings.Get()->meterPaused;
  try {
    Road(app, run);
  } catch (...) {
    EndSteps(app, run);
    throw;
  }
  EndSteps(app, run);
}

bool SafeMap(Controller& app) {
  if (app.capture.blind) return false;
  if (auto st = app.link.status.load()) {
    bool safe = st->safeMap;
    if (safe && app.settings.Get()->expInTowns) safe = protocol::FreeMarket(st->mapName);
    app.capture.lastSafe = safe;
  }
  return app.capture.lastSafe;
}

void Push(Controller& app, WallTime now, const protocol::Snapshot& s) {
  CaptureState& c = app.capture;
  protocol::Snapshot a = s;
  a.ts = c.lastSnapshot.ts;
  if (c.lastSent && a == c.lastSnapshot && now - *c.lastSent < kResendAfter) return;
  c.lastSnapshot = s;
  if (s.level > 0) c.health.level = s.level;
  c.lastSent = now;
  if (app.link.sender) app.link.sender->Push(s);
}

int ProvenLevel(Controller& app, const scanner::Result& r, std::string_view name) {
  int known = 0;
  if (const measure::Measurement* m = app.capture.meter.Measurement(); m != nullptr && m->Current() != nullptr) {
    known = m->Current()->level;
  }
  if (known < 1) known = app.capture.levels.Known(name);
  int level = measure::ProvenLevel(r.exp, r.expOK, r.levelOK ? r.level : 0, known, r.expPct);
  if (r.expOK) app.capture.levels.Note(name, level, r.exp, r.expPct);
  return level;
}

std::string TickTrace(const TickRun& run, std::chrono::nanoseconds took) {
  const feature::TickFacts& f = run.facts;
  const protocol::Snapshot& s = run.snapshot;
  std::string out = fmt::format("game {} (0x{:x}) front {} seen {} read {}", f.gameFound,
                                static_cast<uint64_t>(f.game), s.foreground, f.windowFound, f.scanned);
  if (s.paused) out += " paused";
  if (std::string map = s.mapExpanded + s.mapMinimized; !map.empty()) out += fmt::format(" map {}", Quote(map));
  if (s.level > 0) out += fmt::format(" Lv {}", s.level);
  if (!s.job.empty()) out += " " + s.job;
  if (!run.info.capture.Empty()) out += " · " + run.info.capture.English();
  out += " · " + FormatDuration(std::chrono::round<std::chrono::milliseconds>(took));
  return out;
}

}  // namespace bd::clientapp
