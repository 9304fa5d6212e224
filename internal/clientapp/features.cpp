#include "clientapp/features.h"

#include <memory>

#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "clientapp/testframe.h"

namespace bd::clientapp {

void AssembleFeatures(Controller& app) {
  app.features.Add(std::make_unique<charstat::StatsFeature>());
  app.features.Add(std::make_unique<TestFrames>(app));
}

}  // namespace bd::clientapp
