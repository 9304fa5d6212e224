/*
 * Turns one picture of the game's client area into a folder of pictures and a text report on how
 * its status bar was read. Calibrate grabs the picture from the game's window, OcrImage decodes it
 * from a file, and both move its origin to (0, 0) and hand it to Analyse. Analyse places the
 * regions, saves what it cut out and counts the party before it makes the OCR engine, so the
 * pictures are there even when the engine is not. The scanner's result then goes through
 * CalibrationReport to standard output and the report file.
 */
#include "calibrate/calibrate.h"

#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "applog/log.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "capture/capture.h"
#include "gamewin/window.h"
#include "img/codec.h"
#include "ocr/ocr.h"
#include "parse/parse.h"
#include "party/party.h"
#include "roi/layout.h"

namespace bd::calibrate {
namespace fs = std::filesystem;
namespace {

// How far a party bar's outline stands off the bar.
constexpr int kPartyMargin = 3;

constexpr auto kReportMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read;

// Draws a border one pixel wide just inside r, whose x1 and y1 are exclusive. Clipping comes
// first, so a rectangle reaching past the picture gets its edge along the picture's border, and
// one wholly outside draws nothing. The picture's own pixels change, which is why Analyse passes
// clones.
void Outline(const img::Image& im, img::Rect r, img::RGBA c) {
  r = r.Intersect(im.Bounds());
  if (r.Empty()) return;
  im.Fill({r.x0, r.y0, r.x1, r.y0 + 1}, c);
  im.Fill({r.x0, r.y1 - 1, r.x1, r.y1}, c);
  im.Fill({r.x0, r.y0, r.x0 + 1, r.y1}, c);
  im.Fill({r.x1 - 1, r.y0, r.x1, r.y1}, c);
}

// The auto parameter lets one helper take both the colour Image and the Gray that Prepare returns.
Result<void> SavePNG(const fs::path& p, const auto& picture) { return img::WritePNG(p, picture); }

}  // namespace

// Adding half of cropHeight before the integer division rounds to nearest: for 3, 12, 24 it is (36
// + 12) / 24 = 2. The early return also covers an empty crop, since h >= 0 holds there, so the
// division never sees a zero height.
int PictureScale(int ocrScale, int h, int cropHeight) {
  if (h <= 0 || h >= cropHeight) return ocrScale;
  return std::max(1, (h * ocrScale + cropHeight / 2) / cropHeight);
}

std::string NotFoundWhy(img::Rect frame) {
  return fmt::format(
      "status bar not found (no Cash Shop and Menu buttons along the bottom); the default layout for {}x{} "
      "placed the regions, so no reading counts",
      frame.Dx(), frame.Dy());
}

namespace {

// ParsedText is what a region's raw text parses to, whether it counts or not.
std::string ParsedText(int index, const std::string& raw) {
  switch (index) {
    case scanner::kLevel:
      if (auto level = parse::Level(raw)) return fmt::format("{}", *level);
      return "none";
    case scanner::kExp:
      if (auto e = parse::Exp(raw)) return fmt::format("{} {:.2f}%", e->amount, e->percent);
      return "none";
    case scanner::kJob: {
      std::string_view job = parse::Job(raw);
      return job.empty() ? "none" : Quote(job);
    }
    case scanner::kName: {
      std::string name = parse::Name(raw);
      return name.empty() ? "none" : Quote(name);
    }
    // Regions without a case of their own, the map texts, have no parser here and show their raw
    // text quoted.
    default:
      return raw.empty() ? "none" : Quote(raw);
  }
}

}  // namespace

// The "parsed" line prints the fields of r, while the region lines at the end parse the raw text
// again. A refused region therefore still shows what its text would have meant.
std::string CalibrationReport(img::Rect frame, const fs::path& outDir, double scale, const scanner::Result& r,
                              const Placement& placed) {
  std::string out;
  for (int i = 0; i < scanner::kRegions; i++) {
    out += fmt::format("{:<13} {}\n", scanner::kRegionNames[i], Quote(r.raw[i]));
  }
  out += fmt::format("parsed        level={}(ok={}) exp={} pct={:.2f}(ok={}) job={} name={}\n", r.level, r.levelOK,
                     r.exp, r.expPct, r.expOK, Quote(r.job), Quote(r.name));
  // Thirteen characters, not fourteen: each entry below brings its own leading space, which keeps
  // the values in the same column as the other lines.
  out += "enlarged     ";
  for (int i = 0; i < scanner::kRegions; i++) out += fmt::format(" {}={}x", scanner::kRegionNames[i], r.scales[i]);
  out += "\n";
  out += fmt::format("client        {}x{} (scale {:.3f} of {}x{})\n", frame.Dx(), frame.Dy(), scale,
                     roi::kVirtualWidth, roi::kVirtualHeight);
  std::error_code ec;
  fs::path abs = fs::absolute(outDir, ec);
  // When the absolute path cannot be made, the folder is printed as it was given.
  out += fmt::format("images        {}\n", PathUtf8(ec ? outDir : abs));
  if (placed.found) {
    out += fmt::format("layout        status bar found: scale {:.3f}, corner ({:.0f}, {:.0f})\n", scale, placed.x,
                       placed.y);
  } else {
    out += fmt::format("layout        {}\n", NotFoundWhy(frame));
  }
  for (int i = 0; i < scanner::kRegions; i++) {
    const scanner::Verdict& v = r.verdicts[i];
    out += fmt::format("{:<13} raw {} parsed {} confidence {} {}\n", scanner::kRegionNames[i], Quote(r.raw[i]),
                       ParsedText(i, r.raw[i]), v.confidence, v.good ? "good" : "refused: " + v.why);
  }
  return out;
}

Result<void> Analyse(const img::Image& frame, const fs::path& outDir, const Setup& setup) {
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) return Failf("create {}: {}", outDir.string(), ec.message());

