// The character stats check as a feature of the client: on reading ticks it
// looks at the stat window in the tick's whole-client picture and hands what
// it reads for the settled character to the server.
#pragma once

#include "charstat/check.h"
#include "feature/feature.h"

namespace bd::charstat {

class StatsFeature final : public feature::Feature {
 public:
  std::string_view Name() const override { return "character stats"; }
  void Start(feature::Host& host) override { host_ = &host; }
  void Read(const feature::TickFacts& facts) override;
 private:
  void Sent();

  feature::Host* host_ = nullptr;
  Checker checker_{[this] { Sent(); }};
};

}  // namespace bd::charstat
