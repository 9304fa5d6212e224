#include "clientapp/signin.h"

#include "clientapp/loop.h"

namespace bd::clientapp {

// Not built yet: the sign-in through the browser comes with its own work.
Result<void> signIn(Loop&, bool) { return Failf("sign-in is not built yet"); }
void forgetDevice(Loop&) {}
void followPCSignIn(Loop&, const protocol::ClientStatus&) {}

}  // namespace bd::clientapp
