// The Market window's spine on the UI thread: opening and closing it,
// asking for pages and refreshing them on timers, applying the answers the
// controller hands over, the layout for the current size, and keeping the
// window, its place and its tips in step with that state. The drawing and
// the input come on top of this; the window reaches the desktop, the
// settings and the controller only through its Face, so the state can be
// driven without a screen.
//
// Lock order: the controller's market lock, then this window's box lock
// (Box::mu_); see lock_order.h.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "market/draw.h"
#include "market/form.h"
#include "market/layout.h"
#include "market/records.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "img/image.h"
#include "base/clock.h"
#include "base/utf8.h"

namespace bd::market {

// The messages and timers of the control widget's window the Market uses.
inline constexpr uint32_t kAppMarket = 18;       // the controller's answer arrived
inline constexpr uint32_t kAppMarketClose = 19;  // close the Market (the character was hit)
inline constexpr uint32_t kAppMarketFind = 101;  // item suggestions arrived
inline constexpr uint32_t kAppMarketItem = 102;  // the item panel's data arrived
inline constexpr uint64_t kTimerTyped = 24;      // a pause after typing in a field
inline constexpr uint64_t kTimerRefresh = 25;    // ask the page shown again
inline constexpr uint64_t kTimerLive = 36;       // a live check of page 1
inline constexpr uint64_t kTimerFresh = 37;      // the fresh marks end
inline constexpr std::chrono::milliseconds kLiveEvery{5000};
inline constexpr std::chrono::milliseconds kFreshFor{6000};

// RefreshPeriod is the refresh timer's period for the servers' RefreshSec:
// 60 s when it is 0 or less, never below 10 s nor above an hour.
inline constexpr std::chrono::seconds kLongestRefresh{3600};
std::chrono::seconds RefreshPeriod(int64_t refreshSec);

// MarketOpen tells whether the Market is open now (the capture loop reads
// it to close the Market when the character is hit). Any thread.
bool MarketOpen();

// Box holds the controller's last answer for the window; any thread sets
// it, the UI thread copies it.
class Box final : public Sink {
 public:
  explicit Box(std::function<void(uint32_t)> post) : post_(std::move(post)) {}
  void SetMarket(const Info& info) override;
  void SetMarketFind(const std::string& words, const std::vector<Found>& found) override;
  void SetMarketItem(const ItemInfo& item) override;
  Info Market() const;
  ItemInfo Item() const;
  int64_t RefreshSec() const;
  std::pair<std::string, std::vector<Found>> Find() const;
  // Post nudges the window's thread, unless the box was detached.
  void Post(uint32_t n);
  // Detach ends the nudges: the controller's tasks may still answer after
  // the window's thread is gone, and what they would post to died with it.
  // A post under way when it is called ends before it returns.
  void Detach();

