// The widget settings record: every choice the user makes in the interface
// (where each window stands, its size step and look, which windows and
// buttons show, the shortcuts, sort orders and open panels), one field per
// key of "widget.json". Fields are named as their keys ("onTop" is onTop),
// except priceSource, whose key is "priceSrc". The key table in keys.cpp
// gives each its key, type and whether it is always written; settings.cpp
// normalises; file.cpp reads and writes the file.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "settingsfile/key.h"

namespace bd::settingsfile {

// PricesOff names the game windows over which the prices window stays shut.
struct PricesOff {
  bool ownStore = false;
  bool otherStore = false;
  bool inventory = false;
  bool chat = false;
  bool equip = false;
  bool vendors = false;
  bool cashShop = false;
  friend bool operator==(const PricesOff&, const PricesOff&) = default;
};

// VistrelDir is where the monster cards go in one layout.
struct VistrelDir {
  bool left = false;
  bool up = false;
  friend bool operator==(const VistrelDir&, const VistrelDir&) = default;
};

// ScreenRect is a rectangle of physical screen pixels: corner and size.
struct ScreenRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t w = 0;
  int64_t h = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// TableSort is the sort a table shows: the column key and the direction.
struct TableSort {
  std::string key;
  bool asc = false;
  friend bool operator==(const TableSort&, const TableSort&) = default;
};

// Shared holds a value, or none, that copies of the record share: the
// record is copied between threads at every access, and a copy must cost a
// reference count whatever a file put in it. A change gives this record a
// value of its own first (copy on write), so a copy taken before never sees
// it.
template <class T>
class Shared {
 public:
  using value_type = T;
  Shared() = default;
  Shared(std::nullopt_t) {}
  Shared(T v) : p_(std::make_shared<T>(std::move(v))) {}

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *p_; }
  const T* operator->() const { return p_.get(); }
  void reset() { p_.reset(); }
  // Edit is the value to change in place (made when there is none), this
  // record's own.
  T& Edit() {
    if (!p_) {
      p_ = std::make_shared<T>();
    } else if (p_.use_count() > 1) {
      p_ = std::make_shared<T>(std::as_const(*p_));
    } else {
      // The last other owner let go; its reads happened before (its
      // release pairs with this acquire).
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *p_;
  }

  friend bool operator==(const Shared& a, const Shared& b) {
    if (a.p_ == b.p_) return true;
    return a.p_ && b.p_ && *a.p_ == *b.p_;
  }

 private:
  std::shared_ptr<T> p_;
};

// Column widths the user dragged, by table and column; absent until the
// first drag.
using ColWidths = Shared<std::map<std::string, std::map<std::string, int64_t>>>;
// The sort chosen per table; absent until the first choice.
using TableSorts = Shared<std::map<std::string, TableSort>>;

// Kinds of window that take a size step of their own (kind 0 is the control
// widget, which takes none).
enum WindowKind : int {
  kWindowVistrel = 1,
  kWindowPrices = 2,
  kWindowSkills = 3,
  kWindowClock = 4,
  kWindowMarket = 5,
  kWindowExp = 6,
  kWindowIcon = 7,
  kWindowInbox = 8,
  kWindowMarketTip = 9,
  kWindowMarketCard = 10,
  kWindowInsights = 11,
};

// The control widget's tabs, as "tab" stores them.
enum Tab : int {
  kTabClient = 0,  // the EXP meter and capture
  kTabServer = 1,
  kTabStore = 2,
  kTabPrices = 3,
  kTabVistrel = 4,
  kTabTravel = 5,
  kTabSkills = 6,
  kTabClock = 7,
  kTabMarket = 8,
  kTabGeneral = 9,
  kTabNotices = 10,
  kTabShades = 11,
  kTabNews = 12,
  kTabQuests = 13,
};

// The ids the shortcuts are registered under as system hotkeys.
enum HotkeyId : int {
  kHotkeyVistrel = 1,     // vistrelKey
  kHotkeyWorldMap = 2,    // mapKey
  kHotkeyEscMap = 3,      // Esc while the world map is open
  kHotkeyMarket = 4,      // marketKey
  kHotkeyExpMeter = 5,    // expKey
  kHotkeyShades = 6,      // shadesKey
  kHotkeyNews = 7,        // newsKey
  kHotkeyCurrentMap = 8,  // mapKey with Shift: the world map on the current map
  kHotkeyQuests = 9,      // questsKey
  kHotkeyHideUi = 10,     // hideUIKey
};

// Held is one key of the file that no field below holds: the value of a
// key a feature declared (key set), or the compact JSON text of a key that
// no declaration names, kept as it was read so that the settings of a newer
// client, or of a feature this client does not have, survive a save.
struct Held {
  const KeyBase* key = nullptr;
  std::any value;           // a declared key's value
  Shared<std::string> raw;  // a key kept as read
  friend bool operator==(const Held& a, const Held& b);
};

// MoreKeys are the held keys by name as the file writes them, shared
// between copies of the record until one changes (see Shared).
class MoreKeys {
 public:
  using Map = std::map<std::string, Held, std::less<>>;
  using const_iterator = Map::const_iterator;

