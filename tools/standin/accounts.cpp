#include "accounts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include <sodium.h>

namespace bd::standin {
namespace {

// The codes waiting at once, and the device tokens signed in at once; the
// oldest goes when one more comes.
constexpr size_t kMaxCodes = 16;
constexpr size_t kMaxDevices = 64;

std::string Base64URL(const unsigned char* bytes, size_t n) {
  constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(n, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes, n, variant);
  out.resize(out.find('\0'));
  return out;
}

// Ready sets the library up once; without a random source no sign-in is safe.
void Ready() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();
}

std::string Digest(std::string_view text) {
  Ready();
  std::array<unsigned char, crypto_hash_sha256_BYTES> d{};
  crypto_hash_sha256(d.data(), reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return std::string(reinterpret_cast<const char*>(d.data()), d.size());
}

// Fresh is 32 random bytes in URL-safe Base64, as the client's own values.
std::string Fresh() {
  std::array<unsigned char, 32> b{};
  randombytes_buf(b.data(), b.size());
  return Base64URL(b.data(), b.size());
}

bool Base64URLText(std::string_view s) {
  return std::ranges::all_of(s, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

// Among holds when digest is one of digests; every one is compared.
bool Among(const std::string& digest, const std::vector<std::string>& digests) {
  bool found = false;
  for (const std::string& d : digests) found |= sodium_memcmp(d.data(), digest.data(), digest.size()) == 0;
  return found;
}

}  // namespace

bool SameSecret(std::string_view a, std::string_view b) {
  // Digests of equal length: neither the place of a first difference nor a
  // difference in length shows in the time taken.
  const std::string da = Digest(a), db = Digest(b);
  return sodium_memcmp(da.data(), db.data(), da.size()) == 0;
}

Accounts::Accounts(std::string_view token, std::string email, bool on)
    : configured_(Digest(token)), email_(std::move(email)), on_(on) {}

bool Accounts::Known(std::string_view token) const {
  const std::string d = Digest(token);
  std::lock_guard lock(mu_);
  const bool configured = sodium_memcmp(d.data(), configured_.data(), d.size()) == 0;
  const bool device = Among(d, devices_);
  return configured || device;
}

std::string Accounts::User(std::string_view token) const {
  if (!on_) return "";
  const std::string d = Digest(token);
  std::lock_guard lock(mu_);
  const bool configured = sodium_memcmp(d.data(), configured_.data(), d.size()) == 0;
  if ((configured && configuredIn_) || Among(d, devices_)) return email_;
  return "";
}

void Accounts::SignOut(std::string_view token) {
  const std::string d = Digest(token);
  std::lock_guard lock(mu_);
  if (sodium_memcmp(d.data(), configured_.data(), d.size()) == 0) configuredIn_ = false;
  std::erase_if(devices_, [&d](const std::string& x) { return sodium_memcmp(x.data(), d.data(), d.size()) == 0; });
}

Result<void> Accounts::Check(const SignInAsk& ask) {
  const bool digits = !ask.port.empty() && ask.port.size() <= 5 &&
                      std::ranges::all_of(ask.port, [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || std::stoi(ask.port) < 1 || std::stoi(ask.port) > 65535) {
    return Failf("the sign-in wants the client's loopback port (device_port)");
  }
  if (ask.state.size() < 16 || ask.state.size() > 128 || !Base64URLText(ask.state)) {
    return Failf("the sign-in wants the client's state (device_state)");
  }
  if (ask.challenge.size() != 43 || !Base64URLText(ask.challenge)) {
    return Failf("the sign-in wants the client's S256 code challenge (device_challenge)");
  }
  return Ok();
}

Result<std::string> Accounts::Approve(const SignInAsk& ask, std::chrono::system_clock::time_point now) {
  if (!on_) return Failf("the stand-in runs without accounts (-accounts)");
  BD_TRY(Check(ask));
  const std::string code = Fresh();
  {
    std::lock_guard lock(mu_);
    std::erase_if(codes_, [now](const Code& c) { return c.until <= now; });
    if (codes_.size() >= kMaxCodes) codes_.erase(codes_.begin());
    codes_.push_back({.digest = Digest(code), .challenge = ask.challenge, .until = now + kCodeLife});
  }
  // The port and the state were checked to be digits and URL-safe Base64:
  // nothing of the ask can change the address beyond them.
  return "http://127.0.0.1:" + std::to_string(std::stoi(ask.port)) + "/callback?state=" + ask.state + "&code=" + code;
}

Result<std::string> Accounts::Trade(std::string_view code, std::string_view verifier,
                                    std::chrono::system_clock::time_point now) {
  if (!on_) return Failf("the stand-in runs without accounts (-accounts)");
  const std::string d = Digest(code);
  std::string challenge;
  bool found = false;
  {
    std::lock_guard lock(mu_);
    for (auto it = codes_.begin(); it != codes_.end(); ++it) {
      if (sodium_memcmp(it->digest.data(), d.data(), d.size()) != 0) continue;
      found = it->until > now;
      challenge = it->challenge;
      codes_.erase(it);  // once, whatever the verifier
      break;
    }
  }
  if (!found) return Failf("the sign-in code is unknown, used or out of date");
  const std::string proof = Digest(verifier);
  const std::string made = Base64URL(reinterpret_cast<const unsigned char*>(proof.data()), proof.size());
  if (!SameSecret(made, challenge)) return Failf("the verifier does not match the sign-in's code challenge");
  const std::string token = Fresh();
  std::lock_guard lock(mu_);
  if (devices_.size() >= kMaxDevices) devices_.erase(devices_.begin());
  devices_.push_back(Digest(token));
  return token;
}

}  // namespace bd::standin
