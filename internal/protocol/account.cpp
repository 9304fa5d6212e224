#include "protocol/account.h"

namespace bd::protocol {

BD_WIRE_FIELDS(LanguageBody, BD_FIELD(language, "language"));
BD_WIRE_FIELDS(PriceSourceBody, BD_FIELD(source, "source"));
BD_WIRE_FIELDS(JoinPhasesBody, BD_FIELD(joinPhases, "joinPhases"));
BD_WIRE_FIELDS(MapPhaseGroupsBody, BD_FIELD(closed, "closed"));

BD_WIRE_FIELDS(DeviceTokenRequest,
               BD_FIELD(code, "code"),
               BD_FIELD(name, "name"),
               BD_FIELD(verifier, "verifier"));

BD_WIRE_FIELDS(DeviceTokenAnswer,
               BD_FIELD(token, "Token"),
               BD_FIELD(email, "Email"));

}  // namespace bd::protocol
