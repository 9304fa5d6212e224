/*
 * Keeps the quest data shared between threads and runs the Quests window over it: opening,
 * searching, placing, drawing and closing. QuestsBox hands out unchanging snapshots under a lock,
 * and SetQuests posts a message once new data is in. The window's methods change its state and
 * then call Sync, which hides the window or works out size, layout and rows, draws through DrawNow
 * and shows it. Requests leave as QuestOps through Send, and Answered syncs again while the window
 * is open. The hooks in the face are tested before use, so a missing one skips its step.
 */
#include "quests/window.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "ui/work_area.h"
#include "base/space.h"
#include "base/utf8.h"
#include "quests/keys.h"

namespace bd::quests {

void QuestsBox::SetPost(std::function<void(uint32_t)> post) {
  std::lock_guard lock(mu_);
  post_ = std::move(post);
}

void QuestsBox::SetQuests(QuestsData d) {
  // The callback is copied under the lock and called after it is released, so a receiver that
  // reads the box at once does not wait on this lock.
  std::function<void(uint32_t)> post;
  {
    std::lock_guard lock(mu_);
    data_ = std::make_shared<const QuestsData>(std::move(d));
    post = post_;
  }
  if (post) post(kAppQuests);
}

// The caller shares a snapshot that is replaced and not altered later, so it may go on reading it
// without the lock.
std::shared_ptr<const QuestsData> QuestsBox::Data() const {
  std::lock_guard lock(mu_);
  return data_;
}

// Works on a copy, leaving snapshots already handed out as they were. f runs with the lock held,
// so it must not call the box's methods. Nothing is posted; the caller redraws.
void QuestsBox::Change(const std::function<void(QuestsData&)>& f) {
  std::lock_guard lock(mu_);
  auto copy = std::make_shared<QuestsData>(*data_);
  f(*copy);
  data_ = std::move(copy);
}

// Sizes are in unscaled units: a work area of 1000 pixels at scale 1.5 has room for 666, so a
// saved 900 becomes 666. A saved size of 0 or less means the default. The least size wins even
// over the room: 300 pixels at scale 1 with a least of 400 gives 400.
int SizeFor(int64_t saved, int def, int least, int work, double scale) {
  int64_t v = saved <= 0 ? def : saved;
  const int64_t room = scale > 0 ? static_cast<int64_t>(work / scale) : work;
  v = std::min(v, std::max<int64_t>(room, least));
  return static_cast<int>(std::max<int64_t>(v, least));
}

// The older on/off setting counts just while no key is saved; an unknown key falls back to group
// 0.
int GroupOf(std::string_view groupBy, bool oldGroup) {
  if (groupBy.empty()) return oldGroup ? 1 : 0;
  for (size_t i = 0; i < kQuestGroupKeys.size(); ++i) {
    if (kQuestGroupKeys[i] == groupBy) return static_cast<int>(i);
  }
  return 0;
}

QuestsWindow::QuestsWindow(QuestsFace face, std::shared_ptr<QuestsBox> box) : f_(std::move(face)), box_(std::move(box)) {}

void QuestsWindow::Send(QuestOp op) const {
  if (f_.op) f_.op(op);
}

QuestFilter QuestsWindow::FreshFilter(const settingsfile::Settings& s) const {
  QuestFilter f;
  f.order = s.Get(kQuestsOrder).empty() ? "name" : s.Get(kQuestsOrder);
  f.rev = s.Get(kQuestsOrderRev);
  f.group = GroupOf(s.Get(kQuestsGroupBy), s.Get(kQuestsGroup));
  f.area = -1;
  return f;
}

void QuestsWindow::Open(const std::string& id) {
  applog::Debugf("widget: window: Quests open {:?}", id);
  // Switched off, the quest helper opens from nowhere: not from a shared
  // quest in the inbox, the world map or the tip either.
  if (f_.settings && f_.settings().Get(kQuestsOff)) return;
  // A window that is already open keeps its filter and scroll; a closed one starts afresh from the
  // settings.
  if (!open_) {
    if (f_.use) f_.use("client:quests");
    filter_ = FreshFilter(f_.settings ? f_.settings() : settingsfile::Settings{});
    listScroll_ = 0;
    detailScroll_ = 0;
    card_.reset();
    asked_.reset();
  }
  // Set before Sync, which would otherwise take the window for closed and hide it.
  open_ = true;
  if (f_.raised) f_.raised();
  Send({.op = "open"});
  if (!id.empty()) Send({.op = "detail", .id = id});
  Sync();
  if (f_.button) f_.button();
}

void QuestsWindow::OpenSearching(const std::string& text, const std::string& id) {
  Open(id);
  // Open refuses while quests are switched off, and then the filter must stay untouched.
  if (!open_) return;
  card_.reset();
  filter_.text = text;
  listScroll_ = 0;
  Sync();
}

void QuestsWindow::OpenGiving(const std::string& name, const std::vector<std::string>& ids) {
  Open(ids.empty() ? std::string() : ids.front());
  if (!open_) return;
  card_.reset();
  filter_.text.clear();
  listScroll_ = 0;
  filter_.ids = ids;
  filter_.gives = name;
  Sync();
}

bool QuestsWindow::GivesQuests(const std::string& name) const {
  if (f_.settings && f_.settings().Get(kQuestsOff)) return false;
  return f_.givers && f_.givers(LowerUtf8(TrimSpace(name))) > 0;
}

// False tells the caller that nothing was opened.
bool QuestsWindow::OpenNPCQuests(const std::string& name) {
  if (!GivesQuests(name)) return false;
  Open("");
  // The search shows the name as it was given; the givers are counted by
  // the trimmed lower-case name.
  filter_.text = name;
  listScroll_ = 0;
  Sync();
  if (f_.button) f_.button();
  return true;
}

void QuestsWindow::SearchNamed(const std::string& mode, const std::string& name) {
  if (f_.searchWorld) f_.searchWorld(mode, name);
}

void QuestsWindow::Toggle() {
  if (open_) {
    Close();
  } else {
    Open("");
  }
}

void QuestsWindow::Close() {
  applog::Debugf("widget: window: Quests close");
  if (!open_) return;
  EndTyping();
  drag_ = Drag::kNone;
  pinPress_.reset();
  size_.reset();
  splitW_.reset();
  hot_ = hot2_ = {};
  navHot_ = false;
  // Cleared before Sync, so that Sync takes its hiding branch.
  open_ = false;
  card_.reset();
  if (f_.killTimer) f_.killTimer(kTimerQuestPics);
  Sync();
  if (f_.button) f_.button();
  if (f_.forgetIcons) f_.forgetIcons();
  pics_.clear();
  Send({.op = "close"});
}

void QuestsWindow::Answered() {
  if (open_) Sync();
}

// Safe to repeat: it rebuilds from the current state each time. Off stage the window is hidden but
// open_ stays set, so a later Sync brings it back.
void QuestsWindow::Sync() {
  const bool off = f_.offStage && f_.offStage();
  if (!open_ || off) {
    if (shown_) {
      if (f_.hide) f_.hide();
      shown_ = false;
    }
    return;
  }
  if (!f_.create || !f_.create()) return;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  const auto [game, barTop] = f_.home ? f_.home() : std::pair<img::Rect, int>{};
  const img::Rect work = f_.workAround ? f_.workAround(game) : ui::kFallbackWork;
  const double scale = f_.scale ? f_.scale() : 1.0;
  // A size held in size_ goes before the saved one.
  const int w = SizeFor(size_ ? size_->first : s.Get(kQuestsWinW), kQuestsDefaultW, kQuestsLeastW, work.Dx(), scale);
  const int h = SizeFor(size_ ? size_->second : s.Get(kQuestsWinH), kQuestsDefaultH, kQuestsLeastH, work.Dy(), scale);
  const std::shared_ptr<const QuestsData> data = box_->Data();
  // The level goes into the filter before the chip texts and the rows are made from it.
  filter_.playerL = data->level;
  std::array<int, kChips> chips{};
  for (int i = 0; i < kChips; ++i) {
    const std::string text = QuestChipText(i, data->areas, filter_);
    chips[static_cast<size_t>(i)] = f_.chipWidth ? f_.chipWidth(text) : 0;
  }
  layout_ = LayoutQuestsWinWidths(
      w, h, [&chips](int i) { return chips[static_cast<size_t>(std::clamp(i, 0, kChips - 1))]; },
      !s.Get(kQuestsPinsClosed), splitW_ ? splitW_->first : static_cast<int>(s.Get(kQuestsListW)),
      splitW_ ? splitW_->second : static_cast<int>(s.Get(kQuestsPinsW)));
  // Placed just before it is shown, so a redraw does not move a window already on the screen. The
  // size is scaled to pixels first: 800 wide at 1.25 is 1000.
  if (!shown_ && f_.moveTo) {
    const img::Point size{static_cast<int>(std::lround(w * scale)), static_cast<int>(std::lround(h * scale))};
    std::optional<img::Point> given;
    if (!s.Get(kQuestsWinPlaced) && f_.place) given = f_.place(size);
    const img::Point at = given ? *given : ui::WorldPlace({
        .w = size.x,
        .h = size.y,
        .savedX = static_cast<int>(s.Get(kQuestsWinX)),
        .savedY = static_cast<int>(s.Get(kQuestsWinY)),
        .placed = s.Get(kQuestsWinPlaced),
        .game = game,
        .work = work,
        .barTop = barTop,
    });
    f_.moveTo(at);
  }
  rows_ = QuestRows(data->list, groupOpen_, filter_);
  DrawNow();
  if (f_.hints) {
    std::vector<ui::Hint> hints;
    if (!s.clickThrough) {
      hints = QuestsTips(layout_);
      if (filter_.ids) hints.push_back({GivesSquare(layout_), "Show every quest again."});
    }
    f_.hints(hints);
  }
  // Shown after drawing, so that it comes up with its picture already painted.
  if (!shown_) {
    if (f_.show) f_.show();
    shown_ = true;
  }
}

// Keeps one copy per path and returns the same pointer until the picture's time or size changes.
// Null means there is no image yet.
ui::Picture QuestsWindow::Picture(const std::string& path) {
  const std::shared_ptr<const QuestsData> data = shown_data_ ? shown_data_ : box_->Data();
  auto it = data->pics.find(path);
  if (it == data->pics.end() || !it->second.HasImage()) return nullptr;
  const piclib::Picture& p = it->second;
  Held& held = pics_[path];
  if (!held.pic || held.at != p.at || held.w != p.img.Width() || held.h != p.img.Height()) {
    held = Held{p.at, p.img.Width(), p.img.Height(), std::make_shared<const img::Image>(p.img)};
  }
  return held.pic;
}

void QuestsWindow::DrawNow() {
  if (!f_.present) return;
  // Held for the whole drawing, so the scene and its pictures come from one snapshot even if new
  // data arrives meanwhile.
  shown_data_ = box_->Data();
  QuestsScene sc;
  sc.layout = layout_;
  sc.data = shown_data_;
  sc.filter = filter_;
  sc.rows = rows_;
  sc.listScroll = listScroll_;
  sc.detailScroll = detailScroll_;
  sc.typing = typing_;
  sc.hot = hot_;
  sc.hot2 = hot2_;
  sc.navHot = navHot_;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  sc.opacity = SliderValue(s.Get(kQuestsOpacity), s.translucent, s.opacity);
  sc.gameAway = f_.gameAway && f_.gameAway();
  sc.card = card_ ? &*card_ : nullptr;
  sc.pinsScroll = pinsScroll_;
  sc.pinsOrder = s.Get(kQuestsPinsOrder);
  sc.pinsRev = s.Get(kQuestsPinsRev);
  sc.pinPress = pinPress_ ? &*pinPress_ : nullptr;
  sc.share = share_ ? &*share_ : nullptr;
  sc.pic = [this](const std::string& path) { return Picture(path); };
  // The callback refers to the local scene and fills painted_, which is read below, so present has
  // to run it before returning.
  f_.present(layout_.w, layout_.h, [this, &sc](Pen& pen) { painted_ = DrawQuestsWin(pen, sc); });
  shown_data_.reset();
  if (!f_.op) return;
  if (!asked_) asked_.emplace();
  // Pictures the drawing wanted are asked for when due; a wait above zero sets the timer for the
  // next try, otherwise the timer is stopped.
  const PicsDue due = QuestPicDue(*asked_, painted_.wanted, Mono());
  if (!due.due.empty()) Send({.op = "pics", .paths = due.due});
  if (due.wait <= std::chrono::milliseconds(0)) {
    if (f_.killTimer) f_.killTimer(kTimerQuestPics);
  } else if (f_.setTimer) {
    f_.setTimer(kTimerQuestPics, due.wait);
  }
}

void QuestsWindow::RetryPics() {
  if (f_.killTimer) f_.killTimer(kTimerQuestPics);
  if (open_ && shown_) DrawNow();
}

void QuestsWindow::ShowQuest(const std::string& id) {
  detailScroll_ = 0;
  card_.reset();
  // Opens both the NPC and the region group of the quest, so it is unfolded under either grouping.
  // The old detail is dropped and marked loading until the answer comes.
  box_->Change([&](QuestsData& d) {
    for (const Entry& q : d.list) {
      if (q.id != id) continue;
      groupOpen_[q.npc ? "npc:" + q.npc->game : std::string("npc:self")] = true;
      groupOpen_["region:" + q.region] = true;
      break;
    }
    d.detailID = id;
    d.detail.reset();
    d.loading = true;
    d.failed = false;
  });
  Send({.op = "detail", .id = id});
  DrawNow();
}

void QuestsWindow::SaveChoice() {
  if (!f_.keep) return;
  const QuestFilter f = filter_;
  f_.keep([&f](settingsfile::Settings& s) {
    s.Set(kQuestsOrder, f.order);
    s.Set(kQuestsGroupBy, std::string(kQuestGroupKeys[static_cast<size_t>(std::clamp(f.group, 0, 2))]));
    // GroupOf falls back to this older flag when the key is empty, so it is cleared to let the new
    // choice stand.
    s.Set(kQuestsGroup, false);
    s.Set(kQuestsOrderRev, f.rev);
  });
}

}  // namespace bd::quests
