// WorldMapWindow: the world map window's life. The controller hands it the
// world, where the player is and where the game stands from any thread; on
// the UI thread it opens and closes, chooses the island (following the
// player's island from the moment the player's map is read, until the user
// picks a tab), lays itself out, places itself over the game above its
// status bar and inside the work area, and repaints. A layered tool window
// that never takes the focus, made at its first opening and only hidden
// afterwards; it heads the world map's group of the stacking.
//
// Lock order: the window's lock is taken alone; the widget's settings lock
// (through Options::settings and Options::update) is never taken under it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "cards/navbutton.h"
#include "gfx/painter.h"
#include "mapview/viewstate.h"
#include "platform/platform.h"
#include "settingsfile/settings.h"
#include "ui/present.h"
#include "ui/tooltip.h"
#include "worldmap/api/beside.h"
#include "worldmap/draw.h"
#include "worldmap/halo.h"
#include "worldmap/info.h"
#include "worldmap/layout.h"
#include "worldmap/preview.h"
#include "worldmap/pulsewin.h"

namespace bd::widget {
class Iface;
}  // namespace bd::widget

namespace bd::worldmap {

using mapnav::NavRoute;
using mapview::MapViewHooks;
using mapview::MapViewLayout;
using mapview::MapViewNow;
using mapview::MapViewUI;
using mapview::ViewMark;

// The window class and title.
inline constexpr std::string_view kWorldMapClass = "BrannockdaleWorldMap";
inline constexpr std::string_view kWorldMapTitle = "Brannockdale world map";
// The world data changed (App+11); close the world map (App+12), which the
// controller posts when a navigation starts or the player's HP falls.
inline constexpr uint32_t kAppWorldData = 11;
inline constexpr uint32_t kAppCloseWorldMap = 12;
// The click-away poll (every 40 ms) and the Current map blink (every 500 ms).
// While the backdrop lies right above the game and the desktop tells when
// another program's window changes its place, the poll runs once a second
// (kWorldPollIdle) and goes back to every 40 ms at such a change.
inline constexpr uint64_t kTimerWorldPoll = 13;
inline constexpr uint64_t kTimerWorldFlash = 21;
inline constexpr std::chrono::milliseconds kWorldPollEvery{40};
inline constexpr std::chrono::milliseconds kWorldPollIdle{1000};
inline constexpr std::chrono::milliseconds kWorldFlashEvery{500};
// What a held left button drags: the island picture, the zoom slider, the
// window's size, the opacity slider.
// In the single-map view: its mark-size slider, and panning its picture.
enum DragKind : int {
  kDragNone = 0,
  kDragPan = 1,
  kDragZoom = 2,
  kDragSize = 3,
  kDragAlpha = 4,
  kDragMarks = 5,
  kDragViewPan = 6
};
// A press becomes a drag once the pointer moved this far (squared, in
// logical pixels); a shorter move is still a click.
inline constexpr int kDragStart2 = 9;
// The island's zoom in per cent: its bounds and a wheel notch's step.
inline constexpr int kZoomMin = 50, kZoomMax = 300, kZoomStep = 10;
// ZoomPercent is the stored zoom as the window uses it: 0 is 100, else
// clamped to 50..300.
int ZoomPercent(int64_t stored);
// WheelZoom is the zoom after a wheel notch: a negative delta zooms out,
// any other in, from the current zoom.
int WheelZoom(int64_t stored, int delta);
// DragSizeFactor is the size factor while the grip is dragged by (dx, dy)
// logical pixels from a window w × h whose factor was f0: it grows by the
// larger of the horizontal move and the vertical one scaled to the width,
// within 0.5..3.
double DragSizeFactor(double f0, int w, int h, int dx, int dy);

// CutTabHints are the hover texts of the island tabs whose label is cut:
// each names its island over its tab. width is a label's width in logical
// pixels, rounded up; a label has its tab's width less 12 of padding.
std::vector<ui::Hint> CutTabHints(const WorldLayout& l, const WorldMapInfo& info,
                                  const std::function<int(std::string_view)>& width);

// The world map's group among the feature windows' groups, in their table
// order (the control widget's is 1, the monsters window's 2).
inline constexpr int kWorldStackSlot = 3;

// TravelHome is the game as the controller last read it: its client
// rectangle on the screen (empty while no game is known) and the top of its
// status bar (0 or below while not read).
struct TravelHome {
  img::Rect game{};
  int barTop = 0;
};

// Rooms is the room of the window from where the game stands: its fit and
// limit rooms in logical pixels, the work area, the game (the work area
// while none is known) and the bar's top in screen pixels.
struct Rooms {
  Room room{};
  img::Rect work{};
  img::Rect game{};
  int bar = 0;
};
// RoomsFor works the rooms out at scale s: the window fits 94 % of the
// game's width and 96 % of the height above its bar, and never more than
// 98 % by 96 % of the work area.
Rooms RoomsFor(img::Rect work, TravelHome home, double s);
// KeepAbove is where a window at `at` of size w × h goes to stay above the
// game's bar and inside the work area (its left and top edges winning).
img::Point KeepAbove(img::Point at, int w, int h, img::Rect work, int barTop);

class WorldMapWindow final : public MapWindowBeside {
 public:
  // What the window uses of the program; every slot may be empty.
  struct Options {
    platform::Handle owner = platform::Handle::kNone;  // the control widget's window
    std::function<double()> scale{};                   // the widget's scale; empty: 1
    // A copy of the widget's settings, and a change of them that is saved.
    std::function<settingsfile::Settings()> settings{};
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    // Stack places the window in the client's stacking as it is shown.
    std::function<void(platform::Handle)> stack{};
    // Place is where the widget places a window of that size (screen
    // pixels) over the game among the client's other windows; empty or
    // nullopt: centred on the game.
    // It is given every size the window can take, the largest first, and
    // answers the place and the index of the size taken there: the map
    // gives up some of its size rather than lie on the game's minimap or
    // status bar.
    std::function<std::optional<std::pair<img::Point, size_t>>(const std::vector<img::Point>& sizes)> place{};
    // Show shows the window for the first time in an opening (with the
    // opening fade); empty: shown at once.
    std::function<void(platform::Handle)> show{};
    // The presenter to paint through; null: the window's own.
    ui::Presenter* presenter = nullptr;
    // Game is the game's window: a left press on it closes the map.
    std::function<platform::Handle()> game{};
    // Opened is told true on opening and false on closing; Use gets the
    // usage event of an opening.
    std::function<void(bool)> opened{};
    std::function<void(const std::string&)> use{};
    // NavTarget is the map a navigation leads to; empty: none.
    std::function<std::string()> navTarget{};
    // NavRoute is the route the navigation follows; null: none.
    std::function<std::shared_ptr<const NavRoute>()> navRoute{};
    // Tips is the shared tooltip control; empty or null: no hover texts.
    std::function<ui::Tips*()> tips{};
    // Sides follows the window: after each sync and on closing, so the
    // side windows beside it follow its place, its choice and its life.
    std::function<void()> sides{};
    // Pull is a press on a side panel's pull tab (the hit kind: Search or
    // Lists); Out tells which side panels are wanted out (left, right,
    // below) for the tabs' arrows.
    std::function<void(int kind)> pull{};
    std::function<std::array<bool, 3>()> out{};
    // View is what the single-map view reaches of the map panel and the
    // rest of the program.
    MapViewHooks view{};
    // Backdrop follows the window after each sync while it is open (its
    // closing reaches the backdrop through opened). True when the backdrop
    // already lay right above the game over all of it, so that every press
    // on the game since the last look reached the backdrop as its own.
    std::function<bool()> backdrop{};
    // Favs is the Favourites button: the favourites panel in or out.
    std::function<void()> favs{};
    // Pulls fills in what the pull buttons show lit: the side panels wanted
    // and whether the left one holds the favourites.
    std::function<void(WorldScene&)> pulls{};
    // AllStats opens the all-maps statistics; empty until the statistics'
    // windows exist (the statistics feature brings them), and then the
    // island view offers no button for it.
    std::function<void()> allStats{};
    // AllOn tells whether the all-maps statistics are shown (their button
    // is ringed then).
    std::function<bool()> allOn{};
    // Stats follows the window with the statistics panels over it: after
    // each sync, when the window moved and when it closed.
    std::function<void()> stats{};
  };

