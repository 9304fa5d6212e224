/*
 * Keeps the news data in a box behind a mutex and runs the window that shows it. A setter of
 * NewsBox stores its data under the lock and then posts a message. NewsWindow's input methods
 * change its state and end in Sync, which sizes, places and shows the window, or in DrawNow, which
 * repaints when something drawn has changed. A drawing leaves behind the hit list that the next
 * click, hover or cursor question is answered from, and marks the entries it showed as read.
 */
#include "news/window.h"

#include <algorithm>
#include <cmath>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "news/entries.h"
#include "changecards/changecards.h"
#include "news/keys.h"
#include "ui/work_area.h"

namespace bd::news {

// --- the box ---

void NewsBox::SetPost(std::function<void(uint32_t)> post) {
  std::lock_guard lock(mu_);
  post_ = std::move(post);
}

// The function is copied under the lock and called after it, so it may call back into the box
// without blocking on mu_. With no function set the message is dropped.
void NewsBox::post(uint32_t n) const {
  std::function<void(uint32_t)> p;
  {
    std::lock_guard lock(mu_);
    p = post_;
  }
  if (p) p(n);
}

void NewsBox::SetNexonNews(protocol::NexonNews news, std::string error) {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    nexon_.news = std::move(news);
    // Read before the move below empties the text: an empty error means the news arrived.
    nexon_.has = error.empty();
    nexon_.error = std::move(error);
  }
  post(kAppNews);
}

void NewsBox::SetNewsTopic(const std::string& build, std::optional<protocol::GameUpdateTopic> topic,
                           std::string error) {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    if (topic) {
      topics_[build] = std::make_shared<const protocol::GameUpdateTopic>(std::move(*topic));
      topicErr_.erase(build);
    } else {
      // A failed fetch leaves an earlier topic in place, so TopicNow can return a topic and an
      // error together; a success removes the error.
      topicErr_[build] = std::move(error);
    }
  }
  post(kAppNews);
}

void NewsBox::SetNewsPics(const Pictures& pics) {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    // A new map is built and swapped in, so a drawing that holds the old one from Pics keeps
    // reading it unchanged. The limit is tested on the old map: past kNewsPicsKept it is dropped
    // whole and the new map starts with just the pictures that came now.
    auto next = std::make_shared<Pictures>();
    if (pics_ && pics_->size() <= kNewsPicsKept) *next = *pics_;
    for (const auto& [path, pic] : pics) (*next)[path] = pic;
    pics_ = std::move(next);
  }
  post(kAppNews);
}

void NewsBox::SetNewsRead(ReadMarks read) {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    read_ = std::move(read);
  }
  post(kAppNews);
}

void NewsBox::Forget() {
  {
    std::lock_guard lock(mu_);
    ++gen_;
    read_.reset();
    topics_.clear();
    topicErr_.clear();
    pics_.reset();
  }
  post(kAppNews);
}

void NewsBox::PopNews(int tab, std::function<void()> onClose) {
  {
    std::lock_guard lock(mu_);
    // A pop not yet taken hands its callback on: after two calls before TakePop, the second tab
    // wins and both callbacks run at the close, the earlier one first.
    std::function<void()> earlier = pop_ ? std::move(pop_->onClose) : std::function<void()>{};
    if (earlier && onClose) {
      onClose = [a = std::move(earlier), b = std::move(onClose)] {
        a();
        b();
      };
    } else if (earlier) {
      onClose = std::move(earlier);
    }
    pop_ = Pop{tab, std::move(onClose)};
  }
  post(kAppNewsPop);
}

NewsBox::Nexon NewsBox::NexonNow() const {
  std::lock_guard lock(mu_);
  return nexon_;
}

std::shared_ptr<const Pictures> NewsBox::Pics() const {
  std::lock_guard lock(mu_);
  return pics_;
}

bool NewsBox::HasTopic(const std::string& build) const {
  std::lock_guard lock(mu_);
  return topics_.contains(build);
}

