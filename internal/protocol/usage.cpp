/*
 * Ties the counter map to its key, written as null when empty.
 */
#include "protocol/usage.h"

namespace bd::protocol {

BD_WIRE_FIELDS(UsageCounts, BD_FIELD(counts, "counts", wire::NullEmpty));

}  // namespace bd::protocol
