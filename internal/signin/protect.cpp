/*
 * Turns a secret into configuration text and back by pairing the platform's sealing with Base64:
 * Protect seals first and encodes the result, while Unprotect decodes first, so text that does not
 * decode is refused before the platform is asked to unseal.
 */
#include "signin/protect.h"

#include <optional>

#include <sodium.h>

#include "platform/platform.h"

namespace bd::signin {
namespace {

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

std::string Encode(std::string_view bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    kVariant);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out(text.size(), '\0');  // never more bytes than characters
  size_t n = 0;
  const char* end = nullptr;
  // Decoding may stop early at a foreign character and still return 0, so end must also have
  // reached the end of the text.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr, &n,
                        &end, kVariant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

}  // namespace

Result<std::string> Protect(std::string_view text) {
  if (text.empty()) return Failf("dpapi: nothing to protect");
  return Encode(BD_TRY(platform::Get().System().Seal(text)));
}

Result<std::string> Unprotect(std::string_view sealed) {
  auto raw = Decode(sealed);
  if (!raw || raw->empty()) return Failf("dpapi: bad protected value");
  return platform::Get().System().Unseal(*raw);
}

}  // namespace bd::signin