 private:
  std::mutex postMu_;
  std::function<void(uint32_t)> post_;
  mutable std::mutex mu_;
  Info info_;
  std::string findWords_;
  std::vector<Found> found_;
  ItemInfo item_;
};

// Face is what the window uses of the program around it. Every slot may be
// empty (a slot that is empty does nothing, answers nothing).
struct Face {
  // The widget's settings: a copy, a change under its lock, a save.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> update;
  std::function<void()> save;
  // Timers of the control widget's window.
  std::function<void(uint64_t id, std::chrono::milliseconds every)> setTimer;
  std::function<void(uint64_t id)> killTimer;
  // OffStage: the game away, the interface hidden or tucked.
  std::function<bool()> offStage;
  // Scale is the Market window's scale; MeasureTiny a text's width in the
  // small font at that scale, device pixels.
  std::function<double()> scale;
  std::function<int(std::string_view)> measureTiny;
  // Home is the game's client rectangle (empty when none is known) and the
  // top of its status bar (0 when unknown); WorkAround the work area of the
  // screen around a rectangle.
  std::function<std::pair<img::Rect, int>()> home;
  std::function<img::Rect(img::Rect)> workAround;
  // The window itself: made once (false when it cannot be), moved without
  // sizing or activation, shown without activation, hidden, presented.
  std::function<bool()> create;
  std::function<void(img::Point)> moveTo;
  // place is the widget's place for the window of that size (screen
  // pixels) over the game among the client's other windows; nullopt while
  // the widget places nothing (the window is then centred on the game).
  std::function<std::optional<img::Point>(img::Point size)> place;
  std::function<void()> show;
  // sweep starts (true) or ends the refresh sweep over the window while it
  // waits for the server's answer.
  std::function<void(bool on)> sweep;
  std::function<void()> hide;
  std::function<void(const Layout&, const Info&, std::optional<Rect> glow)> present;
  std::function<void(const std::vector<ui::Hint>&, double scale)> hints{};
  std::function<void()> redrawWidget;
  // The controller and the usage counts.
  std::function<void(bool open)> opened;
  std::function<void(const protocol::MarketQuery&)> ask;
  std::function<void()> live;
  std::function<void(const std::string&)> use;
  // Pictures the page needs: held tells which the picture store has, fetch
  // asks for the others.
  std::function<bool(const std::string&)> held;
  std::function<void(const std::vector<std::string>&)> fetch;
  // Typing starts in a field of the window (the keyboard taken), a
  // character is typed, typing ends (the field typed in closes): the typing
  // watch follows them and hands the game its keyboard back once the player
  // moved on.
  std::function<void()> startTyping;
  std::function<void()> typed;
  std::function<void()> stopTyping;

  // The input's reach: the shared drop-down list under an anchor (labels,
  // the row selected or -1, the width and scale in logical pixels; pick gets
  // the row, closed runs whenever the list closes; false when it could not
  // be shown), closing it and whether it is shown for the Market; the mouse
  // capture; the cursor in screen pixels; the keyboard taken for typing
  // (true) or handed back to the game (false); item suggestions asked.
  std::function<bool(Rect anchor, const std::vector<std::string>& labels, int selected, int width,
                     std::function<void(int)> pick, std::function<void()> closed)>
      openDrop;
  std::function<void()> closeDrop;
  std::function<void(bool)> capture;
  std::function<img::Point()> cursor;
  std::function<void(bool typing)> keyboard;
  std::function<void(const std::string& words)> find;
  // Tip places and shows the listing tip for the hovered listing (or hides
  // it), after every presentation.
  std::function<void(const Layout&, const Info&, bool cards, int hover, int first)> tip;
  // Search looks an item up in the world map's search (id, name, picture
  // name); empty without the world map's search.
  std::function<void(const std::string& id, const std::string& name, const std::string& icon)> search{};
};

// The pointer shapes the window shows.
enum class Pointer { kArrow, kHand, kBeam, kSizeWE, kSizeNWSE };

// Picked is the item name of a search text that is a quoted pick, else "".
std::string Picked(std::string_view search);
// BonusParam is a listing's bonus form of the price key ("STR:+3,DEX:-2").
std::string BonusParam(const protocol::MarketListing& l);
// PriceKey is the key of a listing's prices on a realm; "" without a name,
// a region or a server.
std::string PriceKey(std::string_view region, std::string_view server, const protocol::MarketListing& l);
// SuggestFor is the search field's words to suggest items for, "" for none.
std::string SuggestFor(const Form& form);
// The code point counter is base's.
using ::bd::CodePoints;

// InsightsTab is the Insights tab as the trends board plugs it in
// (api/board.h).
using InsightsTab = BoardTab;

// SidesHooks are the side panels as the feature plugs them in; every slot
// may be empty (no panels).
struct SidesHooks {
  // AtTab decides the panels for the tab (sliding when animate).
  std::function<void(bool animate)> atTab{};
  std::function<void()> sync{}, hide{}, closed{}, toggleWatch{}, toggleItem{}, due{};
  std::function<void(const std::string& id, const std::string& name, bool filter)> select{};
  std::function<void(const std::string& id, const std::string& name)> watchPick{};
  // WatchOn tells whether the watchlist is wanted out (its eye is lit).
  std::function<bool()> watchOn{};
  // Pull is the item panel's pull tab: whether the panel is wanted and
  // whether an item is chosen.
  std::function<std::pair<bool, bool>()> pull{};
  // WatchAnchor is the watchlist's add field in the Market window's
  // logical pixels (the suggestions open under it); none when not shown.
  std::function<std::optional<Rect>()> watchAnchor{};
  // Room is the room the panels wanted out take on the window's left and
  // right, in screen pixels (Sides::Room): the place asked for holds it.
  std::function<std::pair<int, int>()> room{};
};

// DrawWatchEye draws the watchlist's switch in r: lit while the panel is
// out.
void DrawWatchEye(const gfx::Dc& dc, ui::GlyphCheck& glyphs, Rect r, bool on, bool hover);
// DrawMarketPull draws the item panel's pull tab in r.
void DrawMarketPull(const gfx::Dc& dc, Rect r, std::string_view label, bool open, bool enabled, bool hover);

class Window {
 public:
  Window(Face face, Box& box) : f_(std::move(face)), box_(box) {}

