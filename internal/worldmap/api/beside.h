// What the world map offers the windows that stand beside it (the map
// panel's lists, the world search and the favourites in the side windows):
// the window they follow and hang their hooks on, the contents the world map
// itself shows in those windows (the single-map view's list below it, the
// favourites sharing the left window), the chosen map's marks the map panel
// hands the single-map view, and the map choice and kept map views the
// panel's controllers read. The world map's feature provides it; another
// feature finds it with Features::Find<worldmap::MapBeside>() and gets null
// in a program built without the world map.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "gfx/dc.h"
#include "img/image.h"
#include "mapview/marklists.h"
#include "platform/platform.h"
#include "protocol/vistrel.h"
#include "settingsfile/settings.h"
#include "ui/halo.h"
#include "ui/hints.h"

namespace bd::ctl {
class Client;
}  // namespace bd::ctl

namespace bd::worldmap {

// kRightSideRoom is the usual width of the side window that slides out on
// the map's right (the map panel's lists): a map placed by the widget keeps
// that much room clear beside it, so that the lists open off our other
// windows.
inline constexpr int kRightSideRoom = 300;

// The pull tabs on the world map's edges, as the window reports a press.
inline constexpr int kPullLists = 7;
inline constexpr int kPullSearch = 8;
// The control that opens and closes the world map (its floating button).
inline constexpr int kOpenMapControl = 106;

// The chosen map's marks, its panel and the crumb trail are the single-map
// view's (mapview/marklists.h); the world map publishes them under its name.
using mapview::kUnplacedNPCs;
using mapview::kUnplacedPortals;
using mapview::kUnplacedSpawns;
using mapview::MarkLists;
using mapview::MarkNPC;
using mapview::MarkPortal;
using mapview::MarkSpawn;
using mapview::ViewPanel;
using mapview::WorldCrumb;

// PanelHooks are what the single-map view takes from the map panel: the
// chosen map's panel (of whichever map it is), the trail of maps opened
// before it (oldest first), the choice of a map for the panels (crumb puts
// the one chosen so far on the trail, slide brings the panel out), the cut
// of the trail to its first keep crumbs, and the list window below.
struct PanelHooks {
  std::function<ViewPanel()> panel{};
  std::function<std::vector<WorldCrumb>()> trail{};
  std::function<void(const std::string& id, bool crumb, bool slide)> choose{};
  std::function<void(size_t keep)> cutTrail{};
  std::function<bool()> listOut{};
  std::function<void(bool out)> slideList{};
};

// SideContent is what a side window beside the world map shows and does,
// in its logical pixels; every slot may be empty.
struct SideContent {
  std::function<void(const gfx::Dc& dc, int w, int h)> draw{};
  std::function<void(int x, int y)> mouse{}, click{}, rightClick{};
  std::function<void(int x, int y, int delta)> wheel{};
  std::function<void()> leave{};
  // Hot is the glow's spot under a point; none: no glow.
  std::function<std::optional<ui::HotSpot>(int x, int y)> hot{};
  // Types tells whether the window is taking typed keys now (the left
  // window's search text); Key gets them.
  std::function<bool()> types{};
  std::function<void(uint32_t ch)> key{};
  // Focus is told the window lost the keyboard focus.
  std::function<void()> focusLost{};
  // Tips are the window's tooltips (the grip's is added).
  std::function<std::vector<ui::Hint>()> tips{};
};

// MapWindowBeside is the world map window as the side windows follow it.
// UI thread, but IsOpen (any thread).
class MapWindowBeside {
 public:
  virtual ~MapWindowBeside() = default;
  virtual platform::Handle Handle() const = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Shown() const = 0;
  // Width is the window's logical width.
  virtual int Width() const = 0;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Sync() = 0;
  // Wake asks the window's UI thread to draw the chosen map's data again.
  virtual void Wake() = 0;
  // OpenAt opens a map's single-map view; ChooseOnIsland shows it on its
  // island; Chosen is the map chosen there.
  virtual void OpenAt(const std::string& mapId) = 0;
  virtual void ChooseOnIsland(const std::string& mapId) = 0;
  virtual const std::string& Chosen() const = 0;
  // HereNow is the player's map as the window knows it ("" unknown).
  virtual std::string HereNow() = 0;
  // Look is the settings as the world map shows them (its own opacity,
  // when set, makes its windows translucent); Bare tells whether it is
  // drawn without its title strip.
  virtual settingsfile::Settings Look(settingsfile::Settings s) const = 0;
  virtual bool Bare() const = 0;

