// Keys of "widget.json" that a feature describes in its own package: the
// name the file writes, the kind of value, its default, the rule that keeps
// it in bounds, and whether the file writes it also when it is empty. A
// feature declares each of its keys once, as an inline constant of one of
// its headers, and reads and changes it through Settings::Get and Set; the
// settings file reads, checks and writes every declared key with the rest
// of the file, and keeps a key that no declaration names as it was read.
#pragma once

#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bd::settingsfile {

// Hotkey is a shortcut: Windows' modifier bits (1 Alt, 2 Ctrl, 4 Shift,
// 8 Win) and a virtual-key code; vk 0 is no shortcut.
struct Hotkey {
  uint32_t mods = 0;
  uint32_t vk = 0;
  friend bool operator==(const Hotkey&, const Hotkey&) = default;
};

inline constexpr uint32_t kModAlt = 1;
inline constexpr uint32_t kModCtrl = 2;
inline constexpr uint32_t kModShift = 4;
inline constexpr uint32_t kModWin = 8;

// Flags is an object of named switches ({"left": true}), bit i for the
// key's i-th member name; the file writes only the switches that are on.
struct Flags {
  uint32_t bits = 0;
  bool On(int i) const { return (bits >> i) & 1u; }
  friend bool operator==(const Flags&, const Flags&) = default;
};

// The kinds of value a declared key holds, and the C++ type of each.
enum class ValueKind { kBool, kInt, kDouble, kText, kHotkey, kFlags };

template <class T>
struct KindOf;
template <>
struct KindOf<bool> {
  static constexpr ValueKind kKind = ValueKind::kBool;
};
template <>
struct KindOf<int64_t> {
  static constexpr ValueKind kKind = ValueKind::kInt;
};
template <>
struct KindOf<double> {
  static constexpr ValueKind kKind = ValueKind::kDouble;
};
template <>
struct KindOf<std::string> {
  static constexpr ValueKind kKind = ValueKind::kText;
};
template <>
struct KindOf<Hotkey> {
  static constexpr ValueKind kKind = ValueKind::kHotkey;
};
template <>
struct KindOf<Flags> {
  static constexpr ValueKind kKind = ValueKind::kFlags;
};

// KeyBase is a declared key as the settings file sees it: its value is
// held in a std::any of the kind's type.
class KeyBase {
 public:
  KeyBase(const KeyBase&) = delete;
  KeyBase& operator=(const KeyBase&) = delete;
  virtual ~KeyBase();

  std::string_view Name() const { return name_; }
  ValueKind Kind() const { return kind_; }
  bool Always() const { return always_; }
  // Members are a Flags key's switch names, in bit order.
  const std::vector<std::string_view>& Members() const { return members_; }
  // WindowKind is the kind of window whose size step the key holds (an
  // int key; see Settings::WindowSize), 0 for none.
  int WindowKind() const { return windowKind_; }

  // Normal is value brought within the key's bounds.
  virtual std::any Normal(const std::any& value) const = 0;
  // Same tells whether two values of the key are equal.
  virtual bool Same(const std::any& a, const std::any& b) const = 0;
  // Empty tells whether a value is false, 0, "" or no switch on.
  virtual bool Empty(const std::any& value) const = 0;

 protected:
  // Declares the key; the name must be new (a second declaration of one
  // name, in any letter case, ends the program at start: a bug).
  KeyBase(std::string_view name, ValueKind kind, bool always, std::vector<std::string_view> members,
          int windowKind);

 private:
  std::string name_;
  ValueKind kind_;
  bool always_;
  std::vector<std::string_view> members_;
  int windowKind_;
};

// Declared is the declared key whose name matches name without regard to
// ASCII case; null when none does.
const KeyBase* Declared(std::string_view name);

// SizeKeyOf is the declared key holding the size step of a kind of window,
// null when no feature declared one.
const KeyBase* SizeKeyOf(int windowKind);

// SizeStep keeps a size step: 50..200 by 25 in per cent, 100 held as 0;
// anything else reads as 100. The check of every size-step key.
int64_t SizeStep(int64_t v);

// Key is one declared key holding a T. check, when given, brings any value
// within the key's bounds (a value read from the file, one set by a click);
// it must keep a value that is already within them.
template <class T>
class Key final : public KeyBase {
 public:
  using Check = T (*)(T);
  struct Options {
    Check check = nullptr;
    bool always = false;  // written also when empty
    std::vector<std::string_view> members = {};  // Flags only
    int windowKind = 0;  // the key holds this kind of window's size step
  };
  Key(std::string_view name, T def, Options o = {})
      : KeyBase(name, KindOf<T>::kKind, o.always, std::move(o.members), o.windowKind),
        def_(std::move(def)),
        check_(o.check) {}

  const T& Default() const { return def_; }
  T Checked(T v) const { return check_ ? check_(std::move(v)) : v; }

  std::any Normal(const std::any& value) const override {
    const T* v = std::any_cast<T>(&value);
    return v ? Checked(*v) : def_;
  }
  bool Same(const std::any& a, const std::any& b) const override {
    const T* x = std::any_cast<T>(&a);
    const T* y = std::any_cast<T>(&b);
    return x && y && *x == *y;
  }
  bool Empty(const std::any& value) const override {
    const T* v = std::any_cast<T>(&value);
    if (v == nullptr) return true;
    if constexpr (std::is_same_v<T, Hotkey>) {
      return v->vk == 0 && v->mods == 0;
    } else if constexpr (std::is_same_v<T, Flags>) {
      return v->bits == 0;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return v->empty();
    } else {
      return *v == T{};
    }
  }

 private:
  T def_;
  Check check_;
};

}  // namespace bd::settingsfile