  WorldMapWindow(platform::Platform& p, Options o);
  ~WorldMapWindow();
  WorldMapWindow(const WorldMapWindow&) = delete;
  WorldMapWindow& operator=(const WorldMapWindow&) = delete;

  // Plug fills the options from the control widget and hangs the window on
  // it: made on the widget's UI thread when first opened, owned by the
  // widget's window, heading the world map's group of the stacking, repainted
  // when the widget's look changes, destroyed before the widget's window.
  // Before the widget runs.
  void Plug(widget::Iface& face);

  // SetSides hangs the side windows on the window; before it runs.
  void SetSides(std::function<void()> sides) override { o_.sides = std::move(sides); }
  // SetPulls hangs the side panels' pull tabs on the window; before it runs.
  void SetPulls(std::function<void(int kind)> pull, std::function<std::array<bool, 3>()> out) override {
    o_.pull = std::move(pull);
    o_.out = std::move(out);
  }
  // SetViewHooks hangs the single-map view's sources on the window; before
  // it runs. Members left empty keep what was there.
  void SetViewHooks(MapViewHooks hooks);
  // HangPanel and AskPictures hang the map panel's and the world search's
  // parts of those sources (MapWindowBeside).
  void HangPanel(PanelHooks hooks) override;
  void AskPictures(std::function<void(const std::vector<std::string>& names)> ask) override;
  // Width, Wake, Look, Bare and MapList are the window as the side windows
  // beside it follow it (MapWindowBeside).
  int Width() const override;
  void Wake() override;
  settingsfile::Settings Look(settingsfile::Settings s) const override;
  bool Bare() const override;
  SideContent MapList() override;
  // SetBackdrop and SetFavs hang the backdrop and the favourites panel on
  // the window; before it runs.
  void SetBackdrop(std::function<bool()> backdrop) { o_.backdrop = std::move(backdrop); }
  void SetFavs(std::function<void()> favs) { o_.favs = std::move(favs); }
  void SetPullLights(std::function<void(WorldScene&)> pulls) { o_.pulls = std::move(pulls); }
  // SetStats hangs the statistics panels on the window (Options::stats,
  // allStats and allOn); before it runs. Members left empty keep what was
  // there.
  void SetStats(std::function<void()> follow, std::function<void()> allStats, std::function<bool()> allOn) {
    if (follow) o_.stats = std::move(follow);
    if (allStats) o_.allStats = std::move(allStats);
    if (allOn) o_.allOn = std::move(allOn);
  }