GameTopicNow NewsBox::TopicNow(const std::string& build) const {
  std::lock_guard lock(mu_);
  GameTopicNow now;
  if (auto it = topics_.find(build); it != topics_.end()) now.topic = it->second;
  if (auto it = topicErr_.find(build); it != topicErr_.end()) now.error = it->second;
  return now;
}

std::string NewsBox::FirstKind(const std::string& build) const {
  // Holding the pointer keeps the topic alive after the lock is released, even if Forget clears
  // the map meanwhile.
  std::shared_ptr<const protocol::GameUpdateTopic> topic;
  {
    std::lock_guard lock(mu_);
    auto it = topics_.find(build);
    if (it == topics_.end()) return {};
    topic = it->second;
  }
  const std::vector<protocol::GameUpdateSection> secs = changecards::Sections(topic->sections);
  return secs.empty() ? std::string() : secs.front().kind;
}

uint64_t NewsBox::Gen() const {
  std::lock_guard lock(mu_);
  return gen_;
}

ReadMarks NewsBox::Read() const {
  std::lock_guard lock(mu_);
  return read_;
}

// change runs with mu_ held, so it must not call any method of the box that locks. Nothing is
// posted and gen_ stays as it is; redrawing is left to the caller.
void NewsBox::Mark(const std::function<ReadMarks(const ReadMarks&)>& change) {
  std::lock_guard lock(mu_);
  read_ = change(read_);
}

std::optional<NewsBox::Pop> NewsBox::TakePop() {
  std::lock_guard lock(mu_);
  std::optional<Pop> p = std::move(pop_);
  // A moved-from optional still counts as holding a value, so it is reset; otherwise the next call
  // would return an emptied pop.
  pop_.reset();
  return p;
}

// --- the window ---

int NewsOpacityNow(const settingsfile::Settings& s) {
  // A value above 0 is the window's own opacity, and 0 falls back to the general one. An own value
  // of 10 gives 20; own 0 with general 70 gives 70 if translucent is on, else 100.
  const int64_t own = s.Get(kNewsOpacity);
  if (own > 0) return static_cast<int>(std::clamp<int64_t>(own, 20, 100));
  return s.translucent ? static_cast<int>(std::clamp<int64_t>(s.opacity, 20, 100)) : 100;
}

NewsWindow::NewsWindow(NewsFace face, std::shared_ptr<NewsBox> box) : f_(std::move(face)), nb_(std::move(box)) {}

std::shared_ptr<const std::vector<news::Release>> NewsWindow::releases() const {
  if (f_.releases) return f_.releases();
  return NewsReleases(f_.version ? f_.version() : std::string());
}

void NewsWindow::Open(int tab, std::function<void()> onClose) {
  applog::Debugf("widget: window: News open (tab {})", tab);
  // The view starts afresh only when the window was closed; a second Open leaves scroll, filter
  // and opened entries alone unless the tab changes. tab_ outlives a close, so Toggle returns to
  // the last tab.
  if (!open_) {
    if (f_.use) f_.use("client:news");
    gv_.scroll = 0;
    version_.clear();
    gv_.filter.clear();
    box_.clear();
    fresh_.clear();
    gv_.expanded.clear();
    seen_.clear();
    gv_.tipKey.clear();
  }
  open_ = true;
  const int want = tab > 0 ? 1 : 0;
  if (want != tab_) {
    tab_ = want;
    gv_.scroll = 0;
  }
  if (onClose) onClose_ = std::move(onClose);
  if (f_.onNews) f_.onNews(true);
  Sync();
  if (f_.onNews && f_.sweep) f_.sweep(true);
  if (f_.button) f_.button();
}

void NewsWindow::Toggle() {
  if (open_) {
    Close();
  } else {
    Open(tab_);
  }
}

