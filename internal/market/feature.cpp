/*
 * Joins the Market's window, side panels, listing tip and pictures to the widget that hosts them.
 * Plug builds one shared state, fills a set of callbacks for the window, makes the panels on top
 * of it and registers message and timer handlers; Start then makes the controller, which writes
 * its answers into the state's box. The window acts through the callbacks, and answers come back
 * as posted messages whose handlers make the window sync and draw again. Plug has to run before
 * Start, since Start takes the box from the plugged state, while callbacks that reach the
 * controller test that it exists.
 */
#include "market/feature.h"

#include <algorithm>

#include "applog/log.h"
#include "follow/api/typing.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "market/controls_plug.h"
#include "market/itempanel.h"
#include "market/sides.h"
#include "market/watchlist.h"
#include "worldsearch/api/searcher.h"
#include "market/keys.h"
#include "prices/api/hover.h"
#include "roi/layout.h"
#include "base/clock.h"
#include "market/lines.h"
#include "market/tab.h"
#include "ui/dropdown.h"
#include "ui/halo.h"
#include "ui/places.h"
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
// The Market's name among the windows the widget places.
inline constexpr std::string_view kPlaceName = "market window";
// The pictures asked by name arrived (the control widget's window).
inline constexpr uint32_t kAppMarketPictures = 11;

// Plugged is the UI thread's part: the window's state and its native window.
struct MarketFeature::Plugged {
  // The box gets a way to post a numbered message through the widget; the numbers are matched with
  // handlers where Plug calls OnApp. The lambda holds this, so the struct must stay at one
  // address, which the shared_ptr made in Plug sees to.
  explicit Plugged(widget::Iface& f) : face(f), w(f.widget()), box([this](uint32_t n) { w.Post(n); }) {}
  widget::Iface& face;
  widget::Widget& w;
  // Where the controller's answers land (Start hands it over as the sink) and where the window,
  // the panels and the icon lookup read them.
  Box box;
  // The panels declared below keep raw pointers to this window and to the sides. Members are
  // destroyed in reverse order, so keeping the window first and the sides second lets the panels
  // go before what they point to.
  std::unique_ptr<Window> window;
  std::unique_ptr<Sides> sides;
  std::unique_ptr<ItemPanel> item;
  std::unique_ptr<Watchlist> watch;
  std::unique_ptr<ui::IconCache> sideIcons;
  // Set when the widget starts. It owns the Market window and receives the Market's timers, so
  // timers do not depend on whether the Market window has been made yet.
  platform::Handle owner = platform::Handle::kNone;
  // kNone until Create succeeds and again after the stop hook. Present, Tip and Create test for
  // it, so it must be reset whenever the window is destroyed.
  platform::Handle hwnd = platform::Handle::kNone;
  ui::WindowHints hints;
  std::unique_ptr<gfx::Painter> painter;  // measures in the window's scale
  std::unique_ptr<gfx::Painter> drawer;   // paints in the window's scale
  ui::HaloCache halos;                    // the hover glows of the window
  // Its picture lookup is set in controllerFace; the tip's painting gets the same lookup there.
  Painting painting;

  std::unique_ptr<ui::Dropdown> drop;
  platform::Handle game = platform::Handle::kNone;  // in front when typing began
  // True while a leave notice is on order. The leave message clears it, so the next move orders
  // another one.
  bool tracking = false;

