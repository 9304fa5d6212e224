#include "market/feature.h"

#include "applog/log.h"
#include "follow/plug.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "market/controls_plug.h"
#include "market/keys.h"
#include "prices/feature.h"
#include "base/clock.h"
#include "market/lines.h"
#include "ui/dropdown.h"
#include "ui/window_helpers.h"
#include "ui/present.h"
#include "ui/routes.h"
#include "ui/scale.h"
#include "ui/tooltip.h"
#include "ui/work_area.h"
#include "widget/iface.h"

namespace bd::market {

inline constexpr const char* kWindowClass = "BrannockdaleMarket";
// The Market's name among the lists that show hover prices.
inline constexpr const char* kHoverSource = "market";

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

  std::unique_ptr<ui::Dropdown> drop;
  platform::Handle game = platform::Handle::kNone;  // in front when typing began
  bool tracking = false;

  platform::Windows& Wins() { return w.platform().Windows(); }
  platform::Input& In() { return w.platform().Input(); }
  // Logical is a client point in the window's logical pixels.
  std::pair<int, int> Logical(platform::Point pt) const {
    const double s = Scale();
    return {static_cast<int>(pt.x / s), static_cast<int>(pt.y / s)};
  }
  img::Point Origin() {
    auto info = w.platform().Desktop().Window(hwnd);
    return info ? img::Point{info->window.x0, info->window.y0} : img::Point{};
  }
  ui::Dropdown& Drop() {
    if (!drop) drop = std::make_unique<ui::Dropdown>(w.platform(), w.painters(), [this](platform::Handle h) { w.Stack(h); });
    return *drop;
  }
  bool OpenDrop(Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                std::function<void(int)> pick, std::function<void()> closed) {
    ui::Dropdown& d = Drop();
    d.SetScale(Scale());
    d.Open({.owner = hwnd, .ownerScale = Scale(), .anchor = anchor, .items = labels, .icons = {}, .sel = selected, .width = width,
            .pick = std::move(pick)});
    if (!d.Shown()) return false;
    d.OnClose(std::move(closed));
    return true;
  }
  void Keyboard(bool typing) {
    platform::ExStyle style{.layered = true, .toolWindow = true, .noActivate = !typing};
    (void)Wins().SetStyle(hwnd, style);
    if (typing) {
      game = w.platform().Desktop().Foreground();
      (void)In().SetForeground(hwnd);
      (void)In().SetFocus(hwnd);
    } else if (w.platform().Desktop().Foreground() == hwnd && game != platform::Handle::kNone) {
      (void)In().SetForeground(game);
    }
  }
  std::optional<int64_t> Proc(const platform::Message& m) {
    if (m.window != hwnd || !window) return std::nullopt;
    using namespace platform::msg;
    Window& win = *window;
    switch (m.id) {
      case kKillFocus:
        win.EndTyping(true);
        return 0;
      case kMouseActivate:
        if (win.Typing() == 0) return platform::kNoActivate;
        return std::nullopt;
      case kNcHitTest: {
        if (win.Sizing() != std::pair{0, 0} || win.Pressed() == kOpacity) {
          return static_cast<int64_t>(platform::HitArea::kClient);
        }
        const img::Point o = Origin();
        const auto [x, y] = Logical({m.point.x - o.x, m.point.y - o.y});
        return static_cast<int64_t>(win.At(x, y).first == kTitle ? platform::HitArea::kCaption
                                                                    : platform::HitArea::kClient);
      }
      case kChar:
        win.Char(static_cast<char32_t>(m.wParam));
        return 0;
      case kMouseMove: {
        if (!tracking) tracking = In().TrackLeave(hwnd).has_value();
        const auto [x, y] = Logical(m.point);
        win.Move(x, y);
        In().SetCursor(Shape(win.PointerAt(x, y)));
        return 0;
      }
      case kLeftDown: {
        const auto [x, y] = Logical(m.point);
        win.Press(x, y);
        return 0;
      }
      case kLeftUp:
        win.Release();
        return 0;
      case kRightDown:
        if (drop && drop->Shown()) drop->Close();
        return 0;
      case kCaptureLost:
        win.CaptureLost();
        return 0;
      case kMouseLeave:
        tracking = false;
        win.Leave();
        return 0;
      case kWheel: {
        if (drop && drop->Wheel(m)) return 0;
        const img::Point o = Origin();
        const auto [x, y] = Logical({m.point.x - o.x, m.point.y - o.y});
        win.Wheel(static_cast<int16_t>(m.wParam), x, y);
        return 0;
      }
      case kExitSizeMove: {
        const img::Point o = Origin();
        w.Update([&](settingsfile::Settings& s) {
          s.Set(kMarketWinX, int64_t{o.x});
          s.Set(kMarketWinY, int64_t{o.y});
          s.Set(kMarketWinPlaced, true);
        });
        w.SaveSettings();
        return 0;
      }
      default:
        return std::nullopt;
    }
  }
  static platform::Cursor Shape(Pointer p) {
    switch (p) {
      case Pointer::kHand: return platform::Cursor::kHand;
      case Pointer::kBeam: return platform::Cursor::kIBeam;
      case Pointer::kSizeWE: return platform::Cursor::kSizeWE;
      case Pointer::kSizeNWSE: return platform::Cursor::kSizeNWSE;
      default: return platform::Cursor::kArrow;
    }
  }

