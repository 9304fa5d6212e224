// The price lookup's answer as the Prices window and the hover popup take
// it: the answer becomes the window's record under a key with and without a
// bonus and a realm, and every source's rows, graph, message and both
// layouts (plain and bare) are made from it.
#include "base/wire.h"
#include "harness.h"
#include "prices/fields.h"
#include "prices/layout.h"
#include "prices/lookup.h"
#include "protocol/prices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto answer = bd::wire::Unmarshal<bd::protocol::PriceLookup>(bd::fuzz::Bytes(data, size));
  if (!answer) return 0;
  namespace pr = bd::prices;
  pr::PriceEntry entry{.answered = true, .at = {}, .pending = false, .res = *answer, .err = {}};
  const std::string keys[] = {pr::PriceKey(answer->name, ""), pr::PriceKey(answer->name, "STR+3", "EU", "Scania"),
                              pr::PriceKey(answer->name, "", answer->realm, answer->itemId)};
  for (const std::string& key : keys) {
    const auto [name, bonus] = pr::SplitPriceKey(key);
    (void)bonus;
    (void)pr::PriceKeyRealm(key);
    const pr::PriceInfo info = pr::PriceInfoOf(key, entry);
    (void)pr::PriceMessage(info);
    for (int source : {pr::kSourceVelmadex, pr::kSourceAll, pr::kSourceOwn, pr::kSourceBest}) {
      for (const pr::PriceField& f : pr::PriceFields(source, info)) {
        (void)pr::ValueRuns(f, true);
        (void)pr::ValueRuns(f, false);
      }
      (void)pr::PriceGraph(source, info);
      (void)pr::CreditFor(source, info.velmadex);
      for (bool wide : {false, true}) {
        for (bool graph : {false, true}) {
          for (bool bare : {false, true}) {
            const pr::Size s = pr::PricesSize({source, wide, graph, bare}, info);
            FUZZ_CHECK(s.w > 0 && s.h > 0);
          }
        }
      }
    }
  }
  entry.pending = true;
  entry.res.pending = true;
  (void)pr::PriceInfoOf(keys[0], entry);
  (void)pr::PriceInfoOf(keys[0], std::nullopt);
  return 0;
}
