// The What's New window's spine on the UI thread: what the controller's
// tasks hand in (news, topics, pictures, read marks) through the setters
// of its box, the pop-up requests of other threads, opening, closing and
// toggling, sizing and placing in the work area around the game, drawing
// (only when what it shows changed), the read marking of its topics and
// its mouse. The window reaches the desktop, the settings and the
// controller only through its face, so it can be driven without a screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"
#include "img/image.h"
#include "news/draw.h"
#include "news/game.h"
#include "news/layout.h"
#include "news/readstate.h"
#include "protocol/news.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"
#include "ui/icon_cache.h"

namespace bd::news {

// The messages of the control widget's window: the setters' news arrived,
// and a pop-up request waits.
inline constexpr uint32_t kAppNews = 93;
inline constexpr uint32_t kAppNewsPop = 94;

// The window's class and title.
inline constexpr std::string_view kNewsClass = "BrannockdaleNews";
inline constexpr std::string_view kNewsTitle = "Brannockdale What's New";

// A picture map past this many pictures is started afresh.
inline constexpr size_t kNewsPicsKept = 2000;

// NewsBox holds what other threads hand the window, under its own lock:
// the news answer, the game-update topics and their pictures, the read
// marks and a pending pop-up. Every setter posts kAppNews (PopNews
// kAppNewsPop); before the widget's window exists nothing is posted and
// the next sync reads the box anyway.
class NewsBox {
 public:
  void SetPost(std::function<void(uint32_t)> post);

  void SetNexonNews(protocol::NexonNews news, std::string error);
  void SetNewsTopic(const std::string& build, std::optional<protocol::GameUpdateTopic> topic, std::string error);
  // SetNewsPics publishes a new picture map holding the old one's pictures
  // (none once it held more than kNewsPicsKept) and the given ones: a map
  // handed out is never changed.
  void SetNewsPics(const Pictures& pics);
  void SetNewsRead(ReadMarks read);
  // Forget drops what was fetched for the server or account left behind (a
  // switch, a sign-in, a sign-out): the read marks, the game-update topics
  // with their failures and the topics' pictures.
  void Forget();
  // PopNews asks the UI thread to open What's New on tab with onClose run
  // at its next close. A request not yet applied keeps its callback: the
  // later one takes the tab and runs after it.
  void PopNews(int tab, std::function<void()> onClose);

  struct Nexon {
    protocol::NexonNews news;
    bool has = false;
    std::string error;
  };
  Nexon NexonNow() const;
  std::shared_ptr<const Pictures> Pics() const;
  bool HasTopic(const std::string& build) const;
  // TopicNow is the build's topic (a stored topic is never changed) and
  // the error of its last fetch.
  GameTopicNow TopicNow(const std::string& build) const;
  // FirstKind is the kind of the first section of a stored topic, as the
  // tab orders them; empty without one.
  std::string FirstKind(const std::string& build) const;
  // Gen counts the setters' changes.
  uint64_t Gen() const;
  ReadMarks Read() const;
  // Mark replaces the read marks by change's result, under the lock.
  void Mark(const std::function<ReadMarks(const ReadMarks&)>& change);

  struct Pop {
    int tab = 0;
    std::function<void()> onClose;
  };
  // TakePop is the pending request, cleared.
  std::optional<Pop> TakePop();