  // The hooks, hung before the window runs and emptied when the side
  // windows go: the side windows' sync, the pull tabs' presses and which
  // side windows are out (right, left, bottom), the panel's sources of the
  // single-map view, the map preview's asking for minimap pictures by name.
  virtual void SetSides(std::function<void()> sides) = 0;
  virtual void SetPulls(std::function<void(int kind)> pull, std::function<std::array<bool, 3>()> out) = 0;
  virtual void HangPanel(PanelHooks hooks) = 0;
  virtual void AskPictures(std::function<void(const std::vector<std::string>& names)> ask) = 0;
  // SetWorldPictures hands over the minimap pictures asked for.
  virtual void SetWorldPictures(const std::map<std::string, std::shared_ptr<const img::Image>>& pictures) = 0;
  // MapList is the single-map view's list of NPCs and portals, shown in the
  // window below the world map.
  virtual SideContent MapList() = 0;
};

// LeftSide is the left side window as the favourites share it with the
// world search: whether it is wanted out, its slide, sync, size and window,
// the game's window, and the search's typing there.
struct LeftSide {
  platform::Platform* platform = nullptr;
  std::function<bool()> wanted{};
  std::function<void(bool out)> slide{};
  std::function<void()> sync{};
  // Size is the window's logical width and height, none while the side
  // windows do not exist; usualWidth stands in for the width then.
  std::function<std::optional<std::pair<int, int>>()> size{};
  int usualWidth = 0;
  std::function<platform::Handle()> window{};
  std::function<platform::Handle()> game{};
  std::function<bool()> searchTyping{};
  std::function<void()> endSearchTyping{};
};

// FavouritesBeside is the favourites panel, which takes the left side window
// while it is on.
class FavouritesBeside {
 public:
  virtual ~FavouritesBeside() = default;
  // Shown tells whether the favourites hold the left window.
  virtual bool Shown() const = 0;
  // SearchTakes: the world search takes the left window back.
  virtual void SearchTakes() = 0;
  // Hang puts the favourites in front of left, the left window's content,
  // and fills their side hooks; before the widget runs. Unhang empties the
  // hooks: the panel lives on with the world map, the side windows do not.
  virtual void Hang(SideContent& left, LeftSide side) = 0;
  virtual void Unhang() = 0;
};

// MapChoice is the map chosen on the world map: Choose makes a choice and
// gives its generation, Current tells whether a generation is still the
// latest, HereNow is the player's map as the world data placed it.
class MapChoice {
 public:
  virtual ~MapChoice() = default;
  virtual int64_t Choose(std::string chosen) = 0;
  virtual bool Current(int64_t gen) const = 0;
  virtual std::string HereNow() const = 0;
};

// ErrNoBulk is the error of a server without the bulk request of map views:
// callers fall back quietly and log nothing.
const Error& ErrNoBulk();

// ViewPictures are the pictures a view needs, path to version: each
// monster's picture and its drops' icons, the map's items' icons, the map's
// own picture, its NPCs' pictures; a path met again takes the later version.
// Only paths of the server's picture store with a safe file name count.
std::map<std::string, std::string> ViewPictures(const protocol::VistrelView& view);

// KeptViews are the map views the world map keeps on disk and refreshes
// from the server. Any thread.
class KeptViews {
 public:
  virtual ~KeptViews() = default;
  virtual bool Ready() const = 0;
  // View is a map's kept view; TryView the same for a thread that must
  // never wait (none when the file is being read).
  virtual std::optional<protocol::VistrelView> View(std::string_view id, WallTime now) = 0;
  virtual std::optional<protocol::VistrelView> TryView(std::string_view id, WallTime now) = 0;
  // Refresh asks the server for the maps' views (near: the player's own
  // map and its neighbours first).
  virtual Result<void> Refresh(const ctl::Client* client, const std::vector<std::string>& ids, bool near,
                               WallTime now) = 0;
};

// MapBeside is the world map as a whole for the windows beside it. Window
// and Favs are null in a run without windows (or before the widget plugs
// them); the data is there after Start.
class MapBeside {
 public:
  virtual ~MapBeside() = default;
  virtual MapWindowBeside* Window() = 0;
  virtual FavouritesBeside* Favs() = 0;
  virtual MapChoice& WorldData() = 0;
  virtual KeptViews& Views() = 0;
  // SetMapArrived hands the player's arrival on a map (its id) to the
  // panel, which refreshes the kept views around it.
  virtual void SetMapArrived(std::function<void(const std::string&)> arrived) = 0;
};

}  // namespace bd::worldmap