  const_iterator begin() const { return map().begin(); }
  const_iterator end() const { return map().end(); }
  const_iterator find(std::string_view name) const { return map().find(name); }
  bool contains(std::string_view name) const { return map().contains(name); }
  const Held& at(std::string_view name) const { return map().at(std::string(name)); }
  size_t size() const { return map().size(); }
  bool empty() const { return map().empty(); }

  void insert_or_assign(std::string name, Held h) { keys_.Edit().insert_or_assign(std::move(name), std::move(h)); }
  void erase(std::string_view name) {
    if (!contains(name)) return;
    Map& m = keys_.Edit();
    m.erase(m.find(name));
  }

  friend bool operator==(const MoreKeys& a, const MoreKeys& b) { return a.map() == b.map(); }

 private:
  const Map& map() const {
    static const Map kNone;
    return keys_ ? *keys_ : kNone;
  }
  Shared<Map> keys_;
};

// KeyOrder is the order of the keys as the file was read, which a save
// keeps; it never makes two records differ.
struct KeyOrder {
  Shared<std::vector<std::string>> keys;
  friend bool operator==(const KeyOrder&, const KeyOrder&) { return true; }
};

// The size steps, in per cent of a window's normal size.
inline constexpr int kSizeSteps[] = {50, 75, 100, 125, 150, 175, 200};

struct Settings {
  // Fields in the file's key order. marketBoard holds one JSON value in
  // compact form (empty for none), kept as the account sent it.
  int64_t x = 0;
  int64_t y = 0;
  bool placed = false;
  bool onTop = true;
  bool translucent = false;
  int64_t opacity = 85;
  int64_t tab = 9;
  bool minimal = false;
  bool light = false;
  bool solidText = false;
  bool hideCapture = false;
  bool minimizeToTray = false;
  bool trayNoted = false;
  bool clickThrough = false;
  int64_t pricesX = 0;
  int64_t pricesY = 0;
  bool pricesPlaced = false;
  int64_t priceSource = 0;
  bool pricesWide = false;
  bool pricesBare = false;
  bool vistrelBare = false;
  bool priceGraph = false;
  bool pricesMapPlace = false;
  bool pricesDropsPlace = false;
  PricesOff pricesOff;
  bool vistrelOff = false;
  bool vistrelWide = false;
  VistrelDir vistrelDirWide;
  VistrelDir vistrelDirTall;
  int64_t vistrelPerWide = 0;
  int64_t vistrelPerTall = 0;
  bool vistrelScrollWide = false;
  bool vistrelScrollTall = false;
  uint16_t tipsOff = 0;
  std::string vistrelSort;
  bool vistrelSortDesc = false;
  bool vistrelMinSmall = false;
  bool vistrelDamage = false;
  int64_t vistrelAtW = 0;
  int64_t vistrelAtH = 0;
  int64_t vistrelX = 0;
  int64_t vistrelY = 0;
  bool vistrelPlaced = false;
  Hotkey vistrelKey{1, 192};
  bool vistrelHold = false;
  int64_t vistrelStayS = 0;
  bool travelButton = false;
  bool travelPin = false;
  int64_t travelX = 0;
  int64_t travelY = 0;
  bool travelPlaced = false;
  Hotkey mapKey;
  bool settingsOpen = false;
  bool skillsOn = false;
  bool skillsHold = false;
  Hotkey skillKey;
  int64_t vistrelSize = 0;
  int64_t pricesSize = 0;
  int64_t skillsSize = 0;
  bool marketButton = false;
  bool marketPin = false;
  int64_t marketSize = 0;
  Hotkey marketKey;
  int64_t marketX = 0;
  int64_t marketY = 0;
  bool marketPlaced = false;
  bool shadesOn = false;
  int64_t shadesOpacity = 0;
  bool shadesButtonOff = false;
  bool shadesPin = false;
  int64_t shadesSize = 0;
  Hotkey shadesKey;
  int64_t shadesX = 0;
  int64_t shadesY = 0;
  bool shadesPlaced = false;
  bool shadesDrawerOff = false;
  std::string shadesSlide;
  bool shadesLeft = false;
  int64_t marketOpacity = 0;
  int64_t marketWinSize = 0;
  bool marketCards = false;
  bool marketMore = false;
  int64_t marketWinX = 0;
  int64_t marketWinY = 0;
  bool marketWinPlaced = false;
  bool marketBare = false;
  int64_t marketTipSize = 0;
  int64_t marketCardSize = 0;
  int64_t insightsSize = 0;
  int64_t marketChartSize = 0;
  bool clockOn = false;
  bool clockPin = false;
  bool clockNoEast = false;
  bool clockNoUTC = false;
  bool clockNoLocal = false;
  bool clock12 = false;
  bool clockFolded = false;
  int64_t clockOpacity = 0;
  int64_t clockSize = 0;
  int64_t clockX = 0;
  int64_t clockY = 0;
  bool clockPlaced = false;
  bool clockColour = false;
  bool clockWide = false;
  std::string clockOrder;
  std::string clockCurrent;
  int64_t travelSize = 0;
  int64_t mapX = 0;
  int64_t mapY = 0;
  bool mapPlaced = false;
  bool uiScaleWindows = false;
  int64_t uiScalePct = 0;
  ScreenRect placesOn;
  bool mapBare = false;
  int64_t statsTab = 0;
  int64_t statsRange = 0;
  std::string statsSort;
  bool statsSortAsc = false;
  int64_t statsX = 0;
  int64_t statsY = 0;
  bool statsPlaced = false;
  std::string mapMonSort;
  std::string mapItemShow;
  std::string mapItemSort;
  bool mapMonFlip = false;
  bool mapItemFlip = false;
  bool mapRightPin = false;
  std::string mapIsland;
  bool mapLeftPin = false;
  int64_t mapRightW = 0;
  int64_t mapLeftW = 0;
  bool mapFindMore = false;
  std::string mapFindMonOrder;
  bool mapFindMonDesc = false;
  bool mapFindMonGroup = false;
  std::string mapFindItemOrder;
  bool mapFindItemDesc = false;
  bool mapFindItemGroup = false;
  int64_t mapZoom = 0;
  double mapSize = 0;
  bool previewSolid = false;
  int64_t previewOpacity = 0;
  std::string previewColor;
  int64_t mapOpacity = 0;
  int64_t statsOpacity = 0;
  int64_t allStatsTab = 0;
  int64_t allStatsX = 0;
  int64_t allStatsY = 0;
  bool allStatsPlaced = false;
  int64_t allStatsW = 0;
  int64_t allStatsH = 0;
  int64_t goalLevel = 0;
  int64_t goalDate = 0;
  bool goalSynced = false;
  int64_t mapMarks = 0;
  bool mapHidePortals = false;
  bool mapHideSpawns = false;
  bool mapHideNPCs = false;
  bool vistrelDrawerBelow = false;
  bool vistrelSplitPhases = false;
  bool mapPhaseGroupsClosed = false;
  bool mapListOpen = false;
  bool vistrelMinimal = false;
  bool navPin = false;
  bool travelNav = false;
  bool navHideText = false;
  bool navTranslucent = false;
  int64_t navOpacity = 0;
  int64_t navTextOpacity = 0;
  bool navSolidText = false;
  int64_t navX = 0;
  int64_t navY = 0;
  bool navPlaced = false;
  bool expWinOff = false;
  bool expWinBare = false;
  bool expWinFull = false;
  bool expWinPin = false;
  bool expWinAuto = false;
  bool expOff = false;
  bool expButtonRight = false;
  bool vistrelButtonRight = false;
  bool vistrelPin = false;
  int64_t expButtonSize = 0;
  int64_t vistrelButtonSize = 0;
  Hotkey expKey;
  int64_t expWinX = 0;
  int64_t expWinY = 0;
  bool expWinPlaced = false;
  int64_t expWinSize = 0;
  int64_t expWinOpacity = 0;
  bool expButtonOff = false;
  bool vistrelButtonOff = false;
  int64_t iconSize = 0;
  std::string language;
  bool debugLog = false;
  bool iconLeft = false;
  std::string iconSlide;
  int64_t newsWinX = 0;
  int64_t newsWinY = 0;
  bool newsWinPlaced = false;
  int64_t newsWinW = 0;
  int64_t marketWinW = 0;
  int64_t marketWinH = 0;
  ColWidths colW;
  TableSorts tableSort;
  std::string marketTab;
  std::string marketBoard;
  bool marketBoardUnsent = false;
  std::string marketWatch;
  bool marketWatchPin = false;
  bool marketItemPin = false;
  int64_t marketWatchW = 0;
  int64_t marketItemW = 0;
  bool marketInsights = false;
  std::string marketChartStyle;
  int64_t marketChartDays = 0;
  int64_t newsWinH = 0;
  int64_t newsOpacity = 0;
  bool newsButtonOff = false;
  bool newsPin = false;
  int64_t newsSize = 0;
  Hotkey newsKey{2, 78};
  bool uiHidden = false;
  Hotkey hideUIKey{2, 72};
  bool questsOff = false;
  bool questTipOff = false;
  bool questsButtonOff = false;
  bool questsPin = false;
  int64_t questsSize = 0;
  Hotkey questsKey{2, 81};
  int64_t questsX = 0;
  int64_t questsY = 0;
  bool questsPlaced = false;
  int64_t newsX = 0;
  int64_t newsY = 0;
  bool newsPlaced = false;
  int64_t questsWinX = 0;
  int64_t questsWinY = 0;
  bool questsWinPlaced = false;
  int64_t questsWinW = 0;
  int64_t questsWinH = 0;
  int64_t questsOpacity = 0;
  std::string questsOrder;
  bool questsGroup = false;
  std::string questsGroupBy;
  bool questsPinsClosed = false;
  std::string questsPinsOrder;
  bool questsPinsRev = false;
  int64_t questsListW = 0;
  int64_t questsPinsW = 0;
  bool questsOrderRev = false;
  int64_t navMin = 0;
  int64_t navMax = 0;
  int64_t navMore = 0;
  int64_t layoutVer = 0;

