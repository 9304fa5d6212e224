/*
 * Keeps the process-wide list of declared shortcuts and answers questions about it. An
 * OwnedShortcut enters the list when constructed and leaves it when destroyed; the lookups, the
 * conflict check and the settings reader each walk a copy from Owners(). For a clash test the data
 * goes from OwnerKeysOf through OtherKeys, which drops the caller and adds shifted twins, into
 * KeyClash.
 */
#include "hotkeys/owners.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/ascii.h"
#include "i18n/i18n.h"
#include "ui/pump.h"

namespace bd::hotkeys {
namespace {

struct Registry {
  std::mutex mu;
  std::vector<const Owned*> owners;  // in rank order, declaration order within a rank
};

// Made on first use: shortcuts are declared by other packages' globals.
Registry& Declared() {
  // Built inside the first OwnedShortcut constructor, so it is destroyed after every global
  // declaration that has to erase itself from it.
  static Registry r;
  return r;
}

}  // namespace

OwnedShortcut::OwnedShortcut(Owned o)
    : o_(o), name_(o.id != 0 ? std::make_unique<const ui::NamedHotkey>(o.id, o.owner) : nullptr) {
  Registry& r = Declared();
  std::lock_guard lock(r.mu);
  r.owners.push_back(&o_);
  // Sorted at each insertion; stability keeps the earlier declaration first among equal ranks.
  std::ranges::stable_sort(r.owners, [](const Owned* a, const Owned* b) { return a->rank < b->rank; });
}

OwnedShortcut::~OwnedShortcut() {
  Registry& r = Declared();
  std::lock_guard lock(r.mu);
  std::erase(r.owners, &o_);
}

std::vector<const Owned*> Owners() {
  Registry& r = Declared();
  std::lock_guard lock(r.mu);
  // The copy lets callers walk the list without the lock, but its pointers hold only while the
  // declarations live.
  return r.owners;
}

const Owned* OwnerOfId(uint64_t id) {
  if (id == 0) return nullptr;
  for (const Owned* o : Owners()) {
    if (o->id == id) return o;
  }
  return nullptr;
}

const Owned* HeldOwner() {
  for (const Owned* o : Owners()) {
    if (o->hold != nullptr) return o;
  }
  return nullptr;
}

std::optional<Error> OwnersRefused() {
  // Two owners of one key would overwrite each other's choice, two of one
  // id would each take the other's presses.
  std::map<std::string, const Owned*> bySetting;
  std::map<uint64_t, const Owned*> byId;
  for (const Owned* o : Owners()) {
    // emplace leaves the first entry in place, so the message names the owner earlier in rank
    // order first.
    auto [s, newSetting] = bySetting.emplace(LowerAscii(o->setting), o);
    if (!newSetting) {
      return Errorf("hotkeys: the shortcut key \"{}\" is declared by {} and by {}", o->setting, s->second->owner,
                    o->owner);
    }
    if (o->id == 0) continue;
    auto [i, newId] = byId.emplace(o->id, o);
    if (!newId) return Errorf("hotkeys: hotkey id {} is declared by {} and by {}", o->id, i->second->owner, o->owner);
  }
  return std::nullopt;
}

OwnerKeys OwnerKeysOf(const settingsfile::Settings& s) {
  OwnerKeys keys;
  for (const Owned* o : Owners()) keys.push_back({o, o->read ? o->read(s) : Hotkey{}});
  return keys;
}

std::vector<OtherKey> OtherKeys(const OwnerKeys& keys, const Owned& caller) {
  std::vector<OtherKey> out;
  for (const OwnerKey& k : keys) {
    if (k.owner != &caller) out.push_back({std::string(k.owner->name), k.key});
  }
  for (const OwnerKey& k : keys) {
    if (k.owner == &caller || !k.owner->shifted) continue;
    const Hotkey key = k.key;
    // Ctrl+M adds Ctrl+Shift+M; plain M, Shift+M and an unset key add nothing.
    if (key.vk != 0 && (key.mods & kModShift) == 0 && (key.mods & (kModAlt | kModCtrl | kModWin)) != 0) {
      out.push_back({std::string(k.owner->name), Hotkey{key.mods | kModShift, key.vk}});
    }
  }
  return out;
}

std::string KeyClash(Hotkey k, const std::vector<OtherKey>& others, const Translate& translate) {
  if (k.vk == 0) return "";
  for (const OtherKey& t : others) {
    // Unset owners stay in the list with vk 0 and are passed over here.
    if (t.key.vk != 0 && t.key == k) {
      return i18n::F("{key} is {owner} shortcut: choose another.",
                     {"key", String(k), "owner", translate ? translate(t.owner) : t.owner});
    }
  }
  return "";
}

}  // namespace bd::hotkeys
