#include "clientapp/run.h"

#include <fmt/format.h>

#include "applog/applog.h"
#include "base/format.h"
#include "clientapp/controller.h"
#include "clientapp/callbacks.h"
#include "clientapp/entry.h"
#include "clientapp/features.h"
#include "clientapp/localserver.h"
#include "clientapp/poll.h"
#include "clientapp/shots.h"
#include "gamewin/window.h"
#include "platform/platform.h"
#include "ocr/ocr.h"
#include "scanner/scanner.h"
#include "scanner/titles.h"
#include "widget/iface.h"
#include "widget/widget.h"

namespace bd::clientapp {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kOS =
#if defined(_WIN32)
    "windows";
#else
    "linux";
#endif
constexpr std::string_view kArch =
#if defined(__x86_64__) || defined(_M_X64)
    "amd64";
#elif defined(__aarch64__)
    "arm64";
#else
    "other";
#endif

}  // namespace

Result<void> StartController(Controller& app, const fs::path& cfgPath, const Config& cfg) {
  auto token = ClientToken(cfg, OpenDeviceToken);
  if (!token) {
    if (!RemoteServer(cfg.serverUrl)) {
      return Failf("token (set \"token\" in client.json or copy data/token from the server): {}", token.error());
    }
    applog::Logf("client: no token for {} yet: sign in from the widget", cfg.serverUrl);
  }
  const std::string chosen = token ? *token : std::string();
  app.config = cfg;
  app.configPath = cfgPath;
  app.clientKeys.Load(cfgPath);
  app.link.sender = std::make_unique<sender::Sender>(cfg.serverUrl, chosen);
  app.link.client.store(ctl::Client::New(cfg.serverUrl, chosen, app.link.sender->Instance()));
  app.link.target.store(std::make_shared<const signin::Target>(signin::Target{cfg.serverUrl, cfg.token, std::nullopt}));
  app.link.signIn.deviceOn.store(DeviceOn(cfg));
  app.link.signIn.deviceUsed.store(std::make_shared<const std::string>(cfg.deviceToken));
  app.link.fixedServer.store(cfg.fixedServer);
  app.settings.Change([&](Switches& s) {
    s.captureMs = cfg.intervalMs;
    s.readAccuracy = static_cast<int>(cfg.readAccuracy);
    s.staySignedIn = cfg.staySignedIn;
    s.expInTowns = cfg.expInTowns;
    s.send = SendSettings{cfg.sendMode, static_cast<int>(cfg.autoEveryMin), static_cast<int>(cfg.timerMin)};
  });
  // Regions that keep failing are dumped beside the logs; the dumps are named
  // in local time like the logs.
  app.capture.diag.emplace(cfgPath.parent_path() / "logs" / "ocr");
  return Ok();
}

void MeetTheGame(widget::Iface& face, const Config& cfg) {
  if (auto game = gamewin::Find(cfg.exeNames, cfg.titleContains)) face.SetGameWindow(game->hwnd);
}

