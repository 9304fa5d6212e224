#include "clientapp/features.h"

#include <memory>

#include "calibrate/testframe.h"
#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "clientapp/widget_settings.h"
#include "follow/plug.h"
#include "mappanel/feature.h"
#include "market/feature.h"
#include "notices/feature.h"
#include "prices/feature.h"
#include "shades/plug.h"
#include "shop/storefeature.h"
#include "trends/feature.h"
#include "vistrel/feature.h"
#include "worldmap/feature.h"

namespace bd::clientapp {

void AssembleFeatures(Controller& app) {
  feature::Features& f = app.features;
  f.Add(std::make_unique<follow::FollowFeature>());
  f.Add(std::make_unique<SettingsFileFeature>(app));
  f.Add(std::make_unique<shades::ShadesFeature>());
  f.Add(std::make_unique<charstat::StatsFeature>());
  f.Add(std::make_unique<calibrate::TestFrames>());
  // One picture cache for every window that shows game pictures.
  auto pictures = std::make_shared<piclib::Cache>();
  f.Add(std::make_unique<vistrel::MonstersFeature>(pictures, &f));
  f.Add(std::make_unique<notices::NoticesFeature>());
  f.Add(std::make_unique<shop::StoreFeature>());
  f.Add(std::make_unique<market::MarketFeature>(&f, pictures));
  f.Add(std::make_unique<trends::TrendsFeature>(&f));
  f.Add(std::make_unique<worldmap::WorldMapFeature>(pictures, &f));
  f.Add(std::make_unique<mappanel::MapPanelFeature>(pictures, &f));
  f.Add(std::make_unique<prices::PricesFeature>());
}

}  // namespace bd::clientapp
