/*
 * Shows monster cards in a layered window that never takes the focus, with a tip, a sliding drops
 * drawer and the drawer's item card as windows of their own. A new record is stored under mu_ and
 * announced by a posted message; the other work runs on the window's own thread. Nearly each
 * change ends in Sync, which copies the record, lays out the cards, places and paints the window,
 * and then brings timers, click-through, tip and drawer into line. Hit tests, hover and scrolling
 * read the cards_, layout_ and shape_ that the last Sync left, so these three have to change
 * together.
 */
#include "vistrel/monsters_window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "ui/item_card.h"
#include "ui/routes.h"
#include "vistrel/drawer.h"
#include "vistrel/dropcard.h"
#include "vistrel/keys.h"
#include "vistrel/tip.h"

namespace bd::vistrel {
namespace {

using platform::Message;
namespace msg = platform::msg;

constexpr std::string_view kClass = "BrannockdaleVistrel";
constexpr std::string_view kDrawerClass = "BrannockdaleDrawer";
// The answer for a message that was dealt with; an empty optional is returned for one that was not
// taken.
constexpr int64_t kHandled = 0;

// The base style of all four windows. Clicks starts from it again and sets only the transparent
// flag, so a flag added here survives the switches of click-through mode.
platform::ExStyle ToolStyle() {
  platform::ExStyle s;
  s.layered = true;
  s.toolWindow = true;
  s.noActivate = true;
  return s;
}

// The values go in by position, so this list must follow the order of the fields in
// cards::Sorting.
cards::Sorting SortingOf(const settingsfile::Settings& s) {
  return {s.Get(kVistrelSort), s.Get(kVistrelSortDesc), s.Get(kVistrelSplitPhases)};
}

}  // namespace

// Only the main window is required: without it the result is null. The drawer and the two tips may
// fail to be made, so the code that shows them checks their handles against kNone first.
std::shared_ptr<MonstersWindow> MonstersWindow::New(platform::Platform& p, Options o) {
  std::shared_ptr<MonstersWindow> w(new MonstersWindow(p, std::move(o)));
  MonstersWindow* self = w.get();
  platform::WindowParams params{std::string(kClass), "Brannockdale Vistrel", img::Rect::XYWH(0, 0, 16, 16),
                                ToolStyle(), w->o_.owner};
  // The routes hold a bare pointer to the object, so the routed windows must be gone before it is;
  // the destructor sees to that. A message that arrives during creation, before hwnd_ is stored,
  // does not match in Proc and is left alone.
  auto made = ui::CreateRouted(p, params, [self](const Message& m) { return self->Proc(m); });
  if (!made) return nullptr;
  w->hwnd_ = *made;
  params.className = std::string(kDrawerClass);
  params.title = "Brannockdale items";
  if (auto drawer = ui::CreateRouted(p, params, [self](const Message& m) { return self->DrawerProc(m); })) {
    w->drawer_.hwnd = *drawer;
  }
  // The card tip never takes a click: they pass to what lies below. Its
  // messages need no owner.
  params.className = std::string(kClass);
  params.title = "Brannockdale Vistrel card";
  // The flag stays set in params, so the drawer's item card made below lets clicks through as
  // well.
  params.style.transparent = true;
  if (auto tip = p.Windows().Create(params)) w->tipHwnd_ = *tip;
  // The drawer's item card, beside the drawer.
  params.title = "Brannockdale item";
  if (auto tip = p.Windows().Create(params)) w->drawer_.tipHwnd = *tip;
  return w;
}

// Makes no window; New does that. The parameter is moved into o_, so the painter and the settings
// read o_ and not o, which needs o_ to be declared before them.
MonstersWindow::MonstersWindow(platform::Platform& p, Options o)
    : p_(p), o_(std::move(o)), painter_(gfx::Painter::New(o_.scale)), presenter_(p, nullptr),
      settings_(o_.settings) {}

// The two tips were created directly and are destroyed directly; the main window and the drawer
// were routed, and their routes go with them.
MonstersWindow::~MonstersWindow() {
  if (tipHwnd_ != platform::Handle::kNone) (void)p_.Windows().Destroy(tipHwnd_);
  if (drawer_.tipHwnd != platform::Handle::kNone) (void)p_.Windows().Destroy(drawer_.tipHwnd);
  ui::DestroyRouted(p_, drawer_.hwnd);
  ui::DestroyRouted(p_, hwnd_);
}

// Sorts its own copy before taking the lock, so the lock is held only for the comparison and the
// move. It touches no window state itself: the posted message lets Sync run on the window's
// thread, and a record equal to the stored one posts nothing.
void MonstersWindow::SetVistrel(const cards::Info& info) {
  cards::Info copy = info;
  copy.monsters = RarestFirst(std::move(copy.monsters));
  copy.joined = RarestFirst(std::move(copy.joined));
  {
    std::lock_guard lock(mu_);
    if (copy == info_) return;
    info_ = std::move(copy);
    // Raised under the same lock as the record, so Sync reads a record and a number that belong
    // together. ShapeFor uses the number to tell whether its text measurements are still good.
    ++infoGen_;
  }
  (void)p_.Windows().Post(hwnd_, msg::kApp + kChanged);
}

// Only stores the rectangle. Nothing moves until a later Sync has to work out a place beside the
// widget or the game.
void MonstersWindow::SetHome(img::Rect game) {
  std::lock_guard lock(mu_);
  game_ = game;
}

void MonstersWindow::SetSettings(const settingsfile::Settings& s) {
  // A place stored from elsewhere (the window's button dragged, an import)
  // is where the window opens next; its own drags store what it holds.
  if (s.Get(kVistrelX) != settings_.Get(kVistrelX) || s.Get(kVistrelY) != settings_.Get(kVistrelY) ||
      s.Get(kVistrelPlaced) != settings_.Get(kVistrelPlaced) || s.Get(kVistrelAtW) != settings_.Get(kVistrelAtW) ||
      s.Get(kVistrelAtH) != settings_.Get(kVistrelAtH)) {
    base_.reset();
  }
  // Has to come after the comparison above, which needs the old values. With base_ dropped, the
  // Sync below works out the place from the new ones.
  settings_ = s;
  Sync();
}

// A scale of zero or less is ignored, because pixel positions are divided by it. The painter is
// made for one scale and is replaced with it. Nothing is redrawn here: the new look appears with
// the next paint.
void MonstersWindow::SetLook(double scale, bool light) {
  if (scale > 0 && scale != o_.scale) {
    o_.scale = scale;
    painter_ = gfx::Painter::New(scale);
  }
  o_.light = light;
}

void MonstersWindow::ListToStart() {
  listFirst_ = 0;
  Sync();
}

// Falls back from the window's monitor to the primary one, and then to a fixed rectangle, so that
// callers which clamp to the work area have one that is not empty.
img::Rect MonstersWindow::Work() const {
  if (auto m = p_.Desktop().MonitorOf(hwnd_)) return m->work;
  for (const platform::Monitor& m : p_.Desktop().Monitors()) {
    if (m.primary) return m.work;
  }
  return {0, 0, 1920, 1080};
}

// Turns the settings into the shape the layout works from. Direction, cards per line and scrolling
// are stored separately for wide and tall, so switching between the two loses neither set. The
// first card given here is only a wish; Sync takes back the one the layout settles on.
cards::Shape MonstersWindow::ShapeFor(uint64_t gen, const cards::Monsters& shown) {
  const settingsfile::Settings& s = settings_;
  cards::Shape shape;
  shape.wide = s.Get(kVistrelWide);
  shape.bare = s.Get(kVistrelBare);
  const Dir dir = DirOf(shape.wide ? s.Get(kVistrelDirWide) : s.Get(kVistrelDirTall));
  shape.left = dir.left;
  shape.up = dir.up;
  shape.per = static_cast<int>(shape.wide ? s.Get(kVistrelPerWide) : s.Get(kVistrelPerTall));
  shape.scroll = shape.wide ? s.Get(kVistrelScrollWide) : s.Get(kVistrelScrollTall);
  shape.first = listFirst_;
  shape.minimal = s.Get(kVistrelMinimal);
  shape.minSmall = s.Get(kVistrelMinSmall);
  const img::Rect work = Work();
  // The layout counts in logical pixels and the work area in device pixels: a work area 1920 wide
  // at scale 1.5 leaves 1280 for the cards.
  shape.maxW = static_cast<int>(work.Dx() / o_.scale);
  shape.maxH = static_cast<int>(work.Dy() / o_.scale);
  if (shape.minimal) {
    for (const cards::Monster& m : shown) shape.icons = std::max(shape.icons, cards::MinIconsW(m));
  } else if (shape.wide) {
    // The wide cards take the width their widest second row needs; the texts
    // are measured once for the list, not on every sync.
    const bool split = s.Get(kVistrelSplitPhases);
    // A count of zero means nothing has been measured yet. After that the width holds until the
    // record, the scale or the splitting of phases changes; a new sort order does not matter to a
    // maximum.
    if (stretch_.measures == 0 || stretch_.gen != gen || stretch_.scale != o_.scale || stretch_.split != split) {
      // Nothing is drawn on this canvas: one pixel is enough to get a context that can measure
      // text.
      gfx::Canvas probe(1, 1);
      const gfx::Dc dc(probe, *painter_, gfx::ThemeOf(o_.light));
      const cards::Board b(dc, probe.Context());
      int width = 0;
      for (const cards::Monster& m : shown) width = std::max(width, cards::WideNeed(b, m) + 72);
      stretch_ = {gen, o_.scale, split, width, stretch_.measures + 1};
    }
    shape.stretch = stretch_.width;
  }
  return shape;
}

// A fade calls this once for each step of alpha, and each step that differs runs a whole Sync. In
// hold mode an inactive hold makes that Sync hide the window; an active one makes Paint use the
// alpha.
void MonstersWindow::SetHold(bool active, uint8_t alpha) {
  if (active == holdActive_ && alpha == holdAlpha_) return;
  holdActive_ = active;
  holdAlpha_ = alpha;
  Sync();
}

// Sync calls this each time it finds nothing to show, so it has to bear repetition: timers are
// stopped and an empty drop is reported only if their flags say so. base_ is kept, so the place is
// not lost by hiding.
void MonstersWindow::Hide() {
  CloseDrawer();
  // Without this a stale mouseOver would survive, and the next showing would draw hover controls
  // and start the hover timer with no pointer there.
  marks_ = {};
  if (animOn_) (void)p_.Windows().KillTimer(hwnd_, kAnimationTimer);
  animOn_ = false;
  if (hoverOn_) (void)p_.Windows().KillTimer(hwnd_, kHoverTimer);
  hoverOn_ = false;
  HideTip();
  // The drop's prices go with the window.
  if (stripTold_ && o_.dropHover) o_.dropHover("", {});
  stripTold_ = false;
  if (shown_) (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kHide);
  shown_ = false;
}

// Clears the card's rectangle along with the indexes, since TrackHover would otherwise place the
// prices beside a card that is no longer on the screen.
void MonstersWindow::HideTip() {
  tipCard_ = -1;
  tipDrop_ = -1;
  dropCardAt_ = {};
  if (tipHwnd_ != platform::Handle::kNone) (void)p_.Windows().Show(tipHwnd_, platform::ShowCommand::kHide);
}

// Draws the tip for tipCard_ and tipDrop_ and puts it beside its card. A drop's item card goes
// first; when DropTip has none to show, the card's own notes are drawn in the same window.
void MonstersWindow::SyncTip(const cards::Info& info) {
  if (tipHwnd_ == platform::Handle::kNone) return;
  auto rect = p_.Desktop().Window(hwnd_);
  // tipCard_ is an index kept from an earlier hover, and the list may have become shorter since.
  // It is checked against both the cards and the layout before either is read.
  if (tipCard_ < 0 || tipCard_ >= static_cast<int>(cards_.size()) ||
      tipCard_ >= static_cast<int>(layout_.cards.size()) || !rect || !shown_) {
    HideTip();
    return;
  }
  dropCardAt_ = {};
  if (DropTip(info, rect->window)) return;
  const cards::Monster& m = cards_[tipCard_];
  const cards::Hints hints = cards::CardHints(info, cards_, settings_.Get(kVistrelDamage));
  const bool minimal = shape_.minimal;
  const std::string notes = TipNotes(m, shape_.bare, TipHighlights(m, minimal, hints));
  auto [w, h] = cards::TipSizeFor(notes, shape_.minimal, m);
  {
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter_, gfx::ThemeOf(o_.light));
    // The first size gives the height; the width is then worked out again from the measured notes.
    w = TipWidth(cards::Board(dc, probe.Context()), notes, w);
  }
  const double s = o_.scale;
  const cards::Rect card = layout_.cards[tipCard_];
  // The corner is found in screen pixels. With the window at x 40, a card at x 100 that is 200
  // wide, and scale 1.5, the edges handed over are 190 and 490.
  const img::Point at =
      TipCorner(rect->window.x0 + static_cast<int>(card.x * s), rect->window.x0 + static_cast<int>((card.x + card.w) * s),
                rect->window.y0 + static_cast<int>(card.y * s), static_cast<int>(w * s), static_cast<int>(h * s), Work(),
                static_cast<int>(8 * s));
  (void)p_.Windows().SetPosition(tipHwnd_, {}, img::Rect::XYWH(at.x, at.y, static_cast<int>(w * s), static_cast<int>(h * s)),
                                 {.noZOrder = true, .noActivate = true});
  ui::Layered job;
  job.window = tipHwnd_;
  job.width = w;
  job.height = h;
  job.scale = s;
  // The painting captures locals by reference, so it must not be kept beyond this call.
  job.paint = [&](const gfx::Dc& dc) {
    const cards::Board b(dc, dc.Context());
    if (minimal) {
      DrawTipMin(b, info.level, hints, w, h, notes, m);
    } else {
      DrawTip(b, w, h, m, notes);
    }
  };
  (void)presenter_.Present(job, settings_, gfx::ThemeOf(o_.light), *painter_);
  (void)p_.Windows().Show(tipHwnd_, platform::ShowCommand::kShowNoActivate);
}

