#include "settingsio/settingsio.h"

#include <fmt/format.h>

#include "base/timefmt.h"
#include "ctl/http.h"

namespace bd::settingsio {

using wire::OmitEmpty;

BD_WIRE_FIELDS(Prefs,
               BD_FIELD(liveStore, "liveStore", OmitEmpty),
               BD_FIELD(anonymousSeller, "anonymousSeller", OmitEmpty),
               BD_FIELD(showPrices, "showPrices", OmitEmpty),
               BD_FIELD(expInTowns, "expInTowns", OmitEmpty),
               BD_FIELD(readAccuracy, "readAccuracy", OmitEmpty),
               BD_FIELD(sendMode, "sendMode", OmitEmpty),
               BD_FIELD(autoEveryMin, "autoEveryMin", OmitEmpty),
               BD_FIELD(timerMin, "timerMin", OmitEmpty));

BD_WIRE_FIELDS(SettingsFile,
               BD_FIELD(kind, "brannockdale"),
               BD_FIELD(version, "version"),
               BD_FIELD(exported, "exported", OmitEmpty),
               BD_FIELD(widget, "widget", OmitEmpty),
               BD_FIELD(client, "client", OmitEmpty));

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";

bool Minutes(const std::optional<int64_t>& v) { return v && (*v < 1 || *v > 120); }

std::optional<Error> CheckPrefs(const Prefs& p) {
  if (p.readAccuracy && (*p.readAccuracy < 1 || *p.readAccuracy > 5)) return Errorf("read accuracy must be 1-5");
  if (p.sendMode && *p.sendMode != "auto" && *p.sendMode != "timer") {
    return Errorf("send mode must be \"auto\" or \"timer\"");
  }
  if (Minutes(p.autoEveryMin) || Minutes(p.timerMin)) return Errorf("send minutes must be 1-120");
  return std::nullopt;
}

}  // namespace

Result<std::string> EncodeSettings(const wire::Json& widget, WallTime exported, const Prefs& prefs) {
  SettingsFile f;
  f.kind = kSettingsKind;
  f.version = kSettingsVersion;
  f.exported = FormatRFC3339Seconds(exported);
  f.widget = widget;
  f.client = prefs;
  return wire::MarshalIndent(wire::Encode(f), 2);
}

DecodedSettings DecodeSettings(std::string_view bytes) {
  DecodedSettings d;
  if (bytes.size() > kMaxSettingsFile) {
    d.err = Errorf("the file is too large to be a settings file");
    return d;
  }
  if (bytes.starts_with(kBOM)) bytes.remove_prefix(kBOM.size());
  auto json = wire::ParseJSON(bytes);
  if (!json) {
    d.err = Errorf("not a settings file: {}", json.error());
    return d;
  }
  if (!json->is_object()) {
    d.err = Errorf("not a settings file: {}", Errorf("json: the file holds no object"));
    return d;
  }
  if (auto r = wire::Decode(*json, d.file); !r) {
    d.err = Errorf("not a settings file: {}", r.error());
    return d;
  }
  if (d.file.kind != kSettingsKind) {
    d.err = Errorf("not a Brannockdale settings file");
  } else if (d.file.version != kSettingsVersion) {
    d.err = Errorf("settings file version {}: this client reads up to {} (update the client)", d.file.version,
                   kSettingsVersion);
  } else if (d.file.client) {
    d.err = CheckPrefs(*d.file.client);
  }
  return d;
}

std::string ShortErr(const Error& err) { return std::string(ctl::CutUTF8(err.Message(), 120)); }

}  // namespace bd::settingsio