  // --- any thread ---
  // SetWorldMap replaces the world data and wakes the window (App+11).
  void SetWorldMap(WorldMapInfo info);
  // SetWorldHere replaces where the player is; the next sync uses it.
  void SetWorldHere(std::string here, std::string hereGroup, std::string lastHere, std::string lastGroup);
  // SetTravelHome replaces where the game stands; the next sync uses it.
  void SetTravelHome(img::Rect game, int barTop);
  // SetWorldPictures adds minimap pictures by name (a name again replaces
  // its picture) and wakes the window (App+11).
  void SetWorldPictures(const std::map<std::string, std::shared_ptr<const img::Image>>& pictures) override;
  // IsOpen tells whether the window is open now.
  bool IsOpen() const override { return worldOpen_.load(); }
  // RequestClose asks the UI thread to close the window (App+12); nothing
  // while it is closed.
  void RequestClose();

  // --- the UI thread ---
  void Open() override;
  void Close() override;
  void Toggle();
  // ToggleHere is the current-map shortcut: it opens the map on the
  // player's map; pressed again while that map is shown, it closes it.
  void ToggleHere();
  // OpenAt opens the map on a map (its island, its spot's card); a map given
  // before the world has islands waits for them.
  void OpenAt(const std::string& mapId) override;
  // ChooseOnIsland shows an open map's map on its island in the island
  // view and chooses it for the side panels.
  void ChooseOnIsland(const std::string& mapId) override;
  // ClickCard is a press on a line of the island view's hover card: a map
  // line opens that map's own view, the spot pinned behind it.
  void ClickCard(int line);
  // PickIsland is a click on an island's tab: that island stays until the
  // window closes.
  void PickIsland(int region);
  // ShowCard shows the card of the spot under the pointer and of the one
  // clicked last (−1: none).
  void ShowCard(int hover, int pinned);
  // Sync chooses, lays out, places and repaints the open window.
  void Sync() override;
  // Follow places the shown window again when the player has not placed
  // it, after the game or the windows around it moved.
  void Follow();
  // Poll closes the map on a new left press over the game and puts the
  // backdrop back right above the game (timer 13).
  void Poll();
  // PollEvery is how often the click-away poll runs now (zero while closed).
  std::chrono::milliseconds PollEvery() const {
    if (!open_) return std::chrono::milliseconds{0};
    return pollFast_ ? kWorldPollEvery : kWorldPollIdle;
  }
  // Flash repaints for the Current map blink (timer 21).
  void Flash();
  // Release drops the window's icons (the look changed).
  void ReleaseIcons();
  // Destroy destroys the window (the widget's window goes).
  void Destroy();
  // SetWorldZoom steps the island's zoom by 10 % (−1, +1) or back to 100 %
  // (0), keeping the stage's centre in place.
  void SetWorldZoom(int step);
  // WorldLogical is a screen point in the window's logical pixels.
  gfx::Point WorldLogical(int x, int y) const;
  // WorldHitScreen is what lies under a screen point.
  WorldHit WorldHitScreen(int x, int y) const;
  // CursorAt is the pointer's kind over a screen point of the window.
  int CursorAt(int x, int y) const;
  // HotAt is the hot spot under a screen point.
  Hot HotAt(int x, int y) const;
  // --- the try-out's steps (UI thread) ---
  // PreviewHere opens the preview of the player's point on its island, as a
  // click on the point does; NavigateNear shows the first map of the next
  // point of the player's island in the single-map view and navigates to
  // it, as its Navigate button does. Nothing while the player's map is
  // unknown or the window closed.
  void PreviewHere();
  void NavigateNear();
  // HereNow is the player's map as the window knows it ("" unknown).
  std::string HereNow() override { return infoNow().here; }
  // --- the single-map view (UI thread; viewwin.cpp) ---
  // ShowMapView shows one map: zoom and scrolls reset, the map chosen with
  // the one before on the trail, the list out when it is to be.
  void ShowMapView(const std::string& mapId);
  // LeaveMapView goes back to the islands.
  void LeaveMapView();
  // ToggleMapList slides the NPC and portal list out or in, and keeps it.
  void ToggleMapList();
  // MapViewNow is the view of the moment: the chosen map's panel (an empty
  // one while it loads) and its layout in the stage.
  std::pair<ViewPanel, MapViewLayout> MapViewNow();
  // ZoomView zooms to zoom keeping (x, y) still; x < 0: the body's centre.
  void ZoomView(int x, int y, double zoom);
  // ClickMapView is a left press at logical (x, y) in the stage, at screen
  // point at.
  void ClickMapView(int x, int y, platform::Point at);
  // NavigateViewed starts navigating to the shown map, when it may.
  void NavigateViewed();
  // BackToCrumb reopens crumb i of the trail, cutting the trail before it.
  void BackToCrumb(int i);
  // SetViewHover lights a mark; a change redraws.
  void SetViewHover(ViewMark m);
  // The list below the world map, in its window's logical pixels.
  void DrawMapList(const gfx::Dc& dc, int w, int h);
  void MapListMouse(int x, int y);
  void ClickMapList(int x, int y);
  void WheelMapList(int x, int y, int delta);
  const MapViewUI& ViewUI() const { return view_; }
  const MapViewLayout& ViewLayout() const { return viewLayout_; }
  bool ListWanted() const { return o_.view.listOut ? o_.view.listOut() : false; }

