#include "market/feature.h"

#include "applog/log.h"
#include "follow/plug.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/keys.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/tooltip.h"
#include "ui/work_area.h"
#include "widget/iface.h"

namespace bd::market {

inline constexpr const char* kWindowClass = "BrannockdaleMarket";

// Plugged is the UI thread's part: the window's state and its native window.
struct MarketFeature::Plugged {
  explicit Plugged(widget::Iface& f) : face(f), w(f.widget()), box([this](uint32_t n) { w.Post(n); }) {}
  widget::Iface& face;
  widget::Widget& w;
  Box box;
  std::unique_ptr<Window> window;
  platform::Handle owner = platform::Handle::kNone;
  platform::Handle hwnd = platform::Handle::kNone;
  ui::WindowHints hints;
  std::unique_ptr<gfx::Painter> painter;  // measures in the window's scale
  std::unique_ptr<gfx::Painter> drawer;   // paints in the window's scale
  Painting painting;

  void Present(const Layout& l, const Info& info) {
    if (hwnd == platform::Handle::kNone) return;
    const settingsfile::Settings s = w.Settings();
    const double scale = Scale();
    if (!drawer || drawer->Scale() != scale) drawer = gfx::Painter::New(scale);
    ui::Layered job;
    job.window = hwnd;
    job.width = l.w;
    job.height = l.h;
    job.scale = scale;
    job.paint = [&](const gfx::Dc& dc) { window->Draw(dc, l, info, s, painting, false); };
    if (auto done = face.presenter().Present(job, MarketLook(s), gfx::ThemeOf(s.light), *drawer); !done) {
      applog::Debugf("widget: market: not presented: {}", done.error());
    }
  }

  double Scale() const { return ui::KindScale(w.Settings(), kWindowKind, w.Scale()); }
  int MeasureTiny(std::string_view text) {
    const double s = Scale();
    if (!painter || painter->Scale() != s) painter = gfx::Painter::New(s);
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter, gfx::ThemeOf(w.Settings().light));
    return dc.TextWidth(text, gfx::Font::kTiny);
  }
  bool Create() {
    if (hwnd != platform::Handle::kNone) return true;
    platform::ExStyle style;
    style.layered = true;
    style.toolWindow = true;
    style.noActivate = true;
    const platform::WindowParams params{kWindowClass, "Brannockdale Market", img::Rect::XYWH(0, 0, kMinW, kMinH), style,
                                        owner};
    auto made = ui::CreateRouted(w.platform(), params, [](const platform::Message&) { return std::nullopt; });
    if (!made) {
      applog::Errorf("market: the window could not be made: {}", made.error());
      return false;
    }
    hwnd = *made;
    return true;
  }
};

MarketFeature::MarketFeature(const feature::Features* all) : all_(all) {}

std::shared_ptr<follow::TypingWatches> MarketFeature::typing() const {
  auto* follow = all_ ? all_->Find<follow::FollowFeature>() : nullptr;
  return follow ? follow->Typing() : nullptr;
}

MarketFeature::~MarketFeature() = default;

void MarketFeature::RequestClose() {
  if (plugged_) plugged_->w.Post(kAppMarketClose);
}

Window* MarketFeature::Win() { return plugged_ ? plugged_->window.get() : nullptr; }

void MarketFeature::Toggle() {
  if (Window* w = Win()) w->Toggle();
}

void MarketFeature::Start(feature::Host& host) {
  controller_.emplace(Controller::Setup{
      .sink = plugged_ ? &plugged_->box : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
  });
}

void MarketFeature::TickEnd(const feature::TickFacts& facts) {
  if (!facts.windowFound) return;
  std::lock_guard l(homeMu_);
  home_ = facts.client;
}

void MarketFeature::GameAway(bool away) {
  if (away) RequestClose();
}

