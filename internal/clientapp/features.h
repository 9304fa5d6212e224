// The features the client runs, in the order the tick, the poll and the
// control widget call them.
#pragma once

#include <functional>
#include <string_view>

namespace bd::clientapp {

struct Controller;

// AssembleFeatures adds every built feature to app's list. Adding a feature
// is one line here (and its package in the client's list of packages).
// keep, when given, tells by a feature's name whether it goes in: a test
// leaves a feature out as a program built without it would.
void AssembleFeatures(Controller& app, const std::function<bool(std::string_view name)>& keep = {});

}  // namespace bd::clientapp
