#include "shop/storefeature.h"

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "ctl/ctl.h"
#include "platform/platform.h"
#include "scanner/scanner.h"
#include "tooltips/itemwin.h"
#include "shop/storetab.h"
#include "widget/iface.h"

namespace bd::shop {
namespace {

// Why the store was kept listed on a tick that did not look at it.
constexpr std::string_view kNoFrame = "the game covered, or no frame";
constexpr std::string_view kNoLook = "no look at the game";
constexpr std::string_view kUnreadable = "the game minimized, or nothing on the screen can be read";

bool Flag(const wire::Json& v) { return v.is_boolean() && v.get<bool>(); }

}  // namespace

// Env is the client as the watcher sees it.
class StoreFeature::Env final : public StoreEnv {
 public:
  explicit Env(StoreFeature& f) : f_(f) {}
  int Channel() const override { return f_.channel_.load(); }
  std::string Character() const override {
    std::lock_guard l(f_.mu_);
    return f_.character_;
  }
  std::string Account() const override {
    auto server = f_.host_->Server();
    auto st = status.load();
    return fmt::format("{} {}", server ? server->BaseURL() : std::string(), st ? st->user : std::string());
  }
  std::string MapID() const override {
    auto st = status.load();
    return st ? st->mapId : std::string();
  }
  std::string Tracking() const override {
    auto st = status.load();
    return st ? st->tracking : std::string();
  }
  Result<protocol::StoreReply> SendStore(const protocol::StoreHeartbeat& heartbeat) override {
    auto server = f_.host_->Server();
    if (!server) return Failf("no server");
    return server->StoreHeartbeat(heartbeat);
  }
  void Run(std::function<void()> task) override { f_.host_->StartTask("store heartbeat", std::move(task)); }
  void Logf(std::string_view line) override { applog::Errorf("client: {}", line); }
  void Infof(std::string_view line) override { applog::Logf("client: {}", line); }

  // The server's last good status (the tick's or the poll's).
  std::atomic<std::shared_ptr<const protocol::ClientStatus>> status;

