#include "clientapp/run.h"

#include <fmt/format.h>

#include "applog/applog.h"
#include "base/format.h"
#include "clientapp/localserver.h"
#include "clientapp/poll.h"
#include "platform/platform.h"
#include "ocr/ocr.h"
#include "scanner/scanner.h"
#include "scanner/titles.h"

namespace bd::clientapp {
namespace fs = std::filesystem;
namespace {

scanner::Regions scannerRegions(const Regions& r) {
  auto conv = [](const Region& x) { return roi::Region{x.anchor, x.x, x.y, x.w, x.h, x.maskLeft}; };
  return {conv(r.mapExpanded), conv(r.mapMinimized), conv(r.level), conv(r.exp), conv(r.job), conv(r.name)};
}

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

Result<void> startLoop(Loop& l, const fs::path& cfgPath, const Config& cfg) {
  auto token = clientToken(cfg, openDeviceToken);
  if (!token) {
    if (!remoteServer(cfg.serverUrl)) {
      return Failf("token (set \"token\" in client.json or copy data/token from the server): {}", token.error());
    }
    applog::Logf("client: no token for {} yet: sign in from the widget", cfg.serverUrl);
  }
  const std::string chosen = token ? *token : std::string();
  l.cfg = cfg;
  l.cfgPath = cfgPath;
  l.snd = std::make_unique<sender::Sender>(cfg.serverUrl, chosen);
  l.srv.store(ctl::Client::New(cfg.serverUrl, chosen, l.snd->Instance()));
  l.target.store(std::make_shared<const Target>(Target{cfg.serverUrl, cfg.token, std::nullopt}));

  l.devOn.store(deviceOn(cfg));
  l.fixedServer.store(cfg.fixedServer);
  l.captureMs.store(cfg.intervalMs);
  l.accuracy.store(static_cast<int32_t>(cfg.readAccuracy));
  l.stay.store(cfg.staySignedIn);
  l.liveStore.store(cfg.liveStore);
  l.anonymousSeller.store(cfg.anonymousSeller);
  l.showPrices.store(cfg.showPrices);
  l.expInTowns.store(cfg.expInTowns);
  l.send.store(std::make_shared<const SendSettings>(
      SendSettings{cfg.sendMode, static_cast<int>(cfg.autoEveryMin), static_cast<int>(cfg.timerMin)}));
  // Regions that keep failing are dumped beside the logs; the dumps are named
  // in local time like the logs.
  l.diag.emplace(cfgPath.parent_path() / "logs" / "ocr");
  return Ok();
}

Result<void> run(const fs::path& cfgPath, bool showWidget, const Config& cfg) {
  // The Loop lives until the process ends: the callbacks' tasks and the
  // long-lived tasks may still reach it while the process goes down.
  static Loop* const l = new Loop();
  // A local server is started before the token is chosen: it may be the one
  // that writes the token file.
  if (showWidget) ensureLocalServer(cfg);
  BD_TRY(startLoop(*l, cfgPath, cfg));

  auto engine = BD_TRY(ocr::New(cfg.tessdata));
  struct CloseEngine {
    ocr::Engine& e;
    ~CloseEngine() { (void)e.Close(); }
  } closeEngine{*engine};

  l->newCapture = [backend = cfg.backend] { return capture::New(backend); };
  l->capt = BD_TRY(l->newCapture());
  struct CloseCapturer {
    Loop& l;
    ~CloseCapturer() {
      if (l.capt) l.capt->Close();
    }
  } closeCapturer{*l};

  std::error_code ec;
  const fs::path dir = cfgPath.parent_path();
  fs::remove(dir / "exp-req.json", ec);

  if (showWidget) {
    applog::Notef("widget: the windows are not built yet; running without them as with -nogui");
    // The hang watch follows the widget's window thread: start it here with
    // the widget's run. Without a widget there is no thread to watch.
  }

  std::stop_source stop;
  std::jthread poll = applog::Run("server poll", stop.get_token(), [](std::stop_token st) { pollServer(*l, st); });

  // The console's Ctrl+C, a logoff or a shutdown ends the main loop through
  // its interrupt source, so the exit work still runs.
  auto interrupts = platform::Get().System().WatchInterrupt([] { l->interrupt.TrySend(1); });
  if (!interrupts) applog::Errorf("client: console signals: {}", interrupts.error());

  l->sc = std::make_unique<scanner::Scanner>(
      scanner::Scanner::New(*engine, static_cast<int>(cfg.ocrScale), scannerRegions(cfg.regions)));
  // The server's known titles judge a read map title better than its shape
  // alone; until they arrive the book falls back to the shape.
  l->ocr = &*engine;
  l->sc->SetTitleJudge([](std::string_view text, bool expanded) { return l->titles.Judge(text, expanded); });
  // The task asks for the server at each fetch, so a server switch is followed.
  std::jthread titles = scanner::StartTitles(stop.get_token(), l->titles, [] { return server(*l); });

  applog::Notef("start: Brannockdale client {} {} {}/{}, server {}", kVersion, "g++ " __VERSION__, kOS, kArch,
                cfg.serverUrl);
  const fs::path logs = dir / "logs";
  applog::RunMarker marker = applog::StartRun(logs, "client", kVersion, Now());
  applog::Notef("client: watching {} -> {}", FormatList(cfg.exeNames), cfg.serverUrl);
  applog::Notef("config at start ({}): {}", cfgPath.filename().string(), configForLog(cfg));

  auto reason = mainLoop(*l);
  stop.request_stop();
  if (!reason) return std::unexpected(reason.error());  // the marker stays: this run did not end cleanly
  marker.Done(*reason);
  return Ok();
}

}  // namespace bd::clientapp
