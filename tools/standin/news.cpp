/*
 * Builds a fixed set of game news in memory: a list of news items and one update whose topic is
 * six sections of cards. Each section function assembles its cards with the helpers Card, Fact and
 * Field, and GameTopicAnswer joins the sections. NexonNewsAnswer calls GameTopicAnswer to count
 * the cards, so the summary and the topic agree. Pictures are tied together by motif text alone:
 * cards carry the hash GamePicName makes of a motif, and GamePics lists the hashes of kMotifs.
 */
#include "news.h"

#include <array>
#include <cstdint>

#include <fmt/format.h>

namespace bd::standin {
namespace {

using bd::protocol::GameUpdateCard;
using bd::protocol::GameUpdateFact;
using bd::protocol::GameUpdateField;
using bd::protocol::GameUpdateSection;

// The pictures and what each shows, with their sizes.
struct Motif {
  std::string_view motif;
  int w, h;
};
// A motif used by a card must stand here letter for letter. A picture name is a hash, so a
// misspelled or missing motif still yields a well-formed name, but one GamePics does not list.
constexpr Motif kMotifs[] = {
    {"map:forest", 320, 180},  {"map:field", 320, 180},   {"map:town", 320, 180},   {"map:town-old", 320, 180},
    {"mob:snail", 96, 96},     {"mob:wisp", 96, 96},      {"mob:moth", 96, 96},     {"mob:mossback", 96, 96},
    {"mob:thornhide", 96, 96}, {"npc:merchant", 96, 96},  {"npc:elder", 96, 96},    {"item:sword", 64, 64},
    {"item:shield", 64, 64},   {"item:ring", 64, 64},     {"item:potion", 64, 64},  {"skill:blade", 64, 64},
    {"skill:blade-old", 64, 64}, {"skill:flame", 64, 64}, {"skill:arrow", 64, 64},  {"skill:shadow", 64, 64},
    {"skill:guard", 64, 64},   {"skill:spark", 64, 64},   {"skill:feet", 64, 64},
};

// FNV-1a in 64 bits, with the seed XORed into the offset basis so that one text hashes differently
// for each seed; seed 0 gives plain FNV-1a. The multiplication wraps modulo 2^64, as unsigned
// arithmetic defines.
uint64_t Fnv(std::string_view s, uint64_t seed) {
  uint64_t h = 14695981039346656037ull ^ seed;
  for (const char c : s) {
    // Plain char may be signed: without the cast, a byte of 0x80 or more would widen with its
    // upper bits set and give other names on other platforms.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

GameUpdateFact Fact(std::string key, std::string value, bool picture = false) {
  return {.key = std::move(key), .value = std::move(value), .picture = picture};
}

// The callers set dir by hand; nothing here compares the values. 1 goes with a number that rose
// (hp 450 to 520), -1 with one that fell (exp 30 to 26), 0 with texts and pictures. With picture
// true, old and now must be names from GamePicName.
GameUpdateField Field(std::string key, std::string old, std::string now, int64_t dir = 0, bool picture = false) {
  return {.key = std::move(key), .old = std::move(old), .newValue = std::move(now), .dir = dir, .picture = picture};
}

GameUpdateCard Card(std::string id, std::string op, std::string name, std::string picture = "") {
  GameUpdateCard c;
  c.id = std::move(id);
  c.op = std::move(op);
  c.name = std::move(name);
  // A card without a motif, such as a quest, keeps its picture unset. Hashing the empty motif
  // would give a name like any other, one that GamePics does not list.
  if (!picture.empty()) c.picture = GamePicName(picture);
  return c;
}

GameUpdateSection Maps() {
  GameUpdateSection s{.kind = "maps", .cards = {}};
  for (int i = 1; i <= 3; ++i) {
    // The three maps share their name and facts; only the id (10101 to 10103) and the picture,
    // forest for the first and field for the others, tell them apart.
    GameUpdateCard c = Card(fmt::format("1010{}", i), "added", "Mossy Hollow", i == 1 ? "map:forest" : "map:field");
    c.facts = {Fact("lvMin", "20"), Fact("lvMax", "35"), Fact("town", "Lantern Town"), Fact("mob:Moss Snail", "yes")};
    c.desc = "A damp hollow where Moss Snail crawl between the roots.";
    s.cards.push_back(std::move(c));
  }
  GameUpdateCard town = Card("1020", "changed", "Lantern Town", "map:town");
  // The picture from before the change needs its own motif in kMotifs, as both names are shown.
  town.fields = {Field("minimap", GamePicName("map:town-old"), GamePicName("map:town"), 0, true),
                 Field("npcs", "3", "4", 1), Field("returnMap", "Lantern Town", "Lantern Square")};
  s.cards.push_back(std::move(town));
  return s;
}

// Crosses 10 bases with 12 kinds into 120 added cards, then appends one changed and one removed
// card. n counts through both loops and feeds ids, levels and group sizes, so inserting a kind or
// base shifts the figures of the cards after it.
GameUpdateSection Monsters() {
  constexpr std::array<std::string_view, 12> kKinds{"Moss", "Ember", "Frost", "Dusk", "Amber", "Cinder",
                                                    "Briar", "Pale", "Storm", "Copper", "Glow", "Mire"};
  constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kBases{{
      {"Snail", "mob:snail"}, {"Wisp", "mob:wisp"},   {"Moth", "mob:moth"},     {"Mossback", "mob:mossback"},
      {"Thornhide", "mob:thornhide"}, {"Slug", "mob:snail"}, {"Sprite", "mob:wisp"}, {"Flutter", "mob:moth"},
      {"Shellback", "mob:mossback"}, {"Spiker", "mob:thornhide"},
  }};
  GameUpdateSection s{.kind = "monsters", .cards = {}};
  int n = 0;
  for (const auto& [base, motif] : kBases) {
    for (const std::string_view kind : kKinds) {
      // Steps by 7 and wraps at 90, so levels stay within 8 to 97 and, as 7 and 90 share no
      // factor, repeat only after 90 cards. Card 13 has 91 % 90 = 1, hence level 9, 405 hp and 27
      // exp.
      const int level = 8 + (n * 7) % 90;
      // These ids run from 2300000 to 2300119, clear of the two fixed ids below; more than 1000
      // combinations would run into them.
      GameUpdateCard c = Card(fmt::format("{}", 2300000 + n), "added", fmt::format("{} {}", kind, base), std::string(motif));
      c.facts = {Fact("level", std::to_string(level)), Fact("hp", std::to_string(level * 45)),
                 Fact("exp", std::to_string(level * 3)), Fact("item:" + std::string(kind) + " Shell", "yes")};
      if (n % 5 == 0) c.facts.push_back(Fact("boss", "no"));
      c.desc = fmt::format("Drops {} Shell. Seen in groups of {} near Lantern Town.", kind, 2 + n % 4);
      s.cards.push_back(std::move(c));
      ++n;
    }
  }
  // Card 0 above is also called Moss Snail, under id 2300000, so a name does not identify one card
  // within the section.
  GameUpdateCard up = Card("2301000", "changed", "Moss Snail", "mob:snail");
  up.fields = {Field("hp", "450", "520", 1), Field("exp", "30", "26", -1), Field("weak", "fire", "fire, holy")};
  s.cards.push_back(std::move(up));
  GameUpdateCard gone = Card("2301001", "removed", "Rusty Wisp", "mob:wisp");
  // A removed card carries facts, like an added one; old and new values in fields belong to
  // changed cards.
  gone.facts = {Fact("level", "12"), Fact("hp", "300")};
  s.cards.push_back(std::move(gone));
  return s;
}

GameUpdateSection Npcs() {
  GameUpdateSection s{.kind = "npcs", .cards = {}};
  GameUpdateCard tilda = Card("9000001", "added", "Tilda the Trader", "npc:merchant");
  tilda.facts = {Fact("town", "Lantern Town"), Fact("function", "Sells tonics")};
  tilda.desc = "Trades Fizzy Tonic for Moss Shell.";
  tilda.facts.push_back(Fact("item:Fizzy Tonic", "yes"));
  s.cards.push_back(std::move(tilda));
  GameUpdateCard bram = Card("9000002", "changed", "Old Bram", "npc:elder");
  bram.fields = {Field("function", "Storage", "Storage and travel")};
  s.cards.push_back(std::move(bram));
  return s;
}

GameUpdateSection Items() {
  GameUpdateSection s{.kind = "items", .cards = {}};
  GameUpdateCard blade = Card("1302100", "added", "Ember Blade", "item:sword");
  blade.category = "equip";
  blade.family = "Weapons";
  blade.group = "Weapons";
  blade.facts = {Fact("kind", "One-handed sword"), Fact("weaponAtk", "42"), Fact("level", "30"), Fact("sellPrice", "1200")};
  s.cards.push_back(std::move(blade));
  GameUpdateCard buckler = Card("1092100", "changed", "Oak Buckler", "item:shield");
  buckler.category = "equip";
  buckler.family = "Shields";
  buckler.group = "Shields";
  buckler.fields = {Field("weaponDef", "20", "24", 1)};
  s.cards.push_back(std::move(buckler));
  GameUpdateCard ring = Card("1112100", "added", "Sunstone Ring", "item:ring");
  ring.category = "equip";
  ring.family = "Accessories";
  ring.group = "Accessories";
  ring.facts = {Fact("level", "25"), Fact("accuracy", "3")};
  s.cards.push_back(std::move(ring));
  GameUpdateCard tonic = Card("2000100", "added", "Fizzy Tonic", "item:potion");
  // Family and group stay unset for this use item, unlike the equips above.
  tonic.category = "use";
  tonic.facts = {Fact("sellPrice", "25"),
                 Fact("description", "Restores 300 HP. Tastes of lemons and, faintly, of Moss Snail.")};
  tonic.desc = "Restores 300 HP.";
  s.cards.push_back(std::move(tonic));
  return s;
}

GameUpdateSection Skills() {
  GameUpdateSection s{.kind = "skills", .cards = {}};
  GameUpdateCard rush = Card("1101000", "changed", "Blade Rush", "skill:blade");
  rush.family = "Warrior";
  rush.group = "Fighter";
  rush.desc = "Dashes forward and strikes every enemy in the way.";
  rush.fields = {Field("icon", GamePicName("skill:blade-old"), GamePicName("skill:blade"), 0, true)};
  // Level 1 goes from 115% to 126% damage, level 20 from 210% to 240%. lv / 10 is integer
  // division, so the reach is 3 enemies up to level 9, 4 from level 10 and 5 at level 20. MP and
  // reach use one formula on both sides, so only the damage differs.
  for (int lv = 1; lv <= 20; ++lv) {
    rush.fields.push_back(Field("level:" + std::to_string(lv),
                                fmt::format("MP {}, damage {}%, up to {} enemies", 8 + lv, 110 + lv * 5, 3 + lv / 10),
                                fmt::format("MP {}, damage {}%, up to {} enemies", 8 + lv, 120 + lv * 6, 3 + lv / 10)));
  }
  s.cards.push_back(std::move(rush));
  GameUpdateCard wall = Card("1101001", "added", "Iron Wall", "skill:guard");
  wall.family = "Warrior";
  wall.group = "Fighter";
  wall.desc = "Raises a wall of iron that takes 30% of the damage for a while; the wall breaks when the "
              "Fighter is knocked back, and cannot be raised again for some seconds after it broke.";
  // Level 1 reads MP 11, 21%, 36 sec and level 10 MP 20, 30%, 90 sec. The 30% in desc is the last
  // level's, so changing the formula or the number of levels means changing desc too.
  for (int lv = 1; lv <= 10; ++lv) {
    wall.facts.push_back(Fact("level:" + std::to_string(lv),
                              fmt::format("MP {}, takes {}% of the damage for {} sec", 10 + lv, 20 + lv, 30 + lv * 6)));
  }
  s.cards.push_back(std::move(wall));
  GameUpdateCard charge = Card("1201000", "changed", "Flame Charge", "skill:flame");
  charge.family = "Warrior";
  charge.group = "Page";
  charge.fields = {Field("level:1", "Adds fire to attacks for 60 sec", "Adds fire and burns foes for 90 sec"),
                   Field("level:2", "MP 14, fire damage 30% for 80 sec", "MP 12, fire damage 36% for 80 sec")};
  s.cards.push_back(std::move(charge));
  GameUpdateCard spark = Card("2001000", "added", "Spark Bolt", "skill:spark");
  spark.family = "Magician";
  spark.group = "Magician";
  spark.desc = "Throws a spark at one enemy.";
  spark.facts = {Fact("level:1", "MP 6, magic damage 40"), Fact("level:2", "MP 7, magic damage 55")};
  s.cards.push_back(std::move(spark));
  GameUpdateCard arrow = Card("3001000", "removed", "Twin Arrow", "skill:arrow");
  arrow.family = "Bowman";
  arrow.group = "Hunter";
  arrow.desc = "Fires two arrows at once.";
  arrow.facts = {Fact("level:1", "MP 8, damage 90% twice")};
  s.cards.push_back(std::move(arrow));
  // Ids are text, which keeps the leading zeros of this one.
  GameUpdateCard feet = Card("0001000", "changed", "Nimble Feet", "skill:feet");
  feet.family = "Beginner";
  feet.group = "Beginner";
  feet.fields = {Field("level:1", "Speed +10 for 4 sec", "Speed +15 for 4 sec")};
  s.cards.push_back(std::move(feet));
  GameUpdateCard shade = Card("4001000", "added", "Shadow Step", "skill:shadow");
  shade.family = "Thief";
  shade.group = "Rogue";
  shade.desc = "Steps into the shadows and out behind the enemy.";
  shade.facts = {Fact("level:1", "MP 10, moves 120 forward")};
  s.cards.push_back(std::move(shade));
  return s;
}

GameUpdateSection Quests() {
  GameUpdateSection s{.kind = "quests", .cards = {}};
  GameUpdateCard lantern = Card("3100", "added", "The Lost Lantern");
  lantern.facts = {Fact("startNpc", "Tilda the Trader"), Fact("lvMin", "15"), Fact("exp", "1200"),
                   Fact("reward", "Fizzy Tonic"), Fact("meso", "500")};
  lantern.desc = "Tilda the Trader lost her lantern in Mossy Hollow. Bring it back before dark and she pays "
                 "500 meso and a Fizzy Tonic.";
  s.cards.push_back(std::move(lantern));
  GameUpdateCard moss = Card("3101", "changed", "A Moss Problem");
  moss.fields = {Field("exp", "800", "950", 1), Field("reward", "Fizzy Tonic", "Fizzy Tonic ×2")};
  s.cards.push_back(std::move(moss));
  return s;
}

}  // namespace

std::string GamePicName(std::string_view motif) {
  std::string out;
  // Four 64-bit hashes, each padded to 16 hex digits, make the 64 digits; unpadded, a hash with
  // leading zeros would shorten the name. The result depends on the motif alone, so cards and
  // GamePics can work it out separately and still agree.
  for (uint64_t seed = 0; seed < 4; ++seed) out += fmt::format("{:016x}", Fnv(motif, seed * 0x9E3779B97F4A7C15ull));
  return out;
}

std::vector<GamePic> GamePics() {
  std::vector<GamePic> out;
  for (const Motif& m : kMotifs) out.push_back({GamePicName(m.motif), std::string(m.motif), m.w, m.h});
  return out;
}

bd::protocol::NexonNews NexonNewsAnswer() {
  bd::protocol::NexonNews n;
  n.fetched = "2026-12-18T09:00:00Z";
  n.site = "https://example.org/classic-world/news";
  // Has to match the id of the item below whose patch is true.
  n.latestPatch = "7003";
  // Kept newest first by hand; nothing here sorts them. Some summaries and one url are empty, so a
  // reader has to cope with both.
  n.items = {
      {.id = "7003", .title = "Patch notes for the Lantern Town update", .summary =
           "Lantern Town opens its gates: new maps around Mossy Hollow, more than a hundred monsters and a "
           "rework of the Fighter's and Page's skills.",
       .category = "update", .date = "2026-12-17T10:00:00+09:00", .url = "https://example.org/classic-world/news/7003",
       .patch = true},
      {.id = "7002", .title = "Scheduled maintenance on December 16", .summary =
           "The worlds are closed from 08:00 to 12:00 for the update.",
       .category = "maintenance", .date = "2026-12-15T12:00:00+09:00", .url = "https://example.org/classic-world/news/7002",
       .patch = false},
      {.id = "7001", .title = "Snowfall festival: hunt the Frost Wisp for gifts", .summary = "",
       .category = "events", .date = "2026-12-12T10:00:00+09:00", .url = "https://example.org/classic-world/news/7001",
       .patch = false},
      {.id = "7000", .title = "Winter outfits in the Cash Shop", .summary = "Seven outfits and two mounts for the winter.",
       .category = "sale", .date = "2026-12-10T10:00:00+09:00", .url = "https://example.org/classic-world/news/7000",
       .patch = false},
      {.id = "6999", .title = "Community art contest: the winners", .summary = "", .category = "community",
       .date = "2026-12-05T10:00:00+09:00", .url = "", .patch = false},
      {.id = "6998", .title = "A note on trading between worlds", .summary =
           "Trading between worlds stays closed; items keep their world.",
       .category = "general", .date = "2026-12-01T10:00:00+09:00", .url = "https://example.org/classic-world/news/6998",
       .patch = false},
  };
  // Counts come from the topic itself, so a card added to a section shows up here too: now 4 maps,
  // 122 monsters, 2 NPCs, 4 items, 7 skills and 2 quests, 141 cards in all.
  const bd::protocol::GameUpdateTopic t = GameTopicAnswer(kGameBuild);
  bd::protocol::GameUpdate u{.build = std::string(kGameBuild), .date = t.date, .counts = {}, .cards = 0, .hidden = false};
  for (const GameUpdateSection& s : t.sections) {
    u.counts[s.kind] += static_cast<int64_t>(s.cards.size());
    u.cards += static_cast<int64_t>(s.cards.size());
  }
  n.gameUpdates = {u};
  return n;
}

bd::protocol::GameUpdateTopic GameTopicAnswer(std::string_view build) {
  bd::protocol::GameUpdateTopic t{.build = std::string(build), .date = "2026-12-16T12:00:00+09:00", .hidden = false,
                                  .sections = {}};
  // Build and date are already set, so an unknown build gets both back; only the empty sections
  // tell it apart.
  if (build != kGameBuild) return t;
  t.sections = {Maps(), Monsters(), Npcs(), Items(), Skills(), Quests()};
  return t;
}

}  // namespace bd::standin
