// The Quests window's spine on the UI thread: the data the controller hands
// over, the ways other windows open it (on a quest, a search, the quests of
// an NPC or those that give an item), closing it, and keeping the window,
// its size, place, rows, picture and tips in step. The window reaches the
// desktop, the settings and the controller only through its Face, so its
// state can be driven without a screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "img/image.h"
#include "quests/controller.h"
#include "quests/model.h"
#include "quests/paint.h"
#include "settingsfile/settings.h"
#include "ui/hints.h"

namespace bd::quests {

// The messages and the timer of the control widget's window the Quests
// window uses.
inline constexpr uint32_t kAppQuests = 96;       // the controller's data arrived
inline constexpr uint32_t kAppQuestsClose = 97;  // close (a navigation it asked for is under way)
inline constexpr uint64_t kTimerQuestPics = 43;  // ask the missing pictures again

// One notch of the wheel scrolls this many logical pixels; the search field
// holds at most this many code points.
inline constexpr int kQuestsWheelStep = 66;
inline constexpr size_t kQuestsSearchCap = 60;
// The share bar's names hold at most this many code points.
inline constexpr size_t kQuestShareCap = 150;

// QuestsCursor is the pointer's shape over a part of the window.
enum class QuestsCursor { kArrow, kHand, kText, kSizeWE, kSizeNWSE };

// QuestHitIn is the last hit of hits that holds (x, y), when (x, y) also
// lies within bounds; null otherwise.
const QuestHit* QuestHitIn(const std::vector<QuestHit>& hits, Rect bounds, int x, int y);

// The window's default and least sizes, logical pixels.
inline constexpr int kQuestsDefaultW = 1000, kQuestsDefaultH = 660;
inline constexpr int kQuestsLeastW = 640, kQuestsLeastH = 420;

// The window's class and title.
inline constexpr std::string_view kQuestsClass = "BrannockdaleQuests";
inline constexpr std::string_view kQuestsTitle = "Brannockdale Quests";

// QuestsBox holds the controller's last data for the window; any thread
// sets it, the UI thread reads it. A copy shares the record; the window's
// own changes copy it first.
class QuestsBox {
 public:
  // post sends a message to the control widget's window; empty (before the
  // window exists) sends nothing.
  void SetPost(std::function<void(uint32_t)> post);
  // SetQuests stores the data and posts kAppQuests, every time.
  void SetQuests(QuestsData d);
  std::shared_ptr<const QuestsData> Data() const;
  // Change edits the data in place of the controller (until its next
  // SetQuests).
  void Change(const std::function<void(QuestsData&)>& f);

