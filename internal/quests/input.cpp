// The Quests window's input: what a press, a move, a release, the wheel and
// a typed character do. Everything runs on the UI thread.
#include <algorithm>
#include <cstdlib>

#include "base/space.h"
#include "i18n/i18n.h"
#include "quests/keys.h"
#include "quests/window.h"
#include "ui/typing.h"

namespace bd::quests {

namespace {

// The pinned column's top: its rows start this far below it, and a wheel
// turn keeps this much of the column's foot in view.
inline constexpr int kPinsFoot = 68;

// A rectangle without width or height stands for nothing lit; Leave uses this to tell whether
// there is a highlight to clear.
bool Empty(Rect r) { return r.w <= 0 || r.h <= 0; }

}  // namespace

// Walks the hits from the back, so where two overlap the one added last wins. The bounds are
// tested first, so a hit that reaches outside its pane cannot be pressed there. The result points
// into the vector and is good only until that vector changes, which is why callers copy the hit
// before anything that may paint.
const QuestHit* QuestHitIn(const std::vector<QuestHit>& hits, Rect bounds, int x, int y) {
  if (!Within(bounds, x, y)) return nullptr;
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    if (Within(it->r, x, y)) return &*it;
  }
  return nullptr;
}

// State may change while the window is closed or hidden; the drawing is then skipped, so callers
// need not check first.
void QuestsWindow::Redraw() {
  if (open_ && shown_) DrawNow();
}

void QuestsWindow::Press(int x, int y, bool right, img::Point cursor) {
  if (!open_) return;
  if (f_.pressed) f_.pressed();
  // The target is found before any typing ends, so the switch below works from the layout that was
  // on screen when the button went down.
  const QuestsHit at = QuestsHitAt(x, y, layout_);
  // A press elsewhere ends the typing (and a share being written, whose bar
  // and veil take the press); one on the field keeps it.
  if (typing_ && at.area != kQuestsAreaSearch) {
    if (share_) {
      // True means the share bar or its veil used up the press. On false the share has ended and
      // the press goes on to its ordinary target.
      if (SharePress(x, y, right)) return;
    } else {
      EndTyping();
    }
  }
  // Starts a drag: notes which kind it is and where the cursor was, and takes the capture so that
  // moves outside the window still arrive. Each case stores its own starting values before calling
  // this, and Move adds the whole travel since the press to them.
  auto hold = [&](Drag h) {
    drag_ = h;
    dragFrom_ = cursor;
    if (f_.capture) f_.capture(true);
  };
  switch (at.area) {
    case kQuestsAreaClose:
      if (!right) Close();
      return;
    case kQuestsAreaSearch:
      StartTyping();
      return;
    case kQuestsAreaDrag:
      if (right) return;
      dragAt_ = f_.origin ? f_.origin() : img::Point{};
      hold(Drag::kMove);
      return;
    case kQuestsAreaGrip:
      if (right) return;
      dragAt_ = f_.origin ? f_.origin() : img::Point{};
      sizeAt_ = {layout_.w, layout_.h};
      // Set from the press on, so the dragged size is in force until Release clears it.
      size_ = sizeAt_;
      hold(Drag::kSize);
      return;
    case kQuestsAreaOpacity:
      if (right) return;
      hold(Drag::kSlide);
      // The press itself sets the value, so a click on the track works without any move.
      AlphaAt(x);
      return;
    case kQuestsAreaSplitList:
    case kQuestsAreaSplitPins:
      if (right) return;
      // Both widths are noted whichever divider is held, because Move passes the two of them to
      // QuestsWidths together.
      splitAt_ = {layout_.listW, layout_.pinsW};
      splitW_ = splitAt_;
      hold(at.area == kQuestsAreaSplitList ? Drag::kSplitList : Drag::kSplitPins);
      return;
    default:
      Click(at, x, y, right);
      return;
  }
}

