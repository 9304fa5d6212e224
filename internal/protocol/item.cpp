/*
 * Binds the item records to their JSON keys, in written order; an item without stats omits that
 * key.
 */
#include "protocol/item.h"

#include "protocol/caps.h"

namespace bd::protocol {

BD_WIRE_FIELDS(ItemStat,
               BD_FIELD(label, "label", kRef),
               BD_FIELD(value, "value", kRef));

BD_WIRE_FIELDS(ItemBase,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(stats, "stats", wire::OmitEmpty));

}  // namespace bd::protocol
