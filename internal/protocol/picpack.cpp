/*
 * Names the JSON keys of the picture pack's index; an empty "world" is left out.
 */
#include "protocol/picpack.h"

namespace bd::protocol {

BD_WIRE_FIELDS(LibraryIndex,
               BD_FIELD(built, "built"),
               BD_FIELD(world, "world", wire::OmitEmpty),
               BD_FIELD(pictures, "pictures"));

}  // namespace bd::protocol