 private:
  mutable std::mutex mu_;
  std::function<void(uint32_t)> post_;
  std::shared_ptr<const QuestsData> data_ = std::make_shared<const QuestsData>();
};

// QuestsFace is what the window uses of the program around it. Every slot
// may be empty (it then does nothing and answers nothing).
struct QuestsFace {
  // The widget's settings: a copy, and a change under its lock that is
  // then saved.
  std::function<settingsfile::Settings()> settings;
  std::function<void(const std::function<void(settingsfile::Settings&)>&)> keep;
  // Timers of the control widget's window.
  std::function<void(uint64_t id, std::chrono::milliseconds every)> setTimer;
  std::function<void(uint64_t id)> killTimer;
  // OffStage: the game away, the interface hidden or the windows tucked;
  // gameAway alone (the Navigate button is off while it is).
  std::function<bool()> offStage;
  std::function<bool()> gameAway;
  // Scale is the window's scale.
  std::function<double()> scale;
  // Home is the game's rectangle in screen pixels (empty when unknown) and
  // the top of its status bar (0 when unknown); workAround the work area of
  // the screen around a rectangle (the widget's when it is empty).
  std::function<std::pair<img::Rect, int>()> home;
  std::function<img::Rect(img::Rect)> workAround;
  // The window itself: made once (false while it cannot be), moved without
  // sizing or activation, stacked and shown without activation, hidden,
  // raised as the last opened of its group, and painted at w × h logical
  // pixels through a pen (the paint runs before present returns).
  std::function<bool()> create;
  std::function<void(img::Point)> moveTo;
  // place is where the widget places a window of that size (screen pixels)
  // over the game among the client's other windows; nullopt: centred on
  // the game.
  std::function<std::optional<img::Point>(img::Point size)> place;
  std::function<void()> show;
  std::function<void()> hide;
  std::function<void()> raised;
  std::function<void(int w, int h, const std::function<void(Pen&)>& paint)> present;
  // ChipWidth is a chip's text width in logical pixels, in the window's
  // small font.
  std::function<int(std::string_view)> chipWidth;
  // Hints are the window's tooltips (empty: none).
  std::function<void(const std::vector<ui::Hint>&)> hints;
  // The controller's requests and the usage counts.
  std::function<void(const QuestOp&)> op;
  std::function<void(const std::string&)> use;
  // Givers is how many quests an NPC gives, by its trimmed lower-case name.
  std::function<int(std::string_view name)> givers;
  // SearchWorld opens the world map's search in a mode on a name.
  std::function<void(const std::string& mode, const std::string& name)> searchWorld;
  // Button brings the Quests button in line with the window.
  std::function<void()> button;
  // ForgetIcons drops the icons made of the window's pictures.
  std::function<void()> forgetIcons;
  // Origin is the window's top-left on the screen.
  std::function<img::Point()> origin;
  // Capture takes the mouse for a press's drag (true) or lets it go.
  std::function<void(bool)> capture;
  // Keyboard takes the keyboard into the window for typing (true) or gives
  // it back to the game when it came from there (false); typed tells the
  // typing watch a character came.
  std::function<void(bool typing)> keyboard;
  std::function<void()> typed;
  // OpenMap opens the world map on a map.
  std::function<void(const std::string& mapId)> openMap;
  // Pressed tells the world map that a press landed in this window, never
  // on the game under it.
  std::function<void()> pressed;
};

class QuestsWindow {
 public:
  QuestsWindow(QuestsFace face, std::shared_ptr<QuestsBox> box);

  // Opening and closing.
  void Open(const std::string& id);
  void OpenSearching(const std::string& text, const std::string& id);
  void OpenGiving(const std::string& name, const std::vector<std::string>& ids);
  // OpenNPCQuests lists the quests an NPC gives; false, changing nothing,
  // when it gives none or the quests are switched off.
  bool OpenNPCQuests(const std::string& name);
  // GivesQuests tells whether an NPC gives quests (and the quests are on).
  bool GivesQuests(const std::string& name) const;
  void SearchNamed(const std::string& mode, const std::string& name);
  void Toggle();
  void Close();

  // Sync brings the window in line with the data, the settings and the
  // stage: created, hidden, or sized, placed, painted and shown.
  void Sync();
  // ShowQuest opens one quest in the pane.
  void ShowQuest(const std::string& id);
  // SaveChoice keeps the order, its direction and the grouping.
  void SaveChoice();
  // DrawNow paints the window now and asks for the pictures it missed.
  void DrawNow();
  // RetryPics is the retry timer's firing.
  void RetryPics();
  // Answered is the controller's data arriving (kAppQuests).
  void Answered();

  // The mouse and the keyboard, in the window's logical pixels; cursor is
  // the pointer on the screen. Press takes a left or right press, Move a
  // move (a drag while a press holds one), Release the left release.
  void Press(int x, int y, bool right, img::Point cursor);
  void Move(int x, int y, img::Point cursor);
  void Release();
  // CaptureLost: another window took the mouse; a splitter drag ends
  // without saving.
  void CaptureLost();
  // Leave: the pointer left the window; the highlight goes.
  void Leave();
  // Wheel turns by delta (positive away from the player) over (x, y).
  void Wheel(int x, int y, int delta);
  // Char is a typed character.
  void Char(uint32_t code);
  void StartTyping();
  void EndTyping();
  bool Typing() const { return typing_; }
  QuestsCursor CursorAt(int x, int y) const;
  // Hot is the highlighted rectangle and its partner (empty: none).
  std::pair<Rect, Rect> Hot() const { return {hot_, hot2_}; }
  bool NavHot() const { return navHot_; }
  // Dragging tells whether a press holds a drag now.
  bool Dragging() const { return drag_ != Drag::kNone; }