void QuestsWindow::Click(QuestsHit at, int x, int y, bool right) {
  // The square at the count line's end lifts the given quests' restriction.
  if (!right && filter_.ids && Within(GivesSquare(layout_), x, y)) {
    filter_.ids.reset();
    filter_.gives.clear();
    listScroll_ = 0;
    Sync();
    return;
  }
  // The shared pointer is held for the whole call, so the areas handed to StepChip stay alive even
  // if the box takes new data meanwhile.
  const std::shared_ptr<const QuestsData> data = box_->Data();
  switch (at.area) {
    case kQuestsAreaOrder: {
      if (at.index < 0 || at.index >= static_cast<int>(kQuestOrders.size())) return;
      const std::string key(kQuestOrders[static_cast<size_t>(at.index)].key);
      // A press on the order already in use turns its direction round; another order starts in the
      // forward direction.
      if (filter_.order == key) {
        filter_.rev = !filter_.rev;
      } else {
        filter_.order = key;
        filter_.rev = false;
      }
      SaveChoice();
      listScroll_ = 0;
      Sync();
      return;
    }
    case kQuestsAreaChip:
      if (at.index < 0 || at.index >= kChips) return;
      StepChip(filter_, at.index, right, data->areas);
      // Only the grouping is kept; the other chips last while it is open.
      if (at.index == kChipGroup) SaveChoice();
      listScroll_ = 0;
      Sync();
      return;
    case kQuestsAreaList: {
      const QuestHit* hit = QuestHitIn(painted_.listHits, layout_.list, x, y);
      if (hit == nullptr) return;
      if (hit->kind == "group") {
        // A name not yet in the map reads as false, so the first press on a group stores true.
        groupOpen_[hit->name] = !groupOpen_[hit->name];
        Sync();
        return;
      }
      ShowQuest(hit->id);
      return;
    }
    case kQuestsAreaDetail: {
      const QuestHit* hit = QuestHitIn(painted_.detailHits, layout_.detail, x, y);
      if (hit != nullptr) {
        const QuestHit copy = *hit;  // the hits are painted anew below
        DetailClick(x, y, copy);
      } else if (card_) {
        // A press on a bare part of the pane puts the open card away.
        card_.reset();
        Redraw();
      }
      return;
    }
    case kQuestsAreaPins:
    case kQuestsAreaPinsPull:
    case kQuestsAreaPinsOrder:
    case kQuestsAreaPinsDir:
      PinsClick(at, x, y, right);
      return;
    default:
      return;
  }
}

// Returns whether the press is used up. A right press on the bar is swallowed without effect, and
// so is a left press beside its two buttons; neither ends the share.
bool QuestsWindow::SharePress(int x, int y, bool right) {
  if (Within(layout_.share, x, y)) {
    if (right) return true;
    if (Within(layout_.shareSend, x, y)) {
      SendShare();
    } else if (Within(layout_.shareCancel, x, y)) {
      EndShare();
    }
    return true;
  }
  // The layout still holds the bar: a press on its veil ends the share and
  // nothing more.
  const bool covered = QuestShareCovers(x, y, layout_);
  EndShare();
  return covered;
}

// A stored key that kQuestPinOrders does not list counts as the player's own order, the same way
// the press on the order button treats it.
bool QuestsWindow::PinsSorted() const {
  const std::string key = f_.settings ? f_.settings().Get(kQuestsPinsOrder) : std::string();
  return !key.empty() && std::any_of(kQuestPinOrders.begin(), kQuestPinOrders.end(),
                                     [&key](const QuestOrderKey& o) { return o.key == key; });
}

