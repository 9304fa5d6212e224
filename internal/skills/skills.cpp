#include "skills/skills.h"

namespace bd::skills {

using wire::OmitEmpty;

BD_WIRE_FIELDS(Skill,
               BD_FIELD(id, "id"),
               BD_FIELD(name, "name"),
               BD_FIELD(job, "class"),
               BD_FIELD(advancement, "advancement", OmitEmpty),
               BD_FIELD(maxLevel, "maxLevel"),
               BD_FIELD(description, "description", OmitEmpty),
               BD_FIELD(required, "required", OmitEmpty),
               BD_FIELD(levels, "levels", OmitEmpty),
               BD_FIELD(page, "page", OmitEmpty),
               BD_FIELD(icon, "icon", OmitEmpty));

BD_WIRE_FIELDS(Answer, BD_FIELD(ver, "ver"), BD_FIELD(skills, "skills", OmitEmpty));

BD_WIRE_FIELDS(Data, BD_FIELD(read, "read"), BD_FIELD(skills, "skills"));

}  // namespace bd::skills
