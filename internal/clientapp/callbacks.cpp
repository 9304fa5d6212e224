#include "clientapp/callbacks.h"

#include <filesystem>

#include "applog/log.h"
#include "clientapp/account_relays.h"
#include "clientapp/controller.h"
#include "clientapp/host.h"
#include "clientapp/localserver.h"
#include "clientapp/prefshost.h"
#include "clientapp/updates.h"
#include "gamewin/window.h"
#include "i18n/i18n.h"
#include "logbundle/logbundle.h"
#include "platform/platform.h"
#include "settingsio/settingsio.h"
#include "signin/signin.h"

namespace bd::clientapp {
namespace {
namespace fs = std::filesystem;

// SavedSwitch is a slot that changes one switch and saves its key.
std::function<void(bool)> SavedSwitch(Controller& app, bool Switches::*field, std::string key, std::string what) {
  return [&app, field, key = std::move(key), what = std::move(what)](bool on) {
    app.settings.Change([&](Switches& s) { s.*field = on; });
    SaveLater(app, {{key, wire::Json(on)}}, what);
  };
}

// ServerTask makes one server request on a task and logs its failure with
// the given prefix; then runs after (a poke, mostly).
void ServerTask(Controller& app, std::function<Result<void>(const ctl::Client&)> call, std::string failure,
                std::function<void()> after) {
  app.tasks.Start("server call", [&app, call = std::move(call), failure = std::move(failure),
                                  after = std::move(after)] {
    if (auto server = Server(app)) {
      if (auto r = call(*server); !r) applog::Errorf("{}: {}", failure, r.error());
    } else {
      applog::Errorf("{}: no server", failure);
    }
    if (after) after();
  });
}

// PokeSoon gives the server half a second to act, then polls it.
std::function<void()> PokeSoon(Controller& app) {
  return [&app] {
    SleepFor(std::chrono::milliseconds(500));
    PokePoll(app);
  };
}

// MakeSettingsIO is what an export or import works with. The widget's own
// settings come with the widget; without it both requests do nothing.
settingsio::SettingsIO MakeSettingsIO(Controller& app, settingsio::PrefsHost& prefs) {
  return settingsio::SettingsIO{app.settingsWidget.get(), &prefs, [&app](feature::Text note) {
                                  app.pendingNote.store(std::make_shared<const feature::Text>(std::move(note)));
                                }};
}

}  // namespace

Callbacks MakeCallbacks(Controller& app) {
  Callbacks c;
  c.onPause = [&app](bool on) { app.settings.Change([&](Switches& s) { s.meterPaused = on; }); };
  c.onClientPause = [&app](bool on) { app.settings.Change([&](Switches& s) { s.paused = on; }); };
  c.onResetExp = [&app] { SendCommand(app, Command::kResetExp); };
  c.onSend = [&app] { SendCommand(app, Command::kSendNow); };
  c.onSendMode = [&app](const feature::SendChoice& choice) {
    SendSettings next;
    // Published before the command, so the main loop sees the new settings.
    app.settings.Change([&](Switches& s) {
      s.send.mode = choice.mode;
      if (choice.minutes > 0) (choice.mode == "timer" ? s.send.timerMin : s.send.autoMin) = choice.minutes;
      next = s.send;
    });
    SendCommand(app, Command::kSendModeChanged);
    SaveLater(app,
              {{"sendMode", wire::Json(next.mode)},
               {"autoEveryMin", wire::Json(next.autoMin)},
               {"timerMin", wire::Json(next.timerMin)}},
              "send mode");
  };
  c.onReadAccuracy = [&app](int n) {
    app.settings.Change([&](Switches& s) { s.readAccuracy = n; });
    SaveLater(app, {{"readAccuracy", wire::Json(n)}}, "read accuracy");
  };
  c.onExpInTowns = SavedSwitch(app, &Switches::expInTowns, "expInTowns", "exp in towns");
  c.onChannel = [&app](int channel) { app.channelPicked.store(channel); };

  c.onStats = [&app](feature::StatsReset which) {
    std::string mapId;
    if (auto st = app.link.status.load()) mapId = st->mapId;
    app.tasks.Start("stats", [&app, which, mapId] {
      const bool all = which == feature::StatsReset::kAll;
      if (all || !mapId.empty()) {
        auto server = Server(app);
        auto r = !server ? Failf("no server") : all ? server->DeleteAllStats() : server->ResetMapStats(mapId);
        if (!r) applog::Errorf("client: stats {}: {}", all ? "delete-all" : "reset", r.error());
        if (r) app.features.RunsChanged();
      }
      PokePoll(app);
    });
  };
  c.onSettings = [&app](const protocol::Settings& s) {
    // The same range the server poll accepts: an interval outside it would
    // make the capture loop spin or stall, here and after the next poll.
    if (s.captureMs < protocol::kMinCaptureMs || s.captureMs > protocol::kMaxCaptureMs) {
      applog::Errorf("client: settings: capture interval {} ms is outside {}..{}", s.captureMs,
                     protocol::kMinCaptureMs, protocol::kMaxCaptureMs);
      return;
    }
    app.settings.Change([&](Switches& sw) { sw.captureMs = s.captureMs; });
    ServerTask(
        app, [s](const ctl::Client& server) { return server.SaveSettings(s); }, "client: settings",
        [&app] { PokePoll(app); });
  };
  c.onServerAction = [&app](const std::string& action) {
    if (action == "launch") {
      app.tasks.Start("server launch", [&app] {
        if (auto r = LaunchServer(); !r) applog::Errorf("client: server launch: {}", r.error());
        PokeSoon(app)();
      });
      return;
    }
    ServerTask(
        app, [action](const ctl::Client& server) { return server.Action(action); }, "client: server " + action,
        PokeSoon(app));
  };
  c.onOpenUI = [&app] {
    auto server = Server(app);
    if (!server) return;
    if (auto r = platform::Get().System().OpenUrl(signin::VistrelURL(server->BaseURL(), i18n::Lang())); !r) {
      applog::Errorf("client: open the web page: {}", r.error());
    }
  };
  c.onServerChange = [&app](const feature::Connection& to) -> Result<void> {
    BD_TRY(SaveFields(app.configPath, {{"serverUrl", wire::Json(to.serverUrl)}, {"token", wire::Json(to.token)}}));
    app.link.target.store(std::make_shared<const signin::Target>(signin::Target{to.serverUrl, to.token, std::nullopt}));
    SendCommand(app, Command::kSwitchServer);
    return Ok();
  };
  c.onSignIn = [&app](bool remember) {
    auto st = app.link.status.load();
    if (!st || !st->signIn) {
      // The server does not take a PC sign-in now: the browser signs in alone.
      auto server = Server(app);
      if (!server) return;
      const std::string& base = server->BaseURL();
      if (auto r = platform::Get().System().OpenUrl(base + "/api/auth/signin/google" +
                                                    signin::SignInQuery(base, i18n::Lang(), remember));
          !r) {
        applog::Errorf("client: sign in: {}", r.error());
      }
      return;
    }
    app.tasks.Start("sign in", [&app] {
      if (auto r = signin::SignIn(SignInEnv(app), false); !r) {
        applog::Errorf("client: sign in: {}", r.error());
        Notify(app, "Sign-in did not finish", feature::Text::AsIs(r.error().Message()));
      }
      PokePoll(app);
    });
  };
  c.onSignOut = [&app] {
    ServerTask(
        app, [](const ctl::Client& server) { return server.SignOut(); }, "client: sign out",
        [&app] {
          // Dropped whatever the server answered: a sign-out must not depend
          // on the server being reachable.
          signin::ForgetDevice(SignInEnv(app));
          PokePoll(app);
        });
  };
  c.onStaySignedIn = SavedSwitch(app, &Switches::staySignedIn, "staySignedIn", "stay signed in");
  c.onExit = [&app](bool stop) { app.link.stopServer.store(stop); };

  // Both copies of an export are taken when the user asks, so the file shows
  // the settings of that moment.
  auto prefs = std::make_shared<ControllerPrefs>(app);
  c.onExport = [&app, prefs](const std::string& path) {
    settingsio::SettingsIO io = MakeSettingsIO(app, *prefs);
    if (io.widget == nullptr) return;
    app.tasks.Start("export", [io, widget = io.widget->Settings(), now = settingsio::CurrentPrefs(*prefs), path, prefs] {
      settingsio::ExportSettingsNow(io, widget, now, path);
    });
  };
  c.onImport = [&app, prefs](const std::string& path) {
    settingsio::SettingsIO io = MakeSettingsIO(app, *prefs);
    if (io.widget == nullptr) return;
    app.tasks.Start("import", [io, path, prefs] { settingsio::ImportSettingsNow(io, path); });
  };

  c.onCheckUpdate = [&app] { app.tasks.Start("update check", [&app] { CheckUpdate(app, true); }); };
  c.onBeat = [&app] { app.hang.Beat(); };
  c.gameInFront = [&app] {
    const auto game = gamewin::Find(app.config.exeNames, app.config.titleContains);
    return game && gamewin::IsForeground(game->hwnd);
  };
  c.onSaveLogs = [&app, tokenFile = app.config.tokenFile] {
    std::vector<fs::path> exclude;
    if (!tokenFile.empty()) exclude.emplace_back(tokenFile);
    // The widget asks whether to show the file; without one the question
    // cannot be shown and the outcome is only logged.
    logbundle::Ask ask = [&app](const feature::Text& text, const std::vector<feature::Text>& buttons) {
      return app.widget->Ask(text, buttons);
    };
    app.tasks.Start("save logs", [&app, exclude, ask] { logbundle::SaveLogsNow(app.configPath, ask, exclude); });
  };
  c.onOpenLogs = [&app] {
    std::error_code ec;
    fs::path dir = fs::absolute(app.configPath.parent_path() / "logs", ec);
    if (ec) {
      applog::Errorf("client: logs folder: {}", ec.message());
      return;
    }
    if (auto r = platform::Get().System().OpenFolder(dir); !r) applog::Errorf("client: logs folder: {}", r.error());
  };
  c.onUse = [&app](const std::string& feature) { app.link.usage.Add(feature); };

  BindAccountRelays(app, c);
  return c;
}

}  // namespace bd::clientapp