void NewsWindow::Close() {
  applog::Debugf("widget: window: News close");
  if (!open_) return;
  // Closing during a drag gives it up unsaved: size_ is dropped, so the next Sync goes back to the
  // stored size.
  if (drag_ != Drag::kNone) {
    drag_ = Drag::kNone;
    size_.reset();
    if (f_.capture) f_.capture(false);
  }
  open_ = false;
  hot_ = {};
  Sync();
  if (f_.button) f_.button();
  if (f_.forgetIcons) f_.forgetIcons();
  if (onClose_) {
    // Moved out and emptied before it runs, so a callback that opens the window again can leave a
    // new onClose_ without it being wiped or run here.
    std::function<void()> run = std::move(onClose_);
    onClose_ = {};
    run();
  }
  if (f_.onNews) f_.onNews(false);
}

void NewsWindow::ApplyPop() {
  std::optional<NewsBox::Pop> pop = nb_->TakePop();
  if (!pop) return;
  std::function<void()> cb = std::move(pop->onClose);
  if (open_ && onClose_ && cb) {
    // The earlier callback runs first, then the new one, at the one close.
    onClose_ = [a = std::move(onClose_), b = std::move(cb)] {
      a();
      b();
    };
    // Open replaces onClose_ with any callback it is given, so an empty one is passed to keep the
    // chain just built.
    cb = {};
  }
  Open(pop->tab, std::move(cb));
  if (f_.button) f_.button();
}

void NewsWindow::Answered() {
  if (f_.sweep) f_.sweep(false);
  if (open_) Sync();
  if (f_.button) f_.button();
}

void NewsWindow::Sync() {
  // Off stage the window is hidden but open_ stays set, so a later Sync brings it back.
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
  const int w = NewsWinSide(size_ ? size_->first : s.Get(kNewsWinW), kNewsDefaultW, kNewsLeastW, work.Dx(), scale);
  const int h = NewsWinSide(size_ ? size_->second : s.Get(kNewsWinH), kNewsDefaultH, kNewsLeastH, work.Dy(), scale);
  layout_ = LayoutNewsWin(w, h, tab_);
  // The place is chosen only on the way from hidden to shown; a Sync during a resize or a tab
  // change must not move the window. f_.place is asked only until endDrag has stored a place of
  // the user's own, and may decline by returning nothing.
  if (!shown_ && f_.moveTo) {
    const img::Point size{static_cast<int>(w * scale), static_cast<int>(h * scale)};
    std::optional<img::Point> given;
    if (!s.Get(kNewsWinPlaced) && f_.place) given = f_.place(size);
    f_.moveTo(given ? *given : ui::WorldPlace({
        .w = size.x,
        .h = size.y,
        .savedX = static_cast<int>(s.Get(kNewsWinX)),
        .savedY = static_cast<int>(s.Get(kNewsWinY)),
        .placed = s.Get(kNewsWinPlaced),
        .game = game.Empty() ? work : game,
        .work = work,
        .barTop = barTop,
    }));
  }
  // Drawn before it is shown, so the window does not appear with an old picture or none.
  DrawNow();
  if (f_.hints) f_.hints(s.clickThrough ? std::vector<ui::Hint>{} : NewsTips(layout_));
  if (!shown_) {
    if (f_.show) f_.show();
    shown_ = true;
  }
}