void QuestsWindow::PinsClick(QuestsHit at, int x, int y, bool right) {
  switch (at.area) {
    case kQuestsAreaPins: {
      const QuestHit* found = QuestHitIn(painted_.pinsHits, layout_.pins, x, y);
      if (found == nullptr) return;
      // Copied, because starting a share redraws, and painting may replace the hits that the
      // pointer leads into.
      const QuestHit hit = *found;
      if (hit.kind == "share") {
        StartShare(hit.id, hit.name);
      } else if (hit.kind == "unpin") {
        Send({.op = "pin", .id = hit.id, .on = false});
      } else if (hit.kind == "quest") {
        // A sorted column cannot be rearranged by hand, so the quest is shown at once. In the
        // player's own order a left press waits for Release, where DropPin either shows the quest
        // or moves the pin.
        if (right || PinsSorted()) {
          ShowQuest(hit.id);
          return;
        }
        // In the player's own order a press may become a drag.
        const std::vector<protocol::QuestPin>& pins = box_->Data()->pins;
        for (size_t i = 0; i < pins.size(); ++i) {
          if (pins[i].id != hit.id) continue;
          const int place = static_cast<int>(i);
          // The place is the index in the box's pins, not a screen row. DropPin checks it against
          // the id again, since the pins may change before the release.
          pinPress_ = QuestPinDrag{.id = hit.id, .from = place, .startY = y, .moved = false, .to = place};
          if (f_.capture) f_.capture(true);
          break;
        }
      }
      return;
    }
    case kQuestsAreaPinsPull:
      if (f_.keep) f_.keep([](settingsfile::Settings& s) { s.Set(kQuestsPinsClosed, !s.Get(kQuestsPinsClosed)); });
      Sync();
      return;
    case kQuestsAreaPinsOrder: {
      const int step = right ? -1 : 1;
      if (f_.keep) {
        f_.keep([step](settingsfile::Settings& s) {
          const std::string key = s.Get(kQuestsPinsOrder);
          const int n = static_cast<int>(kQuestPinOrders.size());
          int next = 0;  // a key not among them becomes the player's own order
          for (int i = 0; i < n; ++i) {
            // Adding n keeps the left side of % from going negative, as C++ would then give a
            // negative remainder. With n at 5, a right press on the first order gives (0 - 1 + 5)
            // % 5 = 4, the last one; a left press on the last gives (4 + 1 + 5) % 5 = 0.
            if (kQuestPinOrders[static_cast<size_t>(i)].key == key) next = (i + step + n) % n;
          }
          s.Set(kQuestsPinsOrder, std::string(kQuestPinOrders[static_cast<size_t>(next)].key));
          // The direction belongs to the order just left, so the new one starts forward.
          s.Set(kQuestsPinsRev, false);
        });
      }
      Sync();
      return;
    }
    case kQuestsAreaPinsDir: {
      const bool sorted = PinsSorted();
      if (f_.keep) {
        f_.keep([sorted](settingsfile::Settings& s) {
          // The player's own order has no direction to turn, so the stored one stays as it is.
          if (sorted) s.Set(kQuestsPinsRev, !s.Get(kQuestsPinsRev));
        });
      }
      Sync();
      return;
    }
    default:
      return;
  }
}

// Needs pinPress_ to be set, which Move checks before calling. Until the pointer has gone
// kPinDragStart up or down from the press this is still a click. Once moved is set it stays set,
// so coming back to the starting row does not turn the drag into a click again.
void QuestsWindow::DragPin(int y) {
  QuestPinDrag& p = *pinPress_;
  if (!p.moved && std::abs(y - p.startY) < kPinDragStart) return;
  const int n = static_cast<int>(box_->Data()->pins.size());
  // The row under the pointer, held to the rows there are: with 3 pins, a pointer two and a half
  // rows below pinsTop gives 2, one far lower also gives 2, and one above the top gives 0. An
  // empty list is handled apart because std::clamp must not get an upper bound of -1.
  const int to = n == 0 ? 0 : std::clamp((y - painted_.pinsTop) / kPinRowH, 0, n - 1);
  // Moves within the same target row draw nothing. The first move past the threshold gets through
  // even when the target is still the starting row.
  if (p.moved && to == p.to) return;
  p.moved = true;
  p.to = to;
  Redraw();
}

// Works on a copy of the press: Release has already cleared pinPress_, so the drawing done from
// here no longer shows a drag.
void QuestsWindow::DropPin(const QuestPinDrag& press) {
  if (!press.moved) {
    ShowQuest(press.id);
    return;
  }
  std::vector<std::string> order;
  // The new order is put into the box's data first, so the column shows it without waiting for the
  // request. The variable order leaves the lambda filled only if the pins were really rearranged;
  // every early return leaves it empty, and then nothing is sent.
  box_->Change([&](QuestsData& d) {
    std::vector<std::string> ids;
    for (const protocol::QuestPin& p : d.pins) ids.push_back(p.id);
    auto [moved, changed] = MovedPins(ids, press.from, press.to);
    if (!changed || ids.empty()) return;
    // A list that changed under the drag is left alone.
    const size_t at = std::min(static_cast<size_t>(press.from), ids.size() - 1);
    if (ids[at] != press.id) return;
    std::vector<protocol::QuestPin> pins;
    // Rebuilds the pins in the moved order by looking each id up, so every pin keeps its other
    // fields.
    for (const std::string& id : moved) {
      for (const protocol::QuestPin& p : d.pins) {
        if (p.id == id) {
          pins.push_back(p);
          break;
        }
      }
    }
    d.pins = std::move(pins);
    order = std::move(moved);
  });
  if (!order.empty()) Send({.op = "order", .order = order});
  Redraw();
}

