/*
 * Asks the server which installers it has and returns the first acceptable one, with whether it is
 * newer than the running version. The JSON-like record is read into VersionInfo, turned into two
 * offers, and each offer is checked on its name, version, size and hash form before it can be
 * returned. Failures of the request or the answer come back as errors; an answer without an
 * acceptable offer gives an empty result.
 */
#include <algorithm>

#include <re2/re2.h>

#include "base/ascii.h"
#include "base/wire.h"
#include "update/detail.h"
#include "update/update.h"

namespace bd::update {
namespace {

// versionInfo is the answer of GET "/api/version".
struct VersionInfo {
  std::string client;
  std::string clientVersion;
  int64_t clientSize = 0;
  std::string clientSha256;
  std::string clientSig;
  std::string setup;
  std::string setupVersion;
  int64_t setupSize = 0;
  std::string setupSha256;
  std::string setupSig;
  bool signInToUpdate = false;
};
BD_WIRE_RECORD(VersionInfo);
BD_WIRE_FIELDS(VersionInfo,
               BD_FIELD(client, "client"),
               BD_FIELD(clientVersion, "clientVersion"),
               BD_FIELD(clientSize, "clientSize"),
               BD_FIELD(clientSha256, "clientSha256"),
               BD_FIELD(clientSig, "clientSig"),
               BD_FIELD(setup, "setup"),
               BD_FIELD(setupVersion, "setupVersion"),
               BD_FIELD(setupSize, "setupSize"),
               BD_FIELD(setupSha256, "setupSha256"),
               BD_FIELD(setupSig, "setupSig"),
               BD_FIELD(signInToUpdate, "signInToUpdate"));

bool ValidSha256(std::string_view s) {
  // Capitals are refused here, so Check lowers the hash before it builds an offer.
  return s.size() == 64 &&
         std::ranges::all_of(s, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool Valid(const Offer& o) {
  // The version stated beside the file must equal the one in its name.
  auto inName = InstallerVersion(o.name);
  return inName && *inName == o.version && o.size >= 1 && o.size <= kMaxInstallerBytes &&
         ValidSha256(o.sha256);
}

std::string StripSlashes(std::string_view base) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base);
}

}  // namespace

std::string StatusText(const ctl::Response& resp) {
  return resp.reason.empty() ? std::to_string(resp.status) : fmt::format("{} {}", resp.status, resp.reason);
}

std::string BaseWithoutSlash(std::string_view base) { return StripSlashes(base); }

std::optional<std::string> InstallerVersion(std::string_view name) {
  static const RE2 kName(
      R"(^Brannockdale-Client-(?:([0-9]{1,4}\.[0-9]{1,4}\.[0-9]{1,4})\.msi|Setup-([0-9]{1,4}\.[0-9]{1,4}\.[0-9]{1,4})\.exe)$)");
  std::string msi, exe;
  if (!RE2::FullMatch(name, kName, &msi, &exe)) return std::nullopt;
  // The group of the alternative that did not match stays empty, and a matched version never is.
  return msi.empty() ? exe : msi;
}

const Error& ErrSignIn() {
  // One shared object, so callers can recognise this error.
  static const Error e = Error::Sentinel("update: sign in to get updates");
  return e;
}

Result<CheckResult> Check(const ctl::HTTP& http, std::string_view base, std::string_view running) {
  // A running version that cannot be parsed has nothing to compare with, so no request is made.
  if (!ParseVersion(running)) return CheckResult{};
  ctl::Request req;
  req.url = StripSlashes(base) + "/api/version";
  req.limit = kMaxVersionAnswer;
  // A longer answer fails; the endpoint's record is a few hundred bytes.
  ctl::Response resp = BD_TRY(http.Do(std::move(req)));
  if (resp.status != 200) {
    return Failf("update: version: {}", StatusText(resp));
  }
  VersionInfo info = BD_TRY(wire::Unmarshal<VersionInfo>(resp.body));
  // Tested before the offers, so a server that wants a sign-in gives this error whatever else it
  // sent.
  if (info.signInToUpdate) return Fail(ErrSignIn());

  const Offer candidates[] = {
      {info.setup, info.setupVersion, info.setupSize, LowerAscii(info.setupSha256), info.setupSig},
      {info.client, info.clientVersion, info.clientSize, LowerAscii(info.clientSha256), info.clientSig},
  };
  for (const Offer& o : candidates) {
    // The setup comes first and the first valid offer decides: a valid setup that is not newer is
    // returned so, and the client is not looked at.
    if (Valid(o)) return CheckResult{o, Newer(o.version, running)};
  }
  return CheckResult{};
}

}  // namespace bd::update
