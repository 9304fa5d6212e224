// update: keeping a client whose server is fixed up to date from that server.
// Check asks the server's version endpoint for the newest installer offer,
// Verify checks the offer's Ed25519 signature, Download fetches the installer
// with a size and SHA-256 check, and Cleanup removes old downloads. The run
// that ties them together with the user's question is in run.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "ctl/http.h"

namespace bd::update {

// The installer may be at most this large (512 MiB).
inline constexpr int64_t kMaxInstallerBytes = 512LL << 20;

// Bytes of the version answer that are read.
inline constexpr std::size_t kMaxVersionAnswer = 65536;

// The first line of every signed offer message, agreed with the signer: it
// ties a signature to this product so that a signature made for anything else
// with the same key never passes.
inline constexpr std::string_view kSignedFirstLine = "Brannockdale client installer v1\n";

// Installer file names begin with this; Cleanup removes only such files.
inline constexpr std::string_view kInstallerPrefix = "Brannockdale-Client-";

// Version is a parsed three-part version.
using Version = std::array<int64_t, 3>;

// ParseVersion reads "1.2.3" (surrounding white space trimmed): exactly three
// parts, each a non-empty decimal number, not negative (a leading "+" is
// accepted). nullopt when it does not parse.
std::optional<Version> ParseVersion(std::string_view text);

// Newer tells whether a is a greater version than b; false when either does
// not parse or they are equal.
bool Newer(std::string_view a, std::string_view b);

// Offer is one installer the server offers.
struct Offer {
  std::string name;     // file name, see ValidInstallerName
  std::string version;
  int64_t size = 0;     // bytes
  std::string sha256;   // lower-case hexadecimal
  std::string sig;      // standard Base64 of a 64-byte Ed25519 signature
  friend bool operator==(const Offer&, const Offer&) = default;
};

// InstallerVersion returns the version inside an installer name
// ("Brannockdale-Client-1.2.3.msi" or "Brannockdale-Client-Setup-1.2.3.exe",
// each part 1 to 4 digits), or nullopt when the name is not an installer's.
std::optional<std::string> InstallerVersion(std::string_view name);

// ErrSignIn is the error of a server that gives updates only to a signed-in
// client ("update: sign in to get updates"); test with Is.
const Error& ErrSignIn();

// CheckResult is what the version endpoint offers: the chosen offer, if any,
// and whether it is newer than the running version.
struct CheckResult {
  std::optional<Offer> offer;
  bool newer = false;
};

// Check asks GET base + "/api/version" for the newest installer. The setup
// program is preferred over the client package when both are valid; an
// answer without a valid offer, or a running version that does not parse,
// gives no offer and no error. The HTTP client's time-out bounds the call.
Result<CheckResult> Check(const ctl::HTTP& http, std::string_view base, std::string_view running);

// Progress is told bytes done and bytes in all as a download is written.
using Progress = std::function<void(int64_t done, int64_t total)>;

// Download fetches GET base + "/downloads/" + offer.name into dir (created
// when missing) through "<name>.part", checks its size and SHA-256 against the
// offer, and renames it to <name>. Returns the installer's path. On any
// failure no ".part" file is left behind.
Result<std::filesystem::path> Download(const ctl::HTTP& http, std::string_view base,
                                       const std::filesystem::path& dir, const Progress& progress,
                                       const Offer& offer);

// SignedMessage is the bytes an offer's signature covers: kSignedFirstLine,
// then name, version and SHA-256 (lower case), each followed by "\n".
std::string SignedMessage(const Offer& offer);

// Verify checks the offer's signature with a 32-byte Ed25519 public key.
Result<void> Verify(std::span<const unsigned char> publicKey, const Offer& offer);

// BuiltInKey decodes the public key the program was built with; empty when
// it does not decode to exactly 32 bytes (and Verify then refuses every offer).
std::vector<unsigned char> BuiltInKey();

// Cleanup removes old downloads from dir: every file named like an installer
// or a partial download of one. A folder that cannot be read is left alone;
// nothing is reported.
void Cleanup(const std::filesystem::path& dir);

// Sha256Hex is the lower-case hexadecimal SHA-256 of data.
std::string Sha256Hex(std::string_view data);

}  // namespace bd::update
