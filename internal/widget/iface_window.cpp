// The control widget's own window: drawing on every change, the hover, and
// clicks turned into actions.
#include <cmath>
#include <limits>
#include <utility>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "ui/pump.h"
#include "ui/scale.h"
#include "ui/theme.h"
#include "ui/window_helpers.h"
#include "widget/iface.h"
#include "widget/connection.h"
#include "widget/drag.h"
#include "widget/language.h"
#include "widget/through.h"
#include "ui/controls.h"
#include "widget/render.h"

namespace bd::widget {

namespace msg = platform::msg;

// Host is what a click may change, on the interface's records.
class Iface::Host : public ClickHost {
 public:
  explicit Host(Iface& i) : i_(i) {}
  void UpdateSettings(const std::function<void(settingsfile::Settings&)>& change) override { i_.w_.Update(change); }
  void UpdateClient(const std::function<void(feature::ClientInfo&)>& change) override {
    std::lock_guard lock(i_.mu_);
    change(i_.client_);
  }
  void UpdateServer(const std::function<void(feature::ServerInfo&)>& change) override {
    std::lock_guard lock(i_.mu_);
    change(i_.server_);
  }
  int ClientSection() const override { return section_; }
  void SetClientSection(int tab) override { section_ = tab; }
  int Ask(std::string_view text, std::string_view mark, const std::vector<std::string>& buttons) override {
    return i_.RunDialog(platform::Handle::kNone, text, mark, buttons, 0);
  }
  void Window(WindowAction a) override {
    platform::Windows& w = i_.w_.platform().Windows();
    const platform::Handle h = i_.w_.Window();
    switch (a) {
      case WindowAction::kMinimize: (void)w.Show(h, platform::ShowCommand::kMinimize); break;
      case WindowAction::kConfirmClose: i_.confirmClose(); break;
      case WindowAction::kToggleTheme:
        i_.w_.Update([](settingsfile::Settings& s) { s.light = !s.light; });
        ui::SetTheme(i_.w_.Settings().light);
        i_.keptTips_.built = false;
        break;
      case WindowAction::kToggleConnection: i_.toggleConnection(); break;
      case WindowAction::kSaveConnection: i_.saveConnection(); break;
      case WindowAction::kPickLanguage: i_.openLanguagePick(); break;
      case WindowAction::kApplyClickThrough: i_.applyClickThrough(); break;
      case WindowAction::kApplyMinimal: break;
    }
  }
  void OpenURL(std::string_view url) override { ui::OpenURL(i_.w_.platform(), url); }
  void Save() override { i_.w_.SaveSettings(); }
  void Redraw() override { i_.w_.Post(kAppRedraw); }

