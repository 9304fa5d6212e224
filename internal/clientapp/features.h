// The features the client runs, in the order the tick and the poll call them.
#pragma once

namespace bd::clientapp {

struct Controller;

// AssembleFeatures adds every built feature to app's list. Adding a feature
// is one line here.
void AssembleFeatures(Controller& app);

}  // namespace bd::clientapp
