// The Quests window hung on the control widget: made in a start step of the
// widget's window, stacked in the Quests group, painted through the
// widget's presenter, and reached by the other windows through the
// feature's QuestsOpener.
#include <algorithm>

#include "applog/log.h"
#include "base/space.h"
#include "base/utf8.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/api/worldsearch.h"
#include "quests/feature.h"
#include "quests/keys.h"
#include "ui/halo.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/tooltip.h"
#include "ui/work_area.h"
#include "widget/iface.h"
#include "widget/plug.h"
#include "widget/widget.h"
#include "worldmap/nav_button.h"

namespace bd::quests {

// The Quests window's place among the windows' groups (the stacking's
// table: the widget, the monsters window, the world map, the statistics of
// one map and of all maps, the Market, then the Quests window).
inline constexpr int kQuestsStackSlot = 7;

namespace {

// QuestsLook is the settings as the window's surface sees them: its own
// opacity when the player set one, else the widget's.
settingsfile::Settings QuestsLook(settingsfile::Settings s) {
  const int64_t own = s.Get(kQuestsOpacity);
  if (own >= 1) {
    const int64_t o = std::clamp<int64_t>(own, 20, 100);
    s.translucent = o < 100;
    s.opacity = static_cast<int>(o);
  }
  return s;
}

}  // namespace

struct QuestsFeature::Plugged {
  explicit Plugged(widget::Iface& f) : face(f), w(f.widget()) {}
  widget::Iface& face;
  widget::Widget& w;
  std::unique_ptr<QuestsWindow> window;
  platform::Handle owner = platform::Handle::kNone;
  platform::Handle hwnd = platform::Handle::kNone;
  ui::WindowHints hints;
  std::unique_ptr<gfx::Painter> painter;  // measures and paints at the window's scale
  ui::IconCaches icons;
  worldmap::NavPix nav;
  bool lastOff = false;  // the stage as the last sync saw it

  double Scale() const { return w.Scale(); }
  gfx::Painter& PainterNow() {
    const double s = Scale();
    if (!painter || painter->Scale() != s) painter = gfx::Painter::New(s);
    return *painter;
  }
  bool OffStage() const { return face.GameAway() || w.UiHidden() || w.Tucked(); }
  bool Create() {
    if (hwnd != platform::Handle::kNone) return true;
    if (owner == platform::Handle::kNone) return false;
    platform::ExStyle style;
    style.layered = true;
    style.toolWindow = true;
    style.noActivate = true;
    const platform::WindowParams params{std::string(kQuestsClass), std::string(kQuestsTitle),
                                        img::Rect::XYWH(0, 0, 16, 16), style, owner};
    // The window's own input comes with its mouse and keyboard; until then
    // its messages take the system's default handling.
    auto made = ui::CreateRouted(w.platform(), params, [](const platform::Message&) { return std::nullopt; });
    if (!made) {
      applog::Errorf("quests: the window could not be made: {}", made.error());
      return false;
    }
    hwnd = *made;
    return true;
  }
  void Present(int width, int height, const std::function<void(Pen&)>& paint) {
    if (hwnd == platform::Handle::kNone) return;
    const settingsfile::Settings s = w.Settings();
    const double scale = Scale();
    gfx::Painter& p = PainterNow();
    ui::IconCache& cache = icons.At(scale);
    ui::Layered job;
    job.window = hwnd;
    job.width = width;
    job.height = height;
    job.scale = scale;
    job.paint = [&](const gfx::Dc& dc) {
      const auto hold = cache.HoldForPaint();
      DcPen pen(dc, cache, [this](ui::Overlay o) { face.presenter().Queue(std::move(o)); }, &nav);
      paint(pen);
    };
    if (auto done = face.presenter().Present(job, QuestsLook(s), gfx::ThemeOf(s.light), p); !done) {
      applog::Debugf("widget: quests: not presented: {}", done.error());
    }
  }
  int ChipWidth(std::string_view text) {
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, PainterNow(), gfx::ThemeOf(w.Settings().light));
    return ui::TextW(dc, text, kFontSmall);
  }
};

QuestsFeature::QuestsFeature(std::shared_ptr<piclib::Cache> cache, const feature::Features* all)
    : cache_(std::move(cache)), all_(all) {}

QuestsFeature::~QuestsFeature() = default;

QuestsWindow* QuestsFeature::Window() { return plugged_ ? plugged_->window.get() : nullptr; }