  // The keys beside the fields: the features' declared keys and the keys
  // kept as read. Read and changed through Get and Set.
  MoreKeys more;
  KeyOrder order;

  // Get is k's value: the one held, else k's default.
  template <class T>
  T Get(const Key<T>& k) const {
    auto it = more.find(k.Name());
    if (it != more.end() && it->second.key == &k) {
      if (const T* v = std::any_cast<T>(&it->second.value)) return *v;
    }
    return k.Default();
  }
  // Set holds v, brought within k's bounds; an empty value of a key that
  // the file writes only when it is not empty is held as no value.
  template <class T>
  void Set(const Key<T>& k, std::type_identity_t<T> v) {
    Hold(k, std::any(k.Checked(std::move(v))));
  }
  // Hold holds a value of k's type (Set without the type).
  void Hold(const KeyBase& k, std::any v);

  // Normalize clamps ranges and drops impossible choices, migrating an old
  // layout first. Idempotent; never fails.
  void Normalize();

  // RemapPlaces moves every saved window place (and the monsters window's
  // saved size) from the screen recorded in placesOn onto target, records
  // target, and tells whether anything was rescaled.
  bool RemapPlaces(const ScreenRect& target);

  // WindowSize is kind's size step in per cent: its key when it holds a
  // step, else (and for kinds outside 1..11) 100.
  int WindowSize(int kind) const;
  // StepWindowSize moves kind's size one step smaller (direction < 0) or
  // bigger (> 0), staying within 50..200 and storing 100 as 0.
  void StepWindowSize(int kind, int direction);