// The share is set before the typing starts, so the first character already goes to the bar. The
// Redraw at the end is needed when typing was already on, as StartTyping then returns without
// drawing.
void QuestsWindow::StartShare(const std::string& id, const std::string& name) {
  if (!open_) return;
  share_ = QuestShare{.id = id, .name = name, .text = {}};
  card_.reset();
  StartTyping();
  Redraw();
}

void QuestsWindow::EndShare() {
  if (!share_) return;
  share_.reset();
  EndTyping();
  Redraw();
}

void QuestsWindow::SendShare() {
  if (!share_) return;
  // Both values are taken out before EndShare, which destroys the share they come from.
  const std::string id = share_->id;
  const std::string names(TrimSpace(share_->text));
  EndShare();
  // Names made of blanks only, or a missing op hook, close the bar and do no more: the note is set
  // only past this point.
  if (id.empty() || names.empty() || !f_.op) return;
  box_->Change([](QuestsData& d) { d.note = i18n::T("Sharing\u2026"); });
  Send({.op = "share", .id = id, .names = names});
  Redraw();
}

// The hit must not be a reference into the painted hits, as several branches redraw and then still
// read it; Click passes a copy. Branches that run to the end share the last Redraw.
void QuestsWindow::DetailClick(int x, int y, const QuestHit& hit) {
  const std::string& k = hit.kind;
  if (k == "nav") {
    Send({.op = "navigate", .id = hit.id, .kind = hit.game, .name = hit.name});
    card_.reset();
  } else if (k == "npc" || k == "mob" || k == "item") {
    OpenCard(x, y, hit);
  } else if (k == "pin") {
    // For this kind of hit the game field carries the pin's present state: "on" asks for
    // unpinning, anything else for pinning.
    Send({.op = "pin", .id = hit.id, .on = hit.game != "on"});
  } else if (k == "map") {
    card_.reset();
    if (f_.openMap) f_.openMap(hit.id);
  } else if (k == "card") {
    // A press on the card's own face leaves it open, where a press on the bare pane would close
    // it.
    return;
  } else if (k == "quest") {
    ShowQuest(hit.id);
    return;
  } else if (k == "share") {
    StartShare(hit.id, hit.name);
    return;
  } else if (k == "search") {
    card_.reset();
    SearchNamed(hit.game, hit.name);
  } else if (k == "cardclose") {
    card_.reset();
  } else if (k == "npcquests") {
    // Does what typing the name into the search field would do: the text becomes the filter and
    // the list goes back to its top. The typing is ended first, which closes an open share as
    // well.
    card_.reset();
    EndTyping();
    filter_.text = hit.name;
    listScroll_ = 0;
    Sync();
    return;
  }
  Redraw();
}

// Builds the card from the hit, then fills in what the loaded detail knows of the same thing.
// Without a detail, or without a match in it, the card still opens with the hit's own fields.
void QuestsWindow::OpenCard(int x, int y, const QuestHit& hit) {
  QuestCard card;
  card.kind = hit.kind;
  card.ref = {.game = hit.game, .id = hit.id, .name = hit.name, .pic = hit.pic};
  card.at = {x + 8, y + 8, 320, 0};
  const std::shared_ptr<const QuestsData> data = box_->Data();
  if (const questtypes::Detail* d = data->detail.get()) {
    if (!hit.game.empty()) {
      // The loops do not stop at a match, so the last one found counts: a match among the start
      // items replaces one among the mobs or items. A hit without a game value skips the search,
      // as it would match any entry that lacks one too.
      for (const auto* needs : {&d->items, &d->mobs, &d->startItems}) {
        for (const questtypes::Need& n : *needs) {
          if (n.game == hit.game) card.need = n;
        }
      }
    }
    if (hit.kind == "npc") {
      // Either the game value or the name is enough, but an empty one is not compared, since two
      // blanks would pass for the same NPC.
      auto matches = [&hit](const std::optional<questtypes::NPC>& n) {
        return n && ((!hit.game.empty() && n->game == hit.game) || (!hit.name.empty() && n->name == hit.name));
      };
      if (matches(d->startNpc)) card.npc = d->startNpc;
      // Tested second, so the end NPC wins when both match.
      if (matches(d->endNpc)) card.npc = d->endNpc;
      if (card.npc && card.ref.pic.empty()) card.ref.pic = card.npc->pic;
    }
  }
  card_ = std::move(card);
}