// Returns false when there is no drop icon to stand beside, and SyncTip then goes on to the card's
// tip. tipCard_ must already have been checked against cards_, since it is used as an index at
// once.
bool MonstersWindow::DropTip(const cards::Info& info, img::Rect window) {
  if (tipDrop_ < 0) return false;
  const cards::Monster& m = cards_[tipCard_];
  // A drop scrolled out of its strip has no icon to stand beside: the
  // card's tip shows instead.
  const cards::Strip strip = StripOf(SurfaceNow(), tipCard_);
  // tipDrop_ counts through all drops of the monster, the strip's icons only through the visible
  // ones. With the strip starting at drop 5, drop 7 is icon 2; once the strip starts at 8 the slot
  // is -1 and there is no icon.
  const int slot = tipDrop_ - strip.first;
  if (tipDrop_ >= static_cast<int>(m.drops.size()) || slot < 0 || slot >= static_cast<int>(strip.icons.size()))
    return false;
  const cards::Rect icon = strip.icons[static_cast<size_t>(slot)];
  std::vector<ui::CardLine> lines;
  {
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter_, gfx::ThemeOf(o_.light));
    lines = DropCardLines(dc, info.itemCards, m.drops[static_cast<size_t>(tipDrop_)]);
  }
  const int w = kDropCardW;
  const int h = ui::CardHeight(lines);
  const double s = o_.scale;
  const int a = window.x0 + static_cast<int>(icon.x * s);
  const int b = window.x0 + static_cast<int>((icon.x + icon.w) * s);
  const int top = std::min(window.y0 + static_cast<int>(icon.y * s), window.y0 + static_cast<int>((icon.y + icon.h) * s));
  const img::Point at = TipCorner(std::min(a, b), std::max(a, b), top, static_cast<int>(w * s), static_cast<int>(h * s),
                                  Work(), static_cast<int>(8 * s));
  // Kept for TrackHover, which lays the prices beside this rectangle instead of beside the icon.
  dropCardAt_ = img::Rect::XYWH(at.x, at.y, static_cast<int>(w * s), static_cast<int>(h * s));
  (void)p_.Windows().SetPosition(tipHwnd_, {}, dropCardAt_, {.noZOrder = true, .noActivate = true});
  ui::Layered job;
  job.window = tipHwnd_;
  job.width = w;
  job.height = h;
  job.scale = s;
  job.paint = [&](const gfx::Dc& dc) { ui::DrawItemCard(dc, lines, w, h); };
  (void)presenter_.Present(job, settings_, gfx::ThemeOf(o_.light), *painter_);
  (void)p_.Windows().Show(tipHwnd_, platform::ShowCommand::kShowNoActivate);
  return true;
}