  // The looks: copies whose translucent and opacity tell a window how to
  // show. A window's own opacity above 0 makes it translucent at that
  // opacity (clamped 20..100); 0 lets it look like the control widget.
  Settings QuestsLook() const;
  Settings NewsLook() const;
  Settings MapLook() const;
  Settings StatsLook() const;  // statsOpacity, else mapOpacity
  Settings SolidLook() const;  // never translucent

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Defaults are the built-in defaults: all zero but onTop, opacity 85, tab 9
// and the four default shortcuts (monsters Alt+`, news Ctrl+N, quests
// Ctrl+Q, hide-other-windows Ctrl+H).
Settings Defaults();

// Place is one saved window position: its two keys and whether a changed
// desktop moves it (the statistics panels keep theirs).
struct Place {
  const char* xKey;
  const char* yKey;
  int64_t Settings::*x;
  int64_t Settings::*y;
  bool moved;
};

// Places lists the record's position pairs, the moved ones first.
const std::vector<Place>& Places();

// HotkeyAllowed applies the window system's shortcut rules: no Win; one or
// two of Ctrl, Alt and Shift; not F12, not Esc, not a combination Windows
// keeps for itself. A shortcut with vk 0 is always allowed.
bool HotkeyAllowed(const Hotkey& k);

}  // namespace bd::settingsfile