  platform::Windows& Wins() { return w.platform().Windows(); }
  platform::Input& In() { return w.platform().Input(); }
  // Logical is a client point in the window's logical pixels.
  std::pair<int, int> Logical(platform::Point pt) const {
    // Division is followed by truncation: at scale 1.5 the client point (100, 50) becomes (66,
    // 33). Hit tests and clicks share this conversion, so they agree about which control lies
    // under a point.
    const double s = Scale();
    return {static_cast<int>(pt.x / s), static_cast<int>(pt.y / s)};
  }
  img::Point Origin() {
    // Asked of the desktop at each call, because the player can drag the window. A window that
    // cannot be found gives (0, 0).
    auto info = w.platform().Desktop().Window(hwnd);
    return info ? img::Point{info->window.x0, info->window.y0} : img::Point{};
  }
  ui::Dropdown& Drop() {
    // Made at first use. Code that merely closes or queries the list tests drop directly, so that
    // it does not create one for nothing.
    if (!drop) drop = std::make_unique<ui::Dropdown>(w.platform(), w.painters(), [this](platform::Handle h) { w.Stack(h); });
    return *drop;
  }
  // Icons are the pictures of a drop-down list's rows, one per row: the
  // servers' icons in the server chooser (anchored at the server box), the
  // items' pictures in the suggestions under the search field (the ones not
  // held are asked; their arrival shows the list again); none for another
  // list or when no row has one.
  std::vector<std::shared_ptr<const img::Image>> Icons(Rect anchor, const std::vector<std::string>& labels) {
    // The list is recognised by its anchor: the rectangle is compared with those of the server box
    // and the search field in the present layout. An id missing from the layout yields an empty
    // rectangle.
    const Layout l = window->LayoutNow(w.Settings());
    auto at = [&l](int id) {
      auto it = l.ctl.find(id);
      return it == l.ctl.end() ? Rect{} : it->second;
    };
    std::vector<std::shared_ptr<const img::Image>> icons;
    if (anchor == at(kServer)) {
      const protocol::MarketServers servers = box.Market().servers;
      for (const std::string& name : labels) icons.push_back(ServerIcon(painting, name, servers));
    } else if (anchor == at(kSearch)) {
      const std::vector<Found> found = box.Find().second;
      // Pictures are matched to rows by index. When the suggestions held now differ in number from
      // the labels being shown, the two belong to different answers, and pictures would stand
      // beside the wrong names.
      if (found.size() != labels.size()) return {};
      std::vector<std::string> missing;
      for (const Found& f : found) {
        // An entry is added even when the picture is not held, so that icon i keeps belonging to
        // row i. A suggestion with an empty picture name is not asked for.
        icons.push_back(painting.Picture(f.picture));
        if (!icons.back() && !f.picture.empty()) missing.push_back(f.picture);
      }
      if (!missing.empty() && askPictures) askPictures(missing);
    }
    if (std::ranges::none_of(icons, [](const auto& icon) { return icon != nullptr; })) icons.clear();
    return icons;
  }
  bool OpenDrop(Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                std::function<void(int)> pick, std::function<void()> closed) {
    ui::Dropdown& d = Drop();
    d.SetScale(Scale());
    d.Open({.owner = hwnd,
            .ownerScale = Scale(),
            .anchor = anchor,
            .items = labels,
            .icons = Icons(anchor, labels),
            .sel = selected,
            .width = width,
            .pick = std::move(pick)});
    // On false, closed has not been handed over and will not run, so the caller has to undo its
    // own state. It is registered once the list is known to be up.
    if (!d.Shown()) return false;
    d.OnClose(std::move(closed));
    return true;
  }
  void Keyboard(bool typing) {
    // Outside typing the window refuses activation, so clicks on it leave the game in front. The
    // style has to change before the calls below try to bring the window forward.
    platform::ExStyle style{.layered = true, .toolWindow = true, .noActivate = !typing};
    (void)Wins().SetStyle(hwnd, style);
    if (typing) {
      // Read before SetForeground, which would make the Market itself the answer. When typing
      // ends, the remembered window comes forward only if the Market is still in front; had the
      // player switched elsewhere, that choice stands.
      game = w.platform().Desktop().Foreground();
      (void)In().SetForeground(hwnd);
      (void)In().SetFocus(hwnd);
    } else if (w.platform().Desktop().Foreground() == hwnd && game != platform::Handle::kNone) {
      (void)In().SetForeground(game);
    }
  }
  std::optional<int64_t> Proc(const platform::Message& m) {
    // While the native window is being created hwnd is still kNone, so messages that arrive during
    // creation are not handled here. A returned number is the message's result; nullopt means it
    // was not handled.
    if (m.window != hwnd || !window) return std::nullopt;
    using namespace platform::msg;
    Window& win = *window;
    switch (m.id) {
      case kKillFocus:
        win.EndTyping(true);
        return 0;
      case kMouseActivate:
        // With no field being typed in, a click must not activate the Market. During typing the
        // message is left unhandled, so the window can keep the keyboard.
        if (win.Typing() == 0) return platform::kNoActivate;
        return std::nullopt;
      case kNcHitTest: {
        // While an edge or the opacity slider is being dragged, the pointer may cross the title.
        // Answering caption there would let the system begin moving the window in the middle of
        // the drag.
        if (win.Sizing() != std::pair{0, 0} || win.Pressed() == kOpacity) {
          return static_cast<int64_t>(platform::HitArea::kClient);
        }
        // Hit-test and wheel points are in screen pixels, unlike those of moves and presses, so
        // the window's origin comes off first. With the origin at (300, 200) and scale 1.5, the
        // screen point (450, 260) becomes (150, 60) and then (100, 40).
        const img::Point o = Origin();
        const auto [x, y] = Logical({m.point.x - o.x, m.point.y - o.y});
        // Calling the title a caption hands its dragging to the system; the end of that drag
        // arrives as kExitSizeMove below.
        return static_cast<int64_t>(win.At(x, y).first == kTitle ? platform::HitArea::kCaption
                                                                    : platform::HitArea::kClient);
      }
      case kChar:
        win.Char(static_cast<char32_t>(m.wParam));
        return 0;
      case kMouseMove: {
        // If the request fails, tracking stays false and the next move tries again. Without a
        // leave notice the window would not learn that the pointer has gone.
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
        // The press just closes an open list; the right click itself is acted on at release.
        if (drop && drop->Shown()) drop->Close();
        return 0;
      case kRightUp: {
        const auto [x, y] = Logical(m.point);
        win.RightRelease(x, y);
        return 0;
      }
      case kCaptureLost:
        win.CaptureLost();
        return 0;
      case kMouseLeave:
        tracking = false;
        win.Leave();
        return 0;
      case kWheel: {
        // An open drop-down list gets the wheel first, and the Market scrolls only if the list did
        // not take it.
        if (drop && drop->Wheel(m)) return 0;
        const img::Point o = Origin();
        const auto [x, y] = Logical({m.point.x - o.x, m.point.y - o.y});
        // The low 16 bits are read as a signed number, so 0xFF88 becomes -120. Without the cast a
        // turn in that direction would look like a large positive one.
        win.Wheel(static_cast<int16_t>(m.wParam), x, y);
        return 0;
      }
      case kExitSizeMove: {
        // The panels are put beside the Market's new position before it is saved.
        if (sides) sides->Place();
        const img::Point o = Origin();
        // The position is stored in screen pixels, not logical ones. Setting kMarketWinPlaced as
        // well is what tells the placement hook that the player has chosen the spot.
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

  // A window of its own, made at the first hover and then hidden and reused until the stop hook
  // destroys it.
  platform::Handle tip = platform::Handle::kNone;
  std::unique_ptr<gfx::Painter> tipPainter;
  Painting tipPainting;  // the tip has a scale of its own
  // Ask asks pictures by name (the feature's fetch).
  std::function<void(const std::vector<std::string>&)> askPictures;

  // The hover prices of the Prices feature (null: not built).
  std::function<prices::Hovering*()> hoverPrices;

  void HideTip() {
    // The prices were placed beside the tip, so both go together. HideOf is given this source's
    // name, which leaves the popups of other lists out of it.
    if (tip != platform::Handle::kNone) (void)Wins().Show(tip, platform::ShowCommand::kHide);
    if (prices::Hovering* h = hoverPrices ? hoverPrices() : nullptr) h->HideOf(kHoverSource);
  }
  // HoverPrice asks the prices of the hovered listing on the realm the
  // list was asked for, beside its row; a list without a server asks none.
  void HoverPrice(const protocol::MarketListing& l, img::Rect row) {
    prices::Hovering* h = hoverPrices ? hoverPrices() : nullptr;
    if (h == nullptr) return;
    h->At(kHoverSource, PriceKey(window->form().region, window->form().server, l), row);
  }
  // Tip shows the hovered listing's card beside its row or card; it lets
  // the mouse through and never takes the activation.
  void Tip(const Layout& l, const Info& info, bool cards, int hover, int first) {
    // hover is an index into the whole page, not into the rows on screen. It is checked against
    // the page given here, because a new answer may hold fewer listings than the one the pointer
    // was over.
    const int n = static_cast<int>(info.page.items.size());
    // The Insights tab shows no listing, so neither its card nor its prices.
    if (hover < 0 || hover >= n || hwnd == platform::Handle::kNone || window->OnInsights(w.Settings())) {
      HideTip();
      return;
    }
    if (tip == platform::Handle::kNone) {
      platform::ExStyle style{.transparent = true, .layered = true, .toolWindow = true, .noActivate = true};
      const platform::WindowParams params{"BrannockdaleMarketCard", "Brannockdale listing",
                                          img::Rect::XYWH(0, 0, 16, 16), style, hwnd};
      // The handler leaves every message unhandled: the tip is there to be seen and takes no
      // input. If creation fails, tip stays kNone and the next hover tries again.
      auto made = ui::CreateRouted(w.platform(), params, [](const platform::Message&) { return std::nullopt; });
      if (!made) return;
      tip = *made;
    }
    const settingsfile::Settings s = w.Settings();
    // Two scales are at work from here on: t sizes the tip, while sc, the Market's scale, locates
    // the hovered row and sets the gap between them.
    const double t = ui::KindScale(s, kTipKind, w.Scale());
    if (!tipPainter || tipPainter->Scale() != t) tipPainter = gfx::Painter::New(t);
    // Measuring text needs a drawing context, but nothing is drawn, so one pixel is enough.
    gfx::Canvas probe(1, 1);
    const gfx::Dc measure(probe, *tipPainter, gfx::ThemeOf(s.light));
    TipView v;
    v.lines = CardLines(UnixMillis(Now()), kCardWidth,
                        [&](std::string_view text) { return ui::TextW(measure, text, gfx::Font::kScSmall); },
                        info.page.items[static_cast<size_t>(hover)]);
    // A map that is held goes into the view; one that is not is asked for and the tip is drawn
    // without it. Its arrival posts kAppMarketPictures, whose handler syncs the window.
    TipMinimap(
        info.page.items[static_cast<size_t>(hover)], tipPainting,
        [this](const std::string& name) {
          if (askPictures) askPictures({name});
        },
        v);
    // Taken after the map has been looked up, because a held map adds to the height. A title and
    // two lines make 20 + 24 + 19 + 19 = 82; a map fitted to 280 by 100 brings that to 82 + 100 +
    // 6 = 188.
    const int height = TipHeight(v);
    const double sc = Scale();
    const int i = hover - first;
    // The extra kRowH steps over the table's heading row. With hover 7 and first 5, i is 2 and the
    // row starts three row heights below the top of the list.
    Rect a = cards ? CardRect(l, i) : Rect{l.listRect.x, l.listRect.y + kRowH + kRowH * i, l.listRect.w, kRowH};
    const img::Point o = Origin();
    // Both corners are scaled and then truncated, so the anchor's right and bottom edges fall
    // where those of the row do, instead of drifting by a separately rounded size.
    const img::Rect anchor{o.x + static_cast<int>(a.x * sc), o.y + static_cast<int>(a.y * sc),
                           o.x + static_cast<int>((a.x + a.w) * sc), o.y + static_cast<int>((a.y + a.h) * sc)};
    const img::Rect work = ui::WorkAround(w.platform(), anchor, owner);
    const int W = static_cast<int>(kTipW * t), H = static_cast<int>(height * t);
    const int gap = static_cast<int>(8 * sc);
    // Beside the row, off the Market it lies in, where none of our other
    // windows lies nor the game's HUD; by the row's own rule only when the
    // screen has no such place.
    std::vector<img::Rect> keepClear = w.KeepClearOf(tip);
    // Rectangles equal to the Market's own are dropped, so that what remains to be kept clear is
    // the other windows and the HUD.
    if (auto market = w.platform().Desktop().Window(hwnd)) std::erase(keepClear, market->window);
    // TipPlace prefers the right side: an anchor from x 100 to 300 with gap 8 puts the tip at 308.
    // Where that would leave the screen it goes left: an anchor at 1700 and a tip 300 wide give
    // 1700 - 300 - 8 = 1392.
    const img::Point at = ui::ClearBeside(anchor, {W, H}, gap, work, keepClear).value_or(TipPlace(anchor, work, W, H, gap));
    // The prices stand beside the listing's card, which stands beside the row.
    HoverPrice(info.page.items[static_cast<size_t>(hover)], img::Rect::XYWH(at.x, at.y, W, H));
    // Stack settles the tip's place among the windows, so the move that follows must keep the
    // order, hence noZOrder.
    w.Stack(tip);
    (void)Wins().SetPosition(tip, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                             {.noSize = true, .noZOrder = true, .noActivate = true});
    // The tip is presented before it is shown; shown first, it could flash the previous listing's
    // content. Width and height are logical, and scale turns them into pixels.
    ui::Layered job;
    job.window = tip;
    job.width = kTipW;
    job.height = height;
    job.scale = t;
    job.paint = [&](const gfx::Dc& dc) { DrawListingTip(dc, v, tipPainting); };
    (void)face.presenter().Present(job, s.SolidLook(), gfx::ThemeOf(s.light), *tipPainter);
    (void)Wins().Show(tip, platform::ShowCommand::kShowNoActivate);
  }

  void Present(const Layout& l, const Info& info, std::optional<Rect> glow) {
    if (hwnd == platform::Handle::kNone) return;
    const settingsfile::Settings s = w.Settings();
    const double scale = Scale();
    // A painter belongs to one scale, so a new one is made when the size setting or the widget's
    // scale changes.
    if (!drawer || drawer->Scale() != scale) drawer = gfx::Painter::New(scale);
    ui::Layered job;
    job.window = hwnd;
    job.width = l.w;
    job.height = l.h;
    job.scale = scale;
    const bool dropShown = drop && drop->Shown();
    job.paint = [&](const gfx::Dc& dc) {
      window->Draw(dc, l, info, s, painting, dropShown);
      // The control under the pointer glows with the shared halo, over
      // everything the window drew.
      if (glow) ui::DrawHalo(face.presenter(), {.r = *glow}, scale, halos);
    };
    // A failed present is not passed on to the caller. It leaves a debug line, and a later sync
    // can draw again.
    if (auto done = face.presenter().Present(job, MarketLook(s), gfx::ThemeOf(s.light), *drawer); !done) {
      applog::Debugf("widget: market: not presented: {}", done.error());
    }
  }

  // Worked out from the settings at each call. The cached painters compare themselves with it,
  // which is how a changed size reaches them without being announced.
  double Scale() const { return ui::KindScale(w.Settings(), kWindowKind, w.Scale()); }
  int MeasureTiny(std::string_view text) {
    const double s = Scale();
    // Kept apart from the drawer, so a measurement made between two paints does not replace the
    // painter that draws.
    if (!painter || painter->Scale() != s) painter = gfx::Painter::New(s);
    gfx::Canvas probe(1, 1);
    const gfx::Dc dc(probe, *painter, gfx::ThemeOf(w.Settings().light));
    return dc.TextWidth(text, gfx::Font::kTiny);
  }
  bool Create() {
    // Can be called again freely: an existing window counts as success. After a failure hwnd stays
    // kNone, so the next call makes another attempt.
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

namespace {

// PanelScale is the side panels' scale: the Insights size step at the
// widget's scale.
auto PanelScale(widget::Widget& w) {
  // Returns a function rather than a number, so that the panels follow later changes of the
  // setting or of the widget's scale.
  return [&w] { return ui::KindScale(w.Settings(), kInsightsKind, w.Scale()); };
}

// MakeSides makes the side panels' windows beside the Market window.
void MakeSides(auto& p) {
  // The options are callbacks because little of this exists yet: at plug time the Market has no
  // native window, so its handle, height and scale must be read when the panels need them.
  widget::Widget& w = p.w;
  Window* win = p.window.get();
  Sides::Options o;
  o.market = [&p] { return p.hwnd; };
  o.marketOn = [win] { return win->IsOpen() && win->Shown(); };
  o.marketH = [win, &w] { return win->LayoutNow(w.Settings()).h; };
  // The same three conditions as the window's own offStage in windowFace. Keep the two alike, or
  // the panels could stay on screen while the Market is away, or the reverse.
  o.offStage = [&p, &w] { return p.face.GameAway() || w.UiHidden() || w.Tucked(); };
  o.marketScale = [&p] { return p.Scale(); };
  o.scale = PanelScale(w);
  o.settings = [&w] { return w.Settings(); };
  o.update = [&w](const std::function<void(settingsfile::Settings&)>& change) { w.Update(change); };
  o.save = [&w] { w.SaveSettings(); };
  o.step = [&p](std::function<bool()> step) { p.face.effects().AddStep(std::string(kSidesStep), std::move(step)); };
  o.animations = [&w] { return w.platform().Shell().ClientAnimations(); };
  o.presenter = &p.face.presenter();
  o.follow = [&w](platform::Handle h) { w.Stack(h); };
  o.hints = [&p](ui::WindowHints& rec, platform::Handle h, const std::vector<ui::Hint>& hints, double s) {
    if (ui::Tips* tips = p.face.Tips()) tips->SyncWindow(rec, h, hints, s);
  };
  o.syncMarket = [win] { win->Sync(); };
  // A press in a panel does not reach the Market's window procedure, so an open drop-down list has
  // to be closed from here.
  o.pressed = [&p] {
    if (p.drop && p.drop->Shown()) p.drop->Close();
  };
  p.sides = std::make_unique<Sides>(w.platform(), std::move(o));

}

// MakeItemPanel makes the item panel; ask asks an item's data.
void MakeItemPanel(auto& p, std::function<void(const std::string&, const std::string&, const std::string&,
                                               const std::string&, const std::string&)>
                                ask) {
  // Needs the window and the sides to exist, as their raw pointers are captured. The watchlist is
  // made later, so showListings looks it up through p when it is called.
  widget::Widget& w = p.w;
  Window* win = p.window.get();
  Sides* sides = p.sides.get();
  ItemFace itf;
  itf.settings = [&w] { return w.Settings(); };
  itf.update = [&w](const std::function<void(settingsfile::Settings&)>& change) { w.Update(change); };
  itf.save = [&w] { w.SaveSettings(); };
  itf.held = [&p] { return p.box.Item(); };
  itf.ask = std::move(ask);
  itf.realm = [win] { return std::pair{win->form().region, win->form().server}; };
  itf.filterName = [win] { return PanelName(win->form().in, win->form().Text(kFieldSearch)); };
  itf.listings = [&p] { return p.box.Market().page.items; };
  itf.insights = [win, &w] { return win->OnInsights(w.Settings()); };
  itf.want = [sides](bool out) { sides->Set(kItemSide, out); };
  itf.sync = [sides] { sides->Sync(); };
  itf.height = [sides] { return sides->Height(); };
  itf.open = [&w](const std::string& url) { ui::OpenURL(w.platform(), url); };
  itf.showListings = [win, &p](const std::string& id, const std::string& name) {
    // The watchlist gets the first chance to lead to the listings; only if it is missing or
    // declines does the window switch by itself. The item is picked afterwards, in both cases.
    if (!p.watch || !p.watch->ToListings()) win->ShowListings();
    win->PickItem(id, name);
  };
  itf.picture = [&p](const std::string& icon) { return p.painting.Picture(icon); };
  itf.fetch = [&p](const std::vector<std::string>& icons) {
    if (p.askPictures) p.askPictures(icons);
  };
  p.item = std::make_unique<ItemPanel>(std::move(itf));

}

// MakeWatchlist makes the watchlist panel.
void MakeWatchlist(auto& p) {
  widget::Widget& w = p.w;
  Window* win = p.window.get();
  Sides* sides = p.sides.get();
  ItemPanel* item = p.item.get();
  WatchFace wf;
  wf.insights = [win, &w] { return win->OnInsights(w.Settings()); };
  wf.realm = [win] { return std::pair{win->form().region, win->form().server}; };
  // The watchlist's search field belongs to the Market's form and is drawn by the same code as the
  // other fields. The temporary scene carries just the form, the field being typed in and the
  // settings.
  wf.field = [win, &w](const gfx::Dc& dc, Rect r, std::string_view placeholder) {
    Scene sc;
    sc.form = &win->form();
    sc.typing = win->Typing();
    sc.settings = w.Settings();
    MkField(dc, sc, r, kFieldWatchSearch, placeholder);
  };
  wf.typing = [win] { return win->Typing() == kFieldWatchSearch; };
  wf.startTyping = [win] {
    // The field is added to the form at its first use, and later typing finds the old text still
    // there. The limit of 40 characters is repeated in clearField and has to match.
    if (!win->form().fields.contains(kFieldWatchSearch)) win->form().fields[kFieldWatchSearch] = ui::TextField{.text = "", .numeric = false, .max = 40};
    win->StartTyping(kFieldWatchSearch);
  };
  wf.endTyping = [win] {
    // Tested because another field of the Market may be the one being typed in, and closing the
    // watchlist's must not interrupt that.
    if (win->Typing() == kFieldWatchSearch) win->EndTyping(false);
  };
  wf.clearField = [win] { win->form().fields[kFieldWatchSearch] = ui::TextField{.text = "", .numeric = false, .max = 40}; };
  wf.listings = [win](const std::string& id, const std::string& name) {
    win->ShowListings();
    win->PickItem(id, name);
  };
  wf.select = [item](const std::string& id, const std::string& name) { item->Select(id, name, false); };
  // The dialog belongs to the Market window and has a single button, so its answer is ignored.
  wf.full = [&p](std::string_view text) { (void)p.face.RunDialog(p.hwnd, i18n::T(text), "", {i18n::T("OK")}, 0); };
  wf.askPictures = [&p](const std::vector<std::string>& icons) {
    if (p.askPictures) p.askPictures(icons);
  };
  wf.sync = [sides] { sides->Sync(); };
  wf.syncMarket = [win] { win->Sync(); };
  // Taken from the window's finished face, so controllerFace must have run before. It stays empty
  // when the program has no world search.
  wf.search = win->face().search;
  p.watch = std::make_unique<Watchlist>(std::move(wf));

}

// FillSides puts the watchlist and the item panel into their side windows.
void FillSides(auto& p) {
  Window* win = p.window.get();
  Sides* sides = p.sides.get();
  ItemPanel* item = p.item.get();
  Watchlist* watch = p.watch.get();
  // One icon cache serves the item panel and is replaced when the panel's scale changes. The
  // lambda holds a reference to p, not to the cache, so its copy in the draw callback sees the
  // replacement.
  auto icons = [&p](double scale) -> ui::IconCache& {
    if (!p.sideIcons || p.sideIcons->Scale() != scale) p.sideIcons = std::make_unique<ui::IconCache>(scale);
    return *p.sideIcons;
  };
  sides->SetContent(kWatchSide, {
      .draw = [watch](const gfx::Dc& dc, const SideHeader&, int wd, int h) { watch->Draw(dc, wd, h); },
      .click = [watch](int x, int y, int wd, int h) { watch->Click(x, y, wd, h); },
      .rightClick = [watch](int x, int y, int wd, int h) { watch->RightClick(x, y, wd, h); },
      .wheel = [watch, sides](int delta, int, int) {
        watch->Wheel(delta);
        sides->Sync();
      },
      .mouse = {},
      .hot = [watch](int x, int y, int wd, int h) { return watch->Hot(x, y, wd, h); },
      .beam = [watch](int x, int y, int wd, int h) { return watch->OnField(x, y, wd, h); },
      .tips = [watch](int wd, int h) { return watch->Tips(wd, h); },
      .closed = [win] {
        // The panel's field disappears with it, so typing there ends too; otherwise the keyboard
        // would stay with a field nobody can see.
        if (win->Typing() == kFieldWatchSearch) win->EndTyping(false);
      },
      .shows = {},
  });
  sides->SetContent(kItemSide, {
      .draw = [item, icons](const gfx::Dc& dc, const SideHeader& head, int wd, int h) {
        item->Draw(dc, head, wd, h, icons(dc.Scale()));
      },
      .click = [item](int x, int y, int wd, int h) { item->Click(x, y, wd, h); },
      .rightClick = {},
      .wheel = [item](int delta, int, int h) { item->Wheel(delta, h); },
      .mouse = [item](int x, int y, int wd, int h) { item->Mouse(x, y, wd, h); },
      .hot = [item](int x, int y, int wd, int h) { return item->Hot(x, y, wd, h); },
      .beam = {},
      .tips = [item](int wd, int h) {
        // The header's hints come first and the item's own follow. The width hint covers the
        // rightmost 6 pixels over the full height: in a panel 240 wide, x from 234 to 240.
        std::vector<ui::Hint> out{
            {SideHeaderOf(wd).pin, i18n::T("Pin: opens the item panel with the Market again, on the item last picked.")},
            {SideHeaderOf(wd).close, i18n::T("Close: hides the item panel and unpins it.")},
            {{wd - 6, 0, 6, h}, i18n::T("Width: drag this edge to make the panel wider or narrower; a double-click "
                                        "puts the usual width back")},
        };
        for (ui::Hint& hint : item->Hints(wd, h)) out.push_back(std::move(hint));
        return out;
      },
      .closed = {},
      .shows = [item] { return !item->Name().empty(); },
  });

}

// HangSides hangs the side panels on the Market window.
void HangSides(auto& p) {
  widget::Widget& w = p.w;
  Window* win = p.window.get();
  Sides* sides = p.sides.get();
  ItemPanel* item = p.item.get();
  Watchlist* watch = p.watch.get();
  auto panelScale = PanelScale(w);
  // The window knows nothing of the panels' types and reaches them through these callbacks. They
  // keep raw pointers to objects in the same state, so none of them may outlive it.
  win->SetSides({
      .atTab = [sides, watch, item](bool animate) {
        sides->AtTab(animate, static_cast<int>(watch->Items().size()), !item->Name().empty());
        if (!animate) return;
      },
      .sync = [sides] { sides->Sync(); },
      .hide = [sides] { sides->Hide(); },
      .closed = [sides, &w] {
        // An unpinned item panel is put away when the Market closes, so the next opening starts
        // without it. The watchlist is not touched here: its state is kept in the settings.
        if (!w.Settings().Get(kMarketItemPin)) sides->Jump(kItemSide, false);
      },
      .toggleWatch = [sides, win, watch, &w, &p] {
        // The wish is inverted, not what is on screen, so a second click during a slide turns the
        // panel back. The choice is saved before the slide starts.
        const bool want = !sides->Wants(kWatchSide);
        applog::Debugf("widget: market: watchlist panel {}", want);
        w.Update([&](settingsfile::Settings& s) { s.Set(kMarketWatch, std::string(want ? "open" : "closed")); });
        w.SaveSettings();
        sides->Set(kWatchSide, want);
        if (want) {
          // The board's data refreshes while the watchlist is out.
          (void)w.platform().Windows().SetTimer(p.owner, kTimerInsights, std::chrono::seconds(60));
          watch->Due();
        }
        win->Sync();
      },
      .toggleItem = [sides, item, win] {
        // With no item picked the panel would have nothing to show, so the toggle does nothing.
        // Unlike the watchlist's, this choice is not written to the settings.
        if (item->ID().empty()) return;
        const bool want = !sides->Wants(kItemSide);
        sides->Set(kItemSide, want);
        if (want) item->Due();
        win->Sync();
      },
      .due = [item] { item->Due(); },
      .select = [item](const std::string& id, const std::string& name, bool filter) { item->Select(id, name, filter); },
      .watchPick = [watch](const std::string& id, const std::string& name) { watch->AddPick(id, name); },
      .watchOn = [sides] { return sides->Wants(kWatchSide); },
      .pull = [sides, item] { return std::pair{sides->Wants(kItemSide), !item->ID().empty()}; },
      .watchAnchor = [sides, &p, &w, panelScale]() -> std::optional<Rect> {
        const SideUI& side = sides->At(kWatchSide);
        // Without an anchor the caller gets nullopt: when the panel is not shown, the Market has
        // no window, or either window cannot be found on the desktop.
        if (!side.shown || p.hwnd == platform::Handle::kNone) return std::nullopt;
        auto panel = w.platform().Desktop().Window(side.hwnd);
        auto market = w.platform().Desktop().Window(p.hwnd);
        if (!panel || !market) return std::nullopt;
        const double k = panelScale(), ms = p.Scale();
        const Rect add = LayoutWatchSide(sides->Width(kWatchSide), sides->Height()).add;
        // Floor is used instead of a cast because a panel to the left of the Market gives negative
        // values. With origin 200 and scale 1.5, screen x 96 gives -69.33 and so -70, where a cast
        // would give -69.
        auto logical = [&](double screen, int origin) { return static_cast<int>(std::floor((screen - origin) / ms)); };
        // The add field is laid out in the panel's logical pixels: k turns them into screen pixels
        // and dividing by ms into the Market's. With k 1.5 and ms 2, a width of 60 becomes 45.
        const double x = panel->window.x0 - side.srcX + add.x * k, y = panel->window.y0 + add.y * k;
        return Rect{logical(x, market->window.x0), logical(y, market->window.y0),
                    static_cast<int>(add.w * k / ms), static_cast<int>(add.h * k / ms)};
      },
      .room = [sides] { return sides->Room(); },
  });
}

// PlugSides makes the side panels and hangs them on the window.
void PlugSides(auto& p, std::function<void(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&)> ask) {
  // The order matters: each step takes raw pointers to what the earlier ones made, the item panel
  // to the sides, the watchlist to the item panel, and the last two steps to all of them.
  MakeSides(p);
  MakeItemPanel(p, std::move(ask));
  MakeWatchlist(p);
  FillSides(p);
  HangSides(p);
}

}  // namespace

MarketFeature::MarketFeature(const feature::Features* all, std::shared_ptr<piclib::Cache> cache)
    : all_(all), cache_(std::move(cache)) {}

// Null when there is no feature list or no typing feature in it; callers test the result before
// use.
follow::Typing* MarketFeature::typing() const { return all_ ? all_->Find<follow::Typing>() : nullptr; }

MarketFeature::~MarketFeature() = default;

void MarketFeature::Hear(const feature::Happening& h) {
  // A hit or a click on the game closes an open Market, so that it does not cover the game while
  // the player needs to act.
  if ((h.news == feature::News::kHpFell || h.news == feature::News::kGameClicked) && IsOpen()) RequestClose();
}

void MarketFeature::RequestClose() {
  // The close is posted, not done on the spot, so that the window is closed by its message handler
  // on the UI thread, whichever thread asked. Before Plug there is nothing to close.
  if (plugged_) plugged_->w.Post(kAppMarketClose);
}

Window* MarketFeature::Win() { return plugged_ ? plugged_->window.get() : nullptr; }

Watchlist* MarketFeature::Watch() { return plugged_ ? plugged_->watch.get() : nullptr; }

ItemPanel* MarketFeature::ItemSide() { return plugged_ ? plugged_->item.get() : nullptr; }

void MarketFeature::SidesAtTab(bool animate) {
  // The window test goes last because plugged_ must be set first. A closed Market leaves the
  // panels as they are.
  if (!plugged_ || !plugged_->sides || !plugged_->window->IsOpen()) return;
  plugged_->sides->AtTab(animate, static_cast<int>(plugged_->watch->Items().size()), !plugged_->item->Name().empty());
  plugged_->sides->Sync();
}

bool MarketFeature::WatchShown() const {
  if (!plugged_ || !plugged_->sides) return false;
  const SideUI& s = plugged_->sides->At(kWatchSide);
  // Still true while the panel slides shut, since it is visible until the slide ends.
  return s.slide.want || s.slide.sliding;
}

void MarketFeature::Toggle() {
  if (Window* w = Win()) w->Toggle();
}

void MarketFeature::ToggleInsights() {
  if (Window* w = Win()) w->ToggleInsights();
}

void MarketFeature::AskPictures(const std::vector<std::string>& names) {
  feature::Host* host = host_.load();
  // Before Start there is no host and no store; without a cache nothing could be filled either. In
  // these cases the names are not claimed, so a later call can still ask for them.
  if (host == nullptr || !store_ || !cache_) return;
  std::vector<std::string> want = book_->Claim(names);
  if (want.empty()) return;
  // Held weakly so that a slow fetch does not keep the window's state alive. If the state is gone
  // when the pictures arrive, the message is simply not posted.
  std::weak_ptr<Plugged> plugged = plugged_;
  host->StartTask("market pictures", [this, host, want = std::move(want), plugged] {
    // The shared pointer is held for the whole fetch, because FillPictures is given just the raw
    // one.
    const std::shared_ptr<const ctl::Client> client = host->Server();
    if (!FillPictures(*book_, *cache_, *store_, client.get(), want)) return;
    if (auto p = plugged.lock()) p->box.Post(kAppMarketPictures);
  });
}

void MarketFeature::Start(feature::Host& host) {
  const std::filesystem::path data = host.DataDir();
  // An empty data folder stays empty. Joining it with the library's folder name would give a
  // relative path, which would depend on the current directory.
  store_.emplace(data.empty() ? data : data / piclib::kVistrelFolder, piclib::InstalledLibrary());
  // Set after the store is filled: AskPictures tests the host first, and finding one should mean
  // that the store is ready too.
  host_ = &host;
  controller_.emplace(Controller::Setup{
      .sink = plugged_ ? &plugged_->box : nullptr,
      .server = [&host] { return host.Server(); },
      .startTask = [&host](std::string name,
                           std::function<void()> fn) { host.StartTask(std::move(name), std::move(fn)); },
  });
}

void MarketFeature::TickEnd(const feature::TickFacts& facts) {
  // Without a game window the last known place is kept, instead of being overwritten with an empty
  // one.
  if (!facts.windowFound) return;
  // The window opens above the game's status bar, as the world map does.
  feature::Host* host = host_.load();
  feature::Camera* camera = host != nullptr ? host->Capture() : nullptr;
  // The layout found by the capture is preferred. Without a capture, the default layout for the
  // client rectangle still gives a usable status bar position.
  const roi::Layout layout = camera != nullptr ? camera->Layout() : roi::DefaultLayout(facts.client);
  const int barTop = roi::hud::kStatusBar.At(layout).y0;
  // The lock is taken after the layout work and covers just the two assignments. The window's home
  // callback reads them under the same lock, so it gets a rectangle and a bar height from the same
  // tick.
  std::lock_guard l(homeMu_);
  home_ = facts.client;
  barTop_ = barTop;
}

void MarketFeature::GameAway(bool away) {
  if (away) RequestClose();
}

Face MarketFeature::windowFace(Plugged& st) {
  // The callbacks capture a raw pointer. They end up inside the window, which this state owns, so
  // a shared pointer would form a cycle that keeps the state alive for good.
  Plugged* p = &st;
  widget::Iface& iface = st.face;
  widget::Widget& w = st.w;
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
    return std::pair<img::Rect, int>{home_, barTop_};
  };
  f.workAround = [p](img::Rect r) { return ui::WorkAround(p->w.platform(), r, p->owner); };
  f.create = [p] { return p->Create(); };
  f.moveTo = [p](img::Point at) {
    (void)p->w.platform().Windows().SetPosition(p->hwnd, {}, img::Rect::XYWH(at.x, at.y, 0, 0),
                                                {.noSize = true, .noZOrder = true, .noActivate = true});
  };
  // Must use the name that plugLife registers with OnBeside, or the widget could not connect this
  // request with the rule for placing the window.
  f.place = [&w](img::Point size) { return w.PlaceBeside(kPlaceName, size); };
  f.redrawWidget = [&w] { w.Post(widget::kAppRedraw); };
  windowActs(f, st);
  return f;
}

void MarketFeature::windowActs(Face& f, Plugged& st) {
  Plugged* p = &st;
  // The window fades in as it opens, and a band sweeps along its top while
  // a page is on its way.
  f.show = [p] {
    // The effect shows the window, and Stack then sets its place among the others.
    p->face.effects().Show(p->hwnd);
    p->w.Stack(p->hwnd);
  };
  f.sweep = [p](bool on) {
    if (on) {
      p->face.effects().SweepOn(p->hwnd);
    } else {
      p->face.effects().SweepOff(p->hwnd);
    }
  };
  f.openDrop = [p](Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                   std::function<void(int)> pick, std::function<void()> closed) {
    return p->OpenDrop(anchor, labels, selected, width, std::move(pick), std::move(closed));
  };
  f.closeDrop = [p] {
    // Tested directly, because Drop() would create a list just to close it.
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
  f.present = [p](const Layout& l, const Info& info, std::optional<Rect> glow) { p->Present(l, info, glow); };
  f.tip = [p](const Layout& l, const Info& info, bool cards, int hover, int first) {
    p->Tip(l, info, cards, hover, first);
  };
  f.hide = [p] {
    // The tip is a separate window, so it is hidden explicitly, and the hover prices go with it.
    p->HideTip(); (void)p->w.platform().Windows().Show(p->hwnd, platform::ShowCommand::kHide); };
  f.hints = [p](const std::vector<ui::Hint>& hints, double s) {
    if (ui::Tips* tips = p->face.Tips()) tips->SyncWindow(p->hints, p->hwnd, hints, s);
  };
}

void MarketFeature::controllerFace(Face& f, Plugged& st) {
  Plugged* p = &st;
  widget::Widget& w = st.w;
  // The window part reaches its own controller directly; the UI thread
  // starts after Start made it.
  f.opened = [this, p](bool open) {
    // Changed first, so that the controller, the watchers and whoever hears the news below already
    // find the new state if they ask.
    open_ = open;
    // Closed while it holds the keyboard (its search field took it for
    // typing; a click on the game closed it through the backdrop): the
    // keyboard goes back to the game, or no window would keep it once the
    // Market is gone (openbox left it with ours).
    if (!open) {
      platform::Platform& plat = p->w.platform();
      const platform::Handle game = p->face.GameWindow();
      if (game != platform::Handle::kNone && p->hwnd != platform::Handle::kNone &&
          plat.Desktop().Foreground() == p->hwnd) {
        // A hidden or minimized game is not brought forward. The check above has already made sure
        // that the Market still holds the foreground, so the keyboard is not taken from some other
        // program.
        if (auto info = plat.Desktop().Window(game); info && info->visible && !info->minimized) {
          (void)plat.Input().SetForeground(game);
        }
      }
    }
    if (controller_) controller_->Opened(open);
    for (const auto& watch : openedWatch_) watch(open);
    // The backdrop under the windows over the game follows.
    Tell(feature::News::kOverGameShown);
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
  // The book is captured by its own pointer and not through this, so a lookup does not go through
  // the feature. Held answers whether a picture is there, and fetch starts a task for those that
  // are not.
  f.held = [book = book_](const std::string& name) { return book->Held(name); };
  f.fetch = [this](const std::vector<std::string>& names) { AskPictures(names); };
  p->painting.pictures = [book = book_](std::string_view name) { return book->Get(name); };
  // Copied from the line above, so it has to come after it. The two paintings differ in scale but
  // draw from the same pictures.
  p->tipPainting.pictures = p->painting.pictures;
  p->askPictures = [this](const std::vector<std::string>& names) { AskPictures(names); };
  // The world map's search, when the program has it: a listing's,
  // a watched item's or a board item's right click looks the item up.
  if (auto* searcher = all_ ? all_->Find<worldsearch::WorldSearcher>() : nullptr) {
    f.search = [searcher](const std::string& id, const std::string& name, const std::string& icon) {
      // The search goes by name, so an item without one is ignored.
      if (name.empty()) return;
      applog::Debugf("widget: market: search {:?}", name);
      searcher->SearchWorld("item", id, name, icon);
    };
  }
  // The Market search types through its typing watch as the world search
  // does: started with the typing, told of every character, stopped.
  f.startTyping = [this] {
    if (auto typing = this->typing()) typing->Start(follow::Typist::kMarketSearch, Mono());
  };
  f.typed = [this] {
    if (auto typing = this->typing()) typing->Key(follow::Typist::kMarketSearch, Mono());
  };
  f.stopTyping = [this] {
    if (follow::Typing* typing = this->typing()) typing->Stop(follow::Typist::kMarketSearch);
  };
}

void MarketFeature::plugLife(Plugged& st) {
  Plugged* p = &st;
  widget::Iface& iface = st.face;
  widget::Widget& w = st.w;
  // Looked up at each call, so the Prices feature may be absent; callers have to expect null.
  p->hoverPrices = [this]() -> prices::Hovering* { return all_ ? all_->Find<prices::Hovering>() : nullptr; };
  PlugControls(iface, {.toggle = [this] { Toggle(); },
                       .insights = [this] { ToggleInsights(); },
                       .open = [this] { return IsOpen(); },
                       .sync =
                           [p] {
                             if (p->window->IsOpen()) p->window->Sync();
                           }});
  w.plugs().OnStart("market window", [p](platform::Handle owner) {
    // Comes first, because timers and the creation of the Market window both use this handle.
    p->owner = owner;
    // Its listings' prices show while a row of the open Market is hovered.
    if (prices::Hovering* h = p->hoverPrices()) {
      h->AddSource(kHoverSource, {.hovered =
                                      [p] {
                                        return p->window->IsOpen() && p->window->Shown() && p->window->Hover() >= 0 &&
                                               !p->window->OnInsights(p->w.Settings());
                                      },
                                  .atHome = {}});
    }
  });
  // The window opens over the game where none of our windows lies, and
  // follows the game while the player has not placed it.
  w.plugs().OnBeside({.name = std::string(kPlaceName),
                      .kind = ui::PlaceKind::kOverGame,
                      .slot = 0,
                      .now = [p] {
                        widget::BesideNow now =
                            widget::OverGameNow(p->w.platform(), p->hwnd, p->w.Settings().Get(kMarketWinPlaced));
                        // Its side panels slide out beside it: the windows
                        // placed after it keep their room clear too.
                        const auto [left, right] = p->sides ? p->sides->Room() : std::pair{0, 0};
                        // Both rectangles grow by the room the panels need. A window from 500 to
                        // 1100 with 200 on the left and 240 on the right is reported as 300 to
                        // 1340. An absent rectangle stays absent.
                        for (auto* r : {&now.shows, &now.stands}) {
                          if (!*r) continue;
                          (*r)->x0 -= left;
                          (*r)->x1 += right;
                        }
                        return now;
                      }});
  w.plugs().OnStop("market window", [p] {
    // Detached before anything is torn down, so that answers still under way do not post to a
    // window that is going.
    p->box.Detach();
    p->window->Close();
    // The panels' windows go before the Market's, which owns them; the
    // panels' state stays for the hooks that still name it.
    if (p->sides) {
      if (ui::Tips* tips = p->face.Tips()) {
        // The hints are forgotten while the handles are still valid, which is why this stands
        // before Destroy. The Market's own hints are dealt with in the same order further down.
        for (int side : {kWatchSide, kItemSide}) tips->Forget(p->sides->At(side).hwnd);
      }
      p->sides->Destroy();
    }
    p->drop.reset();
    if (p->tip != platform::Handle::kNone) ui::DestroyRouted(p->w.platform(), p->tip);
    p->tip = platform::Handle::kNone;
    if (ui::Tips* tips = p->face.Tips()) tips->Forget(p->hwnd);
    ui::DestroyRouted(p->w.platform(), p->hwnd);
    // Reset so that Present and Tip, if still called, see that there is no window.
    p->hwnd = platform::Handle::kNone;
  });
  // The Market search types through its own typing watch; its entry is the
  // Market window, in which the search field is drawn.
  if (follow::Typing* typing = this->typing()) {
    // The entry is given as a function because the Market's native window does not exist yet, and
    // its handle can change after a stop.
    typing->Windows(follow::Typist::kMarketSearch,
                    {.entry = [p] { return p->hwnd; }, .others = [] { return std::vector<platform::Handle>{}; }});
  }
}

void MarketFeature::Plug(widget::Iface& iface) {
  // Shared so that picture tasks can hold it weakly and the demonstration steps can keep it for
  // the length of a call. The hooks below use the raw pointer, so the feature has to keep the
  // state while they can run.
  auto st = std::make_shared<Plugged>(iface);
  plugged_ = st;
  Plugged* p = st.get();
  widget::Widget& w = iface.widget();
  Face f = windowFace(*p);
  controllerFace(f, *p);
  // The face is moved into the window, so windowFace and controllerFace must have filled it by
  // now. The window in turn must exist before PlugSides, which takes pointers to it.
  st->window = std::make_unique<Window>(std::move(f), st->box);
  // The item panel reaches its own controller directly; the UI thread
  // starts after Start made it.
  PlugSides(*p, [this](const std::string& id, const std::string& name, const std::string& region,
                       const std::string& server, const std::string& cursor) {
    if (controller_) controller_->Item(id, name, region, server, cursor);
  });
  w.Plug([p](ui::Dispatcher& t, widget::Widget&) {
    t.OnApp(kAppMarket, "market: the controller's answer", [p] { p->window->Answered(); });
    t.OnApp(kAppMarketClose, "market: close (the character was hit)", [p] { p->window->Close(); });
    t.OnApp(kAppMarketFind, "market: item suggestions", [p] { p->window->FindAnswered(); });
    t.OnApp(kAppMarketPictures, "market: pictures arrived", [p] {
      // For a closed Market there is nothing to redraw; the lookup finds the pictures when it
      // opens again.
      if (!p->window->IsOpen()) return;
      p->window->Sync();
      // The suggestions show again with the pictures that came.
      if (p->window->PicksOpen() && p->drop && p->drop->Shown()) p->window->FindAnswered();
    });
    t.OnApp(kAppMarketItem, "market: the item panel's data", [p] {
      if (p->window->IsOpen()) p->window->Sync();
    });
    t.OnApp(widget::kAppWidgetMoved, "market: follows the game", [p] {
      // The Market moves first and the panels are placed after it, since their position is taken
      // from the Market's.
      p->window->Follow();
      if (p->sides) p->sides->Place();
    });
    (void)t.OnTimer(kTimerTyped, "market: a pause after typing", [p] { p->window->TypeDue(); });
    (void)t.OnTimer(kTimerRefresh, "market: ask the page shown again", [p] { p->window->Ask(false); });
    (void)t.OnTimer(kTimerLive, "market: live check of page 1", [p] { p->window->LiveTick(); });
    (void)t.OnTimer(kTimerFresh, "market: the fresh marks end", [p] { p->window->FreshDone(); });
  });
  // Last, because its hooks use the window and the panels made above.
  plugLife(*p);
}

}  // namespace bd::market

namespace bd::market {

std::vector<feature::ShotStep> MarketFeature::Shots() const {
  // A control of the open window clicked at its middle, as the player would.
  auto click = [this](int id) {
    // The state is looked up when the step runs, not when the list is built. With the Market
    // closed or the control missing from the layout, the step does nothing.
    return [this, id](widget::Iface&) {
      std::shared_ptr<Plugged> p = plugged_;
      if (!p || !p->window || !p->window->IsOpen()) return;
      const Layout l = p->window->LayoutNow(p->w.Settings());
      if (!l.Has(id)) return;
      const Rect r = l.ctl.at(id);
      // A control at (100, 40), 60 wide and 20 high, is clicked at (130, 50). The click goes
      // straight to the window, so the real pointer does not move.
      p->window->Click(r.x + r.w / 2, r.y + r.h / 2);
    };
  };
  auto listings = [this](widget::Iface&) {
    std::shared_ptr<Plugged> p = plugged_;
    return p && !p->box.Market().page.items.empty();
  };
  auto overFirst = [this](widget::Iface&) {
    std::shared_ptr<Plugged> p = plugged_;
    if (!p || !p->window || !p->window->IsOpen()) return;
    const Layout l = p->window->LayoutNow(p->w.Settings());
    // One row height passes the table's heading, and half of another lands in the middle of the
    // first listing.
    p->window->Move(l.listRect.x + l.listRect.w / 3, l.listRect.y + kRowH + kRowH / 2);
  };
  auto leave = [this](widget::Iface&) {
    if (std::shared_ptr<Plugged> p = plugged_; p && p->window) p->window->Leave();
  };
  return {
      {.name = "market-table",
       .line = "the Market over the game, its listings as a table",
       .open = {tab::kOpen},
       .ready = listings},
      {.name = "market-cards",
       .line = "the Market's listings as cards",
       .act = click(kCardsView),
       .undo = click(kTableView)},
      // The pointer over the first listing: its row lights and its tip shows.
      {.name = "market-tip", .line = "a listing's tip under the pointer", .act = overFirst, .undo = leave},
      // The pointer rests on it: the item's prices stand beside its tip
      // once the Prices feature has them.
      {.name = "hoverprices",
       .line = "a Market row's hover prices beside its listing tip",
       .act = overFirst,
       .undo = leave,
       .ready =
           [this](widget::Iface&) {
             std::shared_ptr<Plugged> p = plugged_;
             prices::Hovering* h = p && p->hoverPrices ? p->hoverPrices() : nullptr;
             // Ready once the price popup is on screen, which depends on an answer from the Prices
             // feature; hence the wait of up to 15 seconds.
             return h != nullptr && h->PopupShown();
           },
       .wait = std::chrono::seconds(15)},
      {.name = "insights",
       .line = "the Market's Insights board",
       .act = click(kInsightsTab),
       .undo = click(kListingsTab)},
      // The watchlist pulled out, and the item panel on the first listing's
      // item.
      {.name = "watchlist-itempanel",
       .line = "the Market with its watchlist and item panel out",
       .close = {tab::kOpen},
       .act =
           [this, click](widget::Iface& face) {
             click(kWatchToggle)(face);
             std::shared_ptr<Plugged> p = plugged_;
             if (!p || !p->window || !p->window->IsOpen()) return;
             // The item must be picked before the item panel is toggled, because the toggle does
             // nothing without one.
             p->window->PickListing(0);
             // Clicked only when the panel is not already wanted, as another toggle would put it
             // away again.
             if (!p->sides->Wants(kItemSide)) click(kItemToggle)(face);
           },
       .undo = click(kWatchToggle)},
  };
}

}  // namespace bd::market