void QuestsWindow::AlphaAt(int x) {
  const Rect t = layout_.alphaTrack;
  // Maps the track to 20 to 100 per cent. On a track 200 wide, a pointer 100 from its left gives
  // 100 * 80 / 200 + 20 = 60; a drag beyond either end stays at 20 or 100. A track without width
  // gives 100 and avoids the division by zero.
  const int pct = t.w <= 0 ? 100 : std::clamp((x - t.x) * 80 / t.w + 20, 20, 100);
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  if (s.Get(kQuestsOpacity) == pct) return;
  // Stored now and drawn; saved with the release.
  if (f_.keep) f_.keep([pct](settingsfile::Settings& st) { st.Set(kQuestsOpacity, int64_t{pct}); });
  Redraw();
}

void QuestsWindow::Move(int x, int y, img::Point cursor) {
  if (!open_) return;
  const double scale = f_.scale ? f_.scale() : 1.0;
  // Turns cursor travel into logical pixels, cutting off the fraction: at a scale of 1.5, 30
  // pixels make 20.
  const auto logical = [scale](int d) { return static_cast<int>(d / scale); };
  if (pinPress_) {
    DragPin(y);
    return;
  }
  switch (drag_) {
    case Drag::kSlide:
      AlphaAt(x);
      return;
    case Drag::kMove:
      // Taken unscaled, because the window's place is in screen pixels, unlike its size.
      if (f_.moveTo) f_.moveTo({dragAt_.x + cursor.x - dragFrom_.x, dragAt_.y + cursor.y - dragFrom_.y});
      return;
    case Drag::kSize:
      // Never below the least size (the sync also cuts it to the screen).
      size_ = {std::max(sizeAt_.first + logical(cursor.x - dragFrom_.x), kQuestsLeastW),
               std::max(sizeAt_.second + logical(cursor.y - dragFrom_.y), kQuestsLeastH)};
      Sync();
      return;
    case Drag::kSplitList:
    case Drag::kSplitPins: {
      const int d = logical(cursor.x - dragFrom_.x);
      int list = splitAt_.first, pins = splitAt_.second;
      if (drag_ == Drag::kSplitList) {
        list += d;
      } else {
        // The pinned column's divider works the other way round: a drag of 30 to the right takes a
        // list from 300 to 330, but pins from 200 to 170.
        pins -= d;
      }
      // Worked out from the widths at the press each time, not from the last result. A drag that
      // ran into a limit therefore follows the pointer again as soon as it comes back.
      splitW_ = QuestsWidths(layout_.w, list, pins, layout_.pins.w > 0);
      Sync();
      return;
    }
    case Drag::kNone:
      Hover(x, y);
      return;
  }
}

// Works out what should be lit from the last layout and the last painted hits, and draws only if
// that differs from what is lit now. A "nav" hit sets a flag in place of a rectangle.
void QuestsWindow::Hover(int x, int y) {
  Rect hot{}, hot2{};
  bool nav = false;
  const QuestsHit at = QuestsHitAt(x, y, layout_);
  // Over the share bar and its veil only its two buttons light.
  const bool bar = share_ && QuestShareCovers(x, y, layout_);
  if (bar) {
    if (Within(layout_.shareSend, x, y)) hot = layout_.shareSend;
    if (Within(layout_.shareCancel, x, y)) hot = layout_.shareCancel;
  }
  switch (bar ? kQuestsAreaNone : at.area) {
    case kQuestsAreaClose: hot = layout_.close; break;
    case kQuestsAreaOrder: hot = layout_.orders[static_cast<size_t>(at.index)]; break;
    case kQuestsAreaChip: hot = layout_.chips[static_cast<size_t>(at.index)]; break;
    case kQuestsAreaPinsPull: hot = layout_.pinsPull; break;
    case kQuestsAreaPinsOrder: hot = layout_.pinsOrder; break;
    case kQuestsAreaPinsDir: hot = layout_.pinsDir; break;
    case kQuestsAreaSplitList: hot = layout_.splitList; break;
    case kQuestsAreaSplitPins: hot = layout_.splitPins; break;
    case kQuestsAreaList:
      if (const QuestHit* h = QuestHitIn(painted_.listHits, layout_.list, x, y)) hot = h->r;
      break;
    case kQuestsAreaPins:
      if (const QuestHit* h = QuestHitIn(painted_.pinsHits, layout_.pins, x, y)) hot = h->r;
      break;
    case kQuestsAreaDetail:
      if (const QuestHit* h = QuestHitIn(painted_.detailHits, layout_.detail, x, y)) {
        if (h->kind == "nav") {
          nav = true;
        } else if (h->kind != "card") {
          hot = h->r;
          // A name1 other than 0 ties together the pieces of one link. The piece under the pointer
          // is left out by its rectangle, and the first other piece becomes hot2.
          if (h->name1 != 0) {
            // The other piece of the same link lights with it.
            for (const QuestHit& o : painted_.detailHits) {
              if (o.name1 == h->name1 && o.r != h->r) {
                hot2 = o.r;
                break;
              }
            }
          }
        }
      }
      break;
    default:
      break;
  }
  if (hot == hot_ && hot2 == hot2_ && nav == navHot_) return;
  hot_ = hot;
  hot2_ = hot2;
  navHot_ = nav;
  Redraw();
}

