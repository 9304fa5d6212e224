/*
 * Ties the news, game update and read-mark records to their JSON keys. The flags decide what an
 * empty value becomes: plain fields are still written, NullEmpty lists become null, and OmitEmpty
 * keys disappear. Changing a flag therefore changes what readers of the message see, even when no
 * member changes. Fields here name no cap of their own.
 */
#include "protocol/news.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(NexonItem,
               BD_FIELD(id, "id"),
               BD_FIELD(title, "title"),
               BD_FIELD(summary, "summary", OmitEmpty),
               BD_FIELD(category, "category"),
               BD_FIELD(date, "date"),
               BD_FIELD(url, "url"),
               BD_FIELD(patch, "patch", OmitEmpty));

BD_WIRE_FIELDS(GameUpdate,
               BD_FIELD(build, "build"),
               BD_FIELD(date, "date"),
               BD_FIELD(counts, "counts", NullEmpty),
               BD_FIELD(cards, "cards"),
               BD_FIELD(hidden, "hidden", OmitEmpty));

// An unset fetch time is the zero time, which is left out.
BD_WIRE_FIELDS(NexonNews,
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(latestPatch, "latestPatch", OmitEmpty),
               BD_FIELD(fetched, "fetched", OmitEmpty),
               BD_FIELD(site, "site"),
               BD_FIELD(unavailable, "unavailable", OmitEmpty),
               BD_FIELD(gameUpdates, "gameUpdates", OmitEmpty));

// The member is newValue because new is a reserved word in C++; the key stays new. A field with a
// new value but an empty old one writes no old key.
BD_WIRE_FIELDS(GameUpdateField,
               BD_FIELD(key, "key"),
               BD_FIELD(old, "old", OmitEmpty),
               BD_FIELD(newValue, "new", OmitEmpty),
               BD_FIELD(dir, "dir", OmitEmpty),
               BD_FIELD(picture, "picture", OmitEmpty));

BD_WIRE_FIELDS(GameUpdateFact,
               BD_FIELD(key, "key"),
               BD_FIELD(value, "value"),
               BD_FIELD(picture, "picture", OmitEmpty));

// Just id, name and op are sure to be written; a card with nothing else set has those three keys.
BD_WIRE_FIELDS(GameUpdateCard,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(picture, "picture", OmitEmpty),
               BD_FIELD(op, "op"),
               BD_FIELD(group, "group", OmitEmpty),
               BD_FIELD(family, "family", OmitEmpty),
               BD_FIELD(category, "category", OmitEmpty),
               BD_FIELD(fields, "fields", OmitEmpty),
               BD_FIELD(facts, "facts", OmitEmpty),
               BD_FIELD(desc, "desc", OmitEmpty),
               BD_FIELD(same, "same", OmitEmpty));

BD_WIRE_FIELDS(GameUpdateSection,
               BD_FIELD(kind, "kind"),
               BD_FIELD(cards, "cards", NullEmpty));

BD_WIRE_FIELDS(GameUpdateTopic,
               BD_FIELD(build, "build"),
               BD_FIELD(date, "date"),
               BD_FIELD(hidden, "hidden", OmitEmpty),
               BD_FIELD(sections, "sections", NullEmpty));

// unread has no flag, so its zero value is written, while an empty readIds becomes null.
BD_WIRE_FIELDS(NewsReadState,
               BD_FIELD(readUpto, "readUpto"),
               BD_FIELD(readIds, "readIds", NullEmpty),
               BD_FIELD(unread, "unread"));

// tab is written in every case; a mark with just an id set besides gives tab and id, with no ids
// or all key.
BD_WIRE_FIELDS(NewsReadMark,
               BD_FIELD(tab, "tab"),
               BD_FIELD(id, "id", OmitEmpty),
               BD_FIELD(ids, "ids", OmitEmpty),
               BD_FIELD(all, "all", OmitEmpty));

}  // namespace bd::protocol
