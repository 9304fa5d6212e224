/*
 * Maps the saved store's records to JSON through tables of field names and turns saved text back
 * into a SavedStore. DecodeSavedStore parses the whole text first and then brings out-of-range
 * counts back into range, so a caller gets either an error or a mended store. A field marked
 * OmitEmpty has no key in the text while its value is empty.
 */
#include "shop/saved.h"

#include <algorithm>

#include "protocol/caps.h"

namespace bd::shop {

using wire::OmitEmpty;

BD_WIRE_FIELDS(SavedPoint, BD_FIELD(X, "X"), BD_FIELD(Y, "Y"));
BD_WIRE_FIELDS(SavedStat,
               BD_FIELD(name, "name"),
               BD_FIELD(total, "total"),
               BD_FIELD(base, "base"),
               BD_FIELD(bonus, "bonus", OmitEmpty));
BD_WIRE_FIELDS(SavedProp, BD_FIELD(Name, "Name"), BD_FIELD(Value, "Value"));
BD_WIRE_FIELDS(SavedTip,
               BD_FIELD(At, "At"),
               BD_FIELD(Name, "Name"),
               BD_FIELD(Stats, "Stats"),
               BD_FIELD(Props, "Props"),
               BD_FIELD(Lines, "Lines"));

// The first nine keys belong to the protocol::StoreItem base and lie flat beside the item's own,
// so a field added to that base must be listed here too to be saved.
BD_WIRE_FIELDS(SavedItem,
               BD_FIELD(slot, "slot"),
               BD_FIELD(itemId, "itemId"),
               BD_FIELD(name, "name"),
               BD_FIELD(type, "type"),
               BD_FIELD(stats, "stats", OmitEmpty),
               BD_FIELD(price, "price"),
               BD_FIELD(qty, "qty"),
               BD_FIELD(bundle, "bundle", OmitEmpty),
               BD_FIELD(extra, "extra", OmitEmpty),
               BD_FIELD(row, "row", OmitEmpty),
               BD_FIELD(sold, "sold", OmitEmpty),
               BD_FIELD(tip, "tip", OmitEmpty),
               BD_FIELD(pushed, "pushed", OmitEmpty),
               BD_FIELD(orange, "orange", OmitEmpty),
               BD_FIELD(noScan, "noScan", OmitEmpty),
               BD_FIELD(relisted, "relisted", OmitEmpty),
               BD_FIELD(unsells, "unsells", OmitEmpty),
               BD_FIELD(soldAt, "soldAt", OmitEmpty, protocol::kUnixMs));

BD_WIRE_FIELDS(SavedStore,
               BD_FIELD(title, "title", OmitEmpty),
               BD_FIELD(items, "items"),
               BD_FIELD(removed, "removed", OmitEmpty),
               BD_FIELD(blocked, "blocked", OmitEmpty),
               BD_FIELD(slotTop, "slotTop", OmitEmpty),
               BD_FIELD(sales, "sales", OmitEmpty),
               BD_FIELD(partMesos, "partMesos", OmitEmpty));

namespace {

void Mend(SavedItem& it) {
  // A count of 5 becomes 2 and one of -1 becomes 0.
  it.unsells = std::clamp<int64_t>(it.unsells, 0, 2);
  it.qty = std::max<int64_t>(it.qty, 0);
  it.bundle = std::max<int64_t>(it.bundle, 0);
}

}  // namespace

Result<SavedStore> DecodeSavedStore(std::string_view text) {
  // A parse failure returns from here with "saved store: " before its message, so the mending
  // below works on a fully parsed store.
  SavedStore s = BD_TRYF(wire::Unmarshal<SavedStore>(text), "saved store: {}");
  for (SavedItem& it : s.items) Mend(it);
  for (SavedItem& it : s.removed) Mend(it);
  // After this, every key left in the map has a positive value.
  std::erase_if(s.blocked, [](const auto& kv) { return kv.second <= 0; });
  s.slotTop = std::max<int64_t>(s.slotTop, 0);
  return s;
}

}  // namespace bd::shop