void QuestsFeature::Plug(widget::Iface& iface) {
  widget_ = true;
  auto st = std::make_shared<Plugged>(iface);
  plugged_ = st;
  Plugged* p = st.get();
  widget::Widget& w = iface.widget();
  QuestsFace f;
  f.settings = [&w] { return w.Settings(); };
  f.keep = [&w](const std::function<void(settingsfile::Settings&)>& change) {
    w.Update(change);
    w.SaveSettings();
  };
  f.setTimer = [p](uint64_t id, std::chrono::milliseconds every) {
    (void)p->w.platform().Windows().SetTimer(p->owner, id, every);
  };
  f.killTimer = [p](uint64_t id) { (void)p->w.platform().Windows().KillTimer(p->owner, id); };
  f.offStage = [p] { return p->OffStage(); };
  f.gameAway = [&iface] { return iface.GameAway(); };
  f.scale = [p] { return p->Scale(); };
  f.home = [this] {
    std::lock_guard l(homeMu_);
    return std::pair<img::Rect, int>{home_, barTop_};
  };
  f.workAround = [p](img::Rect r) { return ui::WorkAround(p->w.platform(), r, p->owner); };
  f.create = [p] { return p->Create(); };
  f.moveTo = [p](img::Point at) {
    (void)p->w.platform().Windows().SetPosition(p->hwnd, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                                                {.noSize = true, .noZOrder = true, .noActivate = true});
  };
  f.show = [p] {
    p->face.effects().Show(p->hwnd);
    p->w.Stack(p->hwnd);
  };
  f.hide = [p] { (void)p->w.platform().Windows().Show(p->hwnd, platform::ShowCommand::kHide); };
  f.raised = [p] {
    if (p->hwnd != platform::Handle::kNone) p->w.stacking().Opened(p->hwnd);
  };
  f.present = [p](int width, int height, const std::function<void(Pen&)>& paint) { p->Present(width, height, paint); };
  f.chipWidth = [p](std::string_view text) { return p->ChipWidth(text); };
  f.hints = [p](const std::vector<ui::Hint>& hints) {
    if (ui::Tips* tips = p->face.Tips()) tips->SyncWindow(p->hints, p->hwnd, hints, p->Scale());
  };
  // The window part reaches its own controller directly; the UI thread
  // starts after Start made it.
  f.op = [this](const QuestOp& op) { Op(op); };
  f.use = [&w](const std::string& name) {
    if (w.callbacks().onUse) w.callbacks().onUse(name);
  };
  f.givers = [this](std::string_view key) { return GivesQuests(key); };
  if (auto* searcher = all_ ? all_->Find<market::WorldSearcher>() : nullptr) {
    f.searchWorld = [searcher](const std::string& mode, const std::string& name) {
      searcher->SearchWorld(mode, "", name, "");
    };
  }
  f.forgetIcons = [p] { p->icons.Release(); };
  st->window = std::make_unique<QuestsWindow>(std::move(f), box_);

  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppQuests, "quests: the controller's data", [p] { p->window->Answered(); });
    t.OnApp(kAppQuestsClose, "quests: close (a navigation it asked for is on)", [p] { p->window->Close(); });
    t.OnApp(widget::kAppGameAway, "quests: the game went or came back", [p] {
      if (p->window->IsOpen()) p->window->Sync();
    });
    // Hidden with the other windows or tucked away with the widget: the
    // window follows only when that changed.
    t.OnApp(widget::kAppRedraw, "quests: the window hides with the others", [p] {
      const bool off = p->OffStage();
      if (off == p->lastOff) return;
      p->lastOff = off;
      if (p->window->IsOpen()) p->window->Sync();
    });
    (void)t.OnTimer(kTimerQuestPics, "quests: ask the missing pictures again", [p] { p->window->RetryPics(); });
  });
  w.plugs().OnStart("quests window", [this, p](platform::Handle owner) {
    p->owner = owner;
    box_->SetPost([&w = p->w](uint32_t n) { w.Post(n); });
  });
  w.plugs().OnStacked({.name = "quests window",
                       .band = widget::StackBand::kGroup,
                       .slot = kQuestsStackSlot,
                       .windows = [p]() -> std::vector<platform::Handle> { return {p->hwnd}; }});
  w.plugs().OnStop("quests window", [this, p] {
    box_->SetPost({});
    p->window->Close();
    if (ui::Tips* tips = p->face.Tips()) tips->Forget(p->hwnd);
    ui::DestroyRouted(p->w.platform(), p->hwnd);
    p->hwnd = platform::Handle::kNone;
  });
}

int QuestsFeature::NPCQuests(const std::string& npc) const {
  if (plugged_ && plugged_->w.Settings().Get(kQuestsOff)) return 0;
  return GivesQuests(npc);
}

bool QuestsFeature::OpenNPCQuests(const std::string& npc) {
  QuestsWindow* win = Window();
  return win != nullptr && win->OpenNPCQuests(npc);
}

void QuestsFeature::OpenQuests(const std::string& id) {
  if (QuestsWindow* win = Window()) win->Open(id);
}

void QuestsFeature::OpenQuestsGiving(const std::string& item, const std::vector<std::string>& ids) {
  if (QuestsWindow* win = Window()) win->OpenGiving(item, ids);
}

void QuestsFeature::CloseQuests() {
  if (plugged_) plugged_->w.Post(kAppQuestsClose);
}

}  // namespace bd::quests
