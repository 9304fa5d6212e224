#include "skilldetail/check.h"

#include "applog/log.h"
#include "tooltips/skilltip.h"
#include "tooltips/tipfind.h"
#include "tooltips/tipname.h"

namespace bd::skilldetail {

TipReaders GameTipReaders() {
  return {
      .find = [](const img::Image& f, int x, int y, double s) { return tooltips::FindSkillTip(f, x, y, s); },
      .divider = [](const img::Image& f, img::Point dot, double s) { return tooltips::SkillDivider(f, dot, s); },
      .nameHash = [](const img::Image& f, img::Point dot, double s) { return tooltips::NameHash(f, dot, s); },
      .readName = [](const img::Image& f, img::Point dot, ocr::Engine& e,
                     double s) { return tooltips::ReadTooltipName(f, dot, e, s); },
      .levelHash = [](const img::Image& f, img::Point dot, double s) { return tooltips::SkillLevelHash(f, dot, s); },
      .readLevel = [](const img::Image& f, img::Point dot, ocr::Engine& e,
                      double s) { return tooltips::ReadSkillLevel(f, dot, e, s); },
  };
}

img::Rect TipAnchor(img::Point dot, double s) {
  auto units = [s](double k) { return static_cast<int>(k * s); };
  return {dot.x - units(10), dot.y - units(12), dot.x + units(425), dot.y + units(160)};
}

SkillCheck::SkillCheck(Hooks hooks, TipReaders readers) : hooks_(std::move(hooks)), readers_(std::move(readers)) {}

void SkillCheck::Withdraw() {
  if (!shown_) return;
  if (hooks_.set) hooks_.set(SkillInfo{});
  shown_ = false;
}

void SkillCheck::missed(MonoTime now) {
  // A tooltip out of view for a moment (a missed frame, the mouse crossing
  // a gap) keeps the skill.
  if (shown_ && now - lastSeen_ >= kMissedAfter) Withdraw();
}

std::string SkillCheck::tipName(const Look& l, img::Point dot) {
  const uint64_t hash = readers_.nameHash(l.frame, dot, l.scale);
  if (auto it = names_.find(hash); it != names_.end()) return it->second;
  if (l.ocr == nullptr) return {};
  ++reads_;
  Result<std::string> got = readers_.readName(l.frame, dot, *l.ocr, l.scale);
  if (!got) {
    // Not kept: the same crop is read again at the next look.
    applog::Errorf("client: skill tooltip: {}", got.error());
    return {};
  }
  if (names_.size() >= kCacheMost) names_.clear();
  names_[hash] = *got;
  return *got;
}

int SkillCheck::tipLevel(const Look& l, img::Point dot) {
  const uint64_t hash = readers_.levelHash(l.frame, dot, l.scale);
  if (auto it = levels_.find(hash); it != levels_.end()) return it->second;
  if (l.ocr == nullptr) return 0;
  ++reads_;
  Result<int> got = readers_.readLevel(l.frame, dot, *l.ocr, l.scale);
  if (!got) {
    applog::Errorf("client: skill level: {}", got.error());
    return 0;
  }
  if (levels_.size() >= kCacheMost) levels_.clear();
  levels_[hash] = *got;
  return *got;
}

void SkillCheck::Check(MonoTime now, WallTime wall, int level, const std::string& job,
                       const std::function<std::optional<Look>()>& look) {
  if (hooks_.wanted && !hooks_.wanted()) {
    Withdraw();
    return;
  }
  if (now < at_) return;
  at_ = now + kEvery;
  if (hooks_.keepFresh) hooks_.keepFresh(wall);
  const std::optional<Look> l = look ? look() : std::nullopt;
  if (!l || l->frame.Empty() || !l->cursor || !l->client.Contains(*l->cursor)) {
    missed(now);
    return;
  }
  const img::Rect& b = l->frame.Bounds();
  const int dx = b.x0 - l->client.x0, dy = b.y0 - l->client.y0;
  const img::Point cursor{l->cursor->x + dx, l->cursor->y + dy};
  const std::optional<img::Point> dot = readers_.find(l->frame, cursor.x, cursor.y, l->scale);
  // An item's tooltip has no divider.
  if (!dot || readers_.divider(l->frame, *dot, l->scale) < 0) {
    missed(now);
    return;
  }
  const std::string name = tipName(*l, *dot);
  const std::optional<skills::Skill> skill = hooks_.named ? hooks_.named(name, job) : std::nullopt;
  if (!skill) {
    missed(now);
    return;
  }
  SkillInfo info;
  info.show = true;
  info.skill = *skill;
  info.level = tipLevel(*l, *dot);
  info.playerLevel = level;
  info.anchor = TipAnchor(*dot, l->scale).Translate(-dx, -dy);
  if (hooks_.set) hooks_.set(info);
  shown_ = true;
  lastSeen_ = now;
}

}  // namespace bd::skilldetail
