/*
 * Connects the capture tick, the server's skill list and the control widget. On a tick Read lets
 * the check look at the game; the check's set hook puts the record into the box, whose callback
 * posts kAppSkill, and the handler of that message syncs the pop-up window. TickEnd withdraws the
 * skill after a tick without a read. Plug builds the widget's side, Start the list and the check;
 * each side looks the other up only when a callback runs, so they may come in either order, and
 * Read does nothing until both are there.
 */
#include "skilldetail/feature.h"

#include "applog/log.h"
#include "base/url.h"
#include "ctl/ctl.h"
#include "hotkeys/hotkey.h"
#include "platform/platform.h"
#include "protocol/status.h"
#include "skilldetail/keys.h"
#include "skilldetail/tab.h"
#include "skilldetail/text.h"
#include "skilldetail/window.h"
#include "widget/iface.h"
#include "widget/settings_actions.h"

namespace bd::skilldetail {

namespace msg = platform::msg;

// What exists only with a widget. The member order matters: the box is built before the window
// that takes it and destroyed after it. The callbacks capture this, so the object must stay at one
// address.
struct SkillsFeature::Plugged {
  Plugged(widget::Iface& f, std::function<std::string()> host)
      : face(f),
        w(f.widget()),
        box([this] { w.Post(kAppSkill); }),
        window(f, box, std::move(host)),
        capture(KeyCapture::Acts{
            .keys = [this] { return hotkeys::OwnerKeysOf(w.Settings()); },
            .store =
                [this](settingsfile::Hotkey k) {
                  w.Update([k](settingsfile::Settings& s) { s.Set(kSkillKey, k); });
                  w.SaveSettings();
                },
            .redraw = [this] { w.Post(widget::kAppRedraw); },
            .takeKeyboard = [this] { w.plugs().TakeKeyboard(); },
            .giveBack = [this] { w.plugs().GiveBackKeyboard(); },
        }) {}

  // The modifiers held at this moment, to go with the key being captured: Ctrl and Shift down give
  // kModCtrl | kModShift. Either Windows key sets the same bit.
  uint32_t ModsDown() const {
    platform::Input& in = w.platform().Input();
    uint32_t mods = 0;
    if (in.KeyState(0x11)) mods |= settingsfile::kModCtrl;
    if (in.KeyState(0x12)) mods |= settingsfile::kModAlt;
    if (in.KeyState(0x10)) mods |= settingsfile::kModShift;
    if (in.KeyState(0x5B) || in.KeyState(0x5C)) mods |= settingsfile::kModWin;
    return mods;
  }
  // Returns false only for kNone. kNothing counts as handled but skips the redraw that the other
  // acts end with.
  bool Click(widget::Control c) {
    TabAct act = TabAct::kNone;
    bool off = false;
    // Both values are taken inside one Update, so off describes the settings as this very click
    // left them.
    w.Update([&](settingsfile::Settings& s) {
      act = ClickTab(s, c);
      off = !s.Get(kSkillsOn);
    });
    switch (act) {
      case TabAct::kNone:
        return false;
      case TabAct::kNothing:
        return true;
      case TabAct::kShortcut:
        capture.Switch();
        break;
      case TabAct::kClearKey:
        capture.Clear();
        w.SaveSettings();
        break;
      case TabAct::kResized:
        w.SaveSettings();
        // The pop-up follows at its new size.
        w.Post(kAppSkill);
        break;
      case TabAct::kSettings:
        w.SaveSettings();
        if (off) capture.End();
        break;
    }
    w.Post(widget::kAppRedraw);
    return true;
  }