void NewsWindow::DrawNow() {
  if (!open_ || !f_.present) return;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  NewsScene sc;
  sc.layout = layout_;
  sc.tab = tab_;
  sc.opacity = NewsOpacityNow(s);
  if (tab_ == 0) {
    sc.release.releases = releases();
    sc.release.version = version_;
    sc.release.box = box_;
    // A release shown unread is marked read as it is shown, and stays
    // highlighted while it stays shown.
    const int i = ShownRelease(sc.release);
    if (i >= 0) {
      const protocol::NewsTopic topic = newsReleaseTopic((*sc.release.releases)[static_cast<size_t>(i)]);
      // This runs before sc.read is taken below, so the drawing already sees the release as read
      // and fresh_ alone carries its highlight.
      if (newsIsUnread(nb_->Read(), kReleasesTab, topic.id, topic.at)) {
        fresh_ = topic.id;
        SeeTopic(kReleasesTab, topic);
      }
    }
    sc.release.fresh = fresh_;
    sc.release.folded = &folded_;
    sc.release.scroll = gv_.scroll;
  }
  GameSource src;
  if (tab_ == 1) {
    const NewsBox::Nexon n = nb_->NexonNow();
    src.news = n.news;
    src.has = n.has;
    src.error = n.error;
    src.topic = [nb = nb_](const std::string& build) { return nb->TopicNow(build); };
    src.pics = nb_->Pics();
    sc.nexonHas = n.has;
    sc.nexonError = n.error;
    sc.unavailable = n.news.unavailable;
    sc.items = n.news.items.size() + n.news.gameUpdates.size();
  }
  sc.read = nb_->Read();
  // Holds the values the picture is compared by: a new one that changes the drawing has to be
  // added here, or DrawNow returns early and the old picture stays. The box's generation counts on
  // the game news tab alone.
  Drawn now{layout_,     tab_,      version_,      box_,        fresh_,       i18n::Lang(),
            gv_.scroll,  folded_,   sc.read,       hot_,        sc.opacity,   f_.scale ? f_.scale() : 1.0,
            s.light,     sc.nexonHas, sc.nexonError, sc.unavailable, sc.items, tab_ == 1 ? nb_->Gen() : 0,
            gv_.filter,  gv_.tipKey, gv_.expanded, gv_.topicOpen, gv_.topicShut, gv_.topicShow};
  if (drawn_ && *drawn_ == now && tocJump_.empty()) return;
  NewsDrawn out;
  GameDrawn game;
  if (tab_ == 1) {
    sc.game = [&](const gfx::Dc& dc, ui::IconCache* icons) { game = drawGame(dc, icons, src); };
  }
  // present has to run the callback before it returns: out and game are locals captured by
  // reference and are read right after.
  f_.present(layout_.w, layout_.h, [&](const gfx::Dc& dc, ui::IconCache* icons) { out = DrawNewsWin(dc, icons, sc); });
  ++paints_;
  if (tab_ == 1) {
    out.contentH = game.contentH;
    out.hits = game.hits;
    out.note = game.note;
    // The scroll a contents link asked for is part of what was drawn.
    now.scroll = gv_.scroll;
  }
  drawn_ = std::move(now);
  contentH_ = out.contentH;
  hits_ = std::move(out.hits);
  {
    // hits_ is copied under its own lock for ShowingNow, so that method does not touch the members
    // a drawing works on.
    std::lock_guard lock(showingMu_);
    showing_ = {.tab = tab_, .hits = hits_, .cards = game.cards, .wanted = game.wanted.size()};
  }
  lastRelease_ = std::move(out.release);
  if (tab_ == 1) {
    // Copied out before game is moved into lastGame_, since both lists are still needed for
    // marking and asking.
    std::vector<std::string> wanted = game.wanted;
    std::vector<protocol::NewsTopic> seen = game.seen;
    lastGame_ = std::move(game);
    const ReadMarks before = nb_->Read();
    SeeTopics(kNexonTab, seen);
    askPics(wanted);
    // Entries marked read as they came into view take their dots away, in
    // one more drawing at most: read marks set meanwhile from elsewhere
    // (the server's answer) post a drawing of their own, so marking and
    // drawing can never chase each other down the stack.
    if (nb_->Read() != before && !drawingAgain_) {
      drawingAgain_ = true;
      DrawNow();
      drawingAgain_ = false;
    }
  }
}

NewsWindow::Showing NewsWindow::ShowingNow() const {
  std::lock_guard lock(showingMu_);
  return showing_;
}

GameDrawn NewsWindow::drawGame(const gfx::Dc& dc, ui::IconCache* icons, const GameSource& src) {
  auto look = [this](const protocol::NewsTopic& t) { return TitleLook(t); };
  GameDrawn got = GameTab(dc, icons, DcMeter(dc), gv_, src, layout_.content, look, f_.skillSegs).Draw();
  // A heading's position is known only once its section is drawn open, so a jump draws twice: the
  // first pass fills tocAt, then the area is cleared and drawn again at the new scroll. The wish
  // is emptied first and lasts one drawing, even when its key is not found.
  if (!tocJump_.empty()) {
    const std::string jump = std::move(tocJump_);
    tocJump_.clear();
    if (auto it = got.tocAt.find(jump); it != got.tocAt.end()) {
      // Held to the last full view: with content 1000 high in a view of 400, a heading at 900
      // scrolls to 600. Content shorter than the view gives 0.
      gv_.scroll = std::max(0, std::min(it->second, got.contentH - layout_.content.h));
      dc.Fill(layout_.content, dc.theme()[gfx::kBg], 0, dc.theme()[gfx::kBg]);
      got = GameTab(dc, icons, DcMeter(dc), gv_, src, layout_.content, look, f_.skillSegs).Draw();
    }
  }
  return got;
}