  // SetInsights plugs the Insights tab in; without it the Market has only
  // its listings.
  void SetInsights(InsightsTab tab) { insights_ = std::move(tab); }
  // The window's face and box, for the tab plugged in.
  const Face& face() const { return f_; }
  Box& box() { return box_; }
  // SetSides plugs the side panels in.
  void SetSides(SidesHooks hooks) { sides_ = std::move(hooks); }
  // OnInsights tells whether the Insights tab is plugged in and chosen.
  bool OnInsights(const settingsfile::Settings& s) const;

  // Toggle closes an open Market, else opens it on the listings tab.
  void Toggle();
  // ToggleInsights closes a Market showing its Insights tab, switches an
  // open one to it and opens a closed one on it; without the Insights tab
  // it is Toggle.
  void ToggleInsights();
  void Open();
  void Close();
  // SetTab stores the tab; saved and logged only when it changed.
  void SetTab(const std::string& tab);
  // ShowListings shows the Listings tab as its button does.
  void ShowListings();
  // Ask asks page 1 (reset) or the page shown again.
  void Ask(bool reset);
  // Answered applies the controller's answer (App+18).
  void Answered();
  // LiveTick asks a live check when page 1 of the listings is in plain view.
  void LiveTick();
  // FreshDone ends the fresh marks.
  void FreshDone();
  // LayoutNow is the layout for the current size from a settings copy.
  Layout LayoutNow(const settingsfile::Settings& s);
  // Sync shows, hides, places and repaints the window from the state.
  void Sync();
  // Follow places a shown window the player has not placed again, after the
  // game or the windows around it moved.
  void Follow();

  // PullWidth and RealmWidth are the measured widths of the item panel's
  // pull button and the server box, BonusHeadWidth that of the Bonus
  // column's head, measured again only when their texts or the scale
  // changed.
  int PullWidth();
  int RealmWidth();
  int BonusHeadWidth();

  // Input, in the window's logical pixels. Press is a left press, Move a
  // pointer move, Release the left release; CaptureLost ends a drag; Leave
  // is the pointer leaving the window.
  void Press(int x, int y);
  void Move(int x, int y);
  void Release();
  void CaptureLost();
  void Leave();
  // Click acts on a left press at (x, y) that no drag claimed.
  void Click(int x, int y);
  // At is the control (and listing or edge index) at (x, y).
  std::pair<int, int> At(int x, int y);
  Pointer PointerAt(int x, int y);
  // Wheel is one wheel step at (x, y).
  void Wheel(int delta, int x, int y);
  // Typing: a click on a field starts it; Char takes a typed code point;
  // TypeDue is the pause after typing (timer 24); EndTyping ends it, with a
  // search when apply is set.
  void StartTyping(int id);
  void Char(char32_t c);
  void TypeDue();
  void EndTyping(bool apply);
  // Suggestions: FindDue asks them at a pause, FindAnswered takes the
  // answer (App+101); PickItem filters the Market to an item.
  std::string SuggestWords() const;
  void FindDue();
  void FindAnswered();
  void PickItem(const std::string& id, const std::string& name);
  void PickListing(int index);
  // RightRelease is the right button's release at (x, y): the board's on
  // the Insights tab, else over a listing SearchListing, which looks the
  // listing's item up in the world map's search.
  void RightRelease(int x, int y);
  void SearchListing(int index);
  // Bonuses are listing index's bonus parts as drawn (scrolled ones behind
  // a "‹").
  std::vector<gfx::Seg> Bonuses(int index, const protocol::MarketListing& l) const;