// In both paths the drag state is cleared before the capture is given back, so if that call leads
// to CaptureLost, it finds nothing left to drop.
void QuestsWindow::Release() {
  if (pinPress_) {
    const QuestPinDrag press = *pinPress_;
    pinPress_.reset();
    if (f_.capture) f_.capture(false);
    DropPin(press);
    return;
  }
  const Drag was = drag_;
  if (was == Drag::kNone) return;
  drag_ = Drag::kNone;
  if (f_.capture) f_.capture(false);
  switch (was) {
    case Drag::kSlide:
      // AlphaAt has already set the value, so the change is empty and the call is there for the
      // saving alone.
      if (f_.keep) f_.keep([](settingsfile::Settings&) {});
      return;
    case Drag::kMove: {
      const img::Point o = f_.origin ? f_.origin() : img::Point{};
      if (f_.keep) {
        f_.keep([o](settingsfile::Settings& s) {
          s.Set(kQuestsWinX, int64_t{o.x});
          s.Set(kQuestsWinY, int64_t{o.y});
          s.Set(kQuestsWinPlaced, true);
        });
      }
      return;
    }
    case Drag::kSize: {
      // The size as the last sync clamped it.
      const int w = layout_.w, h = layout_.h;
      // With the dragged size gone, the settings are what holds the new one, so they are written
      // before the Sync.
      size_.reset();
      if (f_.keep) {
        f_.keep([w, h](settingsfile::Settings& s) {
          s.Set(kQuestsWinW, int64_t{w});
          s.Set(kQuestsWinH, int64_t{h});
        });
      }
      Sync();
      return;
    }
    case Drag::kSplitList:
    case Drag::kSplitPins: {
      // Taken from the layout, so what is kept are the widths as last laid out and not the raw
      // drag.
      const int list = layout_.listW, pins = layout_.pinsW;
      splitW_.reset();
      if (f_.keep) {
        f_.keep([list, pins](settingsfile::Settings& s) {
          s.Set(kQuestsListW, int64_t{list});
          s.Set(kQuestsPinsW, int64_t{pins});
        });
      }
      Sync();
      return;
    }
    case Drag::kNone:
      return;
  }
}

void QuestsWindow::CaptureLost() {
  if (pinPress_) {
    // The press is dropped without a request.
    pinPress_.reset();
    Redraw();
    return;
  }
  if (drag_ != Drag::kSplitList && drag_ != Drag::kSplitPins) return;
  // The dragged widths are not kept.
  drag_ = Drag::kNone;
  splitW_.reset();
  Sync();
}

void QuestsWindow::Leave() {
  // The flag is tested on its own because a "nav" hit lights without leaving a rectangle in hot_.
  if (Empty(hot_) && Empty(hot2_) && !navHot_) return;
  hot_ = hot2_ = {};
  navHot_ = false;
  Redraw();
}

