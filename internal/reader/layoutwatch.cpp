/*
 * Keeps one layout in force, cur_, and replaces it only by a measurement confirmed by the look
 * before. For starts over when the client rectangle changes; CheckLayout asks Due, takes the
 * tick's shared frame and passes it to Look, and a changed layout resets the scanner. Due also
 * starts the clock that Missing reads.
 */
#include "reader/layoutwatch.h"

#include "applog/log.h"
#include "scanner/scanner.h"

namespace bd::reader {

roi::Layout LayoutWatch::For(img::Rect client) {
  if (client != cur_.client) {
    cur_ = roi::DefaultLayout(client);
    cur_.client = client;
    cand_ = {};
    at_.reset();
    first_.reset();
  }
  return cur_;
}

bool LayoutWatch::Due(MonoTime now) {
  if (at_ && now < *at_) return false;
  if (!first_) first_ = now;
  at_ = now + (cur_.measured ? std::chrono::nanoseconds(kLookMeasured) : std::chrono::nanoseconds(kLookUnmeasured));
  return true;
}

bool LayoutWatch::Look(const img::Image& frame, img::Rect client) {
  auto m = roi::Locate(frame);
  if (!m) return false;
  roi::Layout layout = *m;
  // Locate measures in the frame's coordinates; the layout lives on the screen.
  layout.x += client.x0 - frame.Bounds().x0;
  layout.y += client.y0 - frame.Bounds().y0;
  layout.client = client;
  layout.measured = true;

  // Once measured, a look that agrees with the layout in force is not taken, so small differences
  // cannot add up in cur_.
  const bool taken = cand_.scale != 0 && layout.Same(cand_) && (!cur_.measured || !layout.Same(cur_));
  bool changed = false;
  if (taken) {
    // A measurement that agrees with the assumed default replaces it quietly.
    if (!layout.Same(cur_)) {
      applog::Logf("reader: UI scale {:.3f}, {}x{}, the status bar's corner at ({:.0f}, {:.0f})", layout.scale,
                   client.Dx(), client.Dy(), layout.x, layout.y);
      changed = true;
    }
    cur_ = layout;
  }
  // Kept whether taken or not. A look that located nothing returned earlier, so it does not break
  // a pair of agreeing looks.
  cand_ = layout;
  return changed;
}

bool LayoutWatch::Missing(MonoTime now) const {
  if (cur_.measured || !first_) return false;
  return now - *first_ >= kBarMissingAfter;
}

void CheckLayout(LayoutWatch& watch, ClientFrame& frame, capture::Capturer& capt, platform::Handle game,
                 img::Rect client, MonoTime now, bool excluded, scanner::Scanner* statusBar) {
  if (!watch.Due(now)) return;
  const img::Image pic = frame.Get(capt, game, client, now, excluded);
  if (pic.Empty()) return;
  if (watch.Look(pic, client) && statusBar != nullptr) statusBar->Reset();
}

}  // namespace bd::reader
