// The features the client runs, in the order the tick, the poll and the
// control widget call them.
#pragma once

namespace bd::clientapp {

struct Controller;

// AssembleFeatures adds every built feature to app's list. Adding a feature
// is one line here (and its package in the client's list of packages).
void AssembleFeatures(Controller& app);

}  // namespace bd::clientapp
