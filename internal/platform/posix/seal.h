// Sealing secrets for the current user on this machine: libsodium's secretbox
// under a key derived from a random per-user key file (mode 0600, made on the
// first seal) and this machine's id, so that neither a copied file nor a
// copied home folder opens elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"

namespace bd::platform::posix {

using SealKey = std::array<uint8_t, 32>;

// Seal and Unseal with the user's key file and this machine's id.
Result<std::string> Seal(std::string_view plain);
Result<std::string> Unseal(std::string_view sealed);

// SealWith and UnsealWith are the same with the key file's content and the
// machine id given.
Result<std::string> SealWith(const SealKey& key, std::string_view machine, std::string_view plain);
Result<std::string> UnsealWith(const SealKey& key, std::string_view machine, std::string_view sealed);

}  // namespace bd::platform::posix