 private:
  void post(uint32_t n) const;
  mutable std::mutex mu_;
  std::function<void(uint32_t)> post_;
  Nexon nexon_;
  std::map<std::string, std::shared_ptr<const protocol::GameUpdateTopic>> topics_;
  std::map<std::string, std::string> topicErr_;
  std::shared_ptr<const Pictures> pics_;
  ReadMarks read_;
  std::optional<Pop> pop_;
  uint64_t gen_ = 0;
};

// The window's cursors.
enum class NewsCursor { kArrow, kHand, kSizeNWSE };

// NewsFace is what the window uses of the program around it; every slot
// may be empty (it then does nothing and answers nothing).
struct NewsFace {
  std::function<settingsfile::Settings()> settings;
  // change alters the settings under the widget's lock; save writes them.
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> change;
  std::function<void()> save;
  std::function<bool()> offStage;  // the game away, the windows hidden or tucked
  std::function<double()> scale;
  std::function<std::string()> version;  // the running client's
  // releases stands in for the embedded notes up to version (tests).
  std::function<std::shared_ptr<const std::vector<news::Release>>()> releases;
  std::function<WallTime()> now;
  // The game's rectangle in screen pixels (empty: unknown) and its status
  // bar's top; the work area around a rectangle.
  std::function<std::pair<img::Rect, int>()> home;
  std::function<img::Rect(img::Rect)> workAround;
  // The window itself: made once, moved without sizing, shown with the
  // opening fade in its place of the stacking, hidden, painted at w × h
  // logical pixels (the paint runs before present returns).
  std::function<bool()> create;
  // place is where the widget puts a window of that size (screen pixels)
  // among our other windows over the game; nullopt: centred on the game.
  std::function<std::optional<img::Point>(img::Point size)> place;
  std::function<void(img::Point)> moveTo;
  std::function<img::Point()> origin;
  std::function<void()> show;
  std::function<void()> hide;
  std::function<void(int w, int h, const std::function<void(const gfx::Dc&, ui::IconCache*)>& paint)> present;
  std::function<void(const std::vector<ui::Hint>&)> hints;
  std::function<void(bool)> capture;  // takes (true) or lets go of the mouse
  std::function<void(bool)> sweep;    // the loading sweep on or off
  // The controller's slots.
  std::function<void(bool open)> onNews;
  std::function<void(const std::string& build)> onNewsTopic;
  std::function<void(const std::vector<std::string>& paths)> onNewsPics;
  std::function<void(const protocol::NewsReadMark&)> onNewsRead;
  std::function<void(const std::string&)> use;
  // skillSegs colours a skill text's numbers by what they measure (empty:
  // the text plain).
  SkillSegsOf skillSegs;
  // Button brings the News button in line; forgetIcons drops the icons
  // made of the window's pictures.
  std::function<void()> button;
  std::function<void()> forgetIcons;
  std::function<void(const std::string&)> openURL;
  std::function<void(const std::string& mode, const std::string& name)> searchWorld;
  std::function<void()> pressed;  // a press landed in one of our windows
};

// NewsOpacityNow is the opacity the window shows: "newsOpacity" held to
// 20..100, or for 0 the widget's own (its opacity when translucent, else
// 100).
int NewsOpacityNow(const settingsfile::Settings& s);

class NewsWindow {
 public:
  NewsWindow(NewsFace face, std::shared_ptr<NewsBox> box);

  void Open(int tab, std::function<void()> onClose = {});
  void Toggle();
  void Close();
  // ApplyPop opens the window as a pending request asks (kAppNewsPop and
  // the UI thread's start).
  void ApplyPop();
  // Answered is kAppNews: the sweep ends, the window follows the box.
  void Answered();

  // Sync makes the window match its state and the stage: hidden, or made,
  // sized, placed (when it comes into view), drawn and shown.
  void Sync();
  // DrawNow paints the window when what it shows changed.
  void DrawNow();

  // Read marking.
  void SeeTopic(int tab, const protocol::NewsTopic& topic);
  void SeeTopics(int tab, const std::vector<protocol::NewsTopic>& topics);
  void MarkAll();
  // TitleLook is the colour slot and font of a tab-1 title.
  std::pair<gfx::Slot, gfx::Font> TitleLook(const protocol::NewsTopic& topic) const;

  // The release shown by tab 0 steps one older (+1) or newer (-1).
  void StepRelease(int step);

  // The mouse, in window logical pixels; cursor is the pointer on the
  // screen.
  void Press(int x, int y, img::Point cursor);
  void Move(int x, int y, img::Point cursor);
  void Release();
  void CaptureLost();
  void Leave();
  // Wheel turns by delta (above 0 away from the player).
  void Wheel(int delta);
  NewsCursor CursorAt(int x, int y) const;
  void ClickContent(int x, int y);

