// Painting the Quests window: its frame, search field, order buttons,
// chips, count line, the list of quests with group heads, the detail pane
// of one quest with its texts, needs, rewards and chain, the card of an
// NPC, monster or item over the pane, and the foot with the opacity slider.
// Every paint records the hit rectangles of what it drew and the pictures
// it missed, so that clicks match the last paint and the missing pictures
// can be asked for.
//
// The painting draws through a Pen: the window's pen draws on the drawing
// context, a test's pen records what was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "quests/controller.h"
#include "quests/model.h"
#include "ui/icon_cache.h"
#include "ui/present.h"

namespace bd::cards {
class NavPix;
}  // namespace bd::cards

namespace bd::quests {

using gfx::Colour;
using gfx::Font;

// QuestHit is a clickable rectangle the last paint drew: what a press on
// it acts on. Hits with the same non-zero name1 light up together (the
// pieces of one link).
struct QuestHit {
  Rect r{};
  std::string kind{};
  std::string id{};
  std::string name{};
  std::string pic{};
  std::string game{};
  int name1 = 0;

  bool operator==(const QuestHit&) const = default;
};

// QuestCard is the card of an NPC, monster or item open over the pane.
struct QuestCard {
  std::string kind{};  // "npc", "mob" or "item"
  questtypes::Ref ref{};
  std::optional<questtypes::Need> need{};  // the need it was opened from
  std::optional<questtypes::NPC> npc{};    // the NPC with its places
  Rect at{};  // where it is asked to be; the paint keeps it inside the pane

  bool operator==(const QuestCard&) const = default;
};

// QuestPinDrag is a press on a pinned quest in the player's own order: a
// click until the pointer has travelled kPinDragStart up or down, then a
// drag that would drop the pin at place to.
struct QuestPinDrag {
  std::string id{};  // the pressed pin's quest
  int from = 0;      // its place among the pins at the press
  int startY = 0;    // the press's y, logical pixels
  bool moved = false;
  int to = 0;

  bool operator==(const QuestPinDrag&) const = default;
};

// QuestShare is a share being written: the quest, its shown name and the
// character names typed so far.
struct QuestShare {
  std::string id{};
  std::string name{};
  std::string text{};

  bool operator==(const QuestShare&) const = default;
};

// The pinned column's geometry: rows start this far below its top, each
// this high; a note or the hint above them takes this much; a press becomes
// a drag after this much vertical travel.
inline constexpr int kPinsRowsTop = 64, kPinRowH = 40, kPinsNoteH = 80, kPinDragStart = 6;

// The fonts of the window.
inline constexpr Font kFontTitle = Font::kScTitle;
inline constexpr Font kFontBody = Font::kScBody;
inline constexpr Font kFontSmall = Font::kScSmall;
inline constexpr Font kFontTiny = Font::kScTiny;
inline constexpr Font kFontSymbol = Font::kSymbol;

// The heights of the list's rows.
inline constexpr int kHeadH = 40, kDividerH = 30, kQuestRowH = 56, kQuestRowWhyH = 74;
// A card shows at most this many lines.
inline constexpr int kCardLines = 14;
// The line height of a quest text.
inline constexpr int kTextLineH = 24;

// Pen is what the painting draws with, in logical pixels.
class Pen {
 public:
  virtual ~Pen() = default;
  virtual const gfx::Theme& Theme() const = 0;
  virtual void Fill(Rect r, Colour fill, int corner, Colour border) = 0;
  // Text draws one line in r (align: gfx::Align).
  virtual void Text(std::string_view text, Rect r, Colour c, Font f, int align) = 0;
  virtual void Wrapped(std::string_view text, Rect r, Colour c, Font f) = 0;
  virtual int WrapH(std::string_view text, int width, Font f) = 0;
  // W is a text's width in logical pixels, rounded up.
  virtual int W(std::string_view text, Font f) = 0;
  virtual void Runs(const std::vector<gfx::Seg>& runs, Rect r, Font f) = 0;
  // Picture draws p fitted and centred in the box × box square at (x, y);
  // false when no icon could be made of it.
  virtual bool Picture(const ui::Picture& p, int x, int y, int box) = 0;
  // HeaderPicture draws p size high at x, centred in a band boxH high.
  virtual void HeaderPicture(const ui::Picture& p, int x, int boxH, int size) = 0;
  // Clipped runs draw with the drawing limited to r.
  virtual void Clipped(Rect r, const std::function<void()>& draw) = 0;
  virtual void Slider(Rect icon, int opacity, Rect track, Rect label) = 0;
  virtual void Grip(Rect r) = 0;
  virtual void ShareIcon(int x, int y, int w, int h, Colour c) = 0;
  virtual void NavButton(Rect r, int state) = 0;
  // Mirrored tells whether boxes land mirrored (a right-to-left interface).
  virtual bool Mirrored() const { return false; }
};

// DcPen draws on a drawing context; the navigation button's glowing
// picture goes to queue as an overlay (none without a queue), to be laid
// over the finished picture.
class DcPen final : public Pen {
 public:
  using Queue = std::function<void(ui::Overlay)>;
  DcPen(const gfx::Dc& dc, ui::IconCache& icons, Queue queue, cards::NavPix* nav);
  const gfx::Theme& Theme() const override { return dc_.theme(); }
  void Fill(Rect r, Colour fill, int corner, Colour border) override;
  void Text(std::string_view text, Rect r, Colour c, Font f, int align) override;
  void Wrapped(std::string_view text, Rect r, Colour c, Font f) override;
  int WrapH(std::string_view text, int width, Font f) override;
  int W(std::string_view text, Font f) override;
  void Runs(const std::vector<gfx::Seg>& runs, Rect r, Font f) override;
  bool Picture(const ui::Picture& p, int x, int y, int box) override;
  void HeaderPicture(const ui::Picture& p, int x, int boxH, int size) override;
  void Clipped(Rect r, const std::function<void()>& draw) override;
  void Slider(Rect icon, int opacity, Rect track, Rect label) override;
  void Grip(Rect r) override;
  void ShareIcon(int x, int y, int w, int h, Colour c) override;
  void NavButton(Rect r, int state) override;
  bool Mirrored() const override { return dc_.Rtl(); }

