/*
 * Saves a picture of the game together with a text of what was read in it. A request only stores a
 * due time; the first reading tick at or after that time grabs the client area, and a host task
 * then writes both files and trims the folder. The picture, the text and the time are fixed on the
 * tick, so the task depends on nothing that later ticks change. Labelled frames skip the due time
 * and the camera but share the text, the naming and the rotation, and report only to the log.
 */
#include "calibrate/testframe.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/files.h"
#include "base/format.h"
#include "base/systime.h"
#include "base/timefmt.h"
#include "ctl/http.h"
#include "gamewin/cover.h"
#include "img/codec.h"
#include "roi/roi.h"
#include "widget/widget.h"
#include "widget/iface.h"

namespace bd::calibrate {
namespace fs = std::filesystem;
namespace {

constexpr auto kInfoMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                           fs::perms::others_read;

}  // namespace

void FrameDue::Request(WallTime now) {
  // A request at 1,000,000 ms stores 1,005,000, in the same unit that Take and Late compare with.
  due_.store(UnixMillis(now) + std::chrono::duration_cast<std::chrono::milliseconds>(kFrameDelay).count());
}

bool FrameDue::Take(WallTime now) {
  // Loaded once, so that the test for zero, the time comparison and the exchange all judge the
  // same value. The exchange fails if a new request or another taker changed it meanwhile, so a
  // newer request is not wiped out and one request gives one true.
  int64_t due = due_.load();
  return due != 0 && UnixMillis(now) >= due && due_.compare_exchange_strong(due, 0);
}

bool FrameDue::Late(WallTime now) {
  int64_t due = due_.load();
  // A frame due at 1,005,000 ms is late from 1,007,000 on. Take has no such upper limit: a reading
  // tick that comes before Late has cleared the time still gets the frame.
  return due != 0 && UnixMillis(now) - due >= kFrameLate.count() && due_.compare_exchange_strong(due, 0);
}

void TestFrames::Plug(widget::Iface& face) {
  // The menu item keeps this pointer, so the feature has to live as long as the item can be run.
  face.widget().plugs().OnTrayItem({.text = "Save a test frame", .run = [this] { Request(); }});
}

void TestFrames::Request() {
  if (host_ == nullptr) return;
  due_.Request(Now());
  // The 5 is written out in the title, so it has to change together with kFrameDelay.
  host_->Notify("Test frame in 5 seconds", "Show the game now: open the window and hover the item you want saved.");
}

void TestFrames::Read(const feature::TickFacts& facts) {
  // Take comes last because it clears the due time: a tick without a reading must stop before it,
  // or the request would be lost.
  if (host_ == nullptr || facts.reading == nullptr || !due_.Take(facts.now)) return;
  if (Camera* camera = host_->Capture()) {
    TakeTestFrame(*host_, *camera, facts.game, facts.client, *facts.reading, facts.now);
  } else {
    // The request is already spent here, so a failed capture is not tried again on the next tick.
    host_->Notify("Test frame not saved", "The game's picture could not be captured.");
  }
}

void TestFrames::TickEnd(const feature::TickFacts& facts) {
  if (host_ != nullptr && due_.Late(facts.now)) host_->Notify("Test frame not saved", "The game is not visible.");
}

void TakeTestFrame(feature::Host& host, Camera& camera, platform::Handle game, img::Rect client,
                   const scanner::Result& reading, WallTime now) {
  Result<img::Image> shot = camera.Grab(client);
  if (!shot || shot->Empty()) {
    host.Notify("Test frame not saved", "The game's picture could not be captured.");
    return;
  }
  // A copy: the capturer may reuse its picture on the next grab, and the
  // program's own windows are blacked out in it.
  img::Image picture = shot->Clone();
  if (!camera.OwnWindowsExcluded()) roi::Blank(picture, client, gamewin::OwnRects());
  // Covering does not stop the save; it only adds a line to the text.
  const bool covered = !gamewin::Visible(game, client);
  std::string info = FrameInfo(client, camera.Layout(), reading, covered, now);
  // The locals end with this call, so the task holds them by value. host is held by reference and
  // must outlive the task.
  host.StartTask("test frame", [&host, dir = FramesDir(host.DataDir()), picture, info = std::move(info), now] {
    auto png = SaveTestFrame(dir, "", picture, info, now);
    if (!png) {
      applog::Errorf("client: test frame: {}", png.error());
      host.Notify("Test frame not saved", feature::Text::AsIs(png.error().Message()));
      return;
    }
    applog::Logf("client: test frame saved: {}", png->string());
    host.Notify("Test frame saved", feature::Text::AsIs(png->string()));
  });
}

void SaveFrame(feature::Host& host, const img::Image& picture, const roi::Layout& layout, bool covered,
               const std::string& label, const std::string& extra, WallTime now) {
  const fs::path dataDir = host.DataDir();
  // An empty path would otherwise make FramesDir give "logs/frames" relative to the working
  // folder.
  if (dataDir.empty()) return;
  img::Image copy = picture.Clone();
  // No reading belongs to such a frame, so the reading lines show the defaults of an empty Result,
  // and the size comes from the picture itself.
  std::string info = FrameInfo(copy.Bounds(), layout, scanner::Result{}, covered, now, extra);
  host.StartTask("frame " + label, [dir = FramesDir(dataDir), label, copy, info = std::move(info), now] {
    auto png = SaveTestFrame(dir, label, copy, info, now);
    if (!png) {
      applog::Errorf("client: frame {}: {}", label, png.error());
      return;
    }
    applog::Logf("client: frame saved: {}", png->string());
  });
}

fs::path FramesDir(const fs::path& dataDir) { return (dataDir / "logs" / "frames").lexically_normal(); }

std::string FrameName(WallTime t, const std::string& label) {
  std::time_t tt = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  LocalTm(tt, tm);
  char buf[32];
  // Fixed width with the largest unit first makes the order of names the order of local times,
  // which RotateFrames relies on. Frames of the same second and label share a name.
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return label.empty() ? std::string(buf) : fmt::format("{}-{}", buf, label);
}

std::string FrameInfo(img::Rect rect, const roi::Layout& layout, const scanner::Result& r, bool covered, WallTime t,
                      const std::string& extra) {
  std::string out = fmt::format("Brannockdale client {}\n", ctl::kVersion);
  out += fmt::format("time {}\n", FormatRFC3339(std::chrono::floor<std::chrono::seconds>(t), false));
  out += fmt::format("client {}x{} at ({},{})\n", rect.Dx(), rect.Dy(), rect.x0, rect.y0);
  out += fmt::format("ui scale {:.3f} measured {}, corner ({:.0f},{:.0f})\n", layout.scale, layout.measured, layout.x,
                     layout.y);
  if (covered) out += "a window covers part of the game\n";
  for (int i = 0; i < scanner::kRegions; i++) out += fmt::format("{}: {}\n", scanner::kRegionNames[i], Quote(r.raw[i]));
  // The OK flags are printed beside the values, so a level of 0 that was not recognised can be
  // told from one that was.
  out += fmt::format("level {} ({}), exp {} {:.2f}% ({}), job {}, name {}\n", r.level, r.levelOK, r.exp, r.expPct,
                     r.expOK, Quote(r.job), Quote(r.name));
  // Added as it is, so extra has to bring its own line end.
  out += extra;
  return out;
}

Result<fs::path> SaveTestFrame(const fs::path& dir, const std::string& label, const img::Image& picture,
                               const std::string& info, WallTime t) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // create_directories also returns false for a folder that already exists, so the error code
  // decides.
  if (ec) return Failf("create {}: {}", dir.string(), ec.message());
  std::string name = FrameName(t, label);
  fs::path png = dir / (name + ".png");
  // The picture goes first: RotateFrames counts ".txt" files, so a counted frame has had its
  // picture written.
  BD_TRY(img::WritePNG(png, picture));
  BD_TRY(WriteFileAtomic(dir / (name + ".txt"), info, kInfoMode));
  // Runs after the write so that the new frame counts too and the folder ends at kKeptFrames, not
  // one above.
  BD_TRY(RotateFrames(dir));
  return png;
}

Result<void> RotateFrames(const fs::path& dir) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return Failf("list {}: {}", dir.string(), ec.message());
  std::vector<std::string> names;
  for (const auto& e : it) {
    std::string n = e.path().filename().string();
    if (n.ends_with(".txt")) names.push_back(n.substr(0, n.size() - 4));
  }
  // A directory is listed in no particular order; sorting puts the oldest names first.
  std::ranges::sort(names);
  // Also guards the unsigned subtraction below, which would wrap around for fewer than 50 names.
  // With 51 names the loop removes just index 0.
  if (names.size() <= kKeptFrames) return Ok();
  for (size_t i = 0; i < names.size() - kKeptFrames; i++) {
    for (const char* ext : {".txt", ".png"}) {
      fs::path p = dir / (names[i] + ext);
      // remove returns false for a missing file as well as for a failure, so a ".txt" whose ".png"
      // is already gone does not stop the rotation.
      if (!fs::remove(p, ec) && ec && ec != std::errc::no_such_file_or_directory) {
        return Failf("remove {}: {}", p.filename().string(), ec.message());
      }
    }
  }
  return Ok();
}

}  // namespace bd::calibrate