// Gives one frame number for each animated card, in list order. Cards without an animation are
// skipped, so a position in the result is not a card index; Animate counts with the same test to
// match the two. Before the clock is started the elapsed time is about zero.
std::vector<size_t> MonstersWindow::Frames(const cards::Info& info, const cards::Monsters& shown) const {
  std::vector<size_t> out;
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Mono() - animStart_.value_or(Mono()));
  for (const cards::Monster& m : shown) {
    if (auto it = info.animated.find(m.id); it != info.animated.end() && it->second) {
      out.push_back(cards::FrameAt(*it->second, elapsed));
    }
  }
  return out;
}

// Brings everything on the screen into line with the record, the settings and the hover marks. The
// order matters: the layout needs the shape, the place needs the layout's size, and the timers,
// tip and drawer at the end read the state set on the way.
void MonstersWindow::Sync() {
  cards::Info info;
  img::Rect game;
  uint64_t gen = 0;
  {
    // The lock covers only the copying. SyncDrawer and DrawerTip, reached from the end of this
    // method, take mu_ themselves, and a std::mutex must not be locked twice by one thread;
    // drawing under it would also keep SetVistrel's callers waiting.
    std::lock_guard lock(mu_);
    info = info_;
    game = game_;
    gen = infoGen_;
  }
  // Hold mode counts only with a key chosen. With no key, the setting alone does not hide the
  // window.
  const bool holdMode = settings_.Get(kVistrelHold) && settings_.Get(kVistrelKey).vk != 0;
  if (!info.show || settings_.Get(kVistrelOff) || info.monsters.empty() || (holdMode && !holdActive_) ||
      (o_.offStage && o_.offStage())) {
    Hide();
    return;
  }
  cards::Monsters shown = cards::ShownMonsters(info, SortingOf(settings_));
  if (info.map != openMap_) {
    // Closed cards stay in the map with the value false, so the values are looked at and not the
    // size. This has to be read before open_ is cleared, because the callback is told only if
    // something was open.
    const bool hadOpen = std::ranges::any_of(open_.opened, [](const auto& e) { return e.second; });
    openMap_ = info.map;
    open_ = {};
    listFirst_ = 0;
    CloseDrawer();
    if (hadOpen && o_.opened) o_.opened({});
  }
  shape_ = ShapeFor(gen, shown);
  layout_ = shape_.CardsLayout(static_cast<int>(shown.size()), cards::Extras(shown, open_));
  // The layout may start at another card than the one asked for. Both copies take its answer, so
  // that the next scroll counts from what is really shown.
  listFirst_ = layout_.first;
  shape_.first = layout_.first;
  // Moved last, after the shape and the layout have read the list; from here on hit tests see the
  // new cards with the new layout.
  cards_ = std::move(shown);
  const int W = static_cast<int>(layout_.w * o_.scale), H = static_cast<int>(layout_.h * o_.scale);
  const img::Rect work = Work();
  // Until the player places the window, its place is asked afresh: the
  // widget and the windows beside it may have moved since.
  if (!settings_.Get(kVistrelPlaced) && o_.beside) base_.reset();
  if (!base_) {
    // A saved place counts while its top strip lies on some monitor (one may
    // have gone since); it keeps the edge the window grows from.
    const img::Point saved{static_cast<int>(settings_.Get(kVistrelX)), static_cast<int>(settings_.Get(kVistrelY))};
    // W is in device pixels, as are the monitor bounds, so the test needs no scaling.
    const img::Rect strip = img::Rect::XYWH(saved.x, saved.y, W, 40);
    const bool onScreen = std::ranges::any_of(p_.Desktop().Monitors(),
                                              [&](const platform::Monitor& m) { return m.bounds.Overlaps(strip); });
    if (settings_.Get(kVistrelPlaced) && onScreen) {
      base_ = saved;
      // The saved place is the top left corner at the saved size. Saved at x 1000 with width 500
      // and growing left, the right edge is 1500; a window now 300 wide opens at 1200 and keeps
      // that edge.
      if (settings_.Get(kVistrelAtW) > 0) {
        if (shape_.left) base_->x += static_cast<int>(settings_.Get(kVistrelAtW)) - W;
        if (shape_.up) base_->y += static_cast<int>(settings_.Get(kVistrelAtH)) - H;
      }
    } else if (auto at = o_.beside ? o_.beside({W, H}) : std::nullopt) {
      base_ = *at;
    } else {
      // Beside the control widget (the owner), clear of the game's status bars.
      img::Rect widget = game;
      // The game's rectangle serves when there is no owner or its window cannot be read.
      if (o_.owner != platform::Handle::kNone) {
        if (auto owner = p_.Desktop().Window(o_.owner)) widget = owner->window;
      }
      base_ = cards::Place(W, H, widget, {}, game, work, static_cast<int>(8 * o_.scale));
    }
  } else if (auto now = p_.Desktop().Window(hwnd_); now && shown_) {
    // A window that changes size keeps the edge it grows away from.
    if (shape_.left) base_->x += now->window.Dx() - W;
    if (shape_.up) base_->y += now->window.Dy() - H;
  }
  // Only the final position is clamped; base_ keeps the place that was wanted. With a work area
  // ending at 1920 and a window 400 wide, a base of 1700 gives 1520. If the window is wider than
  // the area, the left edge wins.
  const int x = std::max(work.x0, std::min(base_->x, work.x1 - W));
  const int y = std::max(work.y0, std::min(base_->y, work.y1 - H));
  (void)p_.Windows().SetPosition(hwnd_, {}, img::Rect::XYWH(x, y, W, H), {.noZOrder = true, .noActivate = true});
  // Set once and kept through later syncs, so a sync does not send running pictures back to their
  // first frame.
  if (!animStart_) animStart_ = Mono();
  animFrames_ = Frames(info, cards_);
  Paint(info);
  // The record can be moved only after Paint has read it, and must be in place before
  // FollowAnimation, which looks up the animations in shownInfo_.
  shownInfo_ = std::move(info);
  FollowAnimation();
  // Shown only after the first paint, so it comes up with its cards drawn. It is put in its
  // stacking place before that too.
  if (!shown_) {
    if (o_.stack) o_.stack(hwnd_);
    (void)p_.Windows().Show(hwnd_, platform::ShowCommand::kShowNoActivate);
    shown_ = true;
  }
  // The last known hover is applied again because click-through may have been switched since.
  // These four calls run after shown_ is set: the hover timer, the tip and the drawer all ask for
  // it.
  Clicks(overControl_);
  FollowHover();
  SyncTip(shownInfo_);
  SyncDrawer();
}

