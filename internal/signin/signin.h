// Sign-in of this PC and its device token: the PC sign-in through the
// browser with a one-shot loopback callback (PKCE), the automatic sign-in the
// Server's status asks for, dropping the device token, opening it for the
// configured server, and the addresses of the server's own web pages.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/wire.h"
#include "feature/feature.h"
#include "protocol/status.h"

namespace bd::signin {

// How long a PC sign-in waits for the browser.
inline constexpr std::chrono::minutes kSignInWait{10};
// The least time between two automatic sign-ins of one run.
inline constexpr std::chrono::minutes kAutoSignInPace{15};

// The error of a sign-in asked for while another waits for the browser.
inline constexpr std::string_view kSignInWaiting = "a sign-in is already waiting for the browser";

// Target is the server the next switch of server goes to.
struct Target {
  std::string serverUrl;
  std::string token;  // the "token" key, not the chosen token
  // A device token issued by that server: its sealed form and the server.
  std::optional<std::pair<std::string, std::string>> device;
};

// State is what the sign-in keeps for the run. The controller holds it; any
// thread may touch it.
struct State {
  std::atomic<bool> deviceOn{false};   // a device token for the configured server opens
  // The sealed device token the server client in use was made with ("" for
  // none), set with deviceOn when the main loop switches.
  std::atomic<std::shared_ptr<const std::string>> deviceUsed;
  std::atomic<bool> pairing{false};    // a PC sign-in waits for the browser
  std::atomic<int64_t> autoPairAt{0};  // Unix ms of the last automatic sign-in's start
};

// Changes are keys of "client.json", each with its new value.
using Changes = std::map<std::string, wire::Json>;

// Env is what the sign-in uses of the controller. What it refers to outlives
// every sign-in, including those running on the host's tasks.
struct Env {
  feature::Host& host;  // the server client, tasks and notices
  State& state;
  // The server the next switch goes to, shared with the connection editor:
  // swapped whole, never changed in place.
  std::atomic<std::shared_ptr<const Target>>& target;
  // save writes the keys into "client.json" at once.
  std::function<Result<void>(const Changes&)> save;
  // switchServer asks the main loop to switch to the target.
  std::function<void()> switchServer;
  // pokePoll wakes the server poll without waiting.
  std::function<void()> pokePoll;
  // closing asks a sign-in waiting for the browser to give up: the
  // controller is going.
  std::stop_token closing;
};

// SignIn runs one PC sign-in (automatic: started by the server's status, not
// the user); at most one waits for the browser at a time, a second one fails
// at once with kSignInWaiting.
Result<void> SignIn(const Env& env, bool automatic);

// PairDevice is the PC sign-in itself: the browser's sign-in page with a
// loopback callback, the code traded for a device token, the token sealed,
// saved for the server that issued it and switched to.
Result<void> PairDevice(const Env& env, bool automatic);

// ForgetDevice drops the device token from the configuration and switches
// the server client off it.
void ForgetDevice(const Env& env);

// FollowPCSignIn is the server poll's follow-up on every good status of the
// current server: it drops a device token the server signed out, and signs
// the client in, at most every kAutoSignInPace, when the browser on this PC
// is signed in.
void FollowPCSignIn(const Env& env, const protocol::ClientStatus& st);

// DeviceToken returns the opened device token when the sealed one was issued
// by the configured server (trailing "/" and letter case aside), else ""
// (also when it does not open: a configuration from another PC or user).
std::string DeviceToken(std::string_view sealed, std::string_view issuedBy, std::string_view serverUrl);

// VistrelURL is the address of the server's Vistrel page in language lang
// (the English page for "en" and for codes that are not interface languages).
std::string VistrelURL(std::string_view server, std::string_view lang);

// SignInQuery is the query of the plain browser sign-in, "?next=..." with the
// Vistrel page's path, and "&remember=1" when remember is set.
std::string SignInQuery(std::string_view server, std::string_view lang, bool remember);

}  // namespace bd::signin
