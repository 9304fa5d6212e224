/*
 * Draws the game pictures that a tick benchmark shows in turn and sets up the controller that
 * ticks over them. Frames starts from one look, alters a copy where a kind needs a second picture,
 * and renders through Draw. WireTicks must run before the first tick, and UnwireTicks before the
 * controller is destroyed. A failed step prints its message and exits with status 1.
 */
#include "tick_frames.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "capture/capture.h"
#include "clientapp/features.h"
#include "clientapp/run.h"
#include "measure/exptable.h"
#include "protocol/status.h"
#include "open_store.h"
#include "scanner/scanner.h"

namespace bd::bench {
namespace {

[[noreturn]] void Die(const std::string& msg) {
  std::fprintf(stderr, "tick rig: %s\n", msg.c_str());
  std::exit(1);
}

img::Image Draw(const testkit::FrameLook& f) {
  testkit::FrameLook at = f;
  at.origin = {kClient.x0, kClient.y0};
  auto frame = testkit::DrawFrame(at);
  if (!frame) Die(frame.error().Message());
  return frame->image.WithOrigin({0, 0});
}

}  // namespace

std::string TessData() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr && *env != '\0') return env;
  return "/usr/share/tesseract-ocr/5/tessdata";
}

void SetExp(testkit::FrameLook& f, int level, int64_t exp) {
  f.statusBar->level = level;
  f.statusBar->exp = exp;
  // Rounds to two decimals: a share of 0.12346 becomes 1234.6, then 1235, then 12.35.
  f.statusBar->expPercent =
      std::round(static_cast<double>(exp) * 10000.0 / static_cast<double>(measure::Requirement(level))) / 100;
}

std::vector<img::Image> Frames(const std::string& kind) {
  testkit::FrameLook a;
  SetExp(a, 38, 38810);
  if (kind == "unchanged") return {Draw(a)};
  if (kind == "unchanged_store") {
    // The player's own store open beside the hunt's status bar.
    a.store = OpenStore();
    return {Draw(a)};
  }
  if (kind == "exp_only") {
    testkit::FrameLook b = a;
    SetExp(b, 38, 39650);
    return {Draw(a), Draw(b)};
  }
  // Any kind not matched above lands here, "all_first", "all_seen" and "all_changed" alike. The
  // second look's street and map name match title 101010000 in WireTicks.
  testkit::FrameLook b = a;
  SetExp(b, 41, 52340);
  b.statusBar->job = "Bandit";
  b.statusBar->name = "Bramwell";
  b.minimap.street = "Ellinia";
  b.minimap.name = "North Forest";
  return {Draw(a), Draw(b)};
}

void WireTicks(clientapp::Controller& app, const std::filesystem::path& cfgPath, const clientapp::Config& cfg,
               ocr::Engine& engine) {
  if (auto r = clientapp::StartController(app, cfgPath, cfg); !r) Die(r.error().Message());
  const std::string backend = cfg.backend;
  // Holds its own copy of the backend name, so it can be called after cfg is gone.
  app.capture.newCapture = [backend] { return capture::New(backend); };
  auto capt = app.capture.newCapture();
  if (!capt) Die(capt.error().Message());
  app.capture.capturer = std::move(*capt);
  app.capture.scanner =
      std::make_unique<scanner::Scanner>(scanner::Scanner::New(engine, static_cast<int>(cfg.ocrScale), cfg.regions));
  // Only borrowed: the caller keeps the engine alive for as long as the controller uses it.
  app.capture.ocr = &engine;
  // The judge outlives this call; it refers to the controller itself, which must therefore stay at
  // its address.
  clientapp::Controller& self = app;
  app.capture.scanner->SetTitleJudge(
      [&self](std::string_view text, bool expanded) { return self.titles.Judge(text, expanded); });
  app.titles.Store({{"100000000", "Victoria Road", "Henesys"},
                    {"101000000", "Victoria Road", "Ellinia"},
                    {"101010000", "Ellinia", "North Forest"},
                    {"102000000", "Victoria Road", "Perion"},
                    {"103000000", "Victoria Road", "Kerning City"},
                    {"104040000", "Victoria Road", "Henesys Hunting Ground I"},
                    {"104040001", "Victoria Road", "Henesys Hunting Ground II"}});
  clientapp::AssembleFeatures(app);
  app.features.Start(app.host);
  // Filled in completely before it is stored, so a reader never meets a half-written status.
  auto st = std::make_shared<protocol::ClientStatus>();
  st->mapId = "104040000";
  st->mapName = "Henesys Hunting Ground I";
  app.link.status.store(st);
}

void UnwireTicks(clientapp::Controller& app) {
  app.features.Stop();
  app.tasks.Wait();
  if (app.capture.capturer) app.capture.capturer->Close();
}

}  // namespace bd::bench