void MarketFeature::Plug(widget::Iface& iface) {
  auto st = std::make_shared<Plugged>(iface);
  plugged_ = st;
  Plugged* p = st.get();
  widget::Widget& w = iface.widget();
  Face f;
  f.settings = [&w] { return w.Settings(); };
  f.update = [&w](const std::function<void(settingsfile::Settings&)>& change) { w.Update(change); };
  f.save = [&w] { w.SaveSettings(); };
  f.setTimer = [p](uint64_t id, std::chrono::milliseconds every) {
    (void)p->w.platform().Windows().SetTimer(p->owner, id, every);
  };
  f.killTimer = [p](uint64_t id) { (void)p->w.platform().Windows().KillTimer(p->owner, id); };
  f.offStage = [&iface, &w] { return iface.GameAway() || w.UiHidden() || w.Tucked(); };
  f.scale = [p] { return p->Scale(); };
  f.measureTiny = [p](std::string_view text) { return p->MeasureTiny(text); };
  f.home = [this] {
    std::lock_guard l(homeMu_);
    // The status bar's top comes with the world map's view of the game.
    return std::pair<img::Rect, int>{home_, 0};
  };
  f.workAround = [p](img::Rect r) { return ui::WorkAround(p->w.platform(), r, p->owner); };
  f.create = [p] { return p->Create(); };
  f.moveTo = [p](img::Point at) {
    (void)p->w.platform().Windows().SetPosition(p->hwnd, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                                                {.noSize = true, .noZOrder = true, .noActivate = true});
  };
  f.show = [p] {
    (void)p->w.platform().Windows().Show(p->hwnd, platform::ShowCommand::kShowNoActivate);
    p->w.Stack(p->hwnd);
  };
  f.present = [p](const Layout& l, const Info& info, std::optional<Rect>) { p->Present(l, info); };
  f.hide = [p] { (void)p->w.platform().Windows().Show(p->hwnd, platform::ShowCommand::kHide); };
  f.hints = [p](const std::vector<ui::Hint>& hints, double s) {
    if (ui::Tips* tips = p->face.Tips()) tips->SyncWindow(p->hints, p->hwnd, hints, s);
  };
  f.redrawWidget = [&w] { w.Post(widget::kAppRedraw); };
  // The window part reaches its own controller directly; the UI thread
  // starts after Start made it.
  f.opened = [this](bool open) {
    open_ = open;
    if (controller_) controller_->Opened(open);
  };
  f.ask = [this](const protocol::MarketQuery& q) {
    if (controller_) controller_->Ask(q);
  };
  f.live = [this] {
    if (controller_) controller_->Live();
  };
  f.use = [&w](const std::string& name) {
    if (w.callbacks().onUse) w.callbacks().onUse(name);
  };
  f.stopTyping = [this] {
    if (auto typing = this->typing()) typing->Stop(follow::Typist::kMarketSearch);
  };
  st->window = std::make_unique<Window>(std::move(f), st->box);

  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppMarket, "market: the controller's answer", [p] { p->window->Answered(); });
    t.OnApp(kAppMarketClose, "market: close (the character was hit)", [p] { p->window->Close(); });
    (void)t.OnTimer(kTimerRefresh, "market: ask the page shown again", [p] { p->window->Ask(false); });
    (void)t.OnTimer(kTimerLive, "market: live check of page 1", [p] { p->window->LiveTick(); });
    (void)t.OnTimer(kTimerFresh, "market: the fresh marks end", [p] { p->window->FreshDone(); });
  });
  w.plugs().OnStart("market window", [p](platform::Handle owner) { p->owner = owner; });
  w.plugs().OnStop("market window", [p] {
    p->window->Close();
    if (ui::Tips* tips = p->face.Tips()) tips->Forget(p->hwnd);
    ui::DestroyRouted(p->w.platform(), p->hwnd);
    p->hwnd = platform::Handle::kNone;
  });
  // The Market search types through its own typing watch; its entry is the
  // Market window, in which the search field is drawn.
  if (auto typing = this->typing()) {
    typing->Windows(follow::Typist::kMarketSearch,
                    {.entry = [p] { return p->hwnd; }, .others = [] { return std::vector<platform::Handle>{}; }});
  }
}

}  // namespace bd::market
