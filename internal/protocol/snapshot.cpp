/*
 * Binds a capture tick's reading, and the batch that carries such readings, to their wire keys.
 */
#include "protocol/snapshot.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

// An unread level is still sent, as 0, whereas an unread channel, also 0, loses its key; adding
// OmitEmpty to "level" would change what a tick that read nothing sends.
BD_WIRE_FIELDS(Snapshot,
               BD_FIELD(ts, "ts"),
               BD_FIELD(windowFound, "windowFound"),
               BD_FIELD(paused, "paused", OmitEmpty),
               BD_FIELD(foreground, "foreground"),
               BD_FIELD(backend, "backend", OmitEmpty),
               BD_FIELD(mapExpanded, "mapExpanded", OmitEmpty),
               BD_FIELD(mapMinimized, "mapMinimized", OmitEmpty),
               BD_FIELD(level, "level"),
               BD_FIELD(job, "job", OmitEmpty),
               BD_FIELD(name, "name", OmitEmpty),
               BD_FIELD(channel, "channel", OmitEmpty),
               BD_FIELD(world, "world", OmitEmpty));

BD_WIRE_FIELDS(Batch, BD_FIELD(snapshots, "snapshots", NullEmpty));

}  // namespace bd::protocol