  // PressSeen tells the click-away poll that the left button went down on
  // a window of ours: that press is no press on the game.
  void PressSeen() { wasDown_ = true; }

  // What the window holds, for its owner, tests and pictures.
  platform::Handle Handle() const override { return hwnd_.load(); }
  bool Shown() const override { return shown_; }
  int Region() const { return region_; }
  int StartedFrom() const { return startFrom_; }
  const WorldLayout& Layout() const { return layout_; }
  const std::string& Chosen() const override { return chosen_; }
  bool MapView() const { return mapView_; }
  img::Point At() const { return at_; }
  int Pinned() const { return pinned_; }
  int Hovered() const { return hover_; }
  const HotSpot& HotNow() const { return hot_; }
  int Dragging() const { return drag_; }
  gfx::Point Pan() const { return {panX_, panY_}; }
  const HaloCache& Halos() const { return halos_; }
  const PulseWindows& Pulses() const { return pulses_; }
  const WorldIcons& Icons() const { return *icons_; }
  PreviewWindow& Preview() { return *preview_; }

 private:
  bool create();
  std::optional<int64_t> proc(const platform::Message& m);
  settingsfile::Settings settingsNow() const;
  double scale() const;
  // present draws the map; only, when given, is the one part that changed
  // (device pixels), drawn over the map's last drawing.
  // blink draws the Current map button alone (only is its dot).
  void present(const WorldMapInfo& info, const settingsfile::Settings& s,
               std::optional<platform::Rect> only = std::nullopt, bool blink = false);
  void showMapOnIsland(const std::string& mapId, const WorldMapInfo& info);
  void applyPending();
  WorldMapInfo infoNow() const;
  platform::Point cursor(const platform::Message& m) const;
  void mouseMove(platform::Point at);
  void leftDown(platform::Point at);
  void leftUp();
  void wheel(platform::Point at, int delta);
  void dragWorld(platform::Point at);
  void placeSaved();
  void change(const std::function<void(settingsfile::Settings&)>& f);
  void syncPulses(const WorldMapInfo& info, const std::string& target);
  // pollAt sets the click-away poll's pace.
  void pollAt(bool fast);
  void syncTips(const WorldMapInfo& info, const settingsfile::Settings& s);
  // The single-map view's share of the mouse and the drawing (viewwin.cpp).
  bool viewMouse(platform::Point at);
  bool viewWheel(platform::Point at, int delta);
  void viewDrag(platform::Point at);
  void viewDragEnd(bool save);
  // drawView draws the view's row of controls (row) or its body.
  void drawView(const gfx::Dc& dc, bool row);
  // viewCursor is the pointer's kind over the view drawn last, at a logical
  // point of its stage.
  int viewCursor(int x, int y) const;
  std::vector<WorldCrumb> trail() const;
  std::string chosenName() const;

