#include "prices/feature.h"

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

void PricesFeature::Start(feature::Host& host) {
  book_.emplace(PriceBook::Setup{
      .sink = plugged_ ? &plugged_->box : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      .character = [this] { return character(); },
  });
}

void PricesFeature::Read(const feature::TickFacts& facts) {
  std::lock_guard l(mu_);
  character_ = facts.name;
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
}

}  // namespace bd::prices