// Draws the window, or only the given part in device pixels. Until the cards are given back at the
// end cards_ is empty, so nothing called during the drawing may count on it.
void MonstersWindow::Paint(const cards::Info& info, std::optional<platform::Rect> only) {
  const cards::Layout layout = shape_.CardsLayout(static_cast<int>(cards_.size()), cards::Extras(cards_, open_));
  cards::Scene scene;
  scene.info = &info;
  // The cards are lent to the drawing and given back after it: a copy of
  // every monster for each animation frame would cost more than the frame.
  scene.cards = std::move(cards_);
  scene.shape = shape_;
  scene.open = open_;
  scene.marks = marks_;
  scene.look = {settings_.Get(kVistrelSort), settings_.Get(kVistrelSortDesc), settings_.Get(kVistrelDamage)};
  scene.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Mono() - animStart_.value_or(Mono()));
  if (only) {
    const double s = o_.scale;
    // The logical pixels that cover the part.
    const int x0 = static_cast<int>(std::floor(only->x0 / s)), y0 = static_cast<int>(std::floor(only->y0 / s));
    scene.only = gfx::Rect{x0, y0, static_cast<int>(std::ceil(only->x1 / s)) - x0,
                           static_cast<int>(std::ceil(only->y1 / s)) - y0};
  }
  ui::Layered job;
  job.window = hwnd_;
  job.width = layout.w;
  job.height = layout.h;
  job.scale = o_.scale;
  // A hold's fade is for hold mode only; a stale one never dims a window
  // its switch shows.
  alpha_ = holdActive_ && settings_.Get(kVistrelHold) ? holdAlpha_ : 255;
  job.alpha = alpha_;
  job.only = only;
  job.paint = [&](const gfx::Dc& dc) {
    const cards::Board b(dc, dc.Context());
    cards::DrawWindow(b, layout.w, layout.h, scene);
  };
  (void)presenter_.Present(job, settings_, gfx::ThemeOf(o_.light), *painter_);
  cards_ = std::move(scene.cards);
}

void MonstersWindow::FollowAnimation() {
  // The timer fires when the next picture's frame is due, not on a fixed
  // beat: a window whose pictures change seldom wakes seldom.
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Mono() - animStart_.value_or(Mono()));
  // Zero stands for no frame due, which is why only times above zero are taken into the minimum.
  std::chrono::milliseconds next{0};
  for (const cards::Monster& m : cards_) {
    auto it = shownInfo_.animated.find(m.id);
    if (it == shownInfo_.animated.end() || !it->second) continue;
    const auto until = cards::UntilNextFrame(*it->second, elapsed);
    if (until.count() > 0 && (next.count() == 0 || until < next)) next = until;
  }
  if (next.count() == 0) {
    if (animOn_) (void)p_.Windows().KillTimer(hwnd_, kAnimationTimer);
    animOn_ = false;
    return;
  }
  // A frame due in 5 ms is drawn after 16, and one due in four seconds is looked at after one:
  // Animate then finds the same frames, paints nothing and sets the timer again.
  next = std::clamp(next, std::chrono::milliseconds(16), std::chrono::milliseconds(1000));
  animOn_ = p_.Windows().SetTimer(hwnd_, kAnimationTimer, next).has_value();
}

// Has three outcomes. Unchanged frames only set the timer again; the same number of frames
// repaints the area around the changed pictures; a different number cannot be paired card by card,
// so the whole window is painted.
void MonstersWindow::Animate() {
  if (!shown_) return;
  // The record the window shows (a change of it comes with a sync of its own).
  const cards::Info& info = shownInfo_;
  const std::vector<size_t> frames = Frames(info, cards_);
  if (frames == animFrames_) {
    FollowAnimation();
    return;
  }
  // Only the pictures whose frame moved on are drawn again (device pixels,
  // a pixel more around for the smoothing at their edges).
  std::optional<platform::Rect> part;
  if (frames.size() == animFrames_.size()) {
    part = platform::Rect{};
    size_t k = 0;
    const double s = o_.scale;
    for (size_t i = 0; i < cards_.size(); ++i) {
      auto it = info.animated.find(cards_[i].id);
      if (it == info.animated.end() || !it->second) continue;
      // Must advance for exactly the cards that Frames counted, even those not painted, or later
      // cards would be compared with the wrong frame.
      const size_t at = k++;
      if (frames[at] == animFrames_[at] || i >= layout_.cards.size() || layout_.cards[i].w == 0) continue;
      const cards::Rect c = layout_.cards[i];
      const gfx::Rect r = cards::PictureRect(shape_, {c.x, c.y, c.w, c.h});
      const platform::Rect px{static_cast<int>(std::floor(r.x * s)) - 1, static_cast<int>(std::floor(r.y * s)) - 1,
                              static_cast<int>(std::ceil((r.x + r.w) * s)) + 1,
                              static_cast<int>(std::ceil((r.y + r.h) * s)) + 1};
      // The part starts empty and takes the first rectangle as it is; merging with the empty one
      // would stretch the area to the corner at zero.
      part = part->Empty() ? px : platform::Rect{std::min(part->x0, px.x0), std::min(part->y0, px.y0),
                                                 std::max(part->x1, px.x1), std::max(part->y1, px.y1)};
    }
  }
  animFrames_ = frames;
  // Frames of cards scrolled out of sight change nothing that shows.
  if (!part || !part->Empty()) Paint(info, part);
  FollowAnimation();
}

// Hands out pointers to the members and no copies, so use the result at once: the next Sync
// changes what it shows.
Surface MonstersWindow::SurfaceNow() const { return {&layout_, &cards_, &shape_, &open_, marks_.mouseOver}; }

// Turns a point relative to the window into the layout's pixels; at scale 1.5 a point at 150
// becomes 100.
img::Point MonstersWindow::Logical(platform::Point client) const {
  return {static_cast<int>(client.x / o_.scale), static_cast<int>(client.y / o_.scale)};
}