  // Whether the bar was found is kept apart from the layout, because it decides after the scan
  // whether the readings may count.
  std::optional<roi::Layout> found = roi::Locate(frame);
  roi::Layout layout = found ? *found : roi::DefaultLayout(frame.Bounds());
  applog::Logf("calibrate: status bar found={}, UI scale {:.3f}, corner ({:.0f}, {:.0f})", found.has_value(),
               layout.scale, layout.x, layout.y);
  if (!found) applog::Logf("calibrate: {}", NotFoundWhy(frame.Bounds()));

  const scanner::Regions& regions = setup.regions;
  const int ocrScale = setup.ocrScale;
  img::Image outlined = frame.Clone();
  std::vector<img::Image> crops;
  for (int i = 0; i < scanner::kRegions; i++) {
    const roi::Region& region = regions.At(i);
    // A region can lie partly or wholly outside a small frame; the intersection keeps View within
    // the picture, and an empty one yields an empty crop.
    img::Rect r = region.At(layout).Intersect(frame.Bounds());
    img::Image crop = r.Empty() ? img::Image() : frame.View(r).WithOrigin({0, 0});
    Outline(outlined, r, kRegionOutline);
    // Clean works in place, so it gets a copy: the scanner below must receive the crop uncleaned.
    img::Image cleaned = crop.Clone();
    // maskLeft is in the region's own units and is scaled to the crop's pixels: 10 units of a
    // region 50 wide become 20 pixels in a crop of 100.
    int maskWidth = region.maskLeft * crop.Width() / std::max(region.w, 1);
    int scale = PictureScale(ocrScale, region.h, crop.Height());
    if (!cleaned.Empty()) scanner::Clean(i, cleaned, maskWidth);
    img::Gray prepared = scanner::Prepare(i, cleaned, scale);
    BD_TRY(SavePNG(outDir / (std::string(scanner::kRegionNames[i]) + ".png"), prepared));
    // Empty crops are added too, so that position i in the list remains region i.
    crops.push_back(std::move(crop));
  }
  BD_TRY(SavePNG(outDir / "regions.png", outlined));
  BD_TRY(SavePNG(outDir / "frame.png", frame));

