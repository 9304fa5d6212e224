// Sign-in of this PC and its device token: the PC sign-in through the
// browser with a one-shot loopback callback (PKCE), the automatic sign-in the
// Server's status asks for, dropping the device token, opening it for the
// configured server, and the addresses of the server's own web pages.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "base/error.h"
#include "clientapp/config.h"
#include "protocol/status.h"

namespace bd::clientapp {

struct Controller;

// How long a PC sign-in waits for the browser.
inline constexpr std::chrono::minutes kSignInWait{10};
// The least time between two automatic sign-ins of one run.
inline constexpr std::chrono::minutes kAutoSignInPace{15};

// The error of a sign-in asked for while another waits for the browser.
inline constexpr std::string_view kSignInWaiting = "a sign-in is already waiting for the browser";

// SignIn runs one PC sign-in (automatic: started by the server's status, not
// the user); at most one waits for the browser at a time, a second one fails
// at once with kSignInWaiting.
Result<void> SignIn(Controller& app, bool automatic);

// PairDevice is the PC sign-in itself: the browser's sign-in page with a
// loopback callback, the code traded for a device token, the token sealed,
// saved for the server that issued it and switched to.
Result<void> PairDevice(Controller& app, bool automatic);

// ForgetDevice drops the device token from the configuration and switches
// the server client off it.
void ForgetDevice(Controller& app);

// FollowPCSignIn is the server poll's follow-up on every good status of the
// current server: it drops a device token the server signed out, and signs
// the client in, at most every kAutoSignInPace, when the browser on this PC
// is signed in.
void FollowPCSignIn(Controller& app, const protocol::ClientStatus& st);

// DeviceToken returns the opened device token when one is held for the
// configured server (trailing "/" and letter case aside), else "" (also when
// it does not open: a configuration from another PC or user).
std::string DeviceToken(const Config& cfg);

// VistrelURL is the address of the server's Vistrel page in language lang
// (the English page for "en" and for codes that are not interface languages).
std::string VistrelURL(std::string_view server, std::string_view lang);

// SignInQuery is the query of the plain browser sign-in, "?next=..." with the
// Vistrel page's path, and "&remember=1" when remember is set.
std::string SignInQuery(std::string_view server, std::string_view lang, bool remember);

}  // namespace bd::clientapp
