/*
 * Keeps what the widget's parts register and passes input, painting, hints and the start and stop
 * of the widget on to them. Each control id has one owner by name, and that name leads back to the
 * section whose callbacks answer for the control. Clicks, hotkeys and the wheel go through their
 * steps in the order of registration until one returns true. A clash between control ids does not
 * fail the registration; it is kept for Refused(), so that has to be asked as well.
 */
#include "widget/plug.h"

#include <algorithm>

#include <fmt/format.h>

#include "widget/controls.h"

namespace bd::widget {

Result<void> Plugs::AddSection(Section s) {
  // A taken tab is turned down before anything is claimed, so a failed call leaves the registry as
  // it was.
  if (auto it = sections_.find(s.tab); it != sections_.end()) {
    return Failf("widget: tab {} belongs to {} already, not to {}", s.tab, it->second.name, s.name);
  }
  s.button.tab = s.tab;
  // A button may also stand in the section's own control list. It is claimed here only if it does
  // not, because a second claim of an id counts as a clash even from the same owner. Id 0 means
  // the section has no button.
  const bool listed = std::ranges::any_of(s.controls, [&](const ControlDesc& d) { return d.id == s.button.id; });
  if (s.button.id != 0 && !listed) {
    const ControlDesc button{s.button.id, "tab button", {}};
    Claim(s.name, std::span(&button, 1));
  }
  Claim(s.name, s.controls);
  // The key is copied out so that it does not depend on reading s in the call that moves it.
  const int tab = s.tab;
  sections_.emplace(tab, std::move(s));
  return Ok();
}

void Plugs::Claim(std::string_view owner, std::span<const ControlDesc> controls) {
  for (const ControlDesc& d : controls) {
    // The first claimant keeps the id. Only the first clash is recorded, but the loop goes on, so
    // the remaining free ids still get their owner.
    auto [it, added] = claims_.try_emplace(d.id, Claimed{std::string(owner), d});
    if (added || refused_) continue;
    refused_ = fmt::format("widget: control {} is claimed by {} ({}) and by {} ({})", d.id, it->second.owner,
                           it->second.desc.name, owner, d.name);
  }
}

std::optional<Error> Plugs::Refused() const {
  if (!refused_) return std::nullopt;
  return Error(*refused_);
}

std::string Plugs::Owner(Control c) const {
  auto it = claims_.find(c);
  return it == claims_.end() ? std::string() : it->second.owner;
}

std::string_view Plugs::HintOf(Control c) const {
  auto it = claims_.find(c);
  return it == claims_.end() ? std::string_view() : it->second.desc.hint;
}

void Plugs::FillFlags(ViewFlags& f) const {
  for (const auto& fill : flags_) {
    if (fill) fill(f);
  }
}

// The link from claim to section is the name, so a section must be registered under the name its
// controls were claimed with. Controls claimed by another kind of owner, such as the EXP rows,
// give null unless a section bears that name.
const Section* Plugs::ownerSection(Control c) const {
  auto it = claims_.find(c);
  if (it == claims_.end()) return nullptr;
  for (const auto& [tab, s] : sections_) {
    if (s.name == it->second.owner) return &s;
  }
  return nullptr;
}

bool Plugs::Enabled(Control c, const View& v) const {
  // The EXP rows answer first for the controls they list. After that the owning section decides,
  // and a control with no owner or no such callback counts as enabled.
  if (rows_ && rows_->enabled) {
    for (const ControlDesc& d : rows_->controls) {
      if (d.id == c) return rows_->enabled(c, v);
    }
  }
  const Section* s = ownerSection(c);
  return s == nullptr || !s->enabled || s->enabled(c, v);
}

Result<void> Plugs::SetExpRows(ExpRows rows) {
  if (rows_) return Failf("widget: the EXP tab's rows are {}'s already, not {}'s", rows_->name, rows.name);
  // The claim and the layout read from rows, so both must come before the move into rows_.
  Claim(rows.name, rows.controls);
  SetSectionLayout(kTabExp, rows.layout, rows.bottom);
  rows_ = std::move(rows);
  return Ok();
}

// True means the rows own what is shown, even when they have no paint callback; false leaves the
// painting to the caller.
bool Plugs::PaintRows(const gfx::Dc& dc, const View& v) const {
  if (!rows_ || v.landing || v.Shown() != kTabExp) return false;
  if (rows_->paint) rows_->paint(dc, v);
  return true;
}

std::string Plugs::HintNow(Control c, const View& v) const {
  const Section* s = ownerSection(c);
  return s != nullptr && s->hintNow ? s->hintNow(c, v) : std::string();
}

std::vector<ui::Hint> Plugs::StageHints(const View& v) const {
  const Section* s = SectionOf(v.stage);
  return s != nullptr && s->stageHints ? s->stageHints(v) : std::vector<ui::Hint>{};
}

void Plugs::PaintStage(const gfx::Dc& dc, const View& v) const {
  const Section* s = SectionOf(v.stage);
  if (s != nullptr && s->stagePaint) s->stagePaint(dc, v);
}

std::vector<TabButton> Plugs::TabButtons(const View& v) const {
  std::vector<TabButton> out;
  for (const auto& [tab, s] : sections_) {
    if (s.button.id != 0 && Offered(tab, v)) out.push_back(s.button);
  }
  std::ranges::sort(out, {}, &TabButton::slot);
  return out;
}

void Plugs::OnClick(std::string name, std::function<bool(Control, const View&)> run) {
  clicks_.push_back({std::move(name), std::move(run)});
}

// The result stays empty for no handle, an unknown window, or one that is hidden, minimized or
// without area.
BesideNow OverGameNow(platform::Platform& p, platform::Handle h, bool placed) {
  if (h == platform::Handle::kNone) return {};
  const auto info = p.Desktop().Window(h);
  if (!info || !info->visible || info->minimized || info->window.Empty()) return {};
  // placed decides which one of the two fields gets the window's rectangle; the other keeps its
  // default.
  BesideNow now;
  (placed ? now.stands : now.shows) = info->window;
  return now;
}

// The pointers refer to the elements of beside_, so they must not be kept across a change to it.
std::vector<const BesideStep*> Plugs::Besides() const {
  std::vector<const BesideStep*> out;
  for (const BesideStep& s : beside_) out.push_back(&s);
  // The kind outweighs the slot: a window step in slot 5 ranks (1, 5) and comes before an
  // over-game step in slot 0, (2, 0). The stable sort leaves equal ranks in the order of beside_.
  auto rank = [](const BesideStep* s) {
    const int kind = s->kind == ui::PlaceKind::kOverGame ? 2 : s->kind == ui::PlaceKind::kWindow ? 1 : 0;
    return std::pair(kind, s->slot);
  };
  std::ranges::stable_sort(out, [&](const BesideStep* a, const BesideStep* b) { return rank(a) < rank(b); });
  return out;
}

ui::StackedWindows Plugs::Stacked(platform::Handle widgetWindow) const {
  std::vector<const StackStep*> steps;
  for (const StackStep& s : stacked_) steps.push_back(&s);
  std::ranges::stable_sort(steps, [](const StackStep* a, const StackStep* b) { return a->slot < b->slot; });
  ui::StackedWindows out;
  // The widget's own window forms the first group, ahead of the groups added by the steps.
  out.groups.push_back({widgetWindow});
  for (const StackStep* s : steps) {
    std::vector<platform::Handle> windows = s->windows ? s->windows() : std::vector<platform::Handle>{};
    switch (s->band) {
      case StackBand::kButton:
        out.buttons.insert(out.buttons.end(), windows.begin(), windows.end());
        break;
      case StackBand::kGroup:
        // A group step adds its own entry even when it has no windows, while buttons and popups
        // are merged into one flat list each.
        out.groups.push_back(std::move(windows));
        break;
      case StackBand::kPopup:
        out.popups.insert(out.popups.end(), windows.begin(), windows.end());
        break;
    }
  }
  return out;
}

void Plugs::OnWatch(std::string name, std::function<void(const platform::Message&)> run) {
  watches_.push_back({std::move(name), std::move(run)});
}

void Plugs::Watch(const platform::Message& m) const {
  for (const WatchStep& step : watches_) step.run(m);
}

void Plugs::OnHotkey(std::string name, std::function<bool(uint64_t)> run) {
  hotkeys_.push_back({std::move(name), std::move(run)});
}

bool Plugs::Hotkey(uint64_t id) const {
  for (const HotkeyStep& step : hotkeys_) {
    if (step.run && step.run(id)) return true;
  }
  return false;
}

void Plugs::OnWheel(std::string name, std::function<bool(const platform::Message&)> run) {
  wheels_.emplace_back(std::move(name), std::move(run));
}

bool Plugs::Wheel(const platform::Message& m) const {
  for (const auto& [name, run] : wheels_) {
    if (run && run(m)) return true;
  }
  return false;
}

void Plugs::OnKey(KeyStep s) { keys_.push_back(std::move(s)); }

// The first step that is typing takes the key, even without a key callback, and later steps do not
// see it.
bool Plugs::Key(uint64_t key) const {
  for (const KeyStep& step : keys_) {
    if (!step.typing || !step.typing()) continue;
    if (step.key) step.key(key);
    return true;
  }
  return false;
}

bool Plugs::WantsKeys() const {
  for (const KeyStep& step : keys_) {
    if (step.typing && step.typing()) return true;
  }
  return false;
}

void Plugs::TakeKeyboard() const {
  if (keyboard_.take) keyboard_.take();
}

void Plugs::GiveBackKeyboard() const {
  if (keyboard_.giveBack) keyboard_.giveBack();
}

void Plugs::OnSlider(SliderStep s) { sliders_.push_back(std::move(s)); }

// The result is an index into sliders_, and the earliest registered step that takes the control
// wins; -1 means none does.
int Plugs::SliderFor(Control c, const View& v) const {
  for (size_t i = 0; i < sliders_.size(); ++i) {
    if (sliders_[i].takes && sliders_[i].takes(c, v)) return static_cast<int>(i);
  }
  return -1;
}

void Plugs::OnStart(std::string name, std::function<void(platform::Handle)> run) {
  starts_.push_back({std::move(name), std::move(run)});
}

void Plugs::OnStop(std::string name, std::function<void()> run) { stops_.push_back({std::move(name), std::move(run)}); }

void Plugs::Start(platform::Handle widgetWindow) {
  // Clearing the flag lets Stop run its steps again after a restart.
  stopped_ = false;
  for (const StartStep& step : starts_) {
    if (step.run) step.run(widgetWindow);
  }
}

void Plugs::Stop() {
  if (stopped_) return;
  // The flag is set before the steps run, so a step that calls Stop again returns at once. Steps
  // run in reverse: registered as A, B, they stop as B, A.
  stopped_ = true;
  for (auto it = stops_.rbegin(); it != stops_.rend(); ++it) {
    if (it->run) it->run();
  }
}

void Plugs::OnSettingsReplaced(std::string name, std::function<void()> run) {
  replaced_.push_back({std::move(name), std::move(run)});
}

void Plugs::SettingsReplaced() const {
  for (const StopStep& step : replaced_) {
    if (step.run) step.run();
  }
}

const Section* Plugs::SectionOf(int tab) const {
  auto it = sections_.find(tab);
  return it == sections_.end() ? nullptr : &it->second;
}

// An unknown tab is not offered, while a section without an offered callback always is.
bool Plugs::Offered(int tab, const View& v) const {
  const Section* s = SectionOf(tab);
  if (s == nullptr) return false;
  return !s->offered || s->offered(v);
}

std::vector<int> Plugs::Tabs() const {
  std::vector<int> tabs;
  for (const auto& [tab, _] : sections_) tabs.push_back(tab);
  return tabs;
}

// Registered steps come before the shown section, so a step that returns true keeps the click from
// it. Control 0 stands for no control and reaches nobody.
bool Plugs::Click(Control c, const View& v) const {
  if (c == 0) return false;
  for (const ClickStep& step : clicks_) {
    if (step.run && step.run(c, v)) return true;
  }
  const Section* s = SectionOf(v.Shown());
  return s != nullptr && s->click && s->click(c, v);
}

bool Plugs::Paint(const gfx::Dc& dc, Rect body, const View& v) const {
  const Section* s = SectionOf(v.Shown());
  if (s == nullptr) return false;
  if (s->paint) s->paint(dc, body, v);
  return true;
}

std::vector<ui::Hint> Plugs::Hints(const View& v) const {
  // On the EXP tab the rows' hints replace the section's own; the two are not joined.
  if (v.Shown() == kTabExp && !v.landing && rows_ && rows_->hints) return rows_->hints(v);
  const Section* s = SectionOf(v.Shown());
  if (s == nullptr || !s->hints) return {};
  return s->hints(v);
}

std::vector<std::string> Plugs::ClickSteps() const {
  std::vector<std::string> names;
  for (const ClickStep& step : clicks_) names.push_back(step.name);
  return names;
}

// Stop steps are listed as registered, which is the reverse of the order Stop runs them in.
std::vector<std::string> Plugs::LifeSteps() const {
  std::vector<std::string> names;
  for (const StartStep& step : starts_) names.push_back("start " + step.name);
  for (const StopStep& step : stops_) names.push_back("stop " + step.name);
  return names;
}

void FillTabs(View& v, const Plugs& plugs) {
  // The EXP button goes in first, and the stable sort then keeps it ahead of a section button with
  // the same slot.
  v.tabs = {kExpButton};
  for (const TabButton& b : plugs.TabButtons(v)) v.tabs.push_back(b);
  std::ranges::stable_sort(v.tabs, {}, &TabButton::slot);
}

}  // namespace bd::widget