// Points come in two kinds here: the hit test and the wheel carry screen positions, from which the
// window's corner is taken first, while moves and buttons are already relative to the window.
std::optional<int64_t> MonstersWindow::Proc(const Message& m) {
  if (m.window != hwnd_) return std::nullopt;
  switch (m.id) {
    case msg::kApp + kChanged:
      Sync();
      return kHandled;
    case msg::kTimer:
      if (m.wParam == kAnimationTimer) Animate();
      if (m.wParam == kHoverTimer) TrackHover();
      if (m.wParam == kDrawerTimer) AnimateDrawer();
      return kHandled;
    case msg::kNcHitTest: {
      auto rect = p_.Desktop().Window(hwnd_);
      if (!rect) return static_cast<int64_t>(platform::HitArea::kClient);
      const Hit hit = HitAt(SurfaceNow(), Logical({m.point.x - rect->window.x0, m.point.y - rect->window.y0}));
      // Empty parts answer as a caption, so the system drags the window by them. A pinned window
      // answers as client everywhere and so cannot be dragged.
      if (hit.kind != kHitNothing || settings_.Get(kVistrelPin))
        return static_cast<int64_t>(platform::HitArea::kClient);
      return static_cast<int64_t>(platform::HitArea::kCaption);
    }
    case msg::kMouseMove: {
      // A leave is reported once for each request, so the flag is cleared on leaving and the next
      // move asks again.
      if (!tracking_) tracking_ = p_.Input().TrackLeave(hwnd_).has_value();
      if (cardPress_ > 0 && !settings_.clickThrough && !settings_.Get(kVistrelPin)) {
        const int dx = static_cast<int>((m.point.x - pressAt_.x) / o_.scale);
        const int dy = static_cast<int>((m.point.y - pressAt_.y) / o_.scale);
        // Sixteen is four logical pixels squared: a move of 3 and 2 gives 13 and is still a click,
        // one of 4 and 0 gives 16 and starts the drag.
        if (dx * dx + dy * dy >= 16) {
          // The press moved too far to be a click: the window goes with
          // the pointer, as a press on its empty parts does.
          cardPress_ = 0;
          p_.Input().ReleaseCapture();
          (void)p_.Windows().BeginMove(hwnd_);
          return kHandled;
        }
      }
      TrackHover();
      return kHandled;
    }
    case msg::kMouseLeave:
      tracking_ = false;
      TrackHover();
      return kHandled;
    case msg::kLeftDown: {
      const Hit hit = HitAt(SurfaceNow(), Logical(m.point));
      // A press on a card acts only on release, because it may still turn into a drag; the other
      // controls act at once.
      if (hit.kind == kHitCard || hit.kind == kHitCombat || hit.kind == kHitPicture) {
        pressAt_ = m.point;
        // Stored as the index plus one, so that zero can mean no press.
        cardPress_ = hit.card + 1;
        pressKind_ = hit.kind;
        (void)p_.Input().SetCapture(hwnd_);
      } else {
        Click(hit);
      }
      return kHandled;
    }
    case msg::kLeftUp:
      if (cardPress_ > 0) {
        // Read before the capture is released, since losing the capture clears cardPress_.
        const int card = cardPress_ - 1;
        cardPress_ = 0;
        p_.Input().ReleaseCapture();
        // A click on the plain body of a card counts as one on its drops.
        const int kind = pressKind_ == kHitCombat || pressKind_ == kHitPicture ? pressKind_ : kHitDrops;
        Click({kind, card});
      }
      return kHandled;
    case msg::kWheel: {
      auto rect = p_.Desktop().Window(hwnd_);
      if (!rect) return kHandled;
      const Hit hit = HitAt(SurfaceNow(), Logical({m.point.x - rect->window.x0, m.point.y - rect->window.y0}));
      Wheel(hit, static_cast<int>(static_cast<int64_t>(m.wParam)));
      return kHandled;
    }
    case msg::kRightUp:
      RightClick(HitAt(SurfaceNow(), Logical(m.point)));
      return kHandled;
    case msg::kCaptureLost:
      cardPress_ = 0;
      return kHandled;
    case msg::kExitSizeMove:
      if (auto rect = p_.Desktop().Window(hwnd_)) {
        // The end of a drag fixes the place and the size it was saved at, which Sync needs to keep
        // the right edge later. settings_ gets the values before the callback does, so if the same
        // settings come back through SetSettings nothing differs and base_ stays.
        base_ = img::Point{rect->window.x0, rect->window.y0};
        settings_.Set(kVistrelX, rect->window.x0);
        settings_.Set(kVistrelY, rect->window.y0);
        settings_.Set(kVistrelPlaced, true);
        settings_.Set(kVistrelAtW, rect->window.Dx());
        settings_.Set(kVistrelAtH, rect->window.Dy());
        Changed();
      }
      return kHandled;
    default:
      return std::nullopt;
  }
}

// Moves, leaves and the hover timer all end here, so the pointer is read afresh and not taken from
// a message. The marks are settled first, then the tip, then the report of the hovered drop, which
// needs to know where the tip went.
void MonstersWindow::TrackHover() {
  if (!shown_) return;
  Hit hit;
  bool over = false;
  auto cursor = p_.Desktop().CursorPos();
  auto rect = p_.Desktop().Window(hwnd_);
  if (cursor && rect && rect->visible && rect->window.Contains({cursor->x, cursor->y})) {
    hit = HitAt(SurfaceNow(), Logical({cursor->x - rect->window.x0, cursor->y - rect->window.y0}));
    over = true;
  }
  if (over != marks_.mouseOver) {
    // Some controls show only while the pointer is over the window.
    marks_.mouseOver = over;
    if (!over) {
      marks_.hoverCard = -1;
      marks_.closeHover = marks_.modeHover = false;
      marks_.sortHover.clear();
    }
    Sync();
  }
  // A held button (a drag of the window, say) marks nothing and shows no
  // tip, and leaves the click-through style as it was.
  const bool down = p_.Input().AsyncKeyState(platform::key::kLeftButton);
  if (!down) Clicks(hit.kind != kHitNothing);
  // Counted after the Sync above, which may have replaced the cards; the hit is older than that,
  // so its index is checked again.
  const int n = static_cast<int>(cards_.size());
  const bool onCard = hit.card >= 0 && hit.card < n;
  cards::Marks next = marks_;
  next.hoverCard = down || !onCard || hit.kind == kHitNothing || hit.kind == kHitBar ? -1 : hit.card;
  next.modeHover = !down && hit.kind == kHitMode;
  next.closeHover = !down && hit.kind == kHitClose;
  next.sortHover = !down && hit.kind == kHitSort ? hit.key : "";
  // The timer comes here every 60 ms, so without this comparison a resting pointer would repaint
  // the window each time.
  if (next.hoverCard != marks_.hoverCard || next.modeHover != marks_.modeHover ||
      next.closeHover != marks_.closeHover || next.sortHover != marks_.sortHover) {
    marks_ = next;
    Sync();
  }
  // A card's tip follows the hovered card, a drop's item card the hovered
  // drop icon; with the card tips turned off no card shows one, but a drop
  // still shows its item card.
  const bool cardTips = (settings_.tipsOff & 16) == 0;
  int tip = -1, drop = -1;
  if (!down && onCard) {
    if (hit.kind == kHitDrop) {
      tip = hit.card;
      drop = hit.drop;
    } else if (cardTips) {
      tip = hit.card;
    }
  }
  if (tip != tipCard_ || drop != tipDrop_) {
    tipCard_ = tip;
    tipDrop_ = drop;
    cards::Info info;
    {
      std::lock_guard lock(mu_);
      info = info_;
    }
    SyncTip(info);
  }
  // Has to follow SyncTip, which sets dropCardAt_. An empty name is reported too when no drop is
  // hovered; stripTold_ remembers the last answer, so that Hide can take it back.
  if (o_.dropHover) {
    std::string name;
    img::Rect at{};
    if (!down && onCard && hit.kind == kHitDrop && rect) {
      const auto& drops = cards_[static_cast<size_t>(hit.card)].drops;
      const cards::Strip strip = StripOf(SurfaceNow(), hit.card);
      const int slot = hit.drop - strip.first;
      if (hit.drop >= 0 && hit.drop < static_cast<int>(drops.size()) && slot >= 0 &&
          slot < static_cast<int>(strip.icons.size())) {
        name = drops[static_cast<size_t>(hit.drop)].name;
        const cards::Rect r = strip.icons[static_cast<size_t>(slot)];
        const double s = o_.scale;
        at = {rect->window.x0 + static_cast<int>(r.x * s), rect->window.y0 + static_cast<int>(r.y * s),
              rect->window.x0 + static_cast<int>((r.x + r.w) * s), rect->window.y0 + static_cast<int>((r.y + r.h) * s)};
      }
    }
    // The prices stand beside the drop's item card when it shows, else
    // beside the icon.
    if (!name.empty() && tipDrop_ == hit.drop && !dropCardAt_.Empty()) at = dropCardAt_;
    o_.dropHover(name, at);
    stripTold_ = !name.empty();
  }
}

