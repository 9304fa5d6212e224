#include "hotkeys/owners.h"

#include <fmt/format.h>

#include "shades/keys.h"
#include "vistrel/keys.h"

namespace bd::hotkeys {
namespace {

struct OwnerRow {
  std::string_view id;
  std::string_view name;
};

constexpr std::array<OwnerRow, kOwners> kRows{{
    {"vistrel", "the Vistrel's"},
    {"map", "the world map's"},
    {"skills", "the skill details'"},
    {"market", "the Market's"},
    {"exp", "the EXP Meter's"},
    {"shades", "Shades'"},
    {"news", "What's New's"},
    {"quests", "the Quests window's"},
    {"hideui", "hiding the other windows'"},
}};

}  // namespace

std::string_view OwnerId(Owner o) { return kRows[static_cast<size_t>(o)].id; }
std::string_view OwnerName(Owner o) { return kRows[static_cast<size_t>(o)].name; }

OwnerKeys OwnerKeysOf(const settingsfile::Settings& s) {
  OwnerKeys k;
  k[Owner::kVistrel] = s.Get(vistrel::kVistrelKey);
  k[Owner::kMap] = s.mapKey;
  k[Owner::kSkills] = s.skillKey;
  k[Owner::kMarket] = s.marketKey;
  k[Owner::kExp] = s.expKey;
  k[Owner::kShades] = s.Get(shades::kShadesKey);
  k[Owner::kNews] = s.newsKey;
  k[Owner::kQuests] = s.questsKey;
  k[Owner::kHideUi] = s.hideUIKey;
  return k;
}

std::vector<OtherKey> OtherKeys(const OwnerKeys& keys, Owner caller) {
  std::vector<OtherKey> out;
  for (size_t i = 0; i < kOwners; ++i) {
    const auto o = static_cast<Owner>(i);
    if (o != caller) out.push_back({std::string(OwnerName(o)), keys[o]});
  }
  const Hotkey map = keys[Owner::kMap];
  if (caller != Owner::kMap && map.vk != 0 && (map.mods & kModShift) == 0 &&
      (map.mods & (kModAlt | kModCtrl | kModWin)) != 0) {
    out.push_back({std::string(OwnerName(Owner::kMap)), Hotkey{map.mods | kModShift, map.vk}});
  }
  return out;
}

std::string KeyClash(Hotkey k, const std::vector<OtherKey>& others, const Translate& translate) {
  if (k.vk == 0) return "";
  for (const OtherKey& t : others) {
    if (t.key.vk != 0 && t.key == k) {
      return fmt::format("{} is {} shortcut: choose another.", String(k), translate ? translate(t.owner) : t.owner);
    }
  }
  return "";
}

}  // namespace bd::hotkeys