 private:
  const gfx::Dc& dc_;
  ui::IconCache& icons_;
  Queue queue_;
  cards::NavPix* nav_;
};

// QuestsScene is what one paint reads; card is written back (where it
// was drawn).
struct QuestsScene {
  QuestsWinLayout layout{};
  std::shared_ptr<const QuestsData> data{};
  QuestFilter filter{};
  std::vector<QuestRow> rows{};
  int listScroll = 0;
  int detailScroll = 0;
  bool typing = false;
  int opacity = 100;  // the slider's value, per cent
  bool gameAway = false;
  bool navHot = false;
  // The highlighted rectangle under the pointer and its partner (the other
  // piece of one link); empty: none.
  Rect hot{}, hot2{};
  QuestCard* card = nullptr;
  // The pinned column: its scroll, the order chosen for it ("" the
  // player's own) and its direction, and the pin press (null: none).
  int pinsScroll = 0;
  std::string pinsOrder{};
  bool pinsRev = false;
  const QuestPinDrag* pinPress = nullptr;
  // The share being written; null while none is.
  const QuestShare* share = nullptr;
  // Pic is the picture of a path when the data holds it; null otherwise.
  std::function<ui::Picture(const std::string& path)> pic{};
};

// QuestsPainted is what one paint recorded.
struct QuestsPainted {
  std::vector<QuestHit> listHits;
  std::vector<QuestHit> detailHits;
  std::vector<QuestHit> pinsHits;
  int listH = 0;
  int detailH = 0;
  // The pinned rows' content height and the first row's top.
  int pinsH = 0;
  int pinsTop = 0;
  std::vector<std::string> wanted;  // the paths of pictures not held
};

// SliderValue is the opacity slider's value: the window's own opacity held
// to 20..100 when set, else the widget's when translucent, else 100.
int SliderValue(int64_t questsOpacity, bool translucent, int64_t opacity);
// ShownCount is the number of quests the rows list: the heads' counts
// when grouped, else the rows but the divider.
int ShownCount(const std::vector<QuestRow>& rows);
// CountText is the count line's text for n shown of total.
std::string CountText(int n, int total, std::string_view listNote);
// OrderLabel is order button j's label for the filter.
std::string OrderLabel(int j, const QuestFilter& f);
// ChipActive tells whether chip i is lit.
bool ChipActive(int chip, const QuestFilter& f);
// ChipWidth is a chip text's width as the layout takes it.
inline int ChipWidth(Pen& pen, std::string_view text) { return pen.W(text, kFontSmall); }
// RowHeight is the height of a list row.
int RowHeight(const QuestRow& r);
// JobClasses is the job classes a quest's job numbers name, once each, in
// class order, joined by ", ".
std::string JobClasses(const std::vector<int64_t>& jobs);

// PinsTitle is the pinned column's title: n pins of at most max.
std::string PinsTitle(size_t n, int64_t max);
// PinsDirSymbol is the direction button's symbol for an order key.
std::string_view PinsDirSymbol(std::string_view key, bool rev);
// ShareSendable tells whether typed names hold more than blanks.
bool ShareSendable(std::string_view names);

// DrawQuestsWin paints the whole window.
QuestsPainted DrawQuestsWin(Pen& pen, QuestsScene& sc);
// DrawQuestList paints the list rows.
void DrawQuestList(Pen& pen, QuestsScene& sc, QuestsPainted& out);
// DrawQuestText lays out (and with draw, paints, recording its links in
// hits) a quest text from (x, y) in width; returns its height.
int DrawQuestText(Pen& pen, const std::vector<questtypes::Part>& parts, bool draw, int x, int y, int width,
                  std::vector<QuestHit>* hits);
// DrawQuestDetail paints the detail pane and the open card.
void DrawQuestDetail(Pen& pen, QuestsScene& sc, QuestsPainted& out);
// DrawQuestCard paints the open card over the pane.
void DrawQuestCard(Pen& pen, QuestsScene& sc, QuestsPainted& out);
// DrawQuestPins paints the pinned column (or its fold tab) and records its
// hits, the rows' top and their height.
void DrawQuestPins(Pen& pen, QuestsScene& sc, QuestsPainted& out);
// DrawQuestShareBar paints the share bar over the detail pane while a share
// is being written.
void DrawQuestShareBar(Pen& pen, const QuestsScene& sc);

}  // namespace bd::quests
