#include "charstat/check.h"

#include "applog/log.h"
#include "charstat/read.h"
#include "charstat/window.h"

namespace bd::charstat {
namespace {

constexpr std::chrono::seconds kLookEvery{2};

}  // namespace

Checker::Checker(std::function<void()> onSent) : sender_(std::move(onSent)) {}

void Checker::Check(std::string_view name, std::string_view job, MonoTime now,
                    const std::function<std::optional<Look>()>& look, ocr::Engine& engine,
                    const Deliver& deliver) {
  sender_.Step(name, now, deliver);
  if (name.empty() || now < at_) return;
  at_ = now + kLookEvery;

  std::optional<Look> seen = look ? look() : std::nullopt;
  if (!seen || seen->frame.Empty()) return;
  // The very same picture at the same scale as the last look: whatever that
  // look found (no window, or a window whose hash is kept) stands.
  if (seen->serial != 0 && seen->serial == serial_ && seen->scale == scale_) return;
  serial_ = seen->serial;
  scale_ = seen->scale;
  ++searches_;
  Window w;
  if (!FindIn(seen->frame, seen->covers, seen->scale, w)) return;

  // An unchanged window is not read again, also when its last read failed.
  const uint64_t h = Hash(w, seen->frame);
  if (hash_ == h) return;
  hash_ = h;

  Reading r = Read(seen->frame, w, engine);
  if (r.err) {
    applog::Logf("client: stat window: {}", r.err->Message());
    return;
  }
  // Offer drops another character's window and an implausible reading, and
  // sends only a document that differs from the one waiting or last taken.
  sender_.Offer(name, job, r.stats, now, deliver);
}

}  // namespace bd::charstat