void MonstersWindow::FollowHover() {
  // The pointer's moves over the window and its leaving come as messages;
  // the watch polls only while they cannot (click-through lets them pass to
  // the game) or while the pointer is over the window, in case a leave is
  // missed.
  const bool want = shown_ && (settings_.clickThrough || marks_.mouseOver);
  if (want && !hoverOn_) {
    // If the timer cannot be set the flag stays false, and the next Sync tries again.
    hoverOn_ = p_.Windows().SetTimer(hwnd_, kHoverTimer, std::chrono::milliseconds(60)).has_value();
  } else if (!want && hoverOn_) {
    (void)p_.Windows().KillTimer(hwnd_, kHoverTimer);
    hoverOn_ = false;
  }
}

void MonstersWindow::Clicks(bool over) {
  // In click-through mode the window takes clicks only over its active
  // parts; elsewhere they pass to the game.
  overControl_ = over;
  const bool pass = settings_.clickThrough && !over;
  if (passThrough_ == pass || hwnd_ == platform::Handle::kNone) return;
  platform::ExStyle style = ToolStyle();
  style.transparent = pass;
  if (p_.Windows().SetStyle(hwnd_, style)) passThrough_ = pass;
}

void MonstersWindow::Changed() {
  if (o_.changed) o_.changed(settings_);
}

// Controls of the window itself are dealt with first and need no card. What is left belongs to a
// card, so its index is checked before it is used.
void MonstersWindow::Click(const Hit& hit) {
  switch (hit.kind) {
    case kHitBar: {
      auto rect = p_.Desktop().Window(hwnd_);
      auto cursor = p_.Desktop().CursorPos();
      if (!rect || !cursor) return;
      const img::Point lp = Logical({cursor->x - rect->window.x0, cursor->y - rect->window.y0});
      const cards::Rect t = layout_.thumb;
      const int at = shape_.wide ? lp.x : lp.y;
      const int start = shape_.wide ? t.x : t.y;
      const int end = start + (shape_.wide ? t.w : t.h);
      // With the thumb from 40 to 80, a click at 20 goes back, one at 90 goes forward, and one at
      // 50 gives zero, which ScrollList ignores. A list that runs left or up turns the direction
      // round, and a step is one page of shown cards.
      int dir = at < start ? -1 : at >= end ? 1 : 0;
      if (shape_.wide ? shape_.left : shape_.up) dir = -dir;
      ScrollList(dir * std::max(layout_.shown, 1));
      return;
    }
    case kHitMode:
      settings_.Set(kVistrelMinimal, !settings_.Get(kVistrelMinimal));
      Changed();
      Sync();
      return;
    case kHitClose:
      if (o_.close) o_.close();
      return;
    case kHitSort:
      SortBy(hit.key);
      return;
    case kHitCombat:
      settings_.Set(kVistrelDamage, !settings_.Get(kVistrelDamage));
      Changed();
      Sync();
      return;
    case kHitPicture:
      settings_.Set(kVistrelMinSmall, !settings_.Get(kVistrelMinSmall));
      Changed();
      Sync();
      return;
    default:
      break;
  }
  if (hit.card < 0 || hit.card >= static_cast<int>(cards_.size())) return;
  const cards::Monster& m = cards_[hit.card];
  if (hit.kind == kHitDrops) {
    if (!settings_.Get(kVistrelDrawerBelow) && !m.drops.empty()) {
      // If the open drawer belongs to another card that SamePhases matches with this one, the
      // click closes it and does not move it over. The drawer's monster is looked up by id, since
      // it may have left the list.
      if (drawer_.want && drawer_.id != m.id) {
        auto other = std::ranges::find(cards_, drawer_.id, &cards::Monster::id);
        if (other != cards_.end() && cards::SamePhases(*other, m)) {
          SlideDrawer(false);
          return;
        }
      }
      ToggleDrawer(m.id);
      return;
    }
    // Closing stores false and does not erase the entry, so readers have to look at the value and
    // not at whether the id is present.
    open_.opened[m.id] = !open_.Has(m.id);
    if (o_.opened) {
      std::vector<std::string> ids;
      for (const cards::Monster& c : cards_) {
        if (open_.Has(c.id) && !c.drops.empty()) ids.push_back(c.id);
      }
      o_.opened(ids);
    }
    Sync();
    return;
  }
  if (hit.kind == kHitBack || hit.kind == kHitForward) {
    // One icon fewer than fit, so that one stays in sight as a bearing: six visible icons move by
    // five. A single visible icon still moves by one.
    const int step = std::max(StripOf(SurfaceNow(), hit.card).per - 1, 1);
    ScrollStrip(hit.card, hit.kind == kHitBack ? -step : step);
  }
}

void MonstersWindow::RightClick(const Hit& hit) {
  const bool onCard = hit.kind == kHitCard || hit.kind == kHitDrops || hit.kind == kHitCombat || hit.kind == kHitPicture;
  if (!onCard || hit.card < 0 || hit.card >= static_cast<int>(cards_.size())) return;
  const cards::Monster& m = cards_[hit.card];
  bool phased = m.joined;
  // A monster shown split is not marked as joined itself, so the record's joined entries are
  // searched for its id, both as their own and among those they cover. The lock ends with this
  // block, before Relay leads to Sync, which takes it again.
  if (!phased && m.phase > 0) {
    std::lock_guard lock(mu_);
    phased = std::ranges::any_of(info_.joined, [&](const cards::Monster& j) {
      return j.id == m.id || std::ranges::find(j.also, m.id) != j.also.end();
    });
  }
  if (!phased) return;  // nothing to join or split
  // Read before the switch is turned: if phases are split now, this click joins them.
  const bool join = settings_.Get(kVistrelSplitPhases);
  settings_.Set(kVistrelSplitPhases, !settings_.Get(kVistrelSplitPhases));
  if (o_.joinPhases) o_.joinPhases(join);
  Changed();
  Relay();
}

