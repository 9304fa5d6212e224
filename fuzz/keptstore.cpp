// The open store kept across restarts, "store-kept.json", as a start reads
// it: the record decodes, is judged for taking up at several moments, is
// taken up into a live store, and what it writes reads back.
#include <chrono>

#include "harness.h"
#include "shop/keptstore.h"
#include "shop/live.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto kept = bd::shop::DecodeKept(bd::fuzz::Bytes(data, size));
  if (!kept) return 0;
  const bd::WallTime now = bd::FromUnixMillis(1772716029000);
  for (const bd::WallTime at : {now, bd::WallTime{}, kept->at, now + std::chrono::hours(24 * 365 * 50)}) {
    (void)bd::shop::KeptFits(*kept, at);
  }
  const bd::shop::SavedStore& s = kept->saved;
  bd::shop::Live live;
  live.SetSaleIds([] { return int64_t{1}; });
  live.ResumeSaved(s.title, s.items, s.removed, s.blocked, s.slotTop, s.sales, s.partMesos);
  live.SoldBy(kept->at);
  (void)live.List();
  const std::string again = bd::shop::EncodeKept(*kept);
  auto back = bd::shop::DecodeKept(again);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(back->character == kept->character && back->mapID == kept->mapID && back->at == kept->at);
  FUZZ_CHECK(bd::shop::EncodeKept(*back) == again);
  return 0;
}
