/*
 * Decides whether an update offer carries a valid signature. Verify rebuilds the signed text with
 * SignedMessage, decodes the offer's Base64 signature and checks it against a raw public key.
 * BuiltInKey decodes such a key from a build-time macro and gives an empty vector when that holds
 * no usable one, which Verify then refuses by its size.
 */
#include <sodium.h>

#include "update/update.h"

#ifndef BD_UPDATE_PUBLIC_KEY
#define BD_UPDATE_PUBLIC_KEY ""
#endif

namespace bd::update {
namespace {

// DecodeBase64 decodes standard Base64 (with padding); nullopt when the text
// is not that.
std::optional<std::vector<unsigned char>> DecodeBase64(std::string_view text) {
  // Three bytes for every four characters, plus 3 for an incomplete last group: 88 characters
  // reserve 69 bytes, and the resize cuts them to the 64 decoded.
  std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
  size_t n = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &n, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(n);
  return out;
}

}  // namespace

// The order of the fields and the newline after each are part of what is signed, so changing
// either makes existing signatures fail.
std::string SignedMessage(const Offer& offer) {
  std::string m(kSignedFirstLine);
  for (std::string_view part : {std::string_view(offer.name), std::string_view(offer.version),
                                std::string_view(offer.sha256)}) {
    m += part;
    m += '\n';
  }
  return m;
}

Result<void> Verify(std::span<const unsigned char> publicKey, const Offer& offer) {
  if (sodium_init() < 0) return Failf("update: the crypto library could not start");
  auto sig = DecodeBase64(offer.sig);
  // The sizes are checked first because the verify call takes bare pointers and reads fixed
  // lengths from them.
  if (!sig || sig->size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
    return Failf("update: missing or malformed signature");
  }
  std::string msg = SignedMessage(offer);
  if (crypto_sign_verify_detached(sig->data(), reinterpret_cast<const unsigned char*>(msg.data()), msg.size(),
                                  publicKey.data()) != 0) {
    return Failf("update: signature does not match");
  }
  return Ok();
}

std::vector<unsigned char> BuiltInKey() {
  if (sodium_init() < 0) return {};
  auto key = DecodeBase64(BD_UPDATE_PUBLIC_KEY);
  if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) return {};
  return *key;
}

}  // namespace bd::update