  platform::Handle tip = platform::Handle::kNone;
  std::unique_ptr<gfx::Painter> tipPainter;
  // The hover prices of the Prices feature (null: not built).
  std::function<prices::HoverPrices*()> hoverPrices;

  void HideTip() {
    if (tip != platform::Handle::kNone) (void)Wins().Show(tip, platform::ShowCommand::kHide);
    if (prices::HoverPrices* h = hoverPrices ? hoverPrices() : nullptr) h->HideOf(kHoverSource);
  }
  // HoverPrice asks the prices of the hovered listing on the realm the
  // list was asked for, beside its row; a list without a server asks none.
  void HoverPrice(const protocol::MarketListing& l, img::Rect row) {
    prices::HoverPrices* h = hoverPrices ? hoverPrices() : nullptr;
    if (h == nullptr) return;
    h->At(kHoverSource, PriceKey(window->form().region, window->form().server, l), row);
  }
  // Tip shows the hovered listing's card beside its row or card; it lets
  // the mouse through and never takes the activation.
  void Tip(const Layout& l, const Info& info, bool cards, int hover, int first) {
    const int n = static_cast<int>(info.page.items.size());
    if (hover < 0 || hover >= n || hwnd == platform::Handle::kNone) {
      HideTip();
      return;
    }
    if (tip == platform::Handle::kNone) {
      platform::ExStyle style{.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
      const platform::WindowParams params{"BrannockdaleMarketCard", "Brannockdale listing",
                                          img::Rect::XYWH(0, 0, 16, 16), style, hwnd};
      auto made = ui::CreateRouted(w.platform(), params, [](const platform::Message&) { return std::nullopt; });
      if (!made) return;
      tip = *made;
    }
    const settingsfile::Settings s = w.Settings();
    const double t = ui::KindScale(s, kTipKind, w.Scale());
    if (!tipPainter || tipPainter->Scale() != t) tipPainter = gfx::Painter::New(t);
    gfx::Canvas probe(1, 1);
    const gfx::Dc measure(probe, *tipPainter, gfx::ThemeOf(s.light));
    TipView v;
    v.lines = CardLines(UnixMillis(Now()), kCardWidth,
                        [&](std::string_view text) { return ui::TextW(measure, text, gfx::Font::kScSmall); },
                        info.page.items[static_cast<size_t>(hover)]);
    const int height = TipHeight(v);
    const double sc = Scale();
    const int i = hover - first;
    Rect a = cards ? CardRect(l, i) : Rect{l.listRect.x, l.listRect.y + kRowH + kRowH * i, l.listRect.w, kRowH};
    const img::Point o = Origin();
    const img::Rect anchor{o.x + static_cast<int>(a.x * sc), o.y + static_cast<int>(a.y * sc),
                           o.x + static_cast<int>((a.x + a.w) * sc), o.y + static_cast<int>((a.y + a.h) * sc)};
    const img::Rect work = ui::WorkAround(w.platform(), anchor, owner);
    const int W = static_cast<int>(kTipW * t), H = static_cast<int>(height * t);
    const img::Point at = TipPlace(anchor, work, W, H, static_cast<int>(8 * sc));
    // The prices stand beside the listing's card, which stands beside the row.
    HoverPrice(info.page.items[static_cast<size_t>(hover)], img::Rect::XYWH(at.x, at.y, W, H));
    w.Stack(tip);
    (void)Wins().SetPosition(tip, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                             {.noSize = true, .noZOrder = true, .noActivate = true});
    ui::Layered job;
    job.window = tip;
    job.width = kTipW;
    job.height = height;
    job.scale = t;
    job.paint = [&](const gfx::Dc& dc) { DrawListingTip(dc, v, painting); };
    (void)face.presenter().Present(job, s.SolidLook(), gfx::ThemeOf(s.light), *tipPainter);
    (void)Wins().Show(tip, platform::ShowCommand::kShowNoActivate);
  }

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
    const bool dropShown = drop && drop->Shown();
    job.paint = [&](const gfx::Dc& dc) { window->Draw(dc, l, info, s, painting, dropShown); };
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
    auto made = ui::CreateRouted(w.platform(), params, [this](const platform::Message& m) { return Proc(m); });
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
  f.openDrop = [p](Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                   std::function<void(int)> pick, std::function<void()> closed) {
    return p->OpenDrop(anchor, labels, selected, width, std::move(pick), std::move(closed));
  };
  f.closeDrop = [p] {
    if (p->drop) p->drop->Close();
  };
  f.capture = [p](bool on) {
    if (on) {
      (void)p->In().SetCapture(p->hwnd);
    } else {
      p->In().ReleaseCapture();
    }
  };
  f.cursor = [p] {
    auto at = p->w.platform().Desktop().CursorPos();
    return at ? img::Point{at->x, at->y} : img::Point{};
  };
  f.keyboard = [p](bool typing) { p->Keyboard(typing); };
  f.find = [this](const std::string& words) {
    if (controller_) controller_->Find(words);
  };
  f.present = [p](const Layout& l, const Info& info, std::optional<Rect>) { p->Present(l, info); };
  f.tip = [p](const Layout& l, const Info& info, bool cards, int hover, int first) {
    p->Tip(l, info, cards, hover, first);
  };
  f.hide = [p] {
    p->HideTip(); (void)p->w.platform().Windows().Show(p->hwnd, platform::ShowCommand::kHide); };
  f.hints = [p](const std::vector<ui::Hint>& hints, double s) {
    if (ui::Tips* tips = p->face.Tips()) tips->SyncWindow(p->hints, p->hwnd, hints, s);
  };
  f.redrawWidget = [&w] { w.Post(widget::kAppRedraw); };
  // The window part reaches its own controller directly; the UI thread
  // starts after Start made it.
  f.opened = [this](bool open) {
    open_ = open;
    if (controller_) controller_->Opened(open);
    for (const auto& watch : openedWatch_) watch(open);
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
    t.OnApp(kAppMarketFind, "market: item suggestions", [p] { p->window->FindAnswered(); });
    (void)t.OnTimer(kTimerTyped, "market: a pause after typing", [p] { p->window->TypeDue(); });
    (void)t.OnTimer(kTimerRefresh, "market: ask the page shown again", [p] { p->window->Ask(false); });
    (void)t.OnTimer(kTimerLive, "market: live check of page 1", [p] { p->window->LiveTick(); });
    (void)t.OnTimer(kTimerFresh, "market: the fresh marks end", [p] { p->window->FreshDone(); });
  });
  st->hoverPrices = [this]() -> prices::HoverPrices* {
    auto* f = all_ ? all_->Find<prices::PricesFeature>() : nullptr;
    return f ? f->Hover() : nullptr;
  };
  PlugControls(iface, {.toggle = [this] { Toggle(); },
                       .open = [this] { return IsOpen(); },
                       .sync = [p] {
                         if (p->window->IsOpen()) p->window->Sync();
                       }});
  w.plugs().OnStart("market window", [p](platform::Handle owner) {
    p->owner = owner;
    // Its listings' prices show while a row of the open Market is hovered.
    if (prices::HoverPrices* h = p->hoverPrices()) {
      h->AddSource(kHoverSource, {.hovered = [p] { return p->window->IsOpen() && p->window->Shown() &&
                                                            p->window->Hover() >= 0; },
                                  .atHome = {}});
    }
  });
  w.plugs().OnStop("market window", [p] {
    p->window->Close();
    p->drop.reset();
    if (p->tip != platform::Handle::kNone) ui::DestroyRouted(p->w.platform(), p->tip);
    p->tip = platform::Handle::kNone;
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
