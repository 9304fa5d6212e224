#include "prices/feature.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "base/clock.h"
#include "ctl/ctl.h"
#include "gfx/canvas.h"
#include "ocr/ocr.h"
#include "platform/platform.h"
#include "prices/draw.h"
#include "prices/keys.h"
#include "ui/routes.h"
#include "ui/theme.h"
#include "ui/scale.h"
#include "ui/work_area.h"
#include "prices/tab.h"
#include "widget/iface.h"

namespace bd::prices {

struct PricesFeature::Plugged {
  explicit Plugged(widget::Iface& f)
      : face(f),
        w(f.widget()),
        box([this] { w.Post(kAppPricesSync); }, [this] { w.Post(kAppHoverPrices); }),
        window(f, box),
        hover(HoverFace{}) {}
  widget::Iface& face;
  widget::Widget& w;
  PricesBox box;
  PricesWindow window;
  HoverPrices hover;
  platform::Handle owner = platform::Handle::kNone;
  platform::Handle popup = platform::Handle::kNone;
  ui::IconCaches icons;

  Look LookOf(const settingsfile::Settings& s) const {
    // The popup is never bare: its header names the item.
    return {static_cast<int>(s.Get(kPriceSrc)), s.Get(kPricesWide), s.Get(kPriceGraph), false};
  }
  // MeasuredSize sizes the popup by its texts in the fonts they are drawn in,
  // as the Prices window does: the drawing widens its columns to them, and a
  // size from the fixed widths cut the popup's right side off.
  Size MeasuredSize(const Look& look, const PriceInfo& p, double scale) {
    const gfx::Canvas probe(1, 1);
    const gfx::Dc measure(probe, w.painters().At(scale), ui::CurrentTheme());
    return PricesSize(look, p, &measure);
  }
  std::optional<img::Point> Place(const PriceInfo& p, img::Rect line, bool atHome) {
    const settingsfile::Settings s = w.Settings();
    const double scale = ui::KindScale(s, kWindowKind, w.Scale());
    const Size size = MeasuredSize(LookOf(s), p, scale);
    const int W = static_cast<int>(size.w * scale), H = static_cast<int>(size.h * scale);
    if (atHome) {
      Home home;
      home.placed = s.Get(kPricesPlaced);
      home.saved = {static_cast<int>(s.Get(kPricesX)), static_cast<int>(s.Get(kPricesY))};
      if (auto info = w.platform().Desktop().Window(owner)) home.widget = info->window;
      home.widgetScale = w.Scale();
      home.onMonitor = [this](img::Rect r) { return ui::OnScreen(w.platform(), r); };
      return PricesHome(W, home);
    }
    const img::Rect work = ui::WorkAround(w.platform(), line, owner);
    return HoverPlace(line, work, W, H, static_cast<int>(8 * scale), OursBeside(line));
  }
  // OursBeside is what the popup keeps clear of: every one of our windows
  // shown but the window the line lies in, the popup itself and those that
  // take no click (tips, the veil, the backdrop), and the game's HUD as
  // the placing service tells it.
  std::vector<img::Rect> OursBeside(img::Rect line) {
    platform::Platform& p = w.platform();
    const uint32_t pid = p.System().ProcessId();
    const img::Point mid{(line.x0 + line.x1) / 2, (line.y0 + line.y1) / 2};
    std::vector<img::Rect> out = w.KeepClearOf(popup);
    std::erase_if(out, [&](const img::Rect& r) { return r.Contains(mid); });
    for (const platform::Handle h : p.Desktop().Windows()) {
      if (h == popup) continue;
      auto info = p.Desktop().Window(h);
      if (!info || !info->visible || info->minimized || info->pid != pid) continue;
      if (info->style.transparent || info->style.inputOnly || info->window.Contains(mid)) continue;
      if (std::ranges::find(out, info->window) == out.end()) out.push_back(info->window);
    }
    return out;
  }
  bool Present(const PriceInfo& p, img::Point at) {
    const settingsfile::Settings s = w.Settings();
    const double scale = ui::KindScale(s, kWindowKind, w.Scale());
    platform::Windows& windows = w.platform().Windows();
    if (popup == platform::Handle::kNone) {
      // It takes no input: clicks and the wheel go through to the list.
      const platform::ExStyle style{.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
      const platform::WindowParams params{"BrannockdaleHoverPrices", "Brannockdale item prices",
                                          img::Rect::XYWH(0, 0, 16, 16), style, owner};
      auto made = ui::CreateRouted(w.platform(), params, [](const platform::Message&) { return std::nullopt; });
      if (!made) {
        applog::Debugf("prices: the hover popup could not be made: {}", made.error());
        return false;
      }
      popup = *made;
    }
    (void)windows.SetPosition(popup, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                              {.noSize = true, .noZOrder = true, .noActivate = true});
    const Look look = LookOf(s);
    const Size size = MeasuredSize(look, p, scale);
    ui::Layered job;
    job.window = popup;
    job.width = size.w;
    job.height = size.h;
    job.scale = scale;
    ui::IconCache& cache = icons.At(scale);
    job.paint = [&](const gfx::Dc& dc) { DrawPrices(dc, cache, look, p); };
    // Always solid, whatever the widget's opacity: it is read at a glance.
    settingsfile::Settings solid = s;
    solid.translucent = false;
    if (auto done = face.presenter().Present(job, solid, ui::CurrentTheme(), w.painters().At(scale)); !done) {
      applog::Debugf("prices: hover popup: {}", done.error().Message());
    }
    (void)windows.Show(popup, platform::ShowCommand::kShowNoActivate);
    w.Stack(popup);
    return true;
  }
  void Hide() {
    if (popup != platform::Handle::kNone) (void)w.platform().Windows().Show(popup, platform::ShowCommand::kHide);
  }
};

bool TakeAccountPriceSource(std::optional<int64_t>& last, settingsfile::Settings& s, std::optional<int64_t> source) {
  if (!source) {
    last.reset();
    return false;
  }
  if (last == source) return false;
  last = source;
  if (*source >= 0 && *source <= 3) s.Set(kPriceSrc, *source);
  return true;
}

PricesFeature::PricesFeature(std::shared_ptr<tooltips::TipHelp> tips) : tips_(std::move(tips)) {}
PricesFeature::~PricesFeature() = default;

PricesBox* PricesFeature::Box() { return plugged_ ? &plugged_->box : nullptr; }
PricesWindow* PricesFeature::Window() { return plugged_ ? &plugged_->window : nullptr; }
HoverPrices* PricesFeature::Hover() { return plugged_ ? &plugged_->hover : nullptr; }
bool PricesFeature::HoverAtHome(const settingsfile::Key<bool>& setting) const {
  return plugged_ && plugged_->w.Settings().Get(setting);
}

void PricesFeature::AddSource(const std::string& name, HoverSource s) {
  if (HoverPrices* h = Hover()) h->AddSource(name, std::move(s));
}

void PricesFeature::At(const std::string& source, const std::string& key, img::Rect line) {
  if (HoverPrices* h = Hover()) h->At(source, key, line);
}

void PricesFeature::HideOf(const std::string& source) {
  if (HoverPrices* h = Hover()) h->HideOf(source);
}

bool PricesFeature::DropsAtHome() const { return HoverAtHome(kPricesDropsPlace); }

bool PricesFeature::MapAtHome() const { return HoverAtHome(kPricesMapPlace); }

bool PricesFeature::PopupShown() const { return popupShown_.load(); }

std::string PricesFeature::character() const {
  std::lock_guard l(mu_);
  return character_;
}

void PricesFeature::relaySource(int64_t source) {
  feature::Host* host = host_;
  if (host == nullptr) return;
  // A failure is a note and nothing more: the next status poll brings the
  // account's stored value back.
  host->StartTask("price source", [host, source] {
    auto server = host->Server();
    if (!server) return;
    if (auto r = server->SetPriceSource(source); !r) applog::Notef("price source: not saved on the account: {}", r.error());
  });
}

bool PricesFeature::on() const {
  const wire::Json v = host_ != nullptr ? host_->Setting("showPrices") : wire::Json();
  return v.is_boolean() && v.get<bool>();
}

void PricesFeature::Start(feature::Host& host) {
  host_ = &host;
  book_.emplace(PriceBook::Setup{
      .sink = plugged_ ? &plugged_->box : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .character = [this] { return character(); },
  });
  road_.emplace(PriceRoad::Setup{
      .book = &*book_,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .pricesOff = [this]() -> std::optional<settingsfile::Flags> {
        if (!plugged_) return std::nullopt;
        return plugged_->face.widget().Settings().Get(kPricesOff);
      },
  });
}

void PricesFeature::Read(const feature::TickFacts& facts) {
  {
    std::lock_guard l(mu_);
    character_ = facts.name;
  }
  if (!road_) return;
  // The tick's one picture, taken only when a price look is due.
  road_->CheckShop(on(), Mono(), [&]() -> std::optional<RoadFrame> {
    feature::Look* look = facts.look;
    if (look == nullptr) return std::nullopt;
    RoadFrame f;
    f.image = look->Picture();
    if (f.image.Empty()) return std::nullopt;
    f.client = facts.client;
    f.scale = look->Scale();
    f.covers = look->Covers();
    f.serial = look->Serial();
    f.ocr = look->Ocr();
    if (tips_) {
      // The base stats a read asks for come from the server in force.
      tips_->SetClient(host_ != nullptr ? host_->Server() : nullptr);
      f.tips = tips_->Opts();
    }
    feature::Camera* camera = host_ != nullptr ? host_->Capture() : nullptr;
    f.layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
    if (auto at = platform::Get().Desktop().CursorPos()) f.cursor = *at;
    return f;
  });
}

void PricesFeature::TickEnd(const feature::TickFacts& facts) {
  if (road_) road_->TickEnd(on(), facts.gameFound && facts.windowFound && !facts.signedOut, Mono());
}

void PricesFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (!plugged_) return;
  widget::Widget& w = plugged_->w;
  bool changed = false;
  {
    std::lock_guard lock(accountMu_);
    w.Update([&](settingsfile::Settings& s) { changed = TakeAccountPriceSource(account_, s, status.settings.priceSource); });
  }
  if (!changed) return;
  w.SaveSettings();
  w.Post(kAppPricesSync);
  w.Post(widget::kAppRedraw);
}

void PricesFeature::Stop() {
  if (tips_) tips_->CloseTips();
}

void PricesFeature::GameAway(bool /*away*/) {
  if (plugged_) plugged_->face.widget().Post(kAppPricesSync);
}

void PricesFeature::Plug(widget::Iface& face) {
  auto st = std::make_shared<Plugged>(face);
  plugged_ = st;
  plugHover(face, *st);
  plugWindow(face.widget(), *st);
  plugTab(face);
}

void PricesFeature::plugHover(widget::Iface& face, Plugged& plugged) {
  Plugged* p = &plugged;
  p->hover = HoverPrices(HoverFace{
      .setTimer = [p](uint64_t id,
                      std::chrono::milliseconds after) { (void)p->w.platform().Windows().SetTimer(p->owner, id, after); },
      .killTimer = [p](uint64_t id) { (void)p->w.platform().Windows().KillTimer(p->owner, id); },
      .ask = [this](const std::string& key) {
        if (book_) book_->DropHover(key, Mono());
      },
      .dropPrice = [p] { return p->box.DropPrice(); },
      .offStage = [p, &face] { return face.GameAway() || p->w.UiHidden() || p->w.Tucked(); },
      .place = [p](const PriceInfo& info, img::Rect line, bool atHome) { return p->Place(info, line, atHome); },
      .present =
          [this, p](const PriceInfo& info, img::Point at) {
            const bool shown = p->Present(info, at);
            popupShown_ = shown;
            return shown;
          },
      .hide =
          [this, p] {
            popupShown_ = false;
            p->Hide();
          },
  });
}

void PricesFeature::plugWindow(widget::Widget& w, Plugged& plugged) {
  Plugged* p = &plugged;
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppPricesSync, "prices: show, redraw or hide the Prices window", [p] {
      p->window.Sync();
      // A change of the look or the placement moves the popup too.
      p->hover.Sync();
    });
    t.OnApp(kAppHoverPrices, "prices: the hover popup follows", [p] { p->hover.Sync(); });
    t.OnApp(widget::kAppWidgetMoved, "prices: the Prices window follows the widget", [p] { p->window.Sync(); });
    (void)t.OnTimer(kTimerDropHover, "prices: the hover pause is over", [p] { p->hover.Due(); });
  });
  w.plugs().OnStart("prices window", [p](platform::Handle owner) {
    p->owner = owner;
    p->window.SetOwner(owner);
  });
  w.plugs().OnStop("prices window", [p] {
    p->window.Destroy();
    ui::DestroyRouted(p->w.platform(), p->popup);
    p->popup = platform::Handle::kNone;
  });
  // A Prices window the player placed stands where it stands: the windows
  // placed beside the widget keep clear of it. Unplaced, it takes its place
  // beside the widget among them while it shows.
  w.plugs().OnBeside({.name = std::string(kPricesBeside),
                      .kind = ui::PlaceKind::kWindow,
                      .slot = 9,
                      .now = [&w, p]() -> widget::BesideNow {
                        const settingsfile::Settings s = w.Settings();
                        if (!s.Get(kPricesPlaced)) {
                          if (!p->window.Shown()) return {};
                          auto info = w.platform().Desktop().Window(p->window.Handle());
                          if (!info) return {};
                          return {.size = img::Point{info->window.Dx(), info->window.Dy()}};
                        }
                        const double k = ui::KindScale(s, kWindowKind, w.Scale());
                        return {.stands = img::Rect::XYWH(static_cast<int>(s.Get(kPricesX)),
                                                          static_cast<int>(s.Get(kPricesY)), static_cast<int>(330 * k),
                                                          static_cast<int>(102 * k))};
                      }});
  w.plugs().OnStacked({.name = "prices window", .band = widget::StackBand::kPopup, .slot = 0, .windows = [p] {
                         return std::vector<platform::Handle>{p->window.Handle()};
                       }});
  // A click in the control widget may change the source, layout or look:
  // the window follows once the click's owner has taken it.
  w.plugs().OnClick("prices window follows", [&w](widget::Control, const widget::View&) {
    w.Post(kAppPricesSync);
    return false;
  });
  w.plugs().OnSettingsReplaced("prices window", [p] { p->window.Sync(); });
}

