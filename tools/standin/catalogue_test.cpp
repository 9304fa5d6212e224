#include "catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "base/files.h"
#include "base/wire.h"
#include "protocol/vistrel.h"
#include "trends.h"
#include "world.h"

namespace bd::standin {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(BD_SOURCE_ROOT) / "testdata/standin";

// Loaded loads the stand-in's world into w (a world holds its lock: it
// stays where it is made).
void Loaded(World& w) {
  WorldOptions o;
  o.monsters = kRoot / "vistrel.json";
  o.pictures = kRoot / "pictures";
  o.worldMap = kRoot / "world.json";
  auto r = World::Load(w, o, 1'797'000'000'000);
  ASSERT_TRUE(r.has_value()) << r.error().Message();
}

// One name per item and one item per name, each with its drawn picture.
TEST(StandinCatalogue, EveryItemHasItsOwnNameAndPicture) {
  auto items = ReadCatalogue(kRoot / "items.json");
  ASSERT_TRUE(items.has_value()) << items.error().Message();
  ASSERT_GT(items->size(), 30u);
  std::set<std::string> ids, names;
  for (const CatalogueItem& it : *items) {
    EXPECT_TRUE(ids.insert(it.id).second) << it.id;
    EXPECT_TRUE(names.insert(it.name).second) << it.name;
    EXPECT_FALSE(it.look.empty()) << it.name;
    EXPECT_GT(it.price, 0) << it.name;
    EXPECT_TRUE(std::filesystem::is_regular_file(kRoot / "pictures/item" / (it.id + ".png"))) << it.name;
    if (it.type != "equip") {
      EXPECT_TRUE(it.stats.empty()) << it.name << ": only an equip has bonuses";
    }
  }
}

// Wherever an item shows (the map's drops, the trends board), it is the
// catalogue's: the same name for the same id, its own picture.
TEST(StandinCatalogue, DropsAndTrendsNameTheCataloguesItems) {
  World w;
  Loaded(w);
  for (const auto* list : {&w.view.monsters, &w.view.joined}) {
    for (const auto& m : *list) {
      for (const auto& d : m.drops) {
        const CatalogueItem* it = w.Item(d.id);
        ASSERT_NE(it, nullptr) << d.name;
        EXPECT_EQ(d.name, it->name);
        EXPECT_EQ(d.iconUrl, it->Icon());
      }
    }
  }
  const protocol::MarketTrends t = MarketTrendsAnswer(TrendsFile(), "NA", "Scania", 1'797'000'000'000);
  ASSERT_FALSE(t.items.empty());
  for (const auto& i : t.items) {
    const CatalogueItem* it = w.Item(i.id);
    ASSERT_NE(it, nullptr) << i.name;
    EXPECT_EQ(i.name, it->name);
    EXPECT_EQ(i.icon, it->Icon());
  }
  for (const auto& d : t.deals) {
    const CatalogueItem* it = w.Item(d.itemId);
    ASSERT_NE(it, nullptr) << d.name;
    EXPECT_EQ(d.name, it->name);
    EXPECT_EQ(d.icon, it->Icon());
  }
}

// Every monster of the map has its own picture, and a portal never leads
// to the map it stands on.
TEST(StandinCatalogue, MonstersAndPortalsAreTheirOwn) {
  World w;
  Loaded(w);
  std::set<std::string> pictures;
  for (const auto* list : {&w.view.monsters, &w.view.joined}) {
    for (const auto& m : *list) {
      ASSERT_TRUE(m.imageUrl.starts_with("/images/mob/")) << m.name;
      const std::string file = m.imageUrl.substr(8);
      EXPECT_TRUE(std::filesystem::is_regular_file(kRoot / "pictures" / file)) << m.name;
      pictures.insert(m.imageUrl);
    }
  }
  EXPECT_GE(pictures.size(), w.view.monsters.size() - 1) << "no two monsters share a picture (the phases may)";
  ASSERT_FALSE(w.views.empty());
  for (const auto& [id, v] : w.views) {
    for (const auto& p : v.portals) {
      EXPECT_NE(p.target, id) << v.mapName << ": " << p.name;
      if (!p.toName.empty()) {
        EXPECT_NE(p.toName, v.mapName) << v.mapName;
      }
      EXPECT_NE(p.name, p.toName) << v.mapName << ": the label would read \"" << p.name << " \u2192 " << p.name << "\"";
    }
  }
}

// The monsters' file names the map the stand-in answers it for, the
// player's map of its world map, not another one.
TEST(StandinCatalogue, TheMonstersFileNamesThePlayersMap) {
  World w;
  Loaded(w);
  auto text = ReadFile(kRoot / "vistrel.json");
  ASSERT_TRUE(text.has_value());
  auto file = wire::Unmarshal<protocol::VistrelView>(*text);
  ASSERT_TRUE(file.has_value()) << file.error().Message();
  const WorldOptions o;
  EXPECT_EQ(file->mapId, o.mapId);
  EXPECT_EQ(file->mapName, o.mapName);
  bool onTheWorldMap = false;
  for (const auto& r : w.islands.regions) {
    for (const auto& s : r.spots) {
      for (const auto& m : s.maps) onTheWorldMap = onTheWorldMap || (m.id == o.mapId && m.name == o.mapName);
    }
  }
  EXPECT_TRUE(onTheWorldMap) << o.mapId << " " << o.mapName;
}

}  // namespace
}  // namespace bd::standin
