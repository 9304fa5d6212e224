// The skill details as a feature of the client: the skill list kept fresh
// from the server, the skill check on the capture tick, the skill pop-up
// beside the game's skill tooltip and the Skills tab of the control widget.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "feature/feature.h"
#include "skilldetail/api/colours.h"
#include "skilldetail/check.h"
#include "skilldetail/list.h"

namespace bd::skilldetail {

class SkillWindow;

class SkillsFeature final : public feature::Feature, public SkillColours {
 public:
  // readers read the game's skill tooltip (tests may stand in for the OCR).
  explicit SkillsFeature(TipReaders readers = GameTipReaders());
  ~SkillsFeature() override;

  std::string_view Name() const override { return "skill details"; }
  void Start(feature::Host& host) override;
  void Plug(widget::Iface& face) override;
  void Read(const feature::TickFacts& facts) override;
  void TickEnd(const feature::TickFacts& facts) override;
  void StatusPolled(const protocol::ClientStatus& status) override;
  std::vector<feature::ShotStep> Shots() const override;
  std::vector<gfx::Seg> SkillRuns(std::string_view text, int base) const override;

  // SkillsWanted tells whether skill details are wanted at this moment: on,
  // the game there and, in hold mode, the shortcut's keys all down. Any
  // thread; false without the widget.
  bool SkillsWanted() const;

  // The feature's parts; null before Start (the list, the check) or
  // without the widget (the window).
  SkillList* List() { return list_.get(); }
  SkillCheck* Check() { return check_ ? &*check_ : nullptr; }
  SkillWindow* Window() const;
  // Looks counts the skill check's looks at the game.
  int Looks() const { return looks_.load(); }

 private:
  struct Plugged;
  std::string creditHost() const;

  TipReaders readers_;
  feature::Host* host_ = nullptr;
  std::shared_ptr<Plugged> plugged_;
  std::shared_ptr<SkillList> list_;
  std::optional<SkillCheck> check_;
  MonoTime readAt_{};  // the start of the last tick the check ran in
  std::atomic<int> looks_{0};
};

}  // namespace bd::skilldetail
