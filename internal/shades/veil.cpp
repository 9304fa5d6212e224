/*
 * Decides on each Sync whether the game should be darkened and brings one of two windows to that
 * state. An owned veil is reached through a mutex-guarded wanted state plus a posted kVeilWant,
 * which procedure turns into Apply on the veil's own thread. If that window can't be made, the
 * unowned one is placed, ordered and shown directly by the calling thread. Veils given up by Sync
 * wait in closing_ until their threads end, and the destructor joins whatever is left, since those
 * threads use this object.
 */
#include "shades/veil.h"

#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <vector>

#include "applog/log.h"
#include "base/proc.h"
#include "shades/darkness.h"
#include "shades/zorder.h"

namespace bd::shades {
using platform::Handle;
using platform::Rect;

namespace {
// The 16 by 16 rectangle is only a start: both kinds of veil are moved onto the game before they
// are shown.
platform::WindowParams VeilParams(Handle owner) {
  platform::WindowParams w;
  w.className = kVeilClass;
  w.title = kVeilTitle;
  w.rect = Rect::XYWH(0, 0, 16, 16);
  w.style = {.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
  w.owner = owner;
  return w;
}

// One set of flags moves and sizes without touching the z-order, the other reorders without
// moving; neither activates, so the game keeps the focus.
constexpr platform::PositionFlags kKeepOrder{.noZOrder = true, .noActivate = true};
constexpr platform::PositionFlags kOrderOnly{.noSize = true, .noMove = true, .noActivate = true};
}  // namespace

// Owned is one veil owned by a game window, shared by the UI thread (which
// sets what it wants and posts) and the veil's thread (which applies it).
struct Veil::Owned {
  struct Want {
    bool show = false;
    Rect r;
    uint8_t alpha = 0;
    friend bool operator==(const Want&, const Want&) = default;
  };
  Handle game{};
  std::atomic<Handle> hwnd{Handle::kNone};
  // Written by the veil's thread before it answers startOwned and read after that answer, so it
  // needs no lock.
  std::optional<Error> uncaptured;
  std::mutex mu;
  Want want;
  bool posted = false;
  std::atomic<bool> done{false};
  std::thread thread;

  // Set posts the wanted state only when it changed, so that a burst of
  // equal calls posts once.
  void Set(platform::Windows& w, Want next) {
    {
      std::lock_guard lock(mu);
      // Until something was posted, even a state equal to the default Want goes out.
      if (posted && want == next) return;
      want = next;
      posted = true;
    }
    (void)w.Post(hwnd.load(), kVeilWant);
  }