void NewsWindow::askPics(const std::vector<std::string>& wanted) {
  if (wanted.empty() || !f_.onNewsPics) return;
  const WallTime now = f_.now ? f_.now() : bd::Now();
  std::vector<std::string> due;
  for (const std::string& path : wanted) {
    if (std::find(due.begin(), due.end(), path) != due.end()) continue;
    PicTry& t = picTries_[path];
    // A path is asked for at most 5 times, at least 30 seconds apart: asked at 0 s, a drawing at
    // 10 s passes it over and one at 30 s asks again. Without this, each repaint would ask for a
    // picture that has not come.
    if (t.count > 0 && (t.count >= 5 || now - t.at < std::chrono::seconds(30))) continue;
    t.at = now;
    ++t.count;
    due.push_back(path);
  }
  if (!due.empty()) f_.onNewsPics(due);
}

void NewsWindow::redraw() { DrawNow(); }

// --- read marking ---

void NewsWindow::SeeTopic(int tab, const protocol::NewsTopic& topic) {
  bool changed = false;
  nb_->Mark([&](const ReadMarks& read) {
    auto [next, was] = newsMarkLocal(read, tab, topic.id, topic.at);
    changed = was;
    return next;
  });
  // The reports come after Mark has released the box's lock, and only for a topic that was unread,
  // so repeated drawings do not send it again.
  if (!changed) return;
  if (f_.onNewsRead) f_.onNewsRead({.tab = std::string(newsTabKey(tab)), .id = topic.id, .ids = {}, .all = false});
  if (f_.button) f_.button();
}

void NewsWindow::SeeTopics(int tab, const std::vector<protocol::NewsTopic>& topics) {
  std::vector<std::string> ids;
  nb_->Mark([&](const ReadMarks& read) {
    ReadMarks now = read;
    for (const protocol::NewsTopic& t : topics) {
      auto [next, was] = newsMarkLocal(now, tab, t.id, t.at);
      if (!was) continue;
      now = std::move(next);
      // Remembered so that TitleLook keeps the title highlighted although it now counts as read;
      // opening the window afresh clears the list.
      seen_[t.id] = true;
      ids.push_back(t.id);
    }
    return now;
  });
  if (ids.empty()) return;
  if (f_.onNewsRead) {
    // Long lists are reported in parts: 120 ids make calls of 50, 50 and 20.
    constexpr size_t kPerCall = 50;
    for (size_t i = 0; i < ids.size(); i += kPerCall) {
      const size_t end = std::min(ids.size(), i + kPerCall);
      f_.onNewsRead({.tab = std::string(newsTabKey(tab)),
                     .id = {},
                     .ids = std::vector<std::string>(ids.begin() + static_cast<std::ptrdiff_t>(i),
                                                     ids.begin() + static_cast<std::ptrdiff_t>(end)),
                     .all = false});
    }
  }
  if (f_.button) f_.button();
}

void NewsWindow::MarkAll() {
  bool marked = false;
  const int tab = tab_;
  const auto rel = releases();
  // Fetched before Mark, which holds the box's lock while its function runs; calling NexonNow in
  // there would lock the same mutex twice.
  const protocol::NexonNews news = nb_->NexonNow().news;
  const WallTime now = f_.now ? f_.now() : bd::Now();
  nb_->Mark([&](const ReadMarks& read) {
    if (!newsUnread(read, newsTabKey(tab))) return read;
    marked = true;
    return newsMarkAllLocal(read, tab, newsTabTopics(tab, *rel, news), now);
  });
  if (!marked) return;
  if (f_.onNewsRead) f_.onNewsRead({.tab = std::string(newsTabKey(tab)), .id = {}, .ids = {}, .all = true});
  DrawNow();
  if (f_.button) f_.button();
}

