#include "signin/pkce.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include <sodium.h>

namespace bd::signin {
namespace {

// libsodium's random source needs its start-up once; it is safe to call from
// several threads and again after success.
void StartSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to start");
}

}  // namespace

std::string Base64URL(std::string_view bytes) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    kVariant);
  out.resize(out.find('\0'));  // the encoded length counts the terminator
  return out;
}

std::string Random64() {
  StartSodium();
  std::array<uint8_t, 32> raw{};
  randombytes_buf(raw.data(), raw.size());
  std::string out = Base64URL(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
  sodium_memzero(raw.data(), raw.size());
  return out;
}

std::string CodeChallenge(std::string_view verifier) {
  StartSodium();
  std::array<uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size());
  return Base64URL(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

}  // namespace bd::signin
