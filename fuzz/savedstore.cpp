// The saved store as the kept-store file holds it: decoded, taken up into a
// live store, written again and decoded once more.
#include "harness.h"
#include "shop/live.h"
#include "shop/saved.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto saved = bd::shop::DecodeSavedStore(bd::fuzz::Bytes(data, size));
  if (!saved) return 0;
  bd::shop::Live live;
  live.SetSaleIds([] { return int64_t{1}; });
  live.ResumeSaved(saved->title, saved->items, saved->removed, saved->blocked, saved->slotTop, saved->sales,
                   saved->partMesos);
  live.SoldBy(bd::FromUnixMillis(1772716029000));
  (void)live.List();
  (void)live.DetailCards(true);
  (void)live.KnownSales();
  (void)live.HeartbeatFor("Tamsin", "910000001", false, true, 2);
  const std::string again = bd::wire::Marshal(live.Saved());
  FUZZ_CHECK(bd::shop::DecodeSavedStore(again).has_value());
  return 0;
}