  int Typing() const { return typing_; }
  int HoverCtl() const { return hoverCtl_; }
  int Pressed() const { return pressed_; }
  int DropFor() const { return dropFor_; }
  int BonusItem() const { return bonusItem_; }
  int BonusOff() const { return bonusOff_; }
  std::pair<int, int> Sizing() const { return sizing_ ? size_ : std::pair{0, 0}; }
  bool ColHeld() const { return colHeld_; }
  const std::vector<std::string>& Before() const { return before_; }
  const std::string& Cursor() const { return cursor_; }
  const std::string& AskedWords() const { return pickAsked_; }
  bool PicksOpen() const { return pickOpen_; }

  // Draw paints the window for a layout, an answer and a settings copy;
  // the first listing shown is held to the page.
  void Draw(const gfx::Dc& dc, const Layout& l, const Info& info, const settingsfile::Settings& s, Painting& p,
            bool dropShown);

  // State, for the window's drawing and input and for tests.
  bool IsOpen() const { return open_; }
  bool Shown() const { return shown_; }
  bool Asked() const { return asked_; }
  int PageNumber() const { return page_; }
  int First() const { return first_; }
  int Hover() const { return hover_; }
  const std::set<int64_t>& Fresh() const { return fresh_; }
  const std::vector<int64_t>& ShownIDs() const { return shownIDs_; }
  Form& form() { return form_; }
  const std::vector<ui::Hint>& LastHints() const { return hints_; }
  int Measures() const { return measures_; }
  // Typing marks a field of the form as typed in (0: none).
  void SetTyping(int control) { typing_ = control; }
  void SetPage(int page, std::string cursor) {
    page_ = page;
    cursor_ = std::move(cursor);
  }
  void SetHover(int hover) { hover_ = hover; }
  void SetFirst(int first) { first_ = first; }

 private:
  Face f_;
  Box& box_;
  InsightsTab insights_;
  SidesHooks sides_;
  // placeAt is where the window of layout l goes as it shows or follows.
  img::Point placeAt(const Layout& l, const settingsfile::Settings& s);

  bool open_ = false;
  bool shown_ = false;
  bool made_ = false;
  img::Point placedSize_{};  // the size its place was last asked for
  Form form_;
  bool formReady_ = false;
  int typing_ = 0;
  int first_ = 0;
  std::string cursor_;
  std::vector<std::string> before_;
  int page_ = 1;
  int hover_ = -1;
  int hoverCtl_ = 0;
  int pressed_ = 0;
  int dropFor_ = 0;
  int bonusItem_ = -1;
  int bonusOff_ = 0;
  int closedDrop_ = 0;
  bool sliding_ = false;
  bool colHeld_ = false;
  bool colMoved_ = false;
  int colEdge_ = -1;
  int colFrom_ = 0;
  std::vector<int> colAt_;
  std::optional<MonoTime> colPress_;
  img::Point sizeFrom_{};
  std::pair<int, int> sizeAt_{0, 0};
  std::string pickAsked_;
  bool pickOpen_ = false;
  std::vector<Found> pickFound_;
  bool sizing_ = false;
  std::pair<int, int> size_{0, 0};
  std::vector<int64_t> shownIDs_;
  std::set<int64_t> fresh_;
  bool asked_ = false;
  std::string pullKey_, realmKey_, bonusKey_;
  int pullW_ = 0, realmW_ = 0, bonusW_ = 0;
  int measures_ = 0;
  std::vector<ui::Hint> hints_;
};

}  // namespace bd::market
