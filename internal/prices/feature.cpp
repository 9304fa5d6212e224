#include "prices/feature.h"

#include <nlohmann/json.hpp>

#include "applog/log.h"
#include "ocr/ocr.h"
#include "platform/platform.h"
#include "prices/keys.h"
#include "prices/tab.h"
#include "widget/iface.h"

namespace bd::prices {

struct PricesFeature::Plugged {
  explicit Plugged(widget::Iface& f)
      : face(f), box([this] { face.widget().Post(kAppPricesSync); }), window(f, box) {}
  widget::Iface& face;
  PricesBox box;
  PricesWindow window;
};

PricesFeature::PricesFeature() = default;
PricesFeature::~PricesFeature() = default;

PricesBox* PricesFeature::Box() { return plugged_ ? &plugged_->box : nullptr; }
PricesWindow* PricesFeature::Window() { return plugged_ ? &plugged_->window : nullptr; }

std::string PricesFeature::character() const {
  std::lock_guard l(mu_);
  return character_;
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
    feature::Camera* camera = host_ != nullptr ? host_->Capture() : nullptr;
    f.layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
    if (auto at = platform::Get().Desktop().CursorPos()) f.cursor = *at;
    return f;
  });
}

void PricesFeature::TickEnd(const feature::TickFacts& facts) {
  if (road_) road_->TickEnd(on(), facts.gameFound && facts.windowFound && !facts.signedOut, Mono());
}

void PricesFeature::GameAway(bool /*away*/) {
  if (plugged_) plugged_->face.widget().Post(kAppPricesSync);
}

void PricesFeature::Plug(widget::Iface& face) {
  auto st = std::make_shared<Plugged>(face);
  plugged_ = st;
  Plugged* p = st.get();
  widget::Widget& w = face.widget();
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppPricesSync, "prices: show, redraw or hide the Prices window", [p] { p->window.Sync(); });
  });
  w.plugs().OnStart("prices window", [p](platform::Handle owner) { p->window.SetOwner(owner); });
  w.plugs().OnStop("prices window", [p] { p->window.Destroy(); });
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

  // The Prices tab: the switch is a key of "client.json", the rest the
  // widget's settings.
  widget::SetSectionLayout(kTabPrices, TabLayout);
  widget::Section section = TabSection();
  section.paint = [this, &face, &w](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawTab(dc, widget::Layout(v), w.Settings(), on(), face.Hover());
  };
  section.click = [this, &w](widget::Control c, const widget::View&) {
    const bool wasOn = on();
    TabEffect e;
    w.Update([&](settingsfile::Settings& s) { e = ClickTab(s, wasOn, c); });
    if (!e.taken) return false;
    if (e.switched) {
      if (host_ != nullptr) host_->SaveSetting("showPrices", !wasOn);
    } else {
      w.SaveSettings();
    }
    w.Post(kAppPricesSync);
    w.Post(widget::kAppRedraw);
    return true;
  };
  section.hints = [](const widget::View&) { return TabHints(); };
  section.enabled = [this](widget::Control c, const widget::View&) { return TabEnabled(on(), c); };
  if (auto added = w.plugs().AddSection(std::move(section)); !added) {
    applog::Errorf("prices: the Prices tab: {}", added.error());
  }
}

}  // namespace bd::prices
