/*
 * Chooses which item ids need a request, keeps the answers with their age, and draws an answer as
 * a row of marks with hover texts. SourcesAsker::Ask has the store pick ids and marks them in
 * flight under the lock; the task it starts makes the request with the lock released, then locks
 * again to store the outcome. What Shown leaves of the store goes to the sink as a copy.
 * SourcesCell later turns one item's answer into marks and hits, with tips from MobHint and
 * QuestsHint. WeekChange stands apart and needs only a series of numbers.
 */
#include "trends/sources.h"

#include <cmath>

#include "applog/log.h"
#include "ctl/ctl.h"
#include "i18n/i18n.h"
#include "trends/draw.h"

namespace bd::trends {
namespace {

// FirstCodePoint is the first character of a UTF-8 text (the text's first
// byte alone when it is not well formed).
std::string FirstCodePoint(std::string_view s) {
  if (s.empty()) return "";
  const unsigned char c = static_cast<unsigned char>(s[0]);
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so two bytes. A stray
  // continuation byte matches no pattern and counts as one.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  // A sequence cut short by the end of the text falls back to one byte, which also keeps the loop
  // below in bounds.
  if (n > s.size()) n = 1;
  for (std::size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return std::string(s.substr(0, 1));
  }
  return std::string(s.substr(0, n));
}

}  // namespace

bool Sourceless(std::string_view id) { return id.empty() || id.starts_with("n:"); }

std::vector<std::string> SourcesWant(const std::vector<std::string>& ids, const Sources& known,
                                     const std::map<std::string, MonoTime>& asked, MonoTime now) {
  std::vector<std::string> out;
  // The views point into ids, which stays unchanged for the whole call.
  std::set<std::string_view> seen;
  for (const std::string& id : ids) {
    if (Sourceless(id) || !seen.insert(id).second) continue;
    if (known.contains(id)) continue;
    // An id asked for exactly 300 s ago passes; one asked for 299 s ago does not.
    if (auto it = asked.find(id); it != asked.end() && now - it->second < kSourcesFresh) continue;
    out.push_back(id);
    if (out.size() >= kSourcesPerAsk) break;
  }
  return out;
}

std::vector<std::string> SourcesHeld::Want(const std::vector<std::string>& ids, MonoTime now) const {
  std::vector<std::string> out;
  std::set<std::string_view> seen;
  for (const std::string& id : ids) {
    // Ids in flight are left out, or a second Ask during a slow request would request them again.
    if (Sourceless(id) || asking.contains(id) || !seen.insert(id).second) continue;
    // Empty answers count as held too, so an item without sources is not requested again before
    // its entry goes stale.
    if (auto it = held.find(id); it != held.end() && now - it->second.at < kSourcesFresh) continue;
    out.push_back(id);
    if (out.size() >= kSourcesPerAsk) break;
  }
  return out;
}

// Answers between kSourcesFresh and kSourcesKept old are still given out, so a stale one stays
// visible while Want lets it be requested anew.
Sources SourcesHeld::Shown(MonoTime now) {
  Sources out;
  for (auto it = held.begin(); it != held.end();) {
    if (now - it->second.at >= kSourcesKept) {
      // erase gives the next entry, so the step at the loop's end must be skipped.
      it = held.erase(it);
      continue;
    }
    if (!it->second.src.Empty()) out.emplace(it->first, it->second.src);
    ++it;
  }
  return out;
}

void SourcesAsker::Ask(const std::vector<std::string>& ids) {
  if (s_.sink == nullptr) return;
  std::shared_ptr<const ctl::Client> client = s_.server ? s_.server() : nullptr;
  if (!client) return;
  std::vector<std::string> want;
  {
    // Picking and marking happen under one lock, so two calls at once cannot pick the same id.
    std::lock_guard l(mu_);
    want = st_.Want(ids, Mono());
    for (const std::string& id : want) st_.asking.insert(id);
  }
  if (want.empty() || !s_.startTask) return;
  // The task shares ownership of the client but holds the asker by plain pointer, so the asker
  // must outlive its tasks.
  s_.startTask("item sources", [this, client, want] {
    auto got = client->ItemSources(want);
    Sources shown;
    {
      std::lock_guard l(mu_);
      // The marks are cleared before the result is looked at, so after a failure the ids can be
      // requested again.
      for (const std::string& id : want) st_.asking.erase(id);
      if (!got) {
        applog::Logf("client: item sources ({} items): {}", want.size(), got.error());
        return;
      }
      const MonoTime now = Mono();
      // Each requested id gets an entry, an empty one when the answer leaves it out; otherwise
      // Want would pick it again on the next call.
      for (const std::string& id : want) {
        auto it = got->find(id);
        st_.held[id] = {.src = it == got->end() ? questtypes::ItemSources{} : it->second, .at = now};
      }
      shown = st_.Shown(now);
    }
    // Called with the lock released, so a sink may call back into the asker without a deadlock.
    s_.sink->SetItemSources(shown);
  });
}

SourcesHeld SourcesAsker::HeldCopy() const {
  std::lock_guard l(mu_);
  return st_;
}

std::optional<double> WeekChange(const std::vector<int64_t>& series) {
  int64_t first = 0, last = 0, count = 0;
  for (int64_t v : series) {
    // Values of 0 or less are gaps. Skipping them also keeps the divisor below above 0.
    if (v <= 0) continue;
    if (count++ == 0) first = v;
    last = v;
  }
  if (count < 2) return std::nullopt;
  // Times 1000 gives tenths of a per cent: 16 to 17 is 62.5, rounded to 63, returned as 6.3.
  const double tenths =
      std::round((static_cast<double>(last) - static_cast<double>(first)) / static_cast<double>(first) * 1000);
  return tenths / 10;
}

void DrawSrcBulb(Pen& p, Rect b) {
  const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  p.Circle(cx, cy - 2, 5, p[gfx::kYellow]);
  p.Fill({cx - 3, cy + 3, 6, 2}, p[gfx::kDim], 0, p[gfx::kDim]);
  p.Fill({cx - 2, cy + 6, 4, 1}, p[gfx::kDim], 0, p[gfx::kDim]);
}

// The points are fixed offsets from the box's corner and reach 15 at most, so they fit a kMarkSize
// box but do not scale with it.
void DrawSrcHammer(Pen& p, Rect b) {
  const gfx::Point handle[] = {{b.x + 4, b.y + 14}, {b.x + 11, b.y + 7}};
  p.Polyline(handle, 2, p[gfx::kGood]);
  const gfx::Point head[] = {{b.x + 7, b.y + 6}, {b.x + 10, b.y + 3}, {b.x + 15, b.y + 8}, {b.x + 12, b.y + 11}};
  p.Poly(head, p[gfx::kGood]);
}

std::string MobHint(const questtypes::SourceMob& m) {
  std::string s = m.name;  // the game's name, never looked up
  if (m.level > 0) s += " \u00b7 " + i18n::F("Lv. {n}", {"n", std::to_string(m.level)});
  if (!m.rate.empty()) s += " \u00b7 " + i18n::F("{rate} drop rate", {"rate", m.rate});
  return s + "\n" + i18n::T("Click to look it up in the world map's Search.");
}

std::string QuestsHint(const std::vector<questtypes::SourceQuest>& quests) {
  const int64_t n = static_cast<int64_t>(quests.size());
  std::string list;
  // Five quests are named and the rest counted, while the n in the sentence is the total: six
  // quests end in "and 1 more".
  for (std::size_t i = 0; i < quests.size() && i < 5; ++i) {
    if (i > 0) list += ", ";
    const questtypes::SourceQuest& q = quests[i];
    list += q.lvMin > 0 ? i18n::F("{quest} (Lv. {n})", {"quest", q.name, "n", std::to_string(q.lvMin)}) : q.name;
  }
  if (quests.size() > 5) {
    const int64_t more = n - 5;
    list += ", " + i18n::N("and {n} more", "and {n} more", more, std::to_string(more));
  }
  return i18n::N("Given by {n} quest: {quests}", "Given by {n} quests: {quests}", n, std::to_string(n),
                 {"quests", list}) +
         "\n" + i18n::T("Click to see them in the Quests window.");
}

void SourcesCell(Pen& p, Rect r, bool found, const Pick& item, const questtypes::ItemSources& src,
                 const TrendsCtx& c) {
  // An id with no answer held leaves the cell blank. An "n:" id goes on, and with an empty src it
  // gets the dash.
  if (!found && !item.id.starts_with("n:")) return;
  enum class Mark { kQuest, kCraft, kMob, kMore };
  struct M {
    Mark kind;
    std::size_t mob = 0;
  };
  std::vector<M> marks;
  if (!src.quests.empty()) marks.push_back({Mark::kQuest});
  if (src.crafted) marks.push_back({Mark::kCraft});
  for (std::size_t i = 0; i < src.mobs.size(); ++i) marks.push_back({Mark::kMob, i});
  if (src.moreMobs > 0) marks.push_back({Mark::kMore});
  if (marks.empty()) {
    p.Text("\u2014", {r.x + 2, r.y, r.w - 2, r.h}, p[gfx::kDim], Font::kScTiny);
    return;
  }
  const int top = r.y + (r.h - kMarkSize) / 2;
  int x = r.x + 2;
  for (const M& m : marks) {
    const int w = m.kind == Mark::kMore ? kMoreMarkW : kMarkSize;
    // A mark that does not fit whole ends the row. In a cell 40 wide at x 0 the first mark ends at
    // 20, the second would end at 41, so one is drawn.
    if (x + w > r.x + r.w) break;
    const Rect box{x, top, w, kMarkSize};
    if (m.kind != Mark::kMore) p.Fill(box, p[gfx::kPanel], 4, p[gfx::kLine]);
    switch (m.kind) {
      case Mark::kQuest:
        DrawSrcBulb(p, box);
        AddHit(c, {.r = box, .what = "quests", .item = item, .tip = QuestsHint(src.quests)});
        break;
      case Mark::kCraft:
        DrawSrcHammer(p, box);
        AddHit(c, {.r = box, .what = "tip", .tip = i18n::T("Craftable: a profession's recipe makes it")});
        break;
      case Mark::kMob: {
        const questtypes::SourceMob& mob = src.mobs[m.mob];
        // Until the picture can be drawn, the name's first character stands in. The inset of 1
        // leaves the panel's border visible.
        if (!p.Picture(mob.pic, x + 1, top + 1, kMarkSize - 2)) {
          const std::string letter = mob.name.empty() ? "?" : FirstCodePoint(mob.name);
          p.Text(letter, box, p[gfx::kText], Font::kScTiny, gfx::kAlignCenter);
        }
        AddHit(c, {.r = box, .what = "mob", .item = {.id = mob.id, .name = mob.name}, .tip = MobHint(mob)});
        break;
      }
      case Mark::kMore: {
        const std::string n = std::to_string(src.moreMobs);
        p.Text("+" + n, box, p[gfx::kDim], Font::kScTiny, gfx::kAlignCenter);
        AddHit(c, {.r = box,
                   .what = "tip",
                   .tip = i18n::N("{n} more monster drops it", "{n} more monsters drop it", src.moreMobs, n)});
        break;
      }
    }
    x += w + kMarkGap;
  }
}

}  // namespace bd::trends
