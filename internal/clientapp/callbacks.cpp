#include "clientapp/callbacks.h"

#include <filesystem>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "base/url.h"
#include "clientapp/loop.h"
#include "clientapp/bundle.h"
#include "clientapp/localserver.h"
#include "clientapp/notify.h"
#include "clientapp/prefshost.h"
#include "clientapp/settingsio.h"
#include "clientapp/signin.h"
#include "clientapp/testframe.h"
#include "clientapp/updates.h"
#include "platform/platform.h"

namespace bd::clientapp {
namespace {
namespace fs = std::filesystem;

// saveLater writes keys of the configuration on a task, in the order the
// changes were made; the choice already stored stays in force for the run
// when the write fails.
void saveLater(Loop& l, Changes changes, std::string what) {
  uint64_t ticket = l.saves.Ticket();
  l.tasks.Start("save " + what, [&l, ticket, path = l.cfgPath, changes = std::move(changes), what] {
    l.saves.Run(ticket, [&] {
      if (auto r = saveFields(path, changes); !r) applog::Errorf("client: save {}: {}", what, r.error());
    });
  });
}

// savedSwitch is a slot that stores a flag and saves its key.
std::function<void(bool)> savedSwitch(Loop& l, std::atomic<bool>& field, std::string key, std::string what) {
  return [&l, &field, key = std::move(key), what = std::move(what)](bool on) {
    field.store(on);
    saveLater(l, {{key, wire::Json(on)}}, what);
  };
}

// callTask makes one server request on a task and logs its failure with
// the given prefix; then runs after (a poke, mostly).
void callTask(Loop& l, std::string method, std::string path, ctl::Body body, std::string failure,
              std::function<void()> after) {
  l.tasks.Start("server call", [&l, method = std::move(method), path = std::move(path), body = std::move(body),
                                failure = std::move(failure), after = std::move(after)] {
    if (auto srv = server(l)) {
      if (auto r = srv->Call(method, path, body); !r) applog::Errorf("{}: {}", failure, r.error());
    } else {
      applog::Errorf("{}: no server", failure);
    }
    if (after) after();
  });
}

// notBuilt stands in a slot whose feature is not built yet: it does nothing.
template <class... A>
std::function<void(A...)> notBuilt() {
  return [](A...) {};
}

// notTaken stands in a store request slot while the store tracking is not
// built: nothing takes the request.
bool notTaken(int) { return false; }

// settingsIO is what an export or import works with. The widget's own
// settings come with the widget; without it both requests do nothing.
SettingsIO settingsIO(Loop& l, PrefsHost& prefs) {
  return SettingsIO{nullptr, &prefs, l.cfgPath, [&l](std::string note) {
                      l.pendingNote.store(std::make_shared<const std::string>(std::move(note)));
                    }};
}

}  // namespace

Callbacks callbacks(Loop& l) {
  Callbacks c;
  c.OnPause = [&l](bool on) { l.meterPaused.store(on); };
  c.OnClientPause = [&l](bool on) { l.paused.store(on); };
  c.OnResetExp = [&l] { sendCommand(l, Command::kResetExp); };
  c.OnSend = [&l] { sendCommand(l, Command::kSendNow); };
  c.OnStats = [&l](const std::string& op) {
    std::string path;
    if (op == "delete-all") {
      path = "/api/stats";
    } else if (auto st = l.status.load(); st && !st->mapId.empty()) {
      path = "/api/stats/maps/" + url::PathEscape(st->mapId);
    }
    l.tasks.Start("stats", [&l, op, path] {
      if (!path.empty()) {
        auto srv = server(l);
        auto r = srv ? srv->Call("DELETE", path) : Failf("no server");
        if (!r) applog::Errorf("client: stats {}: {}", op, r.error());
      }
      l.seams.stats->Changed();
      pokePoll(l);
    });
  };
  c.OnSettings = [&l](const protocol::Settings& s) {
    // The same range the server poll accepts: an interval outside it would
    // make the capture loop spin or stall, here and after the next poll.
    if (s.captureMs < kMinCaptureMs || s.captureMs > kMaxCaptureMs) {
      applog::Errorf("client: settings: capture interval {} ms is outside {}..{}", s.captureMs, kMinCaptureMs,
                     kMaxCaptureMs);
      return;
    }
    l.captureMs.store(s.captureMs);
    callTask(l, "PUT", "/api/settings", ctl::JSON(s), "client: settings", [&l] { pokePoll(l); });
  };
  c.OnServerAction = [&l](const std::string& action) {
    if (action == "launch") {
      l.tasks.Start("server launch", [&l] {
        if (auto r = launchServer(); !r) applog::Errorf("client: server launch: {}", r.error());
        SleepFor(std::chrono::milliseconds(500));
        pokePoll(l);
      });
      return;
    }
    callTask(l, "POST", "/api/control/" + url::PathEscape(action), {}, "client: server " + action, [&l] {
      SleepFor(std::chrono::milliseconds(500));
      pokePoll(l);
    });
  };
  c.OnOpenUI = [&l] {
    auto srv = server(l);
    if (!srv) return;
    if (auto r = platform::Get().System().OpenUrl(vistrelURL(srv->BaseURL(), i18n::Lang())); !r) {
      applog::Errorf("client: open the web page: {}", r.error());
    }
  };
  // OnNotifyClick stays empty: a notice has nothing to open.
  c.OnServerChange = [&l](const std::string& address, const std::string& token) -> Result<void> {
    BD_TRY(saveFields(l.cfgPath, {{"serverUrl", wire::Json(address)}, {"token", wire::Json(token)}}));
    l.target.store(std::make_shared<const Target>(Target{address, token, std::nullopt}));
    sendCommand(l, Command::kSwitchServer);
    return Ok();
  };
  c.OnSendMode = [&l](const std::string& mode, int minutes) {
    auto cur = l.send.load();
    SendSettings next = cur ? *cur : SendSettings{};
    next.mode = mode;
    if (minutes > 0) (mode == "timer" ? next.timerMin : next.autoMin) = minutes;
    // Published before the command, so the main loop sees the new settings.
    l.send.store(std::make_shared<const SendSettings>(next));
    sendCommand(l, Command::kSendModeChanged);
    saveLater(l,
              {{"sendMode", wire::Json(next.mode)},
               {"autoEveryMin", wire::Json(next.autoMin)},
               {"timerMin", wire::Json(next.timerMin)}},
              "send mode");
  };
  c.OnSignIn = [&l](bool remember) {
    auto st = l.status.load();
    if (!st || !st->signIn) {
      // The server does not take a PC sign-in now: the browser signs in alone.
      auto srv = server(l);
      if (!srv) return;
      const std::string& base = srv->BaseURL();
      if (auto r = platform::Get().System().OpenUrl(base + "/api/auth/signin/google" + signInQuery(base, i18n::Lang(), remember));
          !r) {
        applog::Errorf("client: sign in: {}", r.error());
      }
      return;
    }
    l.tasks.Start("sign in", [&l] {
      if (auto r = signIn(l, false); !r) {
        applog::Errorf("client: sign in: {}", r.error());
        notify(l, "Sign-in did not finish", r.error().Message());
      }
      pokePoll(l);
    });
  };
  c.OnSignOut = [&l] {
    callTask(l, "POST", "/api/auth/signout", {}, "client: sign out", [&l] {
      // Dropped whatever the server answered: a sign-out must not depend on
      // the server being reachable.
      forgetDevice(l);
      pokePoll(l);
    });
  };
  c.OnStaySignedIn = savedSwitch(l, l.stay, "staySignedIn", "stay signed in");
  c.OnExit = [&l](bool stop) { l.stopServer.store(stop); };
  c.OnReadAccuracy = [&l](int n) {
    l.accuracy.store(n);
    saveLater(l, {{"readAccuracy", wire::Json(n)}}, "read accuracy");
  };
  c.OnLiveStore = savedSwitch(l, l.liveStore, "liveStore", "live store");
  c.OnAnonSeller = savedSwitch(l, l.anonymousSeller, "anonymousSeller", "anonymous seller");
  c.OnPushStore = notBuilt<>();
  c.OnForgetScan = notTaken;
  c.OnRemoveItem = notTaken;
  c.OnRestoreItem = notTaken;
  c.OnCheckUpdate = [&l] { l.tasks.Start("update check", [&l] { checkUpdate(l, true); }); };
  c.OnBeat = [&l] { l.hang.Beat(); };
  c.OnSaveLogs = [&l, tokenFile = l.cfg.tokenFile] {
    std::vector<fs::path> exclude;
    if (!tokenFile.empty()) exclude.emplace_back(tokenFile);
    // The question that offers to show the file comes with the widget.
    l.tasks.Start("save logs", [&l, exclude] { saveLogsNow(l.cfgPath, {}, exclude); });
  };
  c.OnShowPrices = savedSwitch(l, l.showPrices, "showPrices", "show prices");
  c.OnVistrel = [&l](bool on) { l.vistrelOn.store(on); };
  c.OnVistrelOpen = notBuilt<const std::vector<std::string>&>();
  c.OnDropHover = notBuilt<const std::string&>();
  c.OnMarketOpen = notBuilt<bool>();
  c.OnMarketAsk = notBuilt<const protocol::MarketQuery&>();
  c.OnMarketLive = notBuilt<>();
  c.OnMarketFind = notBuilt<const std::string&>();
  c.OnMarketItem = notBuilt<const std::string&, const std::string&, const std::string&, const std::string&,
                            const std::string&>();
  c.OnMarketTrends = notBuilt<const std::string&, const std::string&>();
  c.OnMarketTrendItems = notBuilt<const std::vector<std::string>&, const std::string&, const std::string&>();
  c.OnItemSources = notBuilt<const std::vector<std::string>&>();
  c.OnMarketBoard = notBuilt<const wire::Json&>();
  c.OnWorldMap = notBuilt<bool>();
  c.OnWorldChoose = notBuilt<const std::string&>();
  c.OnNavigate = notBuilt<const std::string&, const std::string&>();
  c.OnFavourite = notBuilt<const FavOp&>();
  c.OnBell = notBuilt<const BellOp&>();
  c.OnLanguage = notBuilt<const std::string&>();
  c.OnPriceSource = notBuilt<int64_t>();
  c.OnJoinPhases = notBuilt<bool>();
  c.OnMapGroups = notBuilt<bool>();
  c.OnWorldSearch = notBuilt<const std::string&, const std::string&, const std::string&, const std::string&>();
  c.OnWorldWhere = notBuilt<const std::string&, const std::string&>();
  c.OnWorldFind = notBuilt<const WorldSearchAsk&>();
  c.OnMapStats = notBuilt<const std::string&>();
  c.OnAllStats = notBuilt<>();
  c.OnExpGoal = notBuilt<const std::string&, int, const std::string&>();
  c.OnWorldPictures = notBuilt<const std::vector<std::string>&>();
  c.OnStopNavigate = [&l] { l.seams.world->StopNavigation(); };
  // Both copies of an export are taken when the user asks, so the file shows
  // the settings of that moment.
  auto prefs = std::make_shared<LoopPrefs>(l);
  c.OnExport = [&l, prefs](const std::string& path) {
    SettingsIO io = settingsIO(l, *prefs);
    if (io.widget == nullptr) return;
    l.tasks.Start("export", [io, widget = io.widget->Settings(), now = prefs->Current(), path, prefs] {
      exportSettingsNow(io, widget, now, path);
    });
  };
  c.OnImport = [&l, prefs](const std::string& path) {
    SettingsIO io = settingsIO(l, *prefs);
    if (io.widget == nullptr) return;
    l.tasks.Start("import", [io, path, prefs] { importSettingsNow(io, path); });
  };
  c.OnHideCapture = [&l](bool on) { l.hideCapture.store(on); };
  c.OnExpInTowns = savedSwitch(l, l.expInTowns, "expInTowns", "exp in towns");
  c.OnChannel = [&l](int ch) { l.chanSet.store(ch); };
  c.OnPlace = notBuilt<>();
  c.OnPricesOff = notBuilt<bool, bool, bool, bool, bool, bool, bool>();
  c.OnSaveFrame = [&l] { requestTestFrame(l); };
  c.OnOpenLogs = [&l] {
    std::error_code ec;
    fs::path dir = fs::absolute(l.cfgPath.parent_path() / "logs", ec);
    if (ec) {
      applog::Errorf("client: logs folder: {}", ec.message());
      return;
    }
    if (auto r = platform::Get().System().OpenFolder(dir); !r) applog::Errorf("client: logs folder: {}", r.error());
  };
  c.OnNews = notBuilt<bool>();
  c.OnNewsTopic = notBuilt<const std::string&>();
  c.OnNewsPics = notBuilt<const std::vector<std::string>&>();
  c.OnNewsRead = notBuilt<const protocol::NewsReadMark&>();
  c.OnQuests = notBuilt<const QuestOp&>();
  c.OnUse = [&l](const std::string& feature) { l.usage.Add(feature); };
  return c;
}

}  // namespace bd::clientapp