  platform::Platform& p_;
  Options o_;
  ui::Presenter ownPresenter_;
  std::unique_ptr<gfx::Painter> painter_;

  // Shared with the controller's threads, under mu_.
  mutable std::mutex mu_;
  WorldMapInfo info_;
  TravelHome home_;
  std::map<std::string, std::shared_ptr<const img::Image>> worldPics_;

  std::atomic<platform::Handle> hwnd_{platform::Handle::kNone};
  std::atomic<bool> worldOpen_{false};

  // The UI thread's own.
  bool classTried_ = false;
  bool open_ = false;
  bool shown_ = false;
  std::string pending_;
  bool started_ = false;
  int region_ = 0;
  int startFrom_ = 0;
  bool picked_ = false;
  int hover_ = -1;
  int pinned_ = -1;
  WorldLayout layout_;
  // Where the last drawing put the Current map dot (logical pixels).
  gfx::Rect hereDot_{};
  Rect card_{};
  std::string chosen_;
  bool mapView_ = false;
  img::Point at_{};
  bool atPlaced_ = false;
  img::Point placedSize_{};  // the size its place was asked for
  // The share of its room the map was given at its last placing (1: all of
  // it): kept until it is placed again, so that a repaint keeps its size.
  double roomShare_ = 1;
  bool keepSize_ = false;  // the next placing follows a move at the size it has
  int panX_ = 0, panY_ = 0;
  bool viewSet_ = false;
  bool wasDown_ = false;
  // Whether the desktop tells this window when another program's window
  // changes its place (asked when it is made), and whether the click-away
  // poll runs at its fast pace now.
  bool reorders_ = false;
  bool pollFast_ = false;
  std::unique_ptr<WorldIcons> icons_;  // made at the window's scale
  // Input: the hot spot, the mouse-leave request, and the drag in progress
  // with where it started; a slider's or the grip's value shows while it
  // is dragged and is saved once, when the button goes up.
  HotSpot hot_{};
  HaloCache halos_;
  cards::NavPix navPix_;  // the Navigate button's glowing pictures
  bool tracking_ = false;
  int drag_ = kDragNone;
  platform::Point dragAt_{};
  int dragPanX_ = 0, dragPanY_ = 0;
  double dragSize_ = 1, dragSize0_ = 1;
  int dragW_ = 0;
  bool dragMoved_ = false;
  std::optional<int64_t> dragZoom_, dragAlpha_;
  ui::WindowHints tipRec_{};
  // The pulses' windows, and when the map opened (their swell's phase).
  PulseWindows pulses_;
  MonoTime pulseStart_{};
  // The single-map view: its state, and its layout and panel as the last
  // sync worked them out.
  MapViewUI view_{};
  MapViewLayout viewLayout_{};
  ViewPanel viewPanel_{};
  std::optional<int64_t> dragMarks_;
  // The map preview beside a clicked point.
  std::unique_ptr<PreviewWindow> preview_;
};

}  // namespace bd::worldmap