std::pair<gfx::Slot, gfx::Font> NewsWindow::TitleLook(const protocol::NewsTopic& topic) const {
  const bool fresh = newsIsUnread(nb_->Read(), kNexonTab, topic.id, topic.at) || seen_.contains(topic.id);
  return fresh ? std::pair{gfx::kAccent, gfx::Font::kScBodyBold} : std::pair{gfx::kText, gfx::Font::kScBody};
}

void NewsWindow::StepRelease(int step) {
  const auto rel = releases();
  if (!rel || rel->empty()) {
    DrawNow();
    return;
  }
  const int n = static_cast<int>(rel->size());
  // An empty or unknown version_ counts as entry 0. With three releases and none chosen, step 1
  // picks entry 1, while step -1 stays on entry 0 but writes its version down; the next step -1
  // then returns without a drawing.
  int i = 0;
  for (int k = 0; k < n; ++k) {
    if ((*rel)[static_cast<size_t>(k)].Version == version_) i = k;
  }
  i = std::clamp(i + step, 0, n - 1);
  const std::string& at = (*rel)[static_cast<size_t>(i)].Version;
  if (at == version_ && !version_.empty()) return;
  version_ = at;
  gv_.scroll = 0;
  DrawNow();
}

// --- the mouse ---

void NewsWindow::alphaAt(int x) {
  const Rect t = layout_.alphaTrack;
  int p = 100;
  // Maps the track onto 20 to 100: on a track 160 wide, 80 from its left gives 80 * 80 / 160 + 20
  // = 60. Positions beyond the ends are clamped.
  if (t.w > 0) p = std::clamp((x - t.x) * 80 / t.w + 20, 20, 100);
  bool changed = false;
  if (f_.change) {
    f_.change([&](settingsfile::Settings& s) {
      changed = s.Get(kNewsOpacity) != p;
      s.Set(kNewsOpacity, int64_t{p});
    });
  }
  if (changed) DrawNow();
}

void NewsWindow::Press(int x, int y, img::Point cursor) {
  if (f_.pressed) f_.pressed();
  const NewsHit hit = NewsHitAt(x, y, layout_);
  switch (hit.region) {
    case NewsRegion::kClose:
      Close();
      return;
    case NewsRegion::kTab:
      if (hit.index == tab_) return;
      tab_ = hit.index;
      gv_.scroll = 0;
      // The game news is asked for again each time its tab is chosen.
      if (tab_ == 1 && f_.onNews) f_.onNews(true);
      Sync();
      return;
    case NewsRegion::kOlder:
      StepRelease(1);
      return;
    case NewsRegion::kNewer:
      StepRelease(-1);
      return;
    case NewsRegion::kBox: {
      const std::string key = hit.index == 1 ? "web" : "client";
      // An empty box_ stands for "client", so pressing that box first changes nothing.
      if (key == (box_.empty() ? "client" : box_)) return;
      box_ = key;
      gv_.scroll = 0;
      DrawNow();
      return;
    }
    case NewsRegion::kDrag:
    case NewsRegion::kGrip:
      // Move works from the window's origin and the cursor as they were at the press, not from the
      // previous step, so rounding does not add up during a drag.
      dragAt_ = f_.origin ? f_.origin() : img::Point{};
      dragFrom_ = cursor;
      if (hit.region == NewsRegion::kGrip) {
        drag_ = Drag::kSize;
        sizeAt_ = {layout_.w, layout_.h};
        size_ = sizeAt_;
      } else {
        drag_ = Drag::kMove;
      }
      if (f_.capture) f_.capture(true);
      return;
    case NewsRegion::kContent:
      ClickContent(x, y);
      return;
    case NewsRegion::kAlpha:
      drag_ = Drag::kSlide;
      alphaAt(x);
      if (f_.capture) f_.capture(true);
      return;
    case NewsRegion::kMarkAll:
      MarkAll();
      return;
    case NewsRegion::kNone:
      return;
  }
}

