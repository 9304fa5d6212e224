// The stand-in's accounts: one invented account and the sign-in of a PC
// through the browser, as the client's sign-in uses it. The browser opens
// the sign-in page with the client's loopback port, its state and its code
// challenge; the page's form sends it back to 127.0.0.1 on that port with a
// one-time code; the client trades the code and its verifier for a device
// token. Neither the codes nor the tokens are kept in clear: only their
// SHA-256 digests, compared in constant time.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace bd::standin {

// The page a browser signs in on (GET shows its form, POST sends it).
inline constexpr std::string_view kSignInPage = "/api/auth/signin/google";
// How long a one-time code may wait for its trade.
inline constexpr std::chrono::minutes kCodeLife{5};

// SameSecret compares two secrets in constant time (also for their lengths).
bool SameSecret(std::string_view a, std::string_view b);

// SignInAsk is what the sign-in page was opened with.
struct SignInAsk {
  std::string port;       // "device_port": the client's loopback port
  std::string state;      // "device_state"
  std::string challenge;  // "device_challenge": the S256 code challenge
  bool automatic = false;  // "auto"
};

class Accounts {
 public:
  // token is the client's configured token, signed in as email from the
  // start; on tells whether the stand-in works with accounts (its status
  // asks for a sign-in and names the account).
  Accounts(std::string_view token, std::string email, bool on);

  bool On() const { return on_; }
  const std::string& Email() const { return email_; }

  // Known tells whether a token may use the stand-in: the configured one,
  // or a device token it issued and has not signed out.
  bool Known(std::string_view token) const;
  // User is the account a token is signed in as; "" when signed out (or
  // without accounts).
  std::string User(std::string_view token) const;
  // SignOut ends the token's sign-in: a device token is forgotten, the
  // configured token stays known but signed out.
  void SignOut(std::string_view token);

  // Check refuses a sign-in page's ask that is not a PC sign-in the client
  // could have made (a port, a state and a challenge of their forms).
  static Result<void> Check(const SignInAsk& ask);
  // Approve is the browser's sign-in with the invented account: a fresh
  // one-time code for the ask's challenge, and the address on 127.0.0.1 the
  // browser goes back to with it. The host is always the loopback address,
  // whatever the ask holds.
  Result<std::string> Approve(const SignInAsk& ask, std::chrono::system_clock::time_point now);
  // Trade takes a one-time code and its verifier and issues a device token
  // signed in as the account. A code is taken once, also by a trade it
  // refuses (a wrong verifier), and only within kCodeLife.
  Result<std::string> Trade(std::string_view code, std::string_view verifier,
                            std::chrono::system_clock::time_point now);

 private:
  struct Code {
    std::string digest;
    std::string challenge;
    std::chrono::system_clock::time_point until;
  };
  mutable std::mutex mu_;
  const std::string configured_;  // the configured token's digest
  const std::string email_;
  const bool on_;
  bool configuredIn_ = true;           // the configured token is signed in
  std::vector<std::string> devices_;   // the issued device tokens' digests
  std::vector<Code> codes_;            // the codes waiting for their trade
};

}  // namespace bd::standin
