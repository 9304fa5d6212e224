#include "clientapp/features.h"

#include <functional>
#include <memory>
#include <thread>

#include "calibrate/testframe.h"
#include "charstat/feature.h"
#include "clientapp/controller.h"
#include "clientapp/widget_settings.h"
#include "expmeter/feature.h"
#include "follow/plug.h"
#include "mappanel/feature.h"
#include "market/feature.h"
#include "news/feature.h"
#include "notices/feature.h"
#include "ocr/ocr.h"
#include "prices/feature.h"
#include "quests/feature.h"
#include "shades/plug.h"
#include "shop/storefeature.h"
#include "skilldetail/feature.h"
#include "tooltips/tiphelp.h"
#include "statswin/feature.h"
#include "trends/feature.h"
#include "vistrel/feature.h"
#include "worldmap/feature.h"

namespace bd::clientapp {

namespace {

// Kept adds features to the list unless keep leaves them out.
struct Kept {
  feature::Features& list;
  const std::function<bool(std::string_view)>& keep;
  void Add(std::unique_ptr<feature::Feature> x) {
    if (!keep || keep(x->Name())) list.Add(std::move(x));
  }
};

}  // namespace

void AssembleFeatures(Controller& app, const std::function<bool(std::string_view name)>& keep) {
  Kept f{app.features, keep};
  f.Add(std::make_unique<follow::FollowFeature>());
  f.Add(std::make_unique<SettingsFileFeature>(app));
  f.Add(std::make_unique<shades::ShadesFeature>());
  f.Add(std::make_unique<charstat::StatsFeature>());
  f.Add(std::make_unique<calibrate::TestFrames>());
  // One picture cache for every window that shows game pictures.
  auto pictures = std::make_shared<piclib::Cache>();
  f.Add(std::make_unique<vistrel::MonstersFeature>(pictures, &f.list));
  // Every button of the icon bar has its feature here.
  f.Add(std::make_unique<notices::NoticesFeature>(std::set<int>{}, &f.list));
  // One tooltip reading help for both readers of item tooltips on the
  // capture tick, the store's row scans and the price road: their extra OCR
  // engines, line cache, tooltip memo and base stats are shared.
  auto tips = std::make_shared<tooltips::TipHelp>([&app] { return ocr::New(app.config.tessdata); },
                                              std::thread::hardware_concurrency());
  f.Add(std::make_unique<shop::StoreFeature>(&f.list, tips));
  f.Add(std::make_unique<market::MarketFeature>(&f.list, pictures));
  f.Add(std::make_unique<trends::TrendsFeature>(&f.list));
  f.Add(std::make_unique<worldmap::WorldMapFeature>(pictures, &f.list));
  f.Add(std::make_unique<mappanel::MapPanelFeature>(pictures, &f.list));
  // The statistics hang their panels on the world map made above.
  f.Add(std::make_unique<statswin::StatsFeature>());
  f.Add(std::make_unique<quests::QuestsFeature>(pictures, &f.list));
  f.Add(std::make_unique<prices::PricesFeature>(tips));
  f.Add(std::make_unique<expmeter::ExpMeterFeature>());
  f.Add(std::make_unique<skilldetail::SkillsFeature>());
  f.Add(std::make_unique<news::NewsFeature>(pictures, &f.list));
}

}  // namespace bd::clientapp
