/*
 * Fans each call out to the assembled features in list_ order, on the caller's thread; only Stop
 * goes backwards. HoldsExp and OverGameOpen end at the first feature that answers. News starts in
 * a feature instead: its Tell goes through all_ to every feature's Hear, the teller's own
 * included.
 */
#include "feature/feature.h"

namespace bd::feature {

std::vector<std::string_view> Features::Names() const {
  std::vector<std::string_view> names;
  names.reserve(list_.size());
  for (const auto& f : list_) names.push_back(f->Name());
  return names;
}

void Features::Start(Host& host) {
  for (auto& f : list_) f->Start(host);
}

void Features::Stop() {
  // In reverse: a feature started after another may rely on it.
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) (*it)->Stop();
}

void Features::Plug(widget::Iface& face) {
  for (auto& f : list_) f->Plug(face);
}

void Features::Read(const TickFacts& facts) {
  for (auto& f : list_) f->Read(facts);
}

void Features::TickEnd(const TickFacts& facts) {
  for (auto& f : list_) f->TickEnd(facts);
}

void Features::GameAway(bool away) {
  for (auto& f : list_) f->GameAway(away);
}

void Features::Recalibrated() {
  for (auto& f : list_) f->Recalibrated();
}

std::string Features::HoldsExp(const TickFacts& facts) {
  for (auto& f : list_) {
    // Features after the first one with a reason are not asked, so none may count on this call for
    // per-tick work.
    if (std::string why = f->HoldsExp(facts); !why.empty()) return why;
  }
  return {};
}

void Features::StatusPolled(const protocol::ClientStatus& status) {
  for (auto& f : list_) f->StatusPolled(status);
}

void Features::RunsChanged() {
  for (auto& f : list_) f->RunsChanged();
}

void Features::Tell(const Happening& h) const {
  for (const auto& f : list_) f->Hear(h);
}

bool Features::OverGameOpen() const {
  for (const auto& f : list_) {
    if (f->OverGameOpen()) return true;
  }
  return false;
}

std::vector<ShotStep> Features::Shots(ShotStage stage) const {
  std::vector<ShotStep> out;
  for (const auto& f : list_) {
    for (ShotStep& s : f->Shots()) {
      // Shots returns a fresh vector, so moving steps out takes nothing from the feature.
      if (s.stage == stage) out.push_back(std::move(s));
    }
  }
  return out;
}

void Feature::Tell(News news) const {
  // Until the feature is in a list all_ is null and its news is dropped.
  if (all_ != nullptr) all_->Tell({news, Name()});
}

}  // namespace bd::feature
