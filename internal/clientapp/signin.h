// Sign-in of this PC and its device token: the PC sign-in through the
// browser with a one-shot loopback callback (PKCE), the automatic sign-in the
// server's status asks for, and dropping the device token.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "protocol/status.h"

namespace bd::clientapp {

struct Loop;

// signIn runs one PC sign-in (automatic: started by the server's status, not
// the user); at most one waits for the browser at a time.
Result<void> signIn(Loop& l, bool automatic);

// forgetDevice drops the device token from the configuration and switches
// the server client off it.
void forgetDevice(Loop& l);

// followPCSignIn is the server poll's follow-up on every good status of the
// current server.
void followPCSignIn(Loop& l, const protocol::ClientStatus& st);

}  // namespace bd::clientapp
