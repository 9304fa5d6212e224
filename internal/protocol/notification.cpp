/*
 * Ties the notification records to their JSON keys, in the order they are written. A key with
 * OmitEmpty is dropped when its field is empty, while an empty list with NullEmpty is written as
 * null.
 */
#include "protocol/notification.h"

namespace bd::protocol {

using wire::NullEmpty;
using wire::OmitEmpty;

BD_WIRE_FIELDS(Notification,
               BD_FIELD(id, "id"),
               BD_FIELD(kind, "kind"),
               BD_FIELD(title, "title"),
               BD_FIELD(text, "text", OmitEmpty),
               BD_FIELD(mapId, "mapId", OmitEmpty),
               BD_FIELD(from, "from", OmitEmpty),
               BD_FIELD(at, "at"),
               BD_FIELD(questId, "questId", OmitEmpty),
               BD_FIELD(readAt, "readAt", OmitEmpty));

BD_WIRE_FIELDS(NotificationsView,
               BD_FIELD(items, "items", NullEmpty),
               BD_FIELD(unread, "unread"),
               BD_FIELD(rev, "rev"));

// For an optional, empty means unset: a given list of no ids is still sent.
BD_WIRE_FIELDS(NotificationsMark,
               BD_FIELD(read, "read"),
               BD_FIELD(ids, "ids", OmitEmpty));

BD_WIRE_FIELDS(NotificationsClear, BD_FIELD(ids, "ids", OmitEmpty));

}  // namespace bd::protocol
