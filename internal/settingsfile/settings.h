// The widget settings record: every choice the user makes in the interface
// (where each window stands, its size step and look, which windows and
// buttons show, the shortcuts, sort orders and open panels). The control
// widget's own choices are fields, named as their keys of "widget.json"
// ("onTop" is onTop); a feature's keys are declared in its package
// (key.h) and held beside the fields, as are the keys no one here knows.
// The key table in keys.cpp gives each field its key, type and whether it
// is always written; settings.cpp normalises; file.cpp reads and writes.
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

// Kinds of window whose size step a field holds (kind 0 is the control
// widget, which takes none). A feature's window declares its kind with the
// key that holds its step (Key::Options::windowKind).
enum WindowKind : int {
  kWindowExp = 6,   // the EXP meter's window: expWinSize
  kWindowIcon = 7,  // the icon bar: iconSize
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
  // Fields in the file's key order.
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
  uint16_t tipsOff = 0;
  bool settingsOpen = false;
  bool uiScaleWindows = false;
  int64_t uiScalePct = 0;
  ScreenRect placesOn;
  bool expWinOff = false;
  bool expWinBare = false;
  bool expWinFull = false;
  bool expWinPin = false;
  bool expWinAuto = false;
  bool expOff = false;
  bool expButtonRight = false;
  int64_t expButtonSize = 0;
  int64_t expWinX = 0;
  int64_t expWinY = 0;
  bool expWinPlaced = false;
  int64_t expWinSize = 0;
  int64_t expWinOpacity = 0;
  bool expButtonOff = false;
  int64_t iconSize = 0;
  std::string language;
  bool debugLog = false;
  bool iconLeft = false;
  std::string iconSlide;
  ColWidths colW;
  TableSorts tableSort;
  bool uiHidden = false;
  Hotkey hideUIKey{2, 72};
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

  // RemapPlaces moves every saved window place (and scales every declared
  // saved size) from the screen recorded in placesOn onto target, records
  // target, and tells whether anything was rescaled.
  bool RemapPlaces(const ScreenRect& target);

  // WindowSize is kind's size step in per cent: its key when it holds a
  // step, else (and for kinds outside 1..11) 100.
  int WindowSize(int kind) const;
  // StepWindowSize moves kind's size one step smaller (direction < 0) or
  // bigger (> 0), staying within 50..200 and storing 100 as 0.
  void StepWindowSize(int kind, int direction);

  // SolidLook is a copy that tells a window to show never translucent.
  Settings SolidLook() const;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Defaults are the built-in defaults: all zero but onTop, opacity 85, tab 9
// and the hide-other-windows shortcut Ctrl+H; a feature's declared keys
// hold their own.
Settings Defaults();

// Place is one saved window position: its two keys.
struct Place {
  const char* xKey;
  const char* yKey;
  int64_t Settings::*x;
  int64_t Settings::*y;
};

// Places lists the record's position pairs; a changed desktop moves each.
const std::vector<Place>& Places();

// HotkeyAllowed applies the window system's shortcut rules: no Win; one or
// two of Ctrl, Alt and Shift; not F12, not Esc, not a combination Windows
// keeps for itself. A shortcut with vk 0 is always allowed.
bool HotkeyAllowed(const Hotkey& k);

// AllowedOrNone is k when HotkeyAllowed, else no shortcut: the check
// (Key::Options::check) of a declared shortcut key that the file clears
// when the window system would refuse it.
inline Hotkey AllowedOrNone(Hotkey k) { return HotkeyAllowed(k) ? k : Hotkey{}; }

}  // namespace bd::settingsfile
