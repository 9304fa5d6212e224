#include "clientapp/features.h"

#include <memory>

#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "clientapp/testframe.h"
#include "piclib/cache.h"
#include "vistrel/feature.h"

namespace bd::clientapp {

void AssembleFeatures(Controller& app) {
  app.features.Add(std::make_unique<charstat::StatsFeature>());
  app.features.Add(std::make_unique<TestFrames>(app));
  app.features.Add(std::make_unique<vistrel::MonstersFeature>(std::make_shared<vistrel::NoWindow>(),
                                                              std::make_shared<piclib::Cache>()));
}

}  // namespace bd::clientapp