 private:
  StoreFeature& f_;
};

StoreFeature::StoreFeature(const feature::Features* all, std::shared_ptr<tooltips::TipHelp> tips)
    : all_(all),
      tips_(std::move(tips)),
      sightOf_([this](const img::Image& frame, double scale, ocr::Engine* eng) { return sightOver(frame, scale, eng); }),
      track_([](std::string_view l) { applog::Logf("client: {}", l); }) {}
StoreFeature::~StoreFeature() = default;

std::shared_ptr<StoreSight> StoreFeature::sightOver(const img::Image& frame, double scale, ocr::Engine* eng) {
  if (eng == nullptr) return nullptr;
  // The store's place is the dot carried over to the map's whole picture,
  // where the world map can fit that picture into the minimap.
  PlaceOf placeOf = MinimapPlaceOf;
  if (worldmap::WorldMaps* maps = maps_) {
    placeOf = [maps](const img::Image& f, double s, std::string_view mapId) -> std::optional<MapPlace> {
      const auto p = maps->PlaceOnMap(f, s, mapId);
      if (!p) return std::nullopt;
      return MapPlace{p->first, p->second};
    };
  }
  return std::make_shared<FrameSight>(frame, scale, *eng, std::move(placeOf),
                                      tips_ ? tips_->Opts() : tooltips::TipOpts{});
}

void StoreFeature::Start(feature::Host& host) {
  host_ = &host;
  maps_ = all_ != nullptr ? all_->Find<worldmap::WorldMaps>() : nullptr;
  env_ = std::make_unique<Env>(*this);
  relay_ = std::make_unique<StoreRelay>(host.DataDir(), [](std::string_view l) { applog::Logf("client: {}", l); });
  // Made here, before the first tick and poll, so that the capture thread,
  // the poll task and the window part never race to make it.
  const std::filesystem::path dir = host.DataDir();
  keeper_ = KeeperBeside(dir.empty() ? dir : dir / "client.json",
                         [](std::string_view l) { applog::Errorf("client: {}", l); });
  watch_ = std::make_unique<StoreWatch>(*env_, keeper_.get());
  watch_->SetOn(Flag(host.Setting(kLiveStoreKey)));
  watch_->SetAnonymous(Flag(host.Setting(kAnonSellerKey)));
}

void StoreFeature::Stop() {
  if (tips_) tips_->CloseTips();
}

StoreWatch* StoreFeature::Watch() { return watch_.get(); }

StoreData StoreFeature::Shown() const {
  std::lock_guard l(mu_);
  return shown_;
}

std::string StoreFeature::PlaceMap() const {
  std::lock_guard l(mu_);
  return placeMap_;
}

StoreCommands StoreFeature::commands() {
  // The web page's commands act as the store's own controls do, saved as
  // the switches are.
  StoreWatch* w = Watch();
  return {
      // Saved first: every tick brings the watcher to the saved switches.
      .liveStore = [this, w](bool on) {
        host_->SaveSetting(std::string(kLiveStoreKey), on);
        w->SetOn(on);
      },
      .anonymous = [this, w](bool on) {
        host_->SaveSetting(std::string(kAnonSellerKey), on);
        w->SetAnonymous(on);
        w->RequestPush();
      },
      .push = [w] { w->RequestPush(); },
      .remove = [w](int64_t slot) { w->Remove(slot); },
      .rescan = [w](int64_t slot) { w->Forget(slot); },
      .restore = [w](int64_t slot) { w->Restore(slot); },
  };
}

StoreActions StoreFeature::actions() {
  StoreActions a;
  // The window part runs on the UI thread, which starts after Start; the
  // watcher is made by then.
  a.forgetScan = [this](int64_t slot) {
    if (StoreWatch* w = watch_.get()) w->Forget(slot);
  };
  a.removeItem = [this](int64_t slot) {
    if (StoreWatch* w = watch_.get()) w->Remove(slot);
  };
  a.restoreItem = [this](int64_t slot) {
    if (StoreWatch* w = watch_.get()) w->Restore(slot);
  };
  a.push = [this] {
    if (StoreWatch* w = watch_.get()) w->RequestPush();
  };
  a.place = [this] {
    if (host_ != nullptr) host_->StartTask("store place", [this] { EditPlace(); });
  };
  a.channel = [this](int channel) { channel_ = channel; };
  a.setting = [this](std::string_view key) { return host_ != nullptr && Flag(host_->Setting(key)); };
  a.setSetting = [this](std::string_view key, bool on) {
    if (host_ == nullptr) return;
    host_->SaveSetting(std::string(key), on);
    StoreWatch* w = watch_.get();
    if (w == nullptr) return;
    if (key == kLiveStoreKey) w->SetOn(on);
    if (key == kAnonSellerKey) {
      w->SetAnonymous(on);
      w->RequestPush();
    }
  };
  return a;
}

void StoreFeature::Plug(widget::Iface& face) { ui_ = PlugInto(face, actions()); }

void StoreFeature::Read(const feature::TickFacts& facts) {
  {
    std::lock_guard l(mu_);
    character_ = facts.name;
  }
  if (facts.status) env_->status.store(facts.status);
  if (Watch() == nullptr || facts.look == nullptr) return;
  // The base stats a row scan asks for come from the server in force.
  if (tips_) tips_->SetClient(host_->Server());
  lookStore(facts);
}

void StoreFeature::lookStore(const feature::TickFacts& facts) {
  StoreWatch& w = *watch_;
  const WallTime now = facts.now;
  feature::Look& lk = *facts.look;
  storeAt_ = now;

  // The tick's one picture, taken only when something is due.
  bool taken = false;
  img::Image frame;
  const auto take = [&]() -> const img::Image* {
    if (!taken) {
      taken = true;
      frame = lk.Picture();
    }
    return frame.Empty() ? nullptr : &frame;
  };
  const auto cursor = [&](const img::Image& f) -> std::optional<img::Point> {
    auto at = platform::Get().Desktop().CursorPos();
    if (!at || !facts.client.Contains(*at)) return std::nullopt;
    const img::Rect& b = f.Bounds();
    return img::Point{at->x - facts.client.x0 + b.x0, at->y - facts.client.y0 + b.y0};
  };

  const bool lookDue = w.Due(now);
  bool hoverDue = false;
  if (!lookDue) {
    hoverDue = w.HoverDue(now, [&]() -> std::optional<img::Point> {
      const img::Image* f = take();
      return f != nullptr ? cursor(*f) : std::nullopt;
    });
  }
  const img::Image* f = lookDue || hoverDue || w.WantsFight() ? take() : nullptr;
  const double scale = lk.Scale();
  const std::shared_ptr<StoreSight> sight = (lookDue || hoverDue) && f != nullptr ? sightOf_(*f, scale, lk.Ocr()) : nullptr;
  if (lookDue || hoverDue) {
    if (sight == nullptr) {
      if (lookDue) {
        track_.HoldNote(kNoFrame, now, w.Mode(now, false));
        w.Look(nullptr, now);
      }
    } else {
      StoreLook look;
      look.sight = sight.get();
      look.covers = lk.Covers();
      const size_t others = std::clamp<size_t>(static_cast<size_t>(std::max(lk.Others(), 0)), 0, look.covers.size());
      look.own.assign(look.covers.begin() + static_cast<std::ptrdiff_t>(others), look.covers.end());
      const std::optional<img::Point> at = cursor(*f);
      look.cursor = at.value_or(img::Point{});
      look.cursorOK = at.has_value();
      if (hoverDue) {
        w.Hover(&look, now);
      } else {
        // No status bar and no cash shop: a loading or black screen, which
        // cannot show the store either way. A login or character-select
        // screen is no such screen: the character has left the game, so the
        // store is gone once its grace is over, not kept listed unseen.
        look.black = facts.black;
        look.blind = facts.barGone && !facts.titleScreen && !tooltips::FindCashShop(*f, scale);
        track_.HoldEnd(now);
        w.Look(&look, now);
      }
    }
  }
  checkCombat(facts, f != nullptr ? *f : img::Image(), lk.Covers());
}

void StoreFeature::checkCombat(const feature::TickFacts& facts, const img::Image& frame,
                               const std::vector<img::Rect>& covers) {
  StoreWatch& w = *watch_;
  if (!w.WantsFight()) {
    combat_.Reset();
    return;
  }
  std::optional<CombatSense::Bar> hp, mp;
  if (!frame.Empty()) {
    feature::Camera* camera = host_->Capture();
    const roi::Layout layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
    const wire::Json scale = host_->Setting("ocrScale");
    // The configuration's own default enlargement when the file names none.
    const int ocrScale = scale.is_number_integer() ? scale.get<int>() : 3;
    hp = CombatSense::Bar{hpbar::Covered(frame, facts.client, covers, layout),
                          hpbar::Read(frame, facts.client, ocrScale, layout)};
    mp = CombatSense::Bar{hpbar::CoveredMP(frame, facts.client, covers, layout),
                          hpbar::ReadMP(frame, facts.client, ocrScale, layout)};
  }
  const scanner::Result* r = facts.reading;
  const bool gain = combat_.Step(r != nullptr ? r->level : 0, r != nullptr ? r->exp : 0,
                                 r != nullptr && r->expOK && r->levelOK, hp, mp);
  if (gain) w.Fight(facts.now);
}

std::string StoreFeature::HoldsExp(const feature::TickFacts& facts) {
  StoreWatch* w = Watch();
  if (w == nullptr || !w->Mode(facts.now, away_) || (ui_ && ui_->AsideOn())) return {};
  return std::string(kStoreExpPaused);
}

void StoreFeature::followSwitches() {
  // The switches are keys of "client.json": whoever changed them (the
  // Store tab, the web page, an imported settings file) is followed at once.
  StoreWatch& w = *watch_;
  const bool on = Flag(host_->Setting(kLiveStoreKey)), anonymous = Flag(host_->Setting(kAnonSellerKey));
  if (on != w.On()) w.SetOn(on);
  if (anonymous != w.Anonymous()) {
    w.SetAnonymous(anonymous);
    w.RequestPush();
  }
}

void StoreFeature::TickEnd(const feature::TickFacts& facts) {
  if (facts.status) env_->status.store(facts.status);
  StoreWatch* w = Watch();
  if (w == nullptr) return;
  followSwitches();
  const WallTime now = facts.now;
  if (away_) {
    storeAt_ = now;
    w->GameClosed(now);
  } else if (facts.gameFound && !facts.signedOut && storeAt_ != now) {
    // The tick found the game but made no store step: the open store stays
    // listed, and the queued commands still go through.
    track_.HoldNote(facts.windowFound ? kNoLook : kUnreadable, now, w->Mode(now, false));
    if (w->Due(now)) w->KeepAlive(now);
  }
  fillStore(facts);
  if (relay_) {
    relay_->SendView(
        now, host_->Server(), [&](int64_t acked) { return w->View(now, away_, "client", acked); },
        [this](std::function<void()> task) { host_->StartTask("web store", std::move(task)); });
  }
}

void StoreFeature::fillStore(const feature::TickFacts& facts) {
  StoreWatch& w = *watch_;
  const StoreSnapshot snap = w.Snapshot(facts.now, away_);
  track_.Track(snap);
  StoreData d = LiveData(snap);
  const auto& st = facts.status;
  if (st && !st->mapName.empty() && !facts.blind) {
    d.place = st->mapName;
  } else {
    d.place = placeName(d.place);
  }
  d.safeMap = st && st->safeMap;
  if (d.channel == 0) d.channel = channel_;
  {
    std::lock_guard l(mu_);
    placeMap_ = PlaceMapOf(snap.mapID);
    shown_ = d;
  }
  if (ui_) ui_->SetStore(std::move(d));
}

std::string StoreFeature::placeName(const std::string& mapId) {
  // The Store tab shows a map's name, never its id: the world data names it
  // when it can; an unnamed map shows nothing.
  if (mapId.empty() || mapId == "unknown") return {};
  if (mapId != namedId_) {
    namedAs_ = maps_ != nullptr ? maps_->MapName(mapId) : std::string();
    // A name not known yet is asked again on the next tick.
    namedId_ = namedAs_.empty() ? std::string() : mapId;
  }
  return namedAs_;
}

void StoreFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (!env_) return;
  env_->status.store(std::make_shared<const protocol::ClientStatus>(status));
  auto server = host_->Server();
  if (relay_ && Watch() != nullptr) relay_->Follow(status, server ? server->BaseURL() : std::string(), commands());
}