  widget::Iface& face;
  widget::Widget& w;
  SkillBox box;
  SkillWindow window;
  KeyCapture capture;
};

SkillsFeature::SkillsFeature(TipReaders readers) : readers_(std::move(readers)) {}
SkillsFeature::~SkillsFeature() = default;

SkillWindow* SkillsFeature::Window() const { return plugged_ ? &plugged_->window : nullptr; }

// The window gets this as a callback instead of a fixed string, because host_ may still be null at
// Plug. No host, no server or a base URL that does not parse all give an empty string.
std::string SkillsFeature::creditHost() const {
  std::shared_ptr<const ctl::Client> server = host_ != nullptr ? host_->Server() : nullptr;
  if (!server) return {};
  auto url = url::ParseURL(server->BaseURL());
  return url ? url->host : std::string();
}

bool SkillsFeature::SkillsWanted() const {
  if (!plugged_) return false;
  widget::Widget& w = plugged_->w;
  // One copy serves all the tests below, so a change made meanwhile cannot mix two states. In hold
  // mode with Ctrl+Q as the shortcut, Q alone gives false and Ctrl+Shift+Q still gives true.
  const settingsfile::Settings s = w.Settings();
  if (!s.Get(kSkillsOn) || plugged_->face.GameAway()) return false;
  if (!s.Get(kSkillsHold)) return true;
  // The shortcut is never registered: its keys are looked at as they are now.
  return hotkeys::KeysDown(s.Get(kSkillKey), [&w](uint32_t vk) { return w.platform().Input().AsyncKeyState(vk); });
}

// The host is kept by pointer and captured by reference in the list's hooks, so it must outlive
// their use.
void SkillsFeature::Start(feature::Host& host) {
  host_ = &host;
  list_ = std::make_shared<SkillList>(
      SkillsPath(host.DataDir()),
      SkillList::Hooks{
          .server = [&host] { return host.Server(); },
          .startTask = [&host](std::string name, std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
      });
  // Without a widget the set hook drops the record. The last two hooks use list_ unchecked, so it
  // has to exist before the check first runs.
  check_.emplace(
      SkillCheck::Hooks{
          .wanted = [this] { return SkillsWanted(); },
          .set =
              [this](const SkillInfo& info) {
                if (plugged_) plugged_->box.SetSkill(info);
              },
          .keepFresh = [this](WallTime now) { list_->KeepFresh(now); },
          .named = [this](std::string_view name, std::string_view job) { return list_->Named(name, job); },
      },
      readers_);
}

void SkillsFeature::Read(const feature::TickFacts& facts) {
  // Without the widget nothing is ever wanted: the list is never read.
  if (!plugged_ || !check_) return;
  // Marked before the check runs and whatever its look yields, so that a tick with an empty
  // picture is left to the check and TickEnd does not withdraw the skill.
  readAt_ = facts.began;
  platform::Platform& p = plugged_->w.platform();
  // The look is passed as a function, so the picture is taken only when the check asks for it.
  // looks_ counts those requests, including the ones that yield nothing.
  check_->Check(Mono(), facts.now, facts.level, facts.job, [&]() -> std::optional<Look> {
    ++looks_;
    feature::Look* look = facts.look;
    if (look == nullptr) return std::nullopt;
    Look l;
    l.frame = look->Picture();
    if (l.frame.Empty()) return std::nullopt;
    l.client = facts.client;
    l.scale = look->Scale();
    l.ocr = look->Ocr();
    if (auto at = p.Desktop().CursorPos()) l.cursor = *at;
    return l;
  });
}

// Comparing start times tells whether Read got as far as the check in this tick: after a read at
// 100, a tick begun at 116 without one finds readAt_ still at 100 and withdraws. readAt_ is not
// atomic, so Read and TickEnd belong on one thread.
void SkillsFeature::TickEnd(const feature::TickFacts& facts) {
  // A tick that read nothing of the game withdraws the skill at once.
  if (check_ && readAt_ != facts.began) check_->Withdraw();
}

void SkillsFeature::StatusPolled(const protocol::ClientStatus& status) {
  if (list_) list_->FollowDataRev(status.dataRev);
}

void SkillsFeature::Plug(widget::Iface& face) {
  auto p = std::make_shared<Plugged>(face, [this] { return creditHost(); });
  plugged_ = p;
  widget::Widget& w = face.widget();
  // The handlers registered below capture this raw pointer and do not own the object; plugged_ has
  // to keep it for as long as they may run.
  Plugged* st = p.get();

  widget::SetSectionLayout(kTabSkills, TabLayout);
  widget::Section section = TabSection();
  section.paint = [st](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    DrawTab(dc, widget::Layout(v), st->w.Settings(),
            {.capturing = st->capture.Capturing(), .note = st->capture.Note(), .hover = st->face.Hover()});
  };
  section.click = [st](widget::Control c, const widget::View&) { return st->Click(c); };
  section.enabled = [st](widget::Control c, const widget::View&) { return TabEnabled(st->w.Settings(), c); };
  // A tab that cannot be added is only logged: the pop-up's own handlers are still registered.
  if (auto added = w.plugs().AddSection(std::move(section)); !added) {
    applog::Errorf("skills: the Skills tab: {}", added.error());
  }

  w.plugs().OnKey({.name = "skill details shortcut",
                   .typing = [st] { return st->capture.Capturing(); },
                   .key = [st](uint64_t vk) { st->capture.Key(static_cast<uint32_t>(vk), st->ModsDown()); }});
  // The wheel over the pop-up scrolls it, whichever of our windows has the
  // focus the wheel goes to.
  w.plugs().OnWheel("skill pop-up", [st](const platform::Message& m) {
    if (!st->window.MouseOn()) return false;
    st->window.Popup().Wheel(static_cast<int64_t>(m.wParam));
    return true;
  });
  w.plugs().OnWatch("skill details shortcut", [st](const platform::Message& m) {
    // The widget lost the keyboard: the choice of a shortcut ends.
    if (m.id == msg::kKillFocus && st->capture.Capturing()) st->capture.End();
  });
  w.Plug([st](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppSkill, "skills: the pop-up follows the skill", [st] { st->window.Sync(); });
    // The game away or back, our windows hidden or shown, skill details
    // switched, the settings replaced: the pop-up follows the stage.
    for (uint32_t n : {widget::kAppRedraw, widget::kAppGameAway, widget::kAppImported, widget::kAppStage}) {
      // Click posts kAppRedraw after a switch on the tab, so turning skill details off there
      // reaches the pop-up by this way, without waiting for the next tick.
      t.OnApp(n, "skills: the pop-up follows the stage", [st] { st->window.FollowStage(); });
    }
    if (auto r = t.OnTimer(kTimerGrace, "skills: the pop-up's grace is over", [st] { st->window.GraceDue(); }); !r) {
      applog::Errorf("skills: {}", r.error());
    }
    if (auto r = t.OnTimer(kTimerHold, "skills: is the mouse still on the pop-up", [st] { st->window.HoldDue(); }); !r) {
      applog::Errorf("skills: {}", r.error());
    }
  });
  w.plugs().OnStart("skill pop-up", [st](platform::Handle owner) { st->window.SetOwner(owner); });
  w.plugs().OnStop("skill pop-up", [st] { st->window.Destroy(); });
  w.plugs().OnStacked({.name = "skill details", .band = widget::StackBand::kGroup, .slot = 11, .windows = [st] {
                         return std::vector<platform::Handle>{st->window.Handle()};
                       }});
  w.plugs().OnSettingsReplaced("skill details", [st] {
    st->capture.Clear();
    st->window.FollowStage();
  });
}

std::vector<feature::ShotStep> SkillsFeature::Shots() const {
  // The pop-up's picture switches skill details on for a moment and puts
  // them back as they were; it waits for the pop-up, which shows while the
  // try-out's game has a skill's tooltip beside the cursor (a few of its
  // steps, and TRY_SKILL=1's from the start). A desktop whose game shows
  // none has its picture taken when the wait runs out.
  auto was = std::make_shared<bool>(false);
  // The ready step keeps this plain pointer, so the steps must not be used after the feature is
  // gone.
  const SkillsFeature* self = this;
  return {
      {.name = "tab-skills", .line = "the widget's Skills tab", .stage = feature::ShotStage::kTab, .open = {tab::kButton}},
      {.name = "skill-popup",
       .line = "the skill pop-up beside the game's skill tooltip",
       .stage = feature::ShotStage::kGame,
       .act =
           [was](widget::Iface& f) {
             // act and undo share was, so undo restores the right value only after act has run.
             // Neither calls SaveSettings: the switch is made in the settings in memory.
             f.widget().Update([&](settingsfile::Settings& s) {
               *was = s.Get(kSkillsOn);
               s.Set(kSkillsOn, true);
             });
           },
       .undo = [was](widget::Iface& f) { f.widget().Update([&](settingsfile::Settings& s) { s.Set(kSkillsOn, *was); }); },
       .ready =
           [self](widget::Iface&) {
             const SkillWindow* win = self->Window();
             return win != nullptr && win->Visible();
           }},
  };
}

// The same splitting DrawSkill falls back on for lines without runs, so a skill's text is divided
// alike in both places.
std::vector<gfx::Seg> SkillsFeature::SkillRuns(std::string_view text, int base) const { return SkillSegs(text, base); }

}  // namespace bd::skilldetail
