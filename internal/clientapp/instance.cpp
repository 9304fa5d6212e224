#include "clientapp/instance.h"

#include "platform/platform.h"

namespace bd::clientapp {

const Error& ErrAnotherClient() {
  static const Error e = Error::Sentinel("another Brannockdale client is running on this PC");
  return e;
}

Result<Single> AcquireSingle(std::string_view name) {
  auto lock = platform::Get().System().AcquireSingleInstance(name);
  if (lock) return Single(std::move(*lock));
  // A lock that may not be opened belongs to a client of another session or
  // with other rights: it is running all the same.
  if (lock.error().Is(platform::ErrInstanceRunning()) || lock.error().Is(platform::ErrInstanceAccess())) {
    return Fail(ErrAnotherClient());
  }
  return Fail(lock.error());
}

}  // namespace bd::clientapp
