#include "skills/skills.h"

namespace bd::skills {

using wire::OmitEmpty;

namespace {

// What a skill record keeps of the server's texts and lists, as it is
// decoded from an answer or a kept file: real skills have a line of a name,
// a few lines of description and at most 30 levels of a line or two each;
// the pop-up is laid out from no more than these.
constexpr wire::Cap kLine{.bytes = 256};
constexpr wire::Cap kText{.bytes = 4096};
constexpr wire::Cap kRef{.bytes = 1024};
constexpr wire::Cap kLevels{.bytes = 1024, .entries = 200};
constexpr wire::Cap kMaxLevel{.lo = 0, .hi = 200};
constexpr wire::Cap kList{.entries = 5'000};

}  // namespace

BD_WIRE_FIELDS(Skill,
               BD_FIELD(id, "id", kLine),
               BD_FIELD(name, "name", kLine),
               BD_FIELD(job, "class", kLine),
               BD_FIELD(advancement, "advancement", OmitEmpty, kLine),
               BD_FIELD(maxLevel, "maxLevel", kMaxLevel),
               BD_FIELD(description, "description", OmitEmpty, kText),
               BD_FIELD(required, "required", OmitEmpty, kText),
               BD_FIELD(levels, "levels", OmitEmpty, kLevels),
               BD_FIELD(page, "page", OmitEmpty, kRef),
               BD_FIELD(icon, "icon", OmitEmpty, kRef));

BD_WIRE_FIELDS(Answer, BD_FIELD(ver, "ver", kLine), BD_FIELD(skills, "skills", OmitEmpty, kList));

BD_WIRE_FIELDS(Data, BD_FIELD(read, "read"), BD_FIELD(skills, "skills", kList));

}  // namespace bd::skills
