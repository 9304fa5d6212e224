/*
 * Works out how large the interface is drawn and where its windows go. WidgetScale gives the base
 * scale, KindScale refines it for a kind of window, and the result picks a painter from Painters,
 * which Measure also uses for text outside painting. The remaining functions place windows against
 * the monitors the platform reports and write the first settings file from the defaults.
 */
#include "ui/scale.h"

#include <algorithm>
#include <cmath>

#include "base/files.h"
#include "gfx/canvas.h"
#include "ui/theme.h"
#include "settingsfile/file.h"

namespace bd::ui {

// For example, 144 DPI followed at 150 per cent gives 1.5 × 1.5 = 2.25, while a 1080 high monitor
// not followed gives 0.75 at 100 per cent.
double WidgetScale(int dpi, int monitorHeight, bool followWindows, int64_t pct) {
  double base = (dpi > 0 ? dpi : 96) / 96.0;
  if (!followWindows && monitorHeight > 0) base = monitorHeight / 1440.0;
  return base * static_cast<double>(pct > 0 ? pct : 100) / 100.0;
}

double KindScale(const settingsfile::Settings& s, int kind, double widgetScale) {
  if (kind == 0) return widgetScale;
  return s.WindowSize(kind) * widgetScale / 100.0;
}

int64_t StepUIScale(int64_t pct, int direction) {
  const int64_t now = pct == 0 ? 100 : pct;
  if (direction < 0) {
    int64_t best = 50;
    // The loop runs on to the end, so best is the largest step below now: 55 gives 50 and 250
    // gives 200. With none below, it stays 50.
    for (int64_t step = 50; step <= 200; step += 10) {
      if (step < now) best = step;
    }
    return best;
  }
  for (int64_t step = 50; step <= 200; step += 10) {
    if (step > now) return step;
  }
  return 200;
}

std::optional<SizeButton> SizeButtonOf(int control) {
  struct Row {
    int kind, smaller, bigger;
  };
  static constexpr Row kRows[] = {{1, 119, 120}, {2, 121, 122}, {3, 123, 124}, {4, 141, 142},
                                  {5, 152, 153}, {6, 184, 185}, {8, 198, 199}, {11, 313, 314}};
  for (const Row& r : kRows) {
    if (control == r.smaller) return SizeButton{r.kind, -1};
    if (control == r.bigger) return SizeButton{r.kind, +1};
  }
  return std::nullopt;
}

int ScaleKey(double scale) { return static_cast<int>(std::lround(1000 * scale)); }

// References handed out by At are dangling after this, so callers must fetch their painter again;
// the same goes for Release.
void Painters::Rebuild(double s) {
  byKey_.clear();
  main_ = gfx::Painter::New(s);
  mainScale_ = s;
}

gfx::Painter& Painters::At(double s) {
  if (!main_) Rebuild(s);
  if (s == mainScale_) return *main_;
  auto& slot = byKey_[ScaleKey(s)];
  if (!slot) slot = gfx::Painter::New(s);
  return *slot;
}

void Painters::Release() {
  byKey_.clear();
  main_.reset();
}

void Measure(Painters& painters, double s, const std::function<void(const gfx::Dc&)>& measure) {
  const gfx::Canvas scratch(1, 1);
  measure(gfx::Dc(scratch, painters.At(s), CurrentTheme()));
}

platform::Point BesideWidget(platform::Rect widget, platform::Rect work, int width, int height, int offset,
                             double scale) {
  // The corners may come swapped, so they are put in order before an edge is used.
  const platform::Rect r{std::min(widget.x0, widget.x1), std::min(widget.y0, widget.y1), std::max(widget.x0, widget.x1),
                         std::max(widget.y0, widget.y1)};
  const int gap = static_cast<int>(8 * scale);
  const int dy = static_cast<int>(offset * scale);
  int x = r.x1 + gap;
  if (r.x1 + gap + width > work.x1) x = r.x0 - gap - width;
  // The max against the near edge is applied last, which is why the top-left corner wins for a
  // window larger than the work area.
  x = std::max(std::min(x, work.x1 - width), work.x0);
  const int y = std::max(std::min(r.y0 + dy, work.y1 - height), work.y0);
  return {x, y};
}

settingsfile::ScreenRect PrimaryScreen(platform::Platform& p) {
  for (const platform::Monitor& m : p.Desktop().Monitors()) {
    if (m.primary) return {0, 0, m.bounds.Dx(), m.bounds.Dy()};
  }
  return {};
}

settingsfile::ScreenRect VirtualScreen(platform::Platform& p) {
  const auto monitors = p.Desktop().Monitors();
  if (monitors.empty()) return {};
  // Starting from a real monitor matters: an empty rectangle at the origin would stretch the union
  // to 0,0 even when no monitor reaches it.
  platform::Rect all = monitors.front().bounds;
  for (const platform::Monitor& m : monitors) {
    all = {std::min(all.x0, m.bounds.x0), std::min(all.y0, m.bounds.y0), std::max(all.x1, m.bounds.x1),
           std::max(all.y1, m.bounds.y1)};
  }
  return {all.x0, all.y0, all.Dx(), all.Dy()};
}

bool OnScreen(platform::Platform& p, platform::Rect r) {
  for (const platform::Monitor& m : p.Desktop().Monitors()) {
    if (m.bounds.Overlaps(r)) return true;
  }
  return false;
}

Result<bool> SeedSettings(platform::Platform& p, const std::filesystem::path& settingsPath,
                          const std::filesystem::path& defaultsPath) {
  std::error_code ec;
  const auto status = std::filesystem::status(settingsPath, ec);
  if (std::filesystem::exists(status)) return false;
  // Only a clear "no such file" lets the write go on; after another error a file may be there, and
  // it must not be overwritten.
  if (ec && ec != std::errc::no_such_file_or_directory) return false;
  auto defaults = ReadFile(defaultsPath);
  if (!defaults) return false;
  auto settings = BD_TRYF(settingsfile::FirstRunSettings(*defaults, PrimaryScreen(p), VirtualScreen(p)),
                          "default settings: {}");
  BD_TRY(settingsfile::SaveSettings(settingsPath, settings));
  return true;
}

}  // namespace bd::ui