void NewsWindow::Move(int x, int y, img::Point cursor) {
  switch (drag_) {
    case Drag::kSlide:
      alphaAt(x);
      return;
    case Drag::kMove:
      // With the window at 100 and the press at 500, a cursor at 530 puts it at 130.
      if (f_.moveTo) f_.moveTo({cursor.x - dragFrom_.x + dragAt_.x, cursor.y - dragFrom_.y + dragAt_.y});
      return;
    case Drag::kSize: {
      const double s = f_.scale ? f_.scale() : 1.0;
      // The cursor moves in screen pixels and the layout is unscaled: 30 pixels at scale 1.5 make
      // it 20 wider. Sync passes the result through NewsWinSide.
      size_ = std::pair{sizeAt_.first + static_cast<int>((cursor.x - dragFrom_.x) / s),
                        sizeAt_.second + static_cast<int>((cursor.y - dragFrom_.y) / s)};
      Sync();
      return;
    }
    case Drag::kNone:
      break;
  }
  const NewsHit at = NewsHitAt(x, y, layout_);
  Rect spot = NewsHotSpot(at, layout_);
  std::string tip;
  if (at.region == NewsRegion::kContent) {
    for (const NewsContentHit& h : hits_) {
      if (!Contains(h.r, x, y)) continue;
      // The first hit under the pointer wins, as in ClickContent. A link keeps the spot
      // NewsHotSpot gave, while other kinds light up their own rectangle.
      if (h.kind != "link") spot = h.r;
      if (h.kind == "gskill") tip = h.key;
      break;
    }
  }
  if (spot == hot_ && tip == gv_.tipKey) return;
  hot_ = spot;
  gv_.tipKey = tip;
  DrawNow();
}

void NewsWindow::endDrag() {
  const Drag was = drag_;
  // Cleared before the capture is let go, so a CaptureLost that follows from it finds no drag and
  // returns, and the settings are saved once. A slide has nothing left to store here, as alphaAt
  // wrote each step.
  drag_ = Drag::kNone;
  if (was == Drag::kNone) return;
  if (f_.capture) f_.capture(false);
  if (was == Drag::kMove && f_.change) {
    const img::Point at = f_.origin ? f_.origin() : img::Point{};
    f_.change([&](settingsfile::Settings& s) {
      s.Set(kNewsWinX, int64_t{at.x});
      s.Set(kNewsWinY, int64_t{at.y});
      s.Set(kNewsWinPlaced, true);
    });
  } else if (was == Drag::kSize) {
    size_.reset();
    // The size stored is the one laid out, not the raw size the cursor asked for in size_.
    const NewsWinLayout l = layout_;
    if (f_.change) {
      f_.change([&](settingsfile::Settings& s) {
        s.Set(kNewsWinW, int64_t{l.w});
        s.Set(kNewsWinH, int64_t{l.h});
      });
    }
  }
  if (f_.save) f_.save();
}

void NewsWindow::Release() { endDrag(); }

void NewsWindow::CaptureLost() {
  // Another window took the mouse: the move, resize or slide ends as a
  // release would end it, saved once.
  endDrag();
}

void NewsWindow::Leave() {
  if (hot_ == Rect{} && gv_.tipKey.empty()) return;
  hot_ = {};
  gv_.tipKey.clear();
  DrawNow();
}

void NewsWindow::Wheel(int delta) {
  // Each call scrolls one step whatever the size of delta, held between 0 and the content's height
  // less the view's; content that fits does not scroll.
  const int step = delta <= 0 ? kNewsWheelStep : -kNewsWheelStep;
  const int most = std::max(0, contentH_ - layout_.content.h);
  const int next = std::clamp(gv_.scroll + step, 0, most);
  if (next == gv_.scroll) return;
  gv_.scroll = next;
  DrawNow();
}