  bool IsOpen() const { return open_; }
  // Marks are the read marks as the window holds them now.
  ReadMarks Marks() const { return nb_->Read(); }
  bool Shown() const { return shown_; }
  int Tab() const { return tab_; }
  const NewsWinLayout& Layout() const { return layout_; }
  const std::string& Version() const { return version_; }
  const std::string& Box() const { return box_; }
  const std::string& Fresh() const { return fresh_; }
  int Scroll() const { return gv_.scroll; }
  int ContentH() const { return contentH_; }
  std::map<std::string, bool>& Folded() { return folded_; }
  const std::vector<NewsContentHit>& Hits() const { return hits_; }
  const ReleaseDrawn& LastRelease() const { return lastRelease_; }
  const GameDrawn& LastGame() const { return lastGame_; }
  // Showing is what the last picture of tab 1 showed, for another thread
  // (a test driving a real desktop): its hot rectangles, the cards drawn
  // and the pictures it still wanted.
  struct Showing {
    int tab = 0;
    std::vector<NewsContentHit> hits;
    int cards = 0;
    size_t wanted = 0;
  };
  Showing ShowingNow() const;
  GameView& Game() { return gv_; }
  // SkillSegs is the face's colouring of a skill text's numbers; empty when
  // the program has no skill details (the tip draws them plain).
  const SkillSegsOf& SkillSegs() const { return f_.skillSegs; }
  Rect Hot() const { return hot_; }
  // Paints counts the pictures presented.
  int Paints() const { return paints_; }

 private:
  std::shared_ptr<const std::vector<news::Release>> releases() const;
  void alphaAt(int x);
  // askPics asks the controller for the wanted pictures that are due: each
  // at most 5 times, at least 30 s apart.
  void askPics(const std::vector<std::string>& wanted);
  GameDrawn drawGame(const gfx::Dc& dc, ui::IconCache* icons, const GameSource& src);
  void redraw();

  enum class Drag { kNone, kMove, kSize, kSlide };
  // ends a move, resize or slide: saved once.
  void endDrag();

  NewsFace f_;
  std::shared_ptr<NewsBox> nb_;
  bool open_ = false, shown_ = false;
  bool drawingAgain_ = false;  // DrawNow's one drawing more for marks it made
  int tab_ = 0;
  std::string version_, filter_, box_, fresh_;
  NewsWinLayout layout_{};
  Rect hot_{};
  Drag drag_ = Drag::kNone;
  img::Point dragFrom_{}, dragAt_{};
  std::pair<int, int> sizeAt_{};
  std::optional<std::pair<int, int>> size_;
  int contentH_ = 0;
  std::map<std::string, bool> folded_;
  GameView gv_;
  std::string tocJump_;
  struct PicTry {
    WallTime at{};
    int count = 0;
  };
  std::map<std::string, PicTry> picTries_;
  GameDrawn lastGame_;
  std::vector<NewsContentHit> hits_;
  std::function<void()> onClose_;
  std::map<std::string, bool> seen_;
  ReleaseDrawn lastRelease_;
  // What the last picture showed: the same again draws nothing.
  struct Drawn {
    NewsWinLayout layout;
    int tab = 0;
    std::string version, box, fresh, lang;
    int scroll = 0;
    std::map<std::string, bool> folded;
    ReadMarks read;
    Rect hot;
    int opacity = 0;
    double scale = 0;
    bool light = false;
    bool nexonHas = false;
    std::string nexonError, unavailable;
    size_t items = 0;
    uint64_t gen = 0;
    std::string filter, tipKey;
    std::map<std::string, bool> expanded, topicOpen, topicShut;
    std::map<std::string, int> topicShow;
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  std::optional<Drawn> drawn_;
  int paints_ = 0;
  mutable std::mutex showingMu_;
  Showing showing_;
};

}  // namespace bd::news
