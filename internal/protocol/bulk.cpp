/*
 * Names the JSON keys of a request for maps, world data and pictures together, and of the answer
 * that carries them. OmitEmpty on most keys keeps entries down to what applies to them.
 */
#include "protocol/bulk.h"

namespace bd::protocol {

using wire::OmitEmpty;

BD_WIRE_FIELDS(BulkHave, BD_FIELD(id, "id"), BD_FIELD(v, "v", OmitEmpty));

BD_WIRE_FIELDS(BulkRequest,
               BD_FIELD(maps, "maps", OmitEmpty),
               BD_FIELD(near, "near", OmitEmpty),
               BD_FIELD(world, "world", OmitEmpty),
               BD_FIELD(pictures, "pictures", OmitEmpty));

// An entry can be as short as its id and same, with no view.
BD_WIRE_FIELDS(BulkMap,
               BD_FIELD(id, "id"),
               BD_FIELD(v, "v", OmitEmpty),
               BD_FIELD(same, "same", OmitEmpty),
               BD_FIELD(unknown, "unknown", OmitEmpty),
               BD_FIELD(view, "view", OmitEmpty));

BD_WIRE_FIELDS(BulkWorld, BD_FIELD(v, "v"), BD_FIELD(same, "same", OmitEmpty), BD_FIELD(data, "data", OmitEmpty));

BD_WIRE_FIELDS(BulkPicture,
               BD_FIELD(path, "path"),
               BD_FIELD(v, "v", OmitEmpty),
               BD_FIELD(file, "file", OmitEmpty),
               BD_FIELD(missing, "missing", OmitEmpty),
               BD_FIELD(later, "later", OmitEmpty));

// maps is written even when it is empty; world and pictures are left out.
BD_WIRE_FIELDS(BulkAnswer,
               BD_FIELD(maps, "maps"),
               BD_FIELD(world, "world", OmitEmpty),
               BD_FIELD(pictures, "pictures", OmitEmpty));

}  // namespace bd::protocol
