#include "charstat/feature.h"

#include "ctl/ctl.h"

namespace bd::charstat {

void StatsFeature::Read(const feature::TickFacts& facts) {
  if (facts.look == nullptr || facts.look->Ocr() == nullptr) return;
  feature::Look& look = *facts.look;
  Deliver deliver;
  if (auto server = host_ != nullptr ? host_->Server() : nullptr) {
    deliver = [server](const protocol::CharacterStatsReport& report) { return server->SendCharacterStats(report); };
  }
  checker_.Check(
      facts.name, facts.job, facts.began,
      [&look]() -> std::optional<Look> {
        img::Image picture = look.Picture();
        if (picture.Empty()) return std::nullopt;
        return Look{std::move(picture), look.Covers(), look.Scale(), look.Serial()};
      },
      *look.Ocr(), deliver);
}

// The server took the character's stats: its combat figures change with
// them, and the features that show them hear it (on the send task).
void StatsFeature::Sent() { Tell(feature::News::kStatsSent); }

}  // namespace bd::charstat