  party::Result counted = party::Count(frame, layout.scale);
  img::Image partyPicture = frame.Clone();
  for (const img::Rect& row : counted.rows) {
    Outline(partyPicture, {row.x0 - kPartyMargin, row.y0 - kPartyMargin, row.x1 + kPartyMargin, row.y1 + kPartyMargin},
            kPartyOutline);
  }
  applog::Logf("calibrate: party found={} on map={} total={}", counted.found, counted.onMap, counted.total);
  BD_TRY(SavePNG(outDir / "party.png", partyPicture));

  // An engine that cannot be made is no failure of the tool: the reason is logged, the pictures
  // stay, and no report is written.
  auto engine = ocr::New(setup.tessdata);
  if (!engine) {
    applog::Logf("calibrate: {} (images written to {})", engine.error(), PathUtf8(outDir));
    return Ok();
  }
  // Closes the engine on every way out, including a failed scan. Declared after engine, it runs
  // while the engine object still exists.
  struct CloseEngine {
    ocr::Engine& e;
    ~CloseEngine() { (void)e.Close(); }
  } closer{**engine};
  scanner::Scanner statusBar = scanner::Scanner::New(**engine, ocrScale, regions);
  scanner::Result res = BD_TRY(statusBar.Scan(crops));
  // Default regions show what the game draws there only when the client
  // happens to match them; a reading from them alone must not count.
  if (!found) scanner::Unplaced(res, "status bar not found");
  std::string report = CalibrationReport(frame.Bounds(), outDir, layout.scale, res, {found.has_value(), layout.x, layout.y});
  // Printed and flushed before the file is written, so the text is seen even if that write fails.
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
  return WriteFileAtomic(outDir / "report.txt", report, kReportMode);
}

Result<void> Calibrate(const fs::path& outDir, const Setup& setup) {
  auto w = gamewin::Find(setup.exeNames, setup.titleContains);
  if (!w) return Failf("game window not found; run `client windows` and set exeNames/titleContains");
  img::Rect client = BD_TRY(gamewin::ClientRect(w->hwnd));
  std::unique_ptr<capture::Capturer> capturer = BD_TRY(capture::New(setup.backend));
  struct CloseCapturer {
    capture::Capturer& c;
    ~CloseCapturer() { c.Close(); }
  } closer{*capturer};

  img::Image frame;
  // Only "no frame yet" is worth another try; other errors, and a grab that succeeds without a
  // picture, end the loop at once. With 20 tries and 100 ms between them, the pauses add up to at
  // most 1.9 seconds.
  for (int attempt = 1;; attempt++) {
    auto got = capturer->Grab(std::span<const img::Rect>(&client, 1));
    if (got && !got->empty()) {
      frame = std::move(got->front());
      break;
    }
    if (got) return Failf("calibrate: the capture gave no picture");
    if (!got.error().Is(capture::ErrNoFrameYet()) || attempt >= kCalibrateTries) return Fail(got.error());
    SleepFor(kCalibratePause);
  }
  applog::Logf("calibrate: {} client {}x{} via {}", Quote(w->title), client.Dx(), client.Dy(), capturer->Name());
  return Analyse(frame.WithOrigin({0, 0}), outDir, setup);
}

Result<void> OcrImage(const fs::path& image, const Setup& setup) {
  if (image.empty()) return Failf("-image is required");
  img::Image pic = BD_TRY(img::DecodeFile(image));
  img::Image frame = pic.WithOrigin({0, 0});
  // A bare file name has an empty parent path, so its "calibration" folder lands in the working
  // directory.
  return Analyse(frame, image.parent_path() / "calibration", setup);
}

}  // namespace bd::calibrate