void PricesFeature::plugTab(widget::Iface& face) {
  widget::Widget& w = face.widget();
  // The Prices tab: the switch is a key of "client.json", the rest the
  // widget's settings.
  widget::SetSectionLayout(kTabPrices, TabLayout);
  widget::Section section = TabSection();
  section.paint = [this, &face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawTab(dc, widget::Layout(v), w.Settings(), on(), face.Hover());
  };
  section.click = [this, &w](widget::Control c, const widget::View&) { return clickTab(w, c); };
  section.hints = [](const widget::View&) { return TabHints(); };
  section.enabled = [this](widget::Control c, const widget::View&) { return TabEnabled(on(), c); };
  if (auto added = w.plugs().AddSection(std::move(section)); !added) {
    applog::Errorf("prices: the Prices tab: {}", added.error());
  }
}

bool PricesFeature::clickTab(widget::Widget& w, int c) {
  const bool wasOn = on();
  TabEffect e;
  int64_t source = 0;
  bool sourceChanged = false;
  {
    std::lock_guard lock(accountMu_);
    w.Update([&](settingsfile::Settings& s) {
      const int64_t before = s.Get(kPriceSrc);
      e = ClickTab(s, wasOn, c);
      source = s.Get(kPriceSrc);
      sourceChanged = source != before;
    });
    // The account keeps the source the player chose, so the web pages and
    // the player's other PCs agree; the next poll's value is then no change.
    if (sourceChanged) account_ = source;
  }
  if (!e.taken) return false;
  if (e.switched) {
    if (host_ != nullptr) host_->SaveSetting("showPrices", !wasOn);
  } else {
    w.SaveSettings();
  }
  if (sourceChanged) relaySource(source);
  w.Post(kAppPricesSync);
  w.Post(widget::kAppRedraw);
  return true;
}

std::vector<feature::ShotStep> PricesFeature::Shots() const {
  // An item's tooltip under the cursor in the game (TRY_ITEM=1 in the
  // try-out): the picture waits for the Prices window beside it. On a
  // desktop without a tooltip it is taken after a few seconds, unready: it
  // shows the game without the window.
  return {{.name = "prices",
           .line = "the Prices window beside an item's tooltip in the game",
           .stage = feature::ShotStage::kGame,
           // The tooltip shows from the start: the window takes its place
           // among the windows beside the widget as they stand now.
           .act =
               [this](widget::Iface&) {
                 if (const std::shared_ptr<Plugged> p = plugged_) p->window.Sync();
               },
           .ready =
               [this](widget::Iface&) {
                 const std::shared_ptr<Plugged> p = plugged_;
                 return p && p->window.Shown();
               },
           .wait = kPricesShotLook}};
}

}  // namespace bd::prices