void MonstersWindow::Relay() {
  // The cards change: what was opened or scrolled belongs to other cards.
  CloseDrawer();
  open_.opened.clear();
  open_.first.clear();
  // The tip is tied to a card by index, which would point at some other card in the new list.
  HideTip();
  if (o_.opened) o_.opened({});
  Sync();
}

// Over a strip the wheel moves that card's drops, elsewhere on the cards the list. The count is
// negated, so that a positive delta goes back towards the start.
void MonstersWindow::Wheel(const Hit& hit, int delta) {
  const int notches = Notches(delta);
  switch (hit.kind) {
    case kHitCard:
    case kHitDrops:
    case kHitBar:
    case kHitCombat:
    case kHitPicture:
      if (shape_.scroll) ScrollList(-notches);
      return;
    case kHitBack:
    case kHitForward:
    case kHitDrop:
    case kHitStrip:
      ScrollStrip(hit.card, -notches);
      return;
    default:
      return;
  }
}

void MonstersWindow::ScrollList(int n) {
  if (n == 0 || !shape_.scroll) return;
  // Counts from the card the layout really starts with. Only the lower end is held here; the upper
  // one is left to the layout, whose answer Sync stores.
  listFirst_ = std::max(layout_.first + n, 0);
  Sync();
}

void MonstersWindow::ScrollStrip(int card, int n) {
  if (card < 0 || card >= static_cast<int>(cards_.size()) || card >= static_cast<int>(layout_.cards.size())) return;
  const cards::Monster& m = cards_[card];
  const int per = StripOf(SurfaceNow(), card).per;
  // With 10 drops, 4 visible and the strip at 5, a step of 3 stops at 6, the last full view. With
  // fewer drops than fit, the upper bound is negative and the outer maximum makes it zero.
  const int next = std::max(0, std::min(static_cast<int>(m.drops.size()) - per, open_.First(m.id) + n));
  if (next == open_.First(m.id)) return;
  open_.first[m.id] = next;
  Sync();
}

// Choosing the current key turns the direction round; choosing another starts it in that key's own
// direction. An unknown key returns before anything is stored.
void MonstersWindow::SortBy(std::string_view key) {
  const std::string_view current = cards::CurrentSort(settings_.Get(kVistrelSort));
  if (key == current) {
    settings_.Set(kVistrelSortDesc, !settings_.Get(kVistrelSortDesc));
  } else {
    auto it = std::ranges::find(cards::kSortKeys, key, &cards::SortKey::key);
    if (it == cards::kSortKeys.end()) return;
    settings_.Set(kVistrelSort, std::string(key));
    settings_.Set(kVistrelSortDesc, it->descending);
  }
  Changed();
  Sync();
}

// --- the drops drawer ---

void MonstersWindow::ToggleDrawer(const std::string& id) {
  // A second click on the same card closes its drawer. The id stays while it slides shut, since
  // the drawing still needs the monster, and a click in the meantime opens it again from where it
  // is.
  if (drawer_.want && drawer_.id == id) {
    SlideDrawer(false);
    return;
  }
  // Another card starts at its first drop. If the drawer was open it also starts from zero width,
  // so it slides out anew for the new card.
  if (drawer_.id != id) {
    drawer_.first = 0;
    if (drawer_.want) drawer_.progress = 0;
  }
  drawer_.id = id;
  SlideDrawer(true);
  if (o_.opened) o_.opened({id});
}

void MonstersWindow::SlideDrawer(bool open) {
  // A slide begins at the present width, so turning round at 0.6 goes from 0.6 back to 0 without a
  // jump.
  drawer_.from = drawer_.progress;
  drawer_.want = open;
  drawer_.start = Mono();
  drawer_.sliding = true;
  (void)p_.Windows().SetTimer(hwnd_, kDrawerTimer, std::chrono::milliseconds(15));
  SyncDrawer();
}

void MonstersWindow::AnimateDrawer() {
  // The width follows the time passed and not the number of ticks, so late timer messages make the
  // slide coarser but not longer.
  const Slide s = SlideProgress(Mono() - drawer_.start, drawer_.from, drawer_.want ? 1 : 0);
  drawer_.progress = s.progress;
  if (s.done) {
    drawer_.sliding = false;
    (void)p_.Windows().KillTimer(hwnd_, kDrawerTimer);
  }
  SyncDrawer();
}

// Closes at once, without a slide. The hover is reported last, when shown is already false, so
// TellDrawerHover hides the item card and takes back a name it had given out.
void MonstersWindow::CloseDrawer() {
  drawer_.want = false;
  drawer_.progress = 0;
  drawer_.sliding = false;
  drawer_.id.clear();
  drawer_.hover = -1;
  if (hwnd_ != platform::Handle::kNone) (void)p_.Windows().KillTimer(hwnd_, kDrawerTimer);
  if (drawer_.shown) (void)p_.Windows().Show(drawer_.hwnd, platform::ShowCommand::kHide);
  drawer_.shown = false;
  TellDrawerHover();
}

// Draws the hovered row's item card and returns its place on the screen, or an empty rectangle
// when the window for it was never made. The row must be a real one, as its number goes into the
// height.
img::Rect MonstersWindow::DrawerTip(const protocol::VistrelDrop& drop, img::Rect drawer) {
  if (drawer_.tipHwnd == platform::Handle::kNone) return {};
  cards::Info info;
  {
    std::lock_guard lock(mu_);
    info = info_;
  }
  std::vector<ui::CardLine> lines;
  {
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter_, gfx::ThemeOf(o_.light));
    lines = DropCardLines(dc, info.itemCards, drop);
  }
  const double s = o_.scale;
  const int w = kDropCardW, h = ui::CardHeight(lines);
  const int W = static_cast<int>(w * s), H = static_cast<int>(h * s), gap = static_cast<int>(8 * s);
  const img::Rect work = Work();
  // Beside the drawer, on its far side from the window when there is room.
  int x = drawer.x1 + gap;
  // With the drawer from 1400 to 1700, a gap of 8, a card 300 wide and a work area ending at 1920,
  // the right side would reach 2008, so the card goes to 1092 on the left.
  if (x + W > work.x1) x = drawer.x0 - gap - W;
  x = std::max(x, work.x0);
  int y = static_cast<int>(std::floor((kDrawerRowHeight * (drawer_.hover - drawer_.first) + kDrawerRowsTop) * s)) +
          drawer.y0;
  y = std::max(std::min(y, work.y1 - H), work.y0);
  const img::Rect at = img::Rect::XYWH(x, y, W, H);
  (void)p_.Windows().SetPosition(drawer_.tipHwnd, {}, at, {.noZOrder = true, .noActivate = true});
  ui::Layered job;
  job.window = drawer_.tipHwnd;
  job.width = w;
  job.height = h;
  job.scale = s;
  job.paint = [&](const gfx::Dc& dc) { ui::DrawItemCard(dc, lines, w, h); };
  (void)presenter_.Present(job, settings_, gfx::ThemeOf(o_.light), *painter_);
  // Stacked and shown only the first time; while the pointer goes from row to row the card is just
  // moved and redrawn.
  if (!drawer_.tipShown) {
    if (o_.stack) o_.stack(drawer_.tipHwnd);
    (void)p_.Windows().Show(drawer_.tipHwnd, platform::ShowCommand::kShowNoActivate);
    drawer_.tipShown = true;
  }
  return at;
}