Result<void> Run(const fs::path& cfgPath, bool showWidget, const Config& cfg) {
  // Declared before the controller, so the engine outlives the scanner and
  // every task the controller waits for as it goes.
  std::unique_ptr<ocr::Engine> engine;
  struct CloseEngine {
    std::unique_ptr<ocr::Engine>& e;
    ~CloseEngine() {
      if (e) (void)e->Close();
    }
  } closeEngine{engine};

  auto app = std::make_unique<Controller>();
  // The stop waits a bounded time for the tasks (after the features have
  // stopped). Tasks still running then are left behind: the controller and
  // the engine they may reach are kept, never freed, and the process ends.
  struct LeaveLateTasks {
    std::unique_ptr<Controller>& app;
    std::unique_ptr<ocr::Engine>& engine;
    ~LeaveLateTasks() {
      if (StopTasks(*app)) return;
      static auto* const left = new std::vector<std::shared_ptr<void>>;
      left->push_back(std::move(app));
      left->push_back(std::move(engine));
    }
  } leaveLateTasks{app, engine};
  // A local server is started before the token is chosen: it may be the one
  // that writes the token file.
  if (showWidget) EnsureLocalServer(cfg);
  BD_TRY(StartController(*app, cfgPath, cfg));

  engine = BD_TRY(ocr::New(cfg.tessdata));
  app->capture.newCapture = [backend = cfg.backend] { return capture::New(backend); };
  app->capture.capturer = BD_TRY(app->capture.newCapture());
  struct CloseCapturer {
    Controller& app;
    ~CloseCapturer() {
      if (app.capture.capturer) app.capture.capturer->Close();
    }
  } closeCapturer{*app};

  std::error_code ec;
  const fs::path dir = cfgPath.parent_path();
  fs::remove(dir / "exp-req.json", ec);


  app->capture.scanner = std::make_unique<scanner::Scanner>(
      scanner::Scanner::New(*engine, static_cast<int>(cfg.ocrScale), cfg.regions));
  app->capture.ocr = engine.get();
  // The server's known titles judge a read map title better than its shape
  // alone; until they arrive the book falls back to the shape.
  Controller& self = *app;
  app->capture.scanner->SetTitleJudge(
      [&self](std::string_view text, bool expanded) { return self.titles.Judge(text, expanded); });

  AssembleFeatures(*app);
  // The widget runs on a thread of its own; the controller reaches it
  // through its setters. When its window closes the main loop ends.
  widget::Iface* shown = nullptr;
  if (showWidget) {
    auto made = widget::Widget::New(dir / "widget.json", MakeCallbacks(*app));
    auto face = std::make_unique<widget::Iface>(std::move(made));
    face->SetVersion(std::string(kVersion));
    face->SetConnection(cfg.serverUrl, cfg.token);
    face->SetLinks({.brand = BD_BRAND_URL, .community = BD_COMMUNITY_URL});
    MeetTheGame(*face, cfg);
    app->features.Plug(*face);
    shown = face.get();
    app->widget = std::move(face);
    // The hang watch follows the widget's window thread, which beats it.
    app->hang = applog::WatchHang(dir / "logs", "client", "the widget's window thread");
  }
  // The features start before the widget's thread does, so that their
  // window parts find their controllers made; they stop after it ended.
  app->features.Start(app->host);
  struct StopFeatures {
    Controller& app;
    ~StopFeatures() { app.features.Stop(); }
  } stopFeatures{*app};
  std::jthread ui;
  if (shown != nullptr) {
    ui = std::jthread([shown, &self] {
      if (auto r = shown->Run(); !r) applog::Errorf("{}", r.error());
      applog::Notef("widget: closed: {}", shown->ExitReason().empty() ? "its window went" : shown->ExitReason());
      self.interrupt.TrySend(kInterruptWidget);
    });
  }
  // Screenshots for trying the client without a display.
  std::jthread shots;
  if (const char* folder = std::getenv("BD_SHOTS"); shown != nullptr && folder != nullptr && *folder != 0) {
    shots = std::jthread([shown, &features = app->features, path = fs::path(folder)](std::stop_token st) {
      (void)TakeShots(st, path, *shown, features);
    });
  }
  struct CloseWidget {
    widget::Iface* shown;
    std::jthread& ui;
    ~CloseWidget() {
      if (shown != nullptr) shown->Close();
      if (ui.joinable()) ui.join();
    }
  } closeWidget{shown, ui};
  // A second start finds this one running and wakes it: the wake shows the
  // widget and brings it to the front, through the message its window
  // answers. Made after the widget's thread started, ended before the
  // widget closes (declared after it).
  std::unique_ptr<platform::WakeListener> wake;
  if (shown != nullptr) {
    auto listening = platform::Get().System().ListenForWake(kShowMessage, [] {
      if (!widget::ShowRunning(platform::Get())) {
        applog::Logf("client: woken by a second start before the widget's window exists");
      }
    });
    if (listening) {
      wake = std::move(*listening);
    } else {
      applog::Errorf("client: a second start cannot wake this one: {}", listening.error());
    }
  }

  // Stopped and joined before the features stop and the controller goes.
  std::stop_source stop;
  std::jthread poll =
      applog::Run("server poll", stop.get_token(), [&self](std::stop_token st) { PollServer(self, st); });
  // The titles are asked of the server in force at each fetch, so a switch
  // of server is followed.
  std::jthread titles = scanner::StartTitles(stop.get_token(), app->titles, [&self] {
    auto server = Server(self);
    return server ? server->MapTitles() : Result<std::vector<protocol::MapTitle>>(Failf("no server"));
  });

  // The console's Ctrl+C, a logoff or a shutdown ends the main loop through
  // its interrupt source, so the exit work still runs. The watch goes before
  // the controller does.
  auto interrupts = platform::Get().System().WatchInterrupt([&self] { self.interrupt.TrySend(kInterruptSignal); });
  if (!interrupts) applog::Errorf("client: console signals: {}", interrupts.error());

  applog::Notef("start: Brannockdale client {} {} {}/{}, server {}", kVersion, "g++ " __VERSION__, kOS, kArch,
                cfg.serverUrl);
  const fs::path logs = dir / "logs";
  applog::RunMarker marker = applog::StartRun(logs, "client", kVersion, Now());
  if (std::string note = platform::BackendNote(); !note.empty()) applog::Notef("{}", note);
  applog::Notef("client: watching {} -> {}", FormatList(cfg.exeNames), cfg.serverUrl);
  applog::Notef("config at start ({}): {}", cfgPath.filename().string(), ConfigForLog(cfg));

  auto reason = MainLoop(*app);
  stop.request_stop();
  if (!reason) return std::unexpected(reason.error());  // the marker stays: this run did not end cleanly
  // A closed widget says why it closed (the user, the session's end).
  if (*reason == kReasonWidgetClosed && shown != nullptr && !shown->ExitReason().empty()) *reason = shown->ExitReason();
  marker.Done(*reason);
  return Ok();
}

}  // namespace bd::clientapp
