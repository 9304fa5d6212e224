// The controller's side of the widget's callbacks: the slots it serves.
// Features reach their own parts directly, never through these.
#pragma once

#include "feature/callbacks.h"

namespace bd::clientapp {

struct Controller;

// MakeCallbacks returns a fresh record bound to app, with the features'
// slots bound too; building it has no effect.
feature::Callbacks MakeCallbacks(Controller& app);

}  // namespace bd::clientapp