void MonstersWindow::TellDrawerHover() {
  std::string name;
  img::Rect at{};
  auto card = std::ranges::find(cards_, drawer_.id, &cards::Monster::id);
  auto rect = p_.Desktop().Window(drawer_.hwnd);
  if (drawer_.shown && card != cards_.end() && rect && drawer_.hover >= 0 &&
      drawer_.hover < static_cast<int>(card->drops.size())) {
    const protocol::VistrelDrop& drop = card->drops[static_cast<size_t>(drawer_.hover)];
    name = drop.name;
    // The hovered row's item card stands beside the drawer, and the item's
    // prices beside the card.
    at = DrawerTip(drop, rect->window);
    if (at.Empty()) {
      const double s = o_.scale;
      const int top = kDrawerRowsTop + (drawer_.hover - drawer_.first) * kDrawerRowHeight;
      at = {rect->window.x0, rect->window.y0 + static_cast<int>(top * s), rect->window.x1,
            rect->window.y0 + static_cast<int>((top + kDrawerRowHeight) * s)};
    }
  } else if (drawer_.tipShown) {
    (void)p_.Windows().Show(drawer_.tipHwnd, platform::ShowCommand::kHide);
    drawer_.tipShown = false;
  }
  if (!o_.drawerHover) return;
  // An empty name is passed on only once after a real one, so leaving the rows ends the hover
  // without repeated reports.
  if (name.empty() && !drawerTold_) return;
  drawerTold_ = !name.empty();
  o_.drawerHover(name, at);
}

// Finds the drawer's card by id, because its index changes with each sort, and keeps the drawer
// beside it. A card scrolled out of sight has no width in the layout and counts as missing.
void MonstersWindow::SyncDrawer() {
  int card = -1;
  for (size_t i = 0; i < cards_.size() && i < layout_.cards.size(); ++i) {
    if (cards_[i].id == drawer_.id && layout_.cards[i].w > 0) {
      card = static_cast<int>(i);
      break;
    }
  }
  auto rect = p_.Desktop().Window(hwnd_);
  if (!shown_ || card < 0 || drawer_.progress <= 0 || !rect || drawer_.hwnd == platform::Handle::kNone) {
    if (drawer_.shown) (void)p_.Windows().Show(drawer_.hwnd, platform::ShowCommand::kHide);
    drawer_.shown = false;
    TellDrawerHover();
    // A card that is gone gives up its drawer for good, unless a slide is still running;
    // AnimateDrawer clears the sliding flag before it comes here for the last time.
    if (card < 0 && !drawer_.sliding) {
      drawer_.id.clear();
      drawer_.want = false;
    }
    return;
  }
  const cards::Monster& m = cards_[card];
  const double s = o_.scale;
  drawer_.lh = DrawerHeight(static_cast<int>(m.drops.size()));
  const int d = static_cast<int>(std::floor(drawer_.lh * s));
  const img::Rect work = Work();
  int top = static_cast<int>(std::floor(layout_.cards[card].y * s)) + rect->window.y0;
  // The drawer starts level with its card and is pushed up if it would pass the bottom; if it is
  // taller than the work area, its top stays visible.
  top = std::max(work.y0, std::min(top, work.y1 - d));
  const int full = static_cast<int>(std::floor(kDrawerWidth * s));
  const SideSpan span = SideGeometry(rect->window.x0, rect->window.x1, full, shape_.left, drawer_.progress);
  if (span.width < 1) return;
  // Kept for DrawerProc, which adds the hidden part to a pointer position to find the place on the
  // whole drawer.
  drawer_.sourceX = span.sourceX;
  (void)p_.Windows().SetPosition(drawer_.hwnd, {}, img::Rect::XYWH(span.left, top, span.width, d),
                                 {.noZOrder = true, .noActivate = true});
  cards::Info info;
  {
    std::lock_guard lock(mu_);
    info = info_;
  }
  const int source = span.sourceX;
  const int first = drawer_.first, hover = drawer_.hover;
  ui::Layered job;
  job.window = drawer_.hwnd;
  // Rounded up so the last partly covered pixel is drawn: 101 device pixels at scale 1.5 need 68.
  job.width = static_cast<int>(std::ceil(span.width / s));
  job.height = drawer_.lh;
  job.scale = s;
  job.paint = [&](const gfx::Dc& dc) {
    // The whole surface is drawn and its visible part shown: moved left by
    // the hidden part so the slide uncovers it from the window's edge.
    cairo_save(dc.Context());
    cairo_translate(dc.Context(), -source, 0);
    const cards::Board b(dc, dc.Context());
    DrawDrawer(b, m, first, hover, info.dropPictures ? &*info.dropPictures : nullptr);
    cairo_restore(dc.Context());
  };
  (void)presenter_.Present(job, settings_, gfx::ThemeOf(o_.light), *painter_);
  if (!drawer_.shown) {
    if (o_.stack) o_.stack(drawer_.hwnd);
    (void)p_.Windows().Show(drawer_.hwnd, platform::ShowCommand::kShowNoActivate);
    drawer_.shown = true;
  }
}

std::optional<int64_t> MonstersWindow::DrawerProc(const Message& m) {
  if (m.window != drawer_.hwnd) return std::nullopt;
  // Tells a missing card, -1, from a card without drops, 0, since the drawer's id can outlast the
  // list it came from.
  auto drops = [&]() -> int {
    auto it = std::ranges::find(cards_, drawer_.id, &cards::Monster::id);
    return it == cards_.end() ? -1 : static_cast<int>(it->drops.size());
  };
  // With 120 pixels hidden by the slide, a point at 30 and scale 1.5 is at 100 on the whole
  // drawer. This holds for moves and presses, whose points are relative to the window; the wheel
  // does not use it.
  const img::Point lp{static_cast<int>((drawer_.sourceX + m.point.x) / o_.scale),
                      static_cast<int>(m.point.y / o_.scale)};
  switch (m.id) {
    case msg::kNcHitTest:
      return static_cast<int64_t>(platform::HitArea::kClient);
    case msg::kMouseMove: {
      const int n = drops();
      const int row = n < 0 ? -1 : DrawerRowAt(lp.y, drawer_.first, n);
      // Only a change of row redraws the highlight and moves the item card, so movement within one
      // row costs nothing.
      if (row != drawer_.hover) {
        drawer_.hover = row;
        SyncDrawer();
        TellDrawerHover();
      }
      return kHandled;
    }
    case msg::kLeftDown:
      if (drops() >= 0 && DrawerCloses(lp.x, lp.y)) SlideDrawer(false);
      return kHandled;
    case msg::kWheel: {
      const int n = drops();
      if (n < 0) return kHandled;
      const int delta = static_cast<int>(static_cast<int64_t>(m.wParam));
      // Each wheel message moves one row, whatever the size of its delta; DrawerFirst gets the
      // wish and the number of drops.
      drawer_.first = DrawerFirst(drawer_.first + (delta < 0 ? 1 : -1), n);
      // The rows have moved under the pointer. This value matches neither a row nor the -1 for no
      // row, so the next move sets the hover afresh even over the same row; until then nothing is
      // hovered.
      drawer_.hover = -2;
      SyncDrawer();
      TellDrawerHover();
      return kHandled;
    }
    case msg::kMouseLeave:
      if (drawer_.hover >= 0) {
        drawer_.hover = -1;
        SyncDrawer();
        TellDrawerHover();
      }
      return kHandled;
    default:
      return std::nullopt;
  }
}

}  // namespace bd::vistrel
