#include "settingsfile/key.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/ascii.h"
#include "settingsfile/keys.h"
#include "settingsfile/places.h"
#include "settingsfile/settings.h"

namespace bd::settingsfile {
namespace {

// The declared keys by lower-case name. Keys are declared while the
// program's statics are made, before anything reads the file.
std::mutex& DeclaredMu() {
  static std::mutex mu;
  return mu;
}
std::map<std::string, const KeyBase*>& DeclaredKeys() {
  static std::map<std::string, const KeyBase*> keys;
  return keys;
}

std::vector<const PlaceKeys*>& PlaceList() {
  static std::vector<const PlaceKeys*> places;
  return places;
}
std::vector<const SizeKeys*>& SizeList() {
  static std::vector<const SizeKeys*> sizes;
  return sizes;
}

}  // namespace

PlaceKeys::PlaceKeys(const Key<int64_t>& x, const Key<int64_t>& y) : x(x), y(y) {
  std::lock_guard lock(DeclaredMu());
  PlaceList().push_back(this);
}

PlaceKeys::~PlaceKeys() {
  std::lock_guard lock(DeclaredMu());
  std::erase(PlaceList(), this);
}

std::vector<const PlaceKeys*> DeclaredPlaces() {
  std::lock_guard lock(DeclaredMu());
  return PlaceList();
}

SizeKeys::SizeKeys(const Key<int64_t>& w, const Key<int64_t>& h) : w(w), h(h) {
  std::lock_guard lock(DeclaredMu());
  SizeList().push_back(this);
}

SizeKeys::~SizeKeys() {
  std::lock_guard lock(DeclaredMu());
  std::erase(SizeList(), this);
}

std::vector<const SizeKeys*> DeclaredSizes() {
  std::lock_guard lock(DeclaredMu());
  return SizeList();
}

KeyBase::KeyBase(std::string_view name, ValueKind kind, bool always, std::vector<std::string_view> members,
                 int windowKind)
    : name_(name), kind_(kind), always_(always), members_(std::move(members)), windowKind_(windowKind) {
  std::lock_guard lock(DeclaredMu());
  auto [it, added] = DeclaredKeys().emplace(LowerAscii(name), this);
  if (!added) {
    // Two owners of one key would read each other's values: a bug that no
    // run may go on with.
    std::fprintf(stderr, "settings: the key %s is declared twice\n", name_.c_str());
    std::abort();
  }
}

KeyBase::~KeyBase() {
  std::lock_guard lock(DeclaredMu());
  auto it = DeclaredKeys().find(LowerAscii(name_));
  if (it != DeclaredKeys().end() && it->second == this) DeclaredKeys().erase(it);
}

const KeyBase* Declared(std::string_view name) {
  // A declared key that a field holds too would never be read: a bug. It is
  // looked for once, after the statics are made (the fields' table is one).
  static const bool checked = [] {
    std::lock_guard lock(DeclaredMu());
    for (const auto& [lower, key] : DeclaredKeys()) {
      if (detail::FindKey(lower) != nullptr) {
        std::fprintf(stderr, "settings: the key %s is a field's and declared too\n", std::string(key->Name()).c_str());
        std::abort();
      }
    }
    return true;
  }();
  (void)checked;
  std::lock_guard lock(DeclaredMu());
  auto it = DeclaredKeys().find(LowerAscii(name));
  return it == DeclaredKeys().end() ? nullptr : it->second;
}

const KeyBase* SizeKeyOf(int windowKind) {
  if (windowKind == 0) return nullptr;
  std::lock_guard lock(DeclaredMu());
  for (const auto& [lower, key] : DeclaredKeys()) {
    if (key->WindowKind() == windowKind) return key;
  }
  return nullptr;
}

int64_t SizeStep(int64_t v) {
  for (int step : kSizeSteps) {
    if (v == step) return v == 100 ? 0 : v;
  }
  return 0;
}

bool operator==(const Held& a, const Held& b) {
  if (a.key != b.key) return false;
  if (a.key == nullptr) return a.raw == b.raw;
  return a.key->Same(a.value, b.value);
}

void Settings::Hold(const KeyBase& k, std::any v) {
  v = k.Normal(v);
  // Objects (shortcuts, switch sets) are written also when empty, as every
  // object-valued key of the file always was.
  const bool object = k.Kind() == ValueKind::kHotkey || k.Kind() == ValueKind::kFlags;
  if (!object && !k.Always() && k.Empty(v)) {
    more.erase(std::string(k.Name()));
    return;
  }
  more.insert_or_assign(std::string(k.Name()), Held{&k, std::move(v), {}});
}

}  // namespace bd::settingsfile