 private:
  Iface& i_;
  int section_ = 0;
};

void Iface::plugWindow() {
  // The one tooltip control of every window of the program is made once the
  // control widget's window exists (it owns it); without it the program runs
  // without hover hints.
  w_.plugs().OnStart("hints", [this](platform::Handle) {
    auto made = ui::Tips::Make(w_.platform());
    if (!made) {
      applog::Logf("widget: no hover hints: {}", made.error());
      return;
    }
    tips_ = std::move(*made);
  });
  w_.plugs().OnStop("hints", [this] { tips_.reset(); });
  w_.plugs().OnStart("click-through", [this](platform::Handle) { applyClickThrough(); });
  w_.plugs().OnStart("language", [this](platform::Handle) { applyLanguage(); });
  // The first draw: records handed over before the window existed nudged
  // nothing, and an equal record after them draws nothing again.
  w_.plugs().OnStart("first draw", [this](platform::Handle) { w_.Post(kAppRedraw); });
  w_.plugs().OnStop("language picker", [this] { drop_.reset(); });
  w_.Plug([this](ui::Dispatcher& t, widget::Widget&) {
    plugApps(t);
    plugPointer(t);
  });
}

// plugApps takes the widget's own messages: the draws, the scripted clicks
// and calls, the language.
void Iface::plugApps(ui::Dispatcher& t) {
  t.OnApp(kAppRedraw, "draw the control widget", [this] { Paint(); });
  t.OnApp(kAppMeterTick, "draw the meter's running figures", [this] { Paint(true); });
  t.OnApp(kAppUptime, "draw the server's uptime", [this] {
    const PaintView p = ViewNow();
    if (ShownTab(WidgetView(p), &w_.plugs()) == kTabServer && !p.settings.minimal) Paint();
  });
  t.OnApp(kAppHeight, "the height may change", [this] {
    heightPaint_ = true;
    Paint();
    heightPaint_ = false;
  });
  t.OnApp(kAppScriptedClick, "scripted click", [this] {
    const Control c = scripted_.exchange(0);
    if (c == 0) return;
    const PaintView p = ViewNow();
    const View v = WidgetView(p);
    if (!enabledIn(p, v, c)) return;
    Host host(*this);
    host.SetClientSection(w_.ClientSection());
    Click(c, v, p.server, w_.plugs(), w_.callbacks(), links_, host);
  });
  t.OnApp(kAppScriptedCall, "scripted call", [this] {
    for (;;) {
      std::function<void()> f;
      {
        std::lock_guard lock(scriptedMu_);
        if (scriptedCalls_.empty()) return;
        f = std::move(scriptedCalls_.front());
        scriptedCalls_.pop_front();
      }
      f();
    }
  });
  t.OnApp(kAppLanguage, "apply the language", [this] { applyLanguage(); });
}

// plugPointer takes the window's system messages: closing, the wheel, the
// pointer's moves, presses and releases, the click-through's timer.
void Iface::plugPointer(ui::Dispatcher& t) {
  (void)t.OnSystem(msg::kClose, "close asks first", [this](const platform::Message&) {
    confirmClose();
    return std::optional<int64_t>(0);
  });
  // The wheel goes to the focus, which an open list never has: it is
  // handed to the list first.
  (void)t.OnSystem(msg::kWheel, "wheel", [this](const platform::Message& m) {
    if (drop_ && drop_->Wheel(m)) return std::optional<int64_t>(0);
    (void)w_.plugs().Wheel(m);
    return std::optional<int64_t>(0);
  });
  (void)t.OnTimer(kTimerClickThrough, "click-through follows the pointer", [this] { trackClickThrough(); });
  (void)t.OnSystem(msg::kMouseMove, "hover", [this](const platform::Message& m) {
    // The hover hints follow the pointer too, and the pointer's leaving
    // is asked for again (it is told once), so both end with it.
    if (tips_) tips_->Relay(m);
    (void)w_.platform().Input().TrackLeave(m.window);
    if (dragMove(m.point)) return std::optional<int64_t>(0);
    const Control c = controlAt(m.point);
    if (c != hover_) {
      hover_ = c;
      Paint();
    }
    return std::optional<int64_t>(0);
  });
  (void)t.OnSystem(msg::kMouseLeave, "hover ends", [this](const platform::Message& m) {
    if (tips_) tips_->Relay(m);
    if (hover_ != 0) {
      hover_ = 0;
      Paint();
    }
    return std::optional<int64_t>(0);
  });
  (void)t.OnSystem(msg::kLeftDown, "press", [this](const platform::Message& m) {
    if (tips_) tips_->Relay(m);  // a press hides the hint
    press(m.point);
    return std::optional<int64_t>(0);
  });
  (void)t.OnSystem(msg::kCaptureLost, "capture lost", [this](const platform::Message&) {
    // A title press ends with the capture; a slider drag keeps what it set.
    if (pressed_ == kTitle || pressed_ == kLogo) pressed_ = 0;
    if (endDrag()) w_.SaveSettings();
    return std::optional<int64_t>(0);
  });
  (void)t.OnSystem(msg::kLeftUp, "release", [this](const platform::Message& m) {
    if (endDrag()) {
      w_.platform().Input().ReleaseCapture();
      w_.SaveSettings();
      return std::optional<int64_t>(0);
    }
    if (pressed_ == kTitle || pressed_ == kLogo) w_.platform().Input().ReleaseCapture();
    const double s = w_.Scale();
    ClickAt(static_cast<int>(m.point.x / s), static_cast<int>(m.point.y / s));
    return std::optional<int64_t>(0);
  });
}

ViewFlags Iface::flags() const {
  ViewFlags f;
  f.connOpen = connOpen_;
  f.inParty = inParty_.load();
  f.signIn = signIn_.load();
  f.signedOut = signedOut_.load();
  w_.plugs().FillFlags(f);
  return f;
}

View Iface::WidgetView(const PaintView& p) const {
  View v = ViewOf(p.settings, p.server, p.client, flags());
  FillTabs(v, w_.plugs());
  // A tab whose feature is absent shows as the EXP tab: the layout, the
  // height and the hit test follow what is drawn.
  if (ShownTab(v, &w_.plugs()) != v.Shown()) v.tab = kTabExp;
  return v;
}

bool Iface::enabledIn(const PaintView& p, const View& v, Control c) const {
  return EnabledIn(p, c) && w_.plugs().Enabled(c, v);
}

void Iface::SetConnection(std::string url, std::string token) {
  {
    std::lock_guard lock(mu_);
    connUrl_ = std::move(url);
    connToken_ = std::move(token);
  }
  w_.Post(kAppRedraw);
}

void Iface::ClickControl(Control c) {
  scripted_ = c;
  w_.Post(kAppScriptedClick);
}

void Iface::RunScripted(std::function<void()> f) {
  {
    std::lock_guard lock(scriptedMu_);
    scriptedCalls_.push_back(std::move(f));
  }
  w_.Post(kAppScriptedCall);
}

void Iface::toggleConnection() {
  connOpen_ = !connOpen_;
  // The editor's fields take clicks: no click-through while it is open.
  applyClickThrough();
  if (!connOpen_) {
    // Closing drops what was typed and not saved.
    if (tokenEdit_) ui::SetSecretWindow(tokenEdit_->Window(), false);
    addressEdit_.reset();
    tokenEdit_.reset();
    return;
  }
  std::string url, token;
  {
    std::lock_guard lock(mu_);
    url = connUrl_;
    token = connToken_;
  }
  const gfx::Theme& t = ui::CurrentTheme();
  platform::controls::EditStyle style;
  style.text = {t[gfx::kText].r, t[gfx::kText].g, t[gfx::kText].b};
  style.background = {t[gfx::kPanel].r, t[gfx::kPanel].g, t[gfx::kPanel].b};
  // The widget draws the fields (their text in its fonts, the caret): the
  // edits inside them take the clicks, the focus and the keys. The line
  // under the address follows what is typed.
  style.ownerDraws = true;
  style.redraw = [this] { w_.Post(kAppRedraw); };
  style.caretAt = [this](int x) {
    size_t caret = 0;
    // The edit stands 2 logical pixels inside the field's border.
    const double s = w_.Scale();
    ui::Measure(w_.painters(), s, [&](const gfx::Dc& dc) {
      caret = FieldCaretAt(dc, addressEdit_ ? addressEdit_->Text() : std::string(), static_cast<int>(x / s) + 2);
    });
    return caret;
  };
  platform::Platform& p = w_.platform();
  const platform::Handle h = w_.Window();
  if (auto made = platform::controls::Edit::Make(p, h, platform::Rect::XYWH(0, 0, 10, 10), style)) {
    addressEdit_ = std::move(*made);
    addressEdit_->SetText(url);
  } else {
    applog::Errorf("widget: the address field: {}", made.error());
  }
  style.password = true;
  // The token shows as a fixed row of dots: typing goes at its end.
  style.caretAt = [](int) { return std::numeric_limits<size_t>::max(); };
  if (auto made = platform::controls::Edit::Make(p, h, platform::Rect::XYWH(0, 0, 10, 10), style)) {
    tokenEdit_ = std::move(*made);
    // Keys typed into the token field are never traced.
    ui::SetSecretWindow(tokenEdit_->Window(), true);
    tokenEdit_->SetText(token);
  } else {
    applog::Errorf("widget: the token field: {}", made.error());
  }
}

void Iface::placeEdits(const View& shown) {
  if (!connOpen_) return;
  const auto info = w_.platform().Desktop().Window(w_.Window());
  if (!info) return;
  const double s = w_.Scale();
  View v = shown;
  v.connOpen = true;
  const Controls m = Layout(v);
  const std::pair<platform::controls::Edit*, Control> edits[] = {{addressEdit_.get(), kAddressBox},
                                                                 {tokenEdit_.get(), kTokenBox}};
  for (const auto& [edit, id] : edits) {
    if (edit == nullptr) continue;
    // Inside the field's border, which the widget draws round it; turned
    // with the widget when it is mirrored.
    Rect r = m.at(id);
    r = {r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    if (Mirrored(i18n::Lang(), w_.Settings().minimal)) r.x = kWidgetWidth - r.x - r.w;
    const auto place = platform::Rect::XYWH(info->window.x0 + static_cast<int>(r.x * s),
                                            info->window.y0 + static_cast<int>(r.y * s), static_cast<int>(r.w * s),
                                            static_cast<int>(r.h * s));
    edit->Place(place);
  }
}

void Iface::saveConnection() {
  if (!addressEdit_ || !tokenEdit_) return;
  const SaveOutcome out = SaveConnection(addressEdit_->Text(), tokenEdit_->Text(), w_.callbacks());
  if (!out.alert.empty()) {
    (void)RunDialog(platform::Handle::kNone, out.alert, "", {"OK"}, 0);
    return;
  }
  if (!out.saved) return;
  {
    std::lock_guard lock(mu_);
    connUrl_ = out.connection.serverUrl;
    connToken_ = out.connection.token;
  }
  toggleConnection();
}

platform::Point Iface::logicalAt(platform::Point device) const {
  const double s = w_.Scale();
  int x = static_cast<int>(device.x / s);
  const int y = static_cast<int>(device.y / s);
  x = LayoutX(x, Mirrored(i18n::Lang(), w_.Settings().minimal));
  return {x, y};
}

void Iface::press(platform::Point device) {
  const Control c = controlAt(device);
  pressed_ = c;
  if (c == 0) return;
  const PaintView p = ViewNow();
  const platform::Point at = logicalAt(device);
  platform::Input& input = w_.platform().Input();
  // Every slider is a feature's (its own setting); the widget only follows
  // the pointer for it.
  const View v = WidgetView(p);
  if (const int slider = w_.plugs().SliderFor(c, v); slider >= 0 && enabledIn(p, v, c)) {
    featureSlider_ = slider;
    (void)input.SetCapture(w_.Window());
    dragFeatureTo(at.x);
    return;
  }
  if (c == kTitle || c == kLogo) {
    pressAt_ = at;
    (void)input.SetCapture(w_.Window());
  }
}

void Iface::dragFeatureTo(int x) {
  const SliderStep& slider = w_.plugs().Slider(featureSlider_);
  if (slider.dragTo) slider.dragTo(pressed_, x, WidgetView(ViewNow()));
}

bool Iface::dragMove(platform::Point device) {
  if (featureSlider_ >= 0) {
    dragFeatureTo(logicalAt(device).x);
    return true;
  }
  if (pressed_ != kTitle && pressed_ != kLogo) return false;
  if (w_.platform().Input().Capture() != w_.Window()) return false;
  const platform::Point at = logicalAt(device);
  if (!TitleDragged(pressAt_.x, pressAt_.y, at.x, at.y)) return true;
  // The system's move loop takes over; its end saves the place.
  pressed_ = 0;
  w_.platform().Input().ReleaseCapture();
  (void)w_.platform().Windows().BeginMove(w_.Window());
  return true;
}

bool Iface::endDrag() {
  if (featureSlider_ >= 0) {
    const SliderStep& slider = w_.plugs().Slider(std::exchange(featureSlider_, -1));
    if (slider.release) slider.release();
    return true;
  }
  return false;
}

void Iface::confirmClose() {
  const PaintView p = ViewNow();
  // A local server this client started goes with it, and the user is told.
  const bool stopServer = p.server.local && p.server.reachable;
  const std::string question =
      stopServer ? "Close the Brannockdale client and stop the local server?" : "Close the Brannockdale client?";
  if (RunDialog(platform::Handle::kNone, question, "", {"Yes", "No"}, 0) != 0) return;
  w_.SetExitWhy(kClosedByUser);
  if (w_.callbacks().onExit) w_.callbacks().onExit(stopServer);
  (void)w_.platform().Windows().Destroy(w_.Window());
}

void Iface::applyLanguage() {
  const std::string desktop = w_.platform().System().UiLanguage();
  if (!ApplyLanguage(Account(), w_.Settings(), desktop)) return;
  // Every text is drawn again in the new language, mirrored or not.
  keptTips_.built = false;
  shownHeight_ = 0;
  Paint();
  w_.Post(kAppRedraw);
}

void Iface::openLanguagePick() {
  const PaintView p = ViewNow();
  const Controls m = Layout(WidgetView(p));
  auto it = m.find(kLanguagePick);
  if (it == m.end()) return;
  Rect anchor = it->second;
  // The layout is left to right; a mirrored widget shows the control turned.
  if (Mirrored(i18n::Lang(), p.settings.minimal)) anchor.x = kWidgetWidth - anchor.x - anchor.w;
  const LanguageChoices choices = LanguagePick(Account(), p.settings);
  if (!drop_) drop_ = std::make_unique<ui::Dropdown>(w_.platform(), w_.painters(), nullptr);
  drop_->SetScale(w_.Scale());
  ui::DropOpen open;
  open.owner = w_.Window();
  open.ownerScale = w_.Scale();
  open.anchor = anchor;
  open.items = choices.labels;
  open.sel = choices.selected;
  open.width = anchor.w;
  open.pick = [this, codes = choices.codes](int i) {
    if (i < 0 || static_cast<size_t>(i) >= codes.size()) return;
    pickLanguage(codes[static_cast<size_t>(i)]);
  };
  drop_->Open(std::move(open));
}

void Iface::pickLanguage(const std::string& code) {
  w_.Update([&](settingsfile::Settings& s) { PickLanguage(account_, s, code); });
  w_.SaveSettings();
  if (w_.callbacks().onLanguage) w_.callbacks().onLanguage(code);
  applyLanguage();
  Paint();
}

void Iface::applyClickThrough() {
  const bool want = w_.Settings().clickThrough && !connOpen_;
  if (want == throughOn_) return;
  platform::Windows& windows = w_.platform().Windows();
  const platform::Handle h = w_.Window();
  if (want) {
    (void)windows.SetTimer(h, kTimerClickThrough, std::chrono::milliseconds(16));
  } else {
    (void)windows.KillTimer(h, kTimerClickThrough);
    SetPassThrough(w_.platform(), h, false);
  }
  throughOn_ = want;
  Paint();
}

void Iface::trackClickThrough() {
  platform::Platform& p = w_.platform();
  const platform::Handle h = w_.Window();
  auto cursor = p.Desktop().CursorPos();
  auto info = p.Desktop().Window(h);
  if (!cursor || !info) return;
  const platform::Rect r = info->window;
  if (cursor->x < r.x0 || cursor->x >= r.x1 || cursor->y < r.y0 || cursor->y >= r.y1) return;
  const platform::Point at = logicalAt({cursor->x - r.x0, cursor->y - r.y0});
  const bool sliding = featureSlider_ >= 0;
  const bool through =
      PassesThrough(at.x, at.y, WidgetView(ViewNow()), &w_.plugs(), sliding, pressed_ == kTitle || pressed_ == kLogo);
  SetPassThrough(p, h, through);
  if (through && hover_ != 0) {
    hover_ = 0;
    Paint();
  }
}

Control Iface::controlAt(platform::Point device) const {
  const double s = w_.Scale();
  const PaintView p = ViewNow();
  const View v = WidgetView(p);
  int x = static_cast<int>(device.x / s);
  const int y = static_cast<int>(device.y / s);
  // The layout is in left-to-right coordinates; a mirrored widget shows it
  // turned, so the pointer's x is turned back before the hit test.
  x = LayoutX(x, Mirrored(i18n::Lang(), p.settings.minimal));
  return HitTestNear(x, y, 2, v);
}

void Iface::ClickAt(int x, int y) {
  const PaintView p = ViewNow();
  const View v = WidgetView(p);
  x = LayoutX(x, Mirrored(i18n::Lang(), p.settings.minimal));
  const Control c = HitTestNear(x, y, 2, v);
  const Control pressed = pressed_;
  pressed_ = 0;
  if (c == 0) return;
  // The logo opens and pauses only when the press began on it too.
  if ((c == kTitle || c == kLogo) && pressed != c) return;
  // A control drawn disabled does nothing.
  if (!enabledIn(p, v, c)) return;
  Host host(*this);
  host.SetClientSection(w_.ClientSection());
  Click(c, v, p.server, w_.plugs(), w_.callbacks(), links_, host);
}

void Iface::Paint(bool ticking) {
  const platform::Handle h = w_.Window();
  if (h == platform::Handle::kNone) return;
  Frame f;
  f.data = ViewNow();
  f.view = WidgetView(f.data);
  f.hover = hover_;
  f.version = version_;
  {
    std::lock_guard lock(mu_);
    f.serverURL = connUrl_;
    f.typedAddress = connUrl_;
    f.typedToken = !connToken_.empty();
  }
  if (addressEdit_) {
    f.typedAddress = addressEdit_->Text();
    if (addressEdit_->Focused()) f.addressCaret = addressEdit_->Caret();
  }
  if (tokenEdit_) {
    f.typedToken = !tokenEdit_->Text().empty();
    f.tokenTyping = tokenEdit_->Focused();
  }
  f.note = Note();
  f.plugs = &w_.plugs();
  const double s = w_.Scale();
  const int height = ShownHeight(f.view, flags());
  const bool rtl = Mirrored(i18n::Lang(), f.data.settings.minimal);
  platform::Windows& windows = w_.platform().Windows();
  // The meter's running figures alone: their part is drawn over the last
  // drawing (device pixels, mirrored as the layout is, a pixel more around).
  std::optional<platform::Rect> only;
  if (ticking && height == shownHeight_) {
    const std::optional<gfx::Rect> part = TickingPart(f);
    if (!part) return;
    const int x = rtl ? kWidgetWidth - part->x - part->w : part->x;
    only = platform::Rect{static_cast<int>(std::floor(x * s)) - 1, static_cast<int>(std::floor(part->y * s)) - 1,
                          static_cast<int>(std::ceil((x + part->w) * s)) + 1,
                          static_cast<int>(std::ceil((part->y + part->h) * s)) + 1};
  }
  if (height != shownHeight_) {
    // What stands beside the widget follows a new bottom that came with a
    // redraw (another tab, the connection editor), as it follows the
    // changes told as such; the first size is no change.
    if (shownHeight_ != 0 && !heightPaint_) w_.Post(kAppHeight);
    shownHeight_ = height;
    const int pw = static_cast<int>(kWidgetWidth * s);
    const int ph = static_cast<int>(height * s);
    (void)windows.SetPosition(h, platform::ZPlace{}, platform::Rect::XYWH(0, 0, pw, ph),
                              {.noMove = true, .noZOrder = true, .noActivate = true});
    const int r = static_cast<int>(16 * s);
    (void)windows.SetRegion(h, platform::Region{platform::Rect::XYWH(0, 0, pw + 1, ph + 1), r, r});
  }
  placeEdits(f.view);
  const gfx::Theme& theme = ui::CurrentTheme();
  const gfx::Painter& painter = w_.painters().At(s);
  auto drawn = presenter_.PresentWidget(
      h, kWidgetWidth, height, s, [&f, height](const gfx::Dc& dc) { Render(dc, f, height); }, f.data.settings, theme,
      painter, rtl, connOpen_, only);
  if (!drawn) applog::Debugf("widget: present: {}", drawn.error().Message());
  if (only) return;  // nothing else of the widget changed
  if (tips_) {
    tips_->Theme(s, theme);
    // A section's hints are where it lays its page out (WidgetHints lifts them).
    View laidOut = f.view;
    laidOut.unlifted = true;
    SyncWidgetTips(*tips_, keptTips_, h, f.view, s, rtl, w_.plugs(), w_.plugs().Hints(laidOut));
  }
}

}  // namespace bd::widget