void QuestsWindow::Wheel(int x, int y, int delta) {
  if (!open_) return;
  // A positive delta scrolls towards the top; zero counts as a turn down.
  const int step = delta <= 0 ? kQuestsWheelStep : -kQuestsWheelStep;
  const QuestsHit at = QuestsHitAt(x, y, layout_);
  if (at.area == kQuestsAreaList) {
    // The furthest scroll is the part of the content that does not fit: 500 high in a pane of 300
    // allows 0 to 200. Shorter content would give a negative limit, so it is raised to 0 and the
    // list stays at its top.
    listScroll_ = std::clamp(listScroll_ + step, 0, std::max(painted_.listH - layout_.list.h, 0));
  } else if (at.area == kQuestsAreaDetail) {
    detailScroll_ = std::clamp(detailScroll_ + step, 0, std::max(painted_.detailH - layout_.detail.h + 20, 0));
    // A turn over the pane closes the card, even when nothing scrolls.
    card_.reset();
  } else if (at.area == kQuestsAreaPins) {
    // With 400 of content in a pane of 300 the limit is 400 - 300 + 68 = 168.
    pinsScroll_ = std::clamp(pinsScroll_ + step, 0, std::max(painted_.pinsH - layout_.pins.h + kPinsFoot, 0));
  } else {
    return;
  }
  Redraw();
}

void QuestsWindow::StartTyping() {
  if (typing_ || !open_) return;
  typing_ = true;
  if (f_.keyboard) f_.keyboard(true);
  Redraw();
}

// The flag is cleared first, so a call that comes back in from the keyboard hook or from EndShare
// returns at once.
void QuestsWindow::EndTyping() {
  if (!typing_) return;
  typing_ = false;
  // The share bar types through the same keyboard: it closes with it.
  share_.reset();
  if (f_.keyboard) f_.keyboard(false);
  Redraw();
}

void QuestsWindow::Char(uint32_t code) {
  if (!typing_) return;
  if (f_.typed) f_.typed();
  if (share_) {
    // 13 is Enter and 27 is Escape. In the share bar they differ: Enter sends, Escape gives up. In
    // the search field both only end the typing and leave the filter as typed.
    if (code == 13) {
      SendShare();
    } else if (code == 27) {
      EndShare();
    } else if (const ui::Typed t = ui::TypeChar(share_->text, code, kQuestShareCap); t.changed) {
      share_->text = t.text;
      Redraw();
    }
    // Returns for every code, so nothing typed into the bar reaches the search text behind it.
    return;
  }
  if (code == 13 || code == 27) {
    EndTyping();
    return;
  }
  const ui::Typed t = ui::TypeChar(filter_.text, code, kQuestsSearchCap);
  if (!t.changed) return;
  filter_.text = t.text;
  // A new filter can shorten the list, so the old scroll place no longer fits. The Sync has to
  // follow, where the share's text needs only a Redraw.
  listScroll_ = 0;
  Sync();
}

QuestsCursor QuestsWindow::CursorAt(int x, int y) const {
  // Asked first, because during a column drag the pointer can run ahead of the divider and would
  // otherwise take the cursor of whatever it is over.
  if (drag_ == Drag::kSplitList || drag_ == Drag::kSplitPins) return QuestsCursor::kSizeWE;
  if (share_ && QuestShareCovers(x, y, layout_)) {
    return Within(layout_.shareSend, x, y) || Within(layout_.shareCancel, x, y) ? QuestsCursor::kHand
                                                                                 : QuestsCursor::kArrow;
  }
  const QuestsHit at = QuestsHitAt(x, y, layout_);
  switch (at.area) {
    case kQuestsAreaGrip: return QuestsCursor::kSizeNWSE;
    case kQuestsAreaSplitList:
    case kQuestsAreaSplitPins: return QuestsCursor::kSizeWE;
    case kQuestsAreaSearch: return QuestsCursor::kText;
    case kQuestsAreaClose:
    case kQuestsAreaOrder:
    case kQuestsAreaChip:
    case kQuestsAreaOpacity:
    case kQuestsAreaPinsPull:
    case kQuestsAreaPinsOrder:
    case kQuestsAreaPinsDir: return QuestsCursor::kHand;
    case kQuestsAreaList:
      return QuestHitIn(painted_.listHits, layout_.list, x, y) ? QuestsCursor::kHand : QuestsCursor::kArrow;
    case kQuestsAreaPins:
      return QuestHitIn(painted_.pinsHits, layout_.pins, x, y) ? QuestsCursor::kHand : QuestsCursor::kArrow;
    case kQuestsAreaDetail: {
      const QuestHit* h = QuestHitIn(painted_.detailHits, layout_.detail, x, y);
      // The card's own face takes no action in DetailClick, so it shows no hand.
      return h != nullptr && h->kind != "card" ? QuestsCursor::kHand : QuestsCursor::kArrow;
    }
    default: return QuestsCursor::kArrow;
  }
}

}  // namespace bd::quests
