// The server's monster view of a map, as the monsters window takes it: the
// answer decodes, then every card text, combat row and layout is made from it.
#include "base/wire.h"
#include "cards/combat.h"
#include "cards/layout.h"
#include "cards/model.h"
#include "cards/phase.h"
#include "harness.h"
#include "protocol/vistrel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto view = bd::wire::Unmarshal<bd::protocol::VistrelView>(bd::fuzz::Bytes(data, size));
  // Input that does not decode is no failure: the run ends before any check.
  if (!view) return 0;
  namespace v = bd::cards;
  v::Info info;
  info.monsters = view->monsters;
  info.joined = view->joined;
  for (const auto& key : v::kSortKeys) {
    // Each sort key runs with split off and on. ShownMonsters may leave monsters out but never
    // adds one, and GroupRows keeps one entry per shown monster.
    for (bool split : {false, true}) {
      const v::Monsters shown = v::ShownMonsters(info, {std::string(key.key), key.descending, split});
      FUZZ_CHECK(shown.size() <= info.monsters.size());
      FUZZ_CHECK(v::GroupRows(shown).size() == shown.size());
    }
  }
  for (const v::Monster& m : info.monsters) {
    (void)v::Rows(m);
    (void)v::MesoShort(m);
    (void)v::Spawns(m);
    (void)v::Traits(m);
    (void)v::PhaseParts(m.name, m.phase);
    for (int mode : {0, 1, 2}) (void)v::Combat(m.combat, true, mode);
    (void)v::HoverLines(m.combat, true);
    FUZZ_CHECK(v::MinIconsW(m) >= 0);
    FUZZ_CHECK(v::TipSizeFor("", true, m).second > 0);
  }
  // The cap of 200 bounds the layout work, and taking the minimum before the cast keeps a huge
  // count from overflowing int. An empty view gives n = 0, which must lay out zero cards.
  const int n = static_cast<int>(std::min<size_t>(info.monsters.size(), 200));
  for (bool wide : {false, true}) {
    v::Shape shape{.wide = wide, .maxW = 1920, .maxH = 1080};
    const v::Layout l = shape.CardsLayout(n, {});
    FUZZ_CHECK(static_cast<int>(l.cards.size()) == (n > 0 ? n : 0));
    // With scrolling on, fewer cards than n may be shown, so only the upper bound is checked.
    shape.scroll = true;
    FUZZ_CHECK(shape.CardsLayout(n, {}).shown <= n);
  }
  return 0;
}
