#include "quests/watch.h"

#include <cstdlib>

#include "applog/log.h"

namespace bd::quests {

img::Rect ToFrame(img::Rect screen, const img::Image& frame, img::Point client) {
  if (screen.Empty()) return {};
  const img::Rect b = frame.Bounds();
  return screen.Translate(b.x0 - client.x, b.y0 - client.y);
}

img::Rect SteadyPlace(img::Rect old, img::Rect now) {
  if (old.Empty()) return now;
  const bool corner = std::abs(old.x0 - now.x0) <= kTipSteady && std::abs(old.y0 - now.y0) <= kTipSteady;
  const bool grown = now.x1 - old.x1 <= kTipSteady && now.y1 - old.y1 <= kTipSteady;
  return corner && grown ? old : now;
}

bool NearPlace(img::Rect now, img::Rect old) {
  return std::abs(now.x0 - old.x0) <= kTipSteady && std::abs(now.y0 - old.y0) <= kTipSteady &&
         std::abs(now.x1 - old.x1) <= kTipSteady && std::abs(now.y1 - old.y1) <= kTipSteady;
}

namespace {

// OwnLineHash is the own name line's hash, 0 without a line holding a name.
uint64_t OwnLineHash(const img::Image& frame, const questwin::Box& box) {
  img::Rect line;
  return box.OwnName(frame, line) ? box.HashRect(frame, line) : 0;
}

}  // namespace

QuestWatch::QuestWatch(std::function<void(const QuestTip&)> show) : show_(std::move(show)) {}

void QuestWatch::Hide() {
  if (shown_.empty()) return;
  shown_.clear();
  place_ = {};
  if (show_) show_(QuestTip{});
}

void QuestWatch::Check(const WatchLook& look) {
  if (look.now < at_) return;
  const bool seenLately = seen_ && look.now - *seen_ < kWatchSeenFor;
  at_ = look.now + (seenLately ? kWatchSeenEvery : kWatchIdleEvery);
  if (look.off) {
    Hide();
    return;
  }
  const img::Image frame = look.frame ? look.frame() : img::Image();
  if (frame.Empty()) return;
  questwin::Box box;
  // The window is looked for in the whole frame, the dearest step of the
  // check: a frame that shows the same picture as the last one searched is
  // not searched again.
  const uint64_t serial = look.serial ? look.serial() : 0;
  bool found;
  if (serial != 0 && serial == searched_ && look.scale == searchedScale_) {
    found = foundThere_;
    box = boxThere_;
  } else {
    found = questwin::Find(frame, look.scale, box);
    searched_ = serial;
    searchedScale_ = look.scale;
    foundThere_ = found;
    boxThere_ = box;
  }
  if (!found) {
    // One miss (a blink, a window passing over) keeps the tip.
    if (++missed_ < 2) return;
    hash_ = 0;
    name_.clear();
    Hide();
    return;
  }
  missed_ = 0;
  seen_ = look.now;
  if (const uint64_t h = box.Hash(frame); h != hash_) {
    if (look.ocr == nullptr) return;
    Result<questwin::Title> title = questwin::Read(frame, box, *look.ocr);
    if (!title) {
      // Not remembered: the title is read again at the next check.
      applog::Logf("client: quest window: {}", title.error());
      return;
    }
    hash_ = h;
    name_ = title->text;
    level_ = title->level;
    own_.clear();
    ownRead_ = false;
    row_.clear();
    rowRead_ = false;
  }
  if (name_.empty()) {
    Hide();
    return;
  }
  const std::vector<questwin::Quest> quests = look.quests ? look.quests() : std::vector<questwin::Quest>{};
  if (questwin::NeedsOwn(name_, level_, quests)) {
    // The own name is read again when its line changes under the title.
    if (const uint64_t h = OwnLineHash(frame, box); h != ownHash_) {
      own_.clear();
      ownRead_ = false;
      ownHash_ = h;
    }
  }

  const img::Point client{look.client.x0, look.client.y0};
  std::vector<img::Rect> leaveOut = look.ours;
  if (const img::Rect tip = ToFrame(look.tipPlaced, frame, client); !tip.Empty()) leaveOut.push_back(tip);
  if (look.cursor && look.client.Contains(*look.cursor)) {
    const img::Rect b = frame.Bounds();
    leaveOut.push_back(
        questwin::CursorBox({look.cursor->x - client.x + b.x0, look.cursor->y - client.y + b.y0}, box.s));
  }
  img::Rect row{};
  const bool rowFound = box.SelectedBeside(frame, leaveOut, row);

  ocr::Engine* ocr = look.ocr;
  const questwin::Reading own = [&]() -> std::string {
    if (!ownRead_ && ocr != nullptr) {
      ownRead_ = true;
      Result<std::string> got = questwin::ReadOwn(frame, box, *ocr);
      if (got) {
        own_ = *got;
      } else {
        // A failed read is tried again at the next check.
        applog::Logf("client: quest window: the quest's own name: {}", got.error());
        ownRead_ = false;
      }
    }
    return own_;
  };
  const questwin::Reading rowText = [&]() -> std::string {
    if (!rowRead_ && rowFound && ocr != nullptr) {
      rowRead_ = true;
      Result<std::string> got = questwin::ReadRow(frame, box, row, *ocr);
      if (got) {
        row_ = *got;
      } else {
        applog::Logf("client: quest window: the selected row: {}", got.error());
        rowRead_ = false;
      }
    }
    return row_;
  };
  const questwin::Choice choice = questwin::Choose(name_, level_, quests, own, rowText);
  if (!choice.chosen && choice.chain.empty()) {
    Hide();
    return;
  }
  const std::string key = choice.chosen ? choice.quest.id : "chain:" + choice.chain;
  if (!rowFound) {
    // The row hidden for a moment keeps the tip of the same quest.
    if (key != shown_) Hide();
    return;
  }
  const img::Rect fb = frame.Bounds();
  img::Rect at = row.Translate(client.x - fb.x0, client.y - fb.y0);
  if (key == shown_) {
    at = SteadyPlace(place_, at);
    if (NearPlace(at, place_)) return;
  }
  shown_ = key;
  place_ = at;
  if (!show_) return;
  if (choice.chosen) {
    show_(QuestTip{.id = choice.quest.id, .name = choice.quest.name, .at = at, .chain = {}, .first = {}});
  } else {
    show_(QuestTip{.id = {}, .name = choice.chain, .at = at, .chain = choice.chain, .first = choice.firstID});
  }
}

}  // namespace bd::quests