NewsCursor NewsWindow::CursorAt(int x, int y) const {
  const NewsHit hit = NewsHitAt(x, y, layout_);
  switch (hit.region) {
    case NewsRegion::kGrip: return NewsCursor::kSizeNWSE;
    case NewsRegion::kClose:
    case NewsRegion::kTab:
    case NewsRegion::kOlder:
    case NewsRegion::kNewer:
    case NewsRegion::kBox:
    case NewsRegion::kAlpha:
    case NewsRegion::kMarkAll: return NewsCursor::kHand;
    case NewsRegion::kContent:
      for (const NewsContentHit& h : hits_) {
        if (Contains(h.r, x, y)) return NewsCursor::kHand;
      }
      return NewsCursor::kArrow;
    default: return NewsCursor::kArrow;
  }
}

void NewsWindow::ClickContent(int x, int y) {
  if (!Contains(layout_.content, x, y)) return;
  const NewsContentHit* hit = nullptr;
  for (const NewsContentHit& h : hits_) {
    if (Contains(h.r, x, y)) {
      hit = &h;
      break;
    }
  }
  if (hit == nullptr) return;
  // Copied because hit points into hits_, which a drawing replaces.
  const std::string kind = hit->kind, key = hit->key;
  const protocol::NewsTopic topic = hit->topic;
  if (kind == "fold") {
    folded_[key] = !folded_[key];
  } else if (kind == "chip") {
    gv_.filter = key;
    gv_.scroll = 0;
  } else if (kind == "link") {
    // Only web addresses open in the browser.
    if ((key.starts_with("http://") || key.starts_with("https://")) && f_.openURL) f_.openURL(key);
    return;
  } else if (kind == "expand") {
    const bool open = !gv_.expanded[key];
    gv_.expanded[key] = open;
    if (open && !topic.id.empty()) SeeTopic(kNexonTab, topic);
    if (open && key.starts_with("game:") && f_.onNewsTopic) {
      const std::string build = key.substr(5);
      // A topic already in the box is not fetched again, so opening an entry a second time costs
      // no request.
      if (!nb_->HasTopic(build)) {
        f_.onNewsTopic(build);
        if (f_.sweep) f_.sweep(true);
      }
    }
  } else if (kind == "gtoc") {
    gv_.topicOpen[key] = true;
    // The drawing at the end carries out the jump; the section is opened first so that its heading
    // and rows are laid out in that drawing.
    tocJump_ = key;
  } else if (kind == "gfold") {
    bool open = false;
    if (auto it = gv_.topicOpen.find(key); it != gv_.topicOpen.end()) {
      open = it->second;
    } else {
      // Until the user folds it, only a topic's first section is open.
      const std::string rest = key.starts_with("game:") ? key.substr(5) : key;
      // For the key "game:123/items" the build is "123", and the section counts as open when
      // "items" is the first kind. A topic not in the box gives an empty kind and counts as
      // folded.
      const std::string build = rest.substr(0, rest.find('/'));
      const std::string first = nb_->FirstKind(build);
      open = !first.empty() && key.ends_with("/" + first);
    }
    gv_.topicOpen[key] = !open;
  } else if (kind == "gmore") {
    int& shown = gv_.topicShow[key];
    // A list without an entry here starts from 0 and is taken as showing one step, so the first
    // click shows two steps and the second three.
    shown = std::max(shown, kGameListStep) + kGameListStep;
  } else if (kind == "gshut") {
    gv_.topicShut[key] = !gv_.topicShut[key];
  } else if (kind == "gsearch") {
    const size_t sep = key.find('\x1f');
    if (sep == std::string::npos || sep + 1 >= key.size()) return;
    const std::string mode = key.substr(0, sep), name = key.substr(sep + 1);
    applog::Debugf("widget: news: search {} {:?}", mode, name);
    if (f_.searchWorld) f_.searchWorld(mode, name);
    return;
  } else {
    // Kinds not handled above, such as "gskill", which matters only to hovering, change nothing
    // and need no drawing.
    return;
  }
  // The drawing follows what the click changed.
  drawn_.reset();
  DrawNow();
}

}  // namespace bd::news