  // Apply runs on the veil's thread; true when it brought the veil into
  // view.
  bool Apply(platform::Windows& w) {
    Want now;
    {
      std::lock_guard lock(mu);
      // Copied so that the lock is free during the window calls. When several posts are queued,
      // each reads the newest state, not the one it was posted for.
      now = want;
    }
    Handle h = hwnd.load();
    if (!now.show) {
      (void)w.Show(h, platform::ShowCommand::kHide);
      inView = false;
      return false;
    }
    (void)w.SetLayeredAlpha(h, now.alpha);
    (void)w.SetPosition(h, {}, now.r, kKeepOrder);
    (void)w.Show(h, platform::ShowCommand::kShowNoActivate);
    // True only on the step from hidden to shown, so a mere move or alpha change doesn't call the
    // shown callback again.
    const bool came = !inView;
    inView = true;
    return came;
  }
  bool inView = false;  // the veil's thread's own
};

namespace {
// The owned veils by window, for the class's procedure on their threads.
std::mutex registryMu;
// The Veil's address is part of the key, so each Veil's procedure finds only its own windows.
std::map<std::pair<const void*, Handle>, std::shared_ptr<Veil::Owned>>& Registry() {
  static std::map<std::pair<const void*, Handle>, std::shared_ptr<Veil::Owned>> r;
  return r;
}
}  // namespace

Veil::Veil(platform::Platform& p, VeilOptions options) : p_(p), options_(std::move(options)) {}

Veil::~Veil() {
  CloseOwned();
  for (auto& o : closing_) {
    if (o->thread.joinable()) o->thread.join();
  }
  if (veil_ != Handle::kNone) (void)p_.Windows().Destroy(veil_);
}

Handle Veil::OwnedWindow() const { return owned_ ? owned_->hwnd.load() : Handle::kNone; }

// Procedure leaves kClose to the default handling, which destroys the window; kDestroy then posts
// the quit that ends RunLoop, and the join returns.
void Veil::CloseOwned() {
  if (!owned_) return;
  (void)p_.Windows().Post(owned_->hwnd.load(), platform::msg::kClose);
  if (owned_->thread.joinable()) owned_->thread.join();
  owned_.reset();
}

// Logs each kind once per Veil, because Sync runs every 250 ms and would repeat it. failed_ has no
// lock, so the veil's thread hands its errors back instead of calling this.
void Veil::failed(const std::string& kind, const Error& err) {
  if (!failed_.insert(kind).second) return;
  if (kind == "class") {
    applog::Logf("widget: Shades: the veil's window class could not be registered: {}", err);
    return;
  }
  applog::Logf("widget: Shades: Windows refused the veil's {}: {}", kind, err);
}

// Both the UI thread and a veil's thread come here, hence the lock. registered_ is set only on
// success, so a failure is tried again at the next call.
Result<void> Veil::registerClass() {
  std::lock_guard lock(classMu_);
  if (registered_) return {};
  platform::WindowClass c;
  c.name = kVeilClass;
  c.proc = [this](const platform::Message& m) { return procedure(m); };
  BD_TRY(p_.Windows().RegisterClass(c));
  registered_ = true;
  return {};
}

std::optional<int64_t> Veil::procedure(const platform::Message& m) {
  std::shared_ptr<struct Owned> owned;
  {
    std::lock_guard lock(registryMu);
    auto it = Registry().find({this, m.window});
    if (it != Registry().end()) owned = it->second;
  }
  // Only an owned veil ends its thread's loop; the unowned one is not in the registry, so
  // destroying it doesn't quit the UI thread's loop.
  if (owned && m.id == platform::msg::kDestroy) {
    p_.Windows().PostQuit(0);
    return std::nullopt;
  }
  if (m.id == kVeilWant) {
    if (owned && owned->Apply(p_.Windows()) && options_.shown) options_.shown();
    return 0;
  }
  if (m.id == platform::msg::kMouseActivate) return platform::kNoActivate;
  if (m.id == platform::msg::kNcHitTest) return static_cast<int64_t>(platform::HitArea::kTransparent);
  return std::nullopt;
}

// Blocks the caller until the new thread has made its window or failed; on failure kind names the
// step for the log.
Result<std::shared_ptr<Veil::Owned>> Veil::startOwned(Handle game, std::string& kind) {
  auto o = std::make_shared<struct Owned>();
  o->game = game;
  std::promise<std::pair<std::string, std::optional<Error>>> first;
  auto answer = first.get_future();
  o->thread = std::thread([this, o, &first] {
    auto fail = [&](std::string k, Error e) {
      o->done = true;
      first.set_value({std::move(k), std::move(e)});
    };
    if (auto reg = registerClass(); !reg) return fail("class", reg.error());
    auto params = VeilParams(o->game);
    auto made = options_.makeOwned ? options_.makeOwned(p_.Windows(), params) : p_.Windows().Create(params);
    if (!made) {
      return fail("owner", Errorf("widget: the game's window refused to own the Shades veil\n{}", made.error()));
    }
    o->hwnd = *made;
    if (auto ex = p_.Desktop().SetDisplayAffinity(*made, platform::Affinity::kExcludeFromCapture); !ex) {
      o->uncaptured = ex.error();
    }
    {
      std::lock_guard lock(registryMu);
      // Must be in before the loop dispatches the first kVeilWant, since procedure finds the Owned
      // through it.
      Registry()[{this, *made}] = o;
    }
    // Answered before RunLoop, which returns only when the window is gone.
    first.set_value({"", std::nullopt});
    p_.Windows().RunLoop();
    {
      std::lock_guard lock(registryMu);
      Registry().erase({this, *made});
    }
    // Set after the loop, so that Sync's join has next to nothing to wait for.
    o->done = true;
  });
  auto [k, err] = answer.get();
  if (err) {
    o->thread.join();
    kind = k;
    return Fail(*err);
  }
  return o;
}

bool Veil::createUnowned() {
  if (veil_ != Handle::kNone) return true;
  if (auto reg = registerClass(); !reg) {
    failed("class", reg.error());
    return false;
  }
  auto made = p_.Windows().Create(VeilParams(Handle::kNone));
  if (!made) return false;
  veil_ = *made;
  if (auto ex = p_.Desktop().SetDisplayAffinity(veil_, platform::Affinity::kExcludeFromCapture); !ex) {
    failed("capture exclusion", ex.error());
  }
  return true;
}

bool Veil::Sync(const VeilInput& in) {
  std::erase_if(closing_, [](const std::shared_ptr<struct Owned>& o) {
    if (!o->done) return false;
    if (o->thread.joinable()) o->thread.join();
    return true;
  });
  auto& d = p_.Desktop();
  auto& w = p_.Windows();
  Handle game = in.game;
  auto info = game != Handle::kNone ? d.Window(game) : Result<platform::WindowInfo>(Fail(platform::ErrNoWindow()));
  if (!info) game = Handle::kNone;
  // The kNone test must come before info is read: without a game window info holds an error.
  bool show = in.on && game != Handle::kNone && !in.away && !info->minimized && info->visible;
  // With Shades on and no game window found, show is false but the timer still runs, so a later
  // Sync can pick the window up.
  bool timer = show || (in.on && !in.away);
  // An opacity of 80 gives an alpha of 204 out of 255.
  uint8_t alpha = VeilAlpha(in.opacity);

  // A game window that went or changed lets its veil go; the closing veil's
  // thread is joined once it has ended, never waited for here.
  if (owned_ && (game == Handle::kNone || owned_->game != game)) {
    (void)w.Post(owned_->hwnd.load(), platform::msg::kClose);
    closing_.push_back(std::move(owned_));
    owned_.reset();
  }
  // A window that failed once is not asked again while it is the last one that failed, which
  // spares a blocking thread start on every timer tick.
  if (show && !owned_ && game != ownedFailed_) {
    std::string kind;
    auto started = startOwned(game, kind);
    if (!started) {
      ownedFailed_ = game;
      failed(kind, started.error());
    } else {
      owned_ = *started;
      if (owned_->uncaptured) failed("capture exclusion", *owned_->uncaptured);
      if (veil_ != Handle::kNone && veilShown_) {
        (void)w.Show(veil_, platform::ShowCommand::kHide);
        veilShown_ = false;
      }
    }
  }
  if (owned_) {
    // A hidden veil gets an empty rectangle, so a game moving while minimised causes no posts.
    owned_->Set(w, {show, show ? info->window : Rect{}, alpha});
    return timer;
  }
  if (!show) {
    if (veil_ != Handle::kNone && veilShown_) {
      (void)w.Show(veil_, platform::ShowCommand::kHide);
      veilShown_ = false;
    }
    return timer;
  }
  if (!createUnowned()) return timer;
  // veilAlpha_ and veilAt_ are updated only when the call succeeds, so a refused change is tried
  // again at the next Sync.
  if (alpha != veilAlpha_ || !veilShown_) {
    if (w.SetLayeredAlpha(veil_, alpha)) veilAlpha_ = alpha;
  }
  Rect r = info->window;
  if (r != veilAt_ || !veilShown_) {
    if (auto moved = w.SetPosition(veil_, {}, r, kKeepOrder); moved) {
      veilAt_ = r;
    } else {
      failed("place", moved.error());
    }
  }
  // Runs on every Sync, even when nothing moved, as other windows may have changed the order; it
  // comes before Show so that the veil appears in its place.
  order(in, game, r, info->style.topmost);
  if (!veilShown_) {
    (void)w.Show(veil_, platform::ShowCommand::kShowNoActivate);
    veilShown_ = true;
    if (options_.shown) options_.shown();
  }
  return true;
}

bool Veil::neutral(Handle h) {
  if (options_.neutral) return options_.neutral(h);
  if (h == Handle::kNone) return true;
  auto info = p_.Desktop().Window(h);
  return info && info->pid == ProcessId();
}

void Veil::order(const VeilInput& in, Handle game, Rect r, bool gameTopmost) {
  auto& d = p_.Desktop();
  auto& w = p_.Windows();
  Handle fg = d.Foreground();
  // Topmost mode is left for a normal game that isn't in front: a foreign foreground window beside
  // the game allows it, but one overlapping the game forces group mode, so that the veil doesn't
  // cover that window.
  bool groupMode = !in.onTop || gameTopmost || fg == game || (!neutral(fg) && OverlapsWindow(d, fg, r));
  auto self = d.Window(veil_);
  bool veilTopmost = self && self->style.topmost;
  if (groupMode) {
    if (veilTopmost) (void)w.SetPosition(veil_, {platform::ZPlace::kNotTopmost}, {}, kOrderOnly);
    Handle top = GameGroupTop(d, game, veil_);
    Handle above = d.Above(top);
    if (above == veil_) return;
    platform::ZPlace fallback{gameTopmost ? platform::ZPlace::kTopmost : platform::ZPlace::kTop};
    // A normal game's group tops the normal band when the window above it is
    // topmost: going after that one would lift the veil into the topmost band.
    auto aboveInfo = above != Handle::kNone ? d.Window(above) : Result<platform::WindowInfo>(Fail(platform::ErrNoWindow()));
    if (above == Handle::kNone || !aboveInfo || aboveInfo->style.topmost != gameTopmost) {
      (void)w.SetPosition(veil_, fallback, {}, kOrderOnly);
      return;
    }
    if (auto placed = w.SetPosition(veil_, {platform::ZPlace::kAfter, above}, {}, kOrderOnly); !placed) {
      failed("order", placed.error());
      (void)w.SetPosition(veil_, fallback, {}, kOrderOnly);
    }
    return;
  }
  if (!veilTopmost) (void)w.SetPosition(veil_, {platform::ZPlace::kTopmost}, {}, kOrderOnly);
  Handle low = LowestTopmost(d, veil_);
  // Already right below the lowest topmost window means nothing to do, so a steady desktop isn't
  // reordered on each tick.
  if (low != Handle::kNone && d.Above(veil_) != low) {
    if (auto placed = w.SetPosition(veil_, {platform::ZPlace::kAfter, low}, {}, kOrderOnly); !placed) {
      failed("order", placed.error());
    }
  }
}

}  // namespace bd::shades