  // The pinned quests: the press on one (none: no press), the column's
  // scroll.
  const std::optional<QuestPinDrag>& PinPress() const { return pinPress_; }
  int PinsScroll() const { return pinsScroll_; }
  // Sharing a quest: the share being written (none: the bar is closed),
  // opening the bar on a quest, closing it, and sending what was typed
  // (blanks only close it).
  const std::optional<QuestShare>& Sharing() const { return share_; }
  void StartShare(const std::string& id, const std::string& name);
  void EndShare();
  void SendShare();

  bool IsOpen() const { return open_; }
  bool Shown() const { return shown_; }
  const QuestsWinLayout& Layout() const { return layout_; }
  const QuestFilter& Filter() const { return filter_; }
  QuestFilter& Filter() { return filter_; }
  const std::vector<QuestRow>& Rows() const { return rows_; }
  const QuestsPainted& Painted() const { return painted_; }
  std::optional<QuestCard>& Card() { return card_; }
  int ListScroll() const { return listScroll_; }
  int DetailScroll() const { return detailScroll_; }
  std::map<std::string, bool>& GroupOpen() { return groupOpen_; }
  // Size is the window's size in logical pixels at the last sync.
  std::pair<int, int> Size() const { return {layout_.w, layout_.h}; }
  // Picture is the picture of a path while the data holds it.
  ui::Picture Picture(const std::string& path);

 private:
  void Send(QuestOp op) const;
  QuestFilter FreshFilter(const settingsfile::Settings& s) const;
  void Click(QuestsHit at, int x, int y, bool right);
  void DetailClick(int x, int y, const QuestHit& hit);
  void OpenCard(int x, int y, const QuestHit& hit);
  void AlphaAt(int x);
  void Hover(int x, int y);
  void Redraw();
  // The pinned column's parts and the press on a pin.
  void PinsClick(QuestsHit at, int x, int y, bool right);
  bool PinsSorted() const;
  void DragPin(int y);
  void DropPin(const QuestPinDrag& press);
  // SharePress is a press while a share is written; true when it ends there.
  bool SharePress(int x, int y, bool right);

  // The drag a left press holds.
  enum class Drag { kNone, kMove, kSize, kSlide, kSplitList, kSplitPins };
  Drag drag_ = Drag::kNone;
  img::Point dragFrom_{}, dragAt_{};
  std::pair<int, int> sizeAt_{}, splitAt_{};
  // The size and the column widths being dragged; Sync takes them in place
  // of the saved ones until the release saves them.
  std::optional<std::pair<int, int>> size_, splitW_;
  Rect hot_{}, hot2_{};
  bool navHot_ = false;
  // The pinned column's scroll, the press on a pin and the share being
  // written.
  int pinsScroll_ = 0;
  std::optional<QuestPinDrag> pinPress_;
  std::optional<QuestShare> share_;

  QuestsFace f_;
  std::shared_ptr<QuestsBox> box_;
  bool open_ = false;
  bool shown_ = false;
  bool typing_ = false;
  QuestsWinLayout layout_{};
  QuestFilter filter_{};
  int listScroll_ = 0, detailScroll_ = 0;
  std::vector<QuestRow> rows_;
  std::map<std::string, bool> groupOpen_;
  std::optional<QuestCard> card_;
  QuestsPainted painted_;
  std::optional<PicTries> asked_;
  std::shared_ptr<const QuestsData> shown_data_;
  // The pictures made of the data's, by path, with when each was had: the
  // icons are kept per picture, so one path keeps one picture until it
  // changes.
  struct Held {
    WallTime at{};
    int w = 0, h = 0;
    ui::Picture pic;
  };
  std::map<std::string, Held> pics_;
};

// SizeFor is the window's size in logical pixels: the saved one (0 or less:
// the default), cut to the work area at scale but never below the least.
int SizeFor(int64_t saved, int def, int least, int work, double scale);

// GroupOf is the filter's grouping for the saved keys: "questsGroupBy"
// among the grouping keys, else by NPC when the older "questsGroup" is on.
int GroupOf(std::string_view groupBy, bool oldGroup);

}  // namespace bd::quests