void StoreFeature::EditPlace() {
  bool idle = false;
  if (!ui_ || !placeBusy_.compare_exchange_strong(idle, true)) return;
  struct Clear {
    std::atomic<bool>& f;
    ~Clear() { f = false; }
  } done{placeBusy_};
  const std::string current = PlaceMap();
  auto server = host_->Server();
  std::vector<protocol::MapTitle> titles;
  if (server) {
    if (auto got = server->MapTitles()) {
      titles = std::move(*got);
    } else {
      applog::Warnf("client: place: map titles: {}", got.error());
    }
  }
  auto [rooms, index] = RoomsOf(titles, current);
  PlaceEdit edit;
  edit.rooms = rooms;
  edit.room = index;
  if (StoreWatch* w = watch_.get()) {
    if (auto seen = w->PlaceSeen()) edit.x = seen->x, edit.y = seen->y;
  }
  std::string pictureMap = current;
  if (index < 0 && !rooms.empty()) pictureMap = rooms.front().id;
  if (!pictureMap.empty() && server) {
    if (auto pic = server->MapPicture(pictureMap); !pic) {
      applog::Warnf("client: place: minimap: {}", pic.error());
    } else if (*pic) {
      edit.picture = std::make_shared<const img::Image>(std::move(**pic));
    }
  }
  const std::optional<PlaceChoice> choice = PlaceAnswer(ui_->EditPlace(std::move(edit)), current);
  // The queue holds one place: a second one before the next look is dropped.
  if (choice && watch_) watch_->SetPlace(*choice);
}

}  // namespace bd::shop

namespace bd::shop {

std::vector<feature::ShotStep> StoreFeature::Shots() const {
  // The player's store open in the game (TRY_STORE=1 in the try-out): the
  // picture waits for the store's window to list what the store holds. On
  // a desktop without a store it is taken once the game was looked at for
  // a few seconds, and shows the game without the window.
  auto asked = std::make_shared<std::optional<MonoTime>>();
  auto storeShown = [this, asked](widget::Iface&) {
    const StoreData d = Shown();
    if (d.storeMode && !d.rows.empty()) return true;
    if (!*asked) *asked = Mono();
    return Mono() - **asked >= kStoreShotLook;
  };
  return {{.name = "tab-store",
           .line = "the widget's store tab",
           .stage = feature::ShotStage::kTab,
           .open = {kStoreTabButton}},
          {.name = "store",
           .line = "the player's store open in the game, read into the store's window",
           .stage = feature::ShotStage::kGame,
           .ready = storeShown}};
}

}  // namespace bd::shop
