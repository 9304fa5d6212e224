// The one-shot values of a browser sign-in: the random state and code
// verifier, and the code challenge (SHA-256, S256 method) that lets the server
// check that the code is traded in by the client that asked for it.
#pragma once

#include <string>
#include <string_view>

namespace bd::signin {

// Random64 returns 32 bytes of the system's cryptographic random source in
// the URL-safe Base64 alphabet without padding (43 characters).
std::string Random64();

// CodeChallenge returns the SHA-256 digest of the verifier's text in the
// URL-safe Base64 alphabet without padding (43 characters).
std::string CodeChallenge(std::string_view verifier);

// Base64URL writes bytes in the URL-safe Base64 alphabet without padding.
std::string Base64URL(std::string_view bytes);

}  // namespace bd::signin
