// The world search panel's behaviour on the UI thread: the search state it
// keeps (mode, text, subject, region and town, scroll, typing, the filter
// forms and folded groups), the answer it shows for that state, when a
// search is asked (250 ms after the last key, at once on Enter or a click),
// typing in the search box and the filter form's number fields, what each
// click, wheel turn and key does, the hovers (the monster card and the
// prices beside a line, the glow over an item's name) and its tooltips. It
// holds the stored answer the controllers hand it (under its own lock, from
// any thread). The left side window draws it (search_draw.h) and passes it
// the mouse in panel coordinates.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settingsfile/settings.h"
#include "ui/halo.h"
#include "ui/hints.h"
#include "ui/window_helpers.h"
#include "worldsearch/form.h"
#include "worldsearch/model.h"
#include "worldsearch/window.h"

namespace bd::worldsearch {

// The pause after the last key before the search is asked, on the control
// widget's window.
inline constexpr uint64_t kTimerSearch = 18;
inline constexpr std::chrono::milliseconds kSearchPause{250};
// A number field holds at most this many digits.
inline constexpr size_t kNumFieldMax = 10;
// The quests button of an NPC's card is this big and spans two lines.
inline constexpr int kQuestsButton = 52;
inline constexpr std::string_view kNoteSearching = "Searching\u2026";

// SearchPrefs are the order, direction and grouping of a filtered mode.
struct SearchPrefs {
  std::string order;
  bool desc = false, group = false;
  bool operator==(const SearchPrefs&) const = default;
};
SearchPrefs SearchPrefsOf(const settingsfile::Settings& s, std::string_view mode);
void SetSearchPrefs(settingsfile::Settings& s, std::string_view mode, const SearchPrefs& p);

// ToggleWeak adds a weakness key or takes it out, keeping the order of
// kSearchElements.
std::vector<std::string> ToggleWeak(const std::vector<std::string>& weak, std::string_view key);
// TypeNum is a number field after one typed character: backspace drops the
// last digit, a digit is taken while the field holds fewer than 10 (a lone
// "0" is replaced), anything else is ignored.
SearchTyped TypeNum(std::string_view field, uint32_t code);

// SearchThumb is the search list's scroll bar thumb for lines, rows shown
// and scroll: its top below the list's top and its length; none when every
// line shows.
struct SearchThumbAt {
  int top = 0, length = 0;
  bool operator==(const SearchThumbAt&) const = default;
};
std::optional<SearchThumbAt> SearchThumb(int lines, int rows, int scroll);

// TrailFit is which crumbs of a trail show in width: the newest that fit
// (at least one), each needing its name's width + 14; false for a skipped
// one.
std::vector<bool> TrailFit(const std::vector<int>& nameWidths, int width);

class SearchView final : public SearchWindow {
 public:
  // What the panel uses of the program; every slot may be empty.
  struct Options {
    std::function<settingsfile::Settings()> settings{};
    // Update changes the settings and saves them.
    std::function<void(const std::function<void(settingsfile::Settings&)>&)> update{};
    // The controllers' slots: a search by text, where a subject is, a
    // filtered find.
    std::function<void(const std::string& mode, const std::string& text, const std::string& region,
                       const std::string& town)>
        search{};
    std::function<void(const std::string& mode, const std::string& of)> where{};
    std::function<void(const WorldSearchAsk&)> find{};
    // Pause (re)starts the pause timer (true) or stops it.
    std::function<void(bool on)> pause{};
    // Keyboard takes the keyboard for typing (true) or gives it back to
    // the game (false), with the typing watch; Typed notes a key for it.
    std::function<void(bool typing)> keyboard{};
    std::function<void()> typed{};
    // Slide brings the panel's side window out or takes it back; Redraw
    // draws the side windows again; Wake asks the UI thread to (App+11).
    std::function<void(bool out)> slide{};
    std::function<void()> redraw{};
    std::function<void()> wake{};
    // CloseMap closes the world map; MapOpen tells whether it is open.
    std::function<void()> closeMap{};
    std::function<bool()> mapOpen{};
    // OpenDrop opens a drop-down under r (panel coordinates).
    std::function<void(gfx::Rect r, std::vector<std::string> labels, int selected, int width,
                       std::function<void(int)> picked)>
        openDrop{};
    // Here is the player's map ("" unknown); Trail the map panel's trail.
    std::function<std::string()> here{};
    std::function<std::vector<Crumb>()> trail{};
    // Chosen is the map chosen for the panels.
    std::function<std::string()> chosen{};
    // Choose shows a map on its island and chooses it for the panels:
    // keep is how many crumbs of the trail stay (none: the map chosen so
    // far joins the trail), view opens the single-map view.
    std::function<void(const std::string& id, std::optional<size_t> keep, bool view)> choose{};
    // NPCQuests is how many quests an NPC gives (empty: no quests
    // feature); OpenQuests opens them.
    std::function<int64_t(const std::string& npc)> npcQuests{};
    std::function<void(const std::string& npc)> openQuests{};
    // The hovers: a monster's card beside the list's row (scrolled
    // index), the prices of an item over rows first..last, and their hiding.
    std::function<void(const std::string& key, const Pic& pic, const protocol::VistrelMonster& card,
                       const std::vector<std::string>& buffed, int row)>
        showCard{};
    std::function<void()> hideCard{};
    std::function<void(const std::string& item, int firstRow, int lastRow)> prices{};
    std::function<void()> hidePrices{};
    // Width and Height are the side window's logical size; Measure a
    // text's width in the small font; MeasureTiny in the tiny one.
    std::function<int()> width{};
    std::function<int()> height{};
    ui::TextMeasure measure{};
    ui::TextMeasure measureTiny{};
    // Level is the player's level.
    std::function<int64_t()> level{};
  };

  explicit SearchView(Options o) : o_(std::move(o)) {}

  // --- any thread ---
  void SetWorldSearch(const WorldSearch& s) override;
  void SetSearchCards(const SearchCards& cards, const std::vector<std::string>& buffed) override;
  // The map preview takes the pictures it asked for.
  void SetWorldPictures(const SearchPictures&) override {}
  WorldSearch Stored() const;
  // CardOf is the stored search card of a monster id with the buffed parts.
  std::optional<protocol::VistrelMonster> CardOf(const std::string& id, std::vector<std::string>* buffed) const;

  // --- the UI thread ---
  // View is the answer shown: the stored one when it answers the state,
  // else a placeholder ("Searching…", or empty for an empty state).
  WorldSearch View();
  // Ask asks the controller for the state's answer now.
  void Ask();
  void StartTyping(int num = 0);
  void EndTyping(bool send);
  void Char(uint32_t ch);
  void Click(int x, int y);
  void Wheel(int x, int y, int delta);
  void Mouse(int x, int y, bool release);
  void Leave();
  // Entry points of other windows: a search by text, where a subject is
  // (an empty id searches the name).
  void SearchPanelOn(const std::string& mode, const std::string& text);
  void SearchFrom(const std::string& mode, const std::string& id, const std::string& name, const Pic& picture);
  void BackToHere();
  // ApplyNPCShow opens the first map of the awaited NPC's answer (App+11).
  void ApplyNPCShow();

  // The filter form's side.
  std::vector<WorldSearchCat> Cats() const;
  WorldSearchAsk AskNow(bool more, const std::string& group, int64_t offset);
  SearchPanelLayout LayoutIn(int x, int y, int w, int h);
  SearchPanelLayout LayoutNow();
  std::vector<SearchLine> LinesNow();
  SearchHitResult HitNow(int x, int y);
  void ClickFilter(int code, int index, const SearchFilterLayout& l);
  bool ClickLine(const SearchLine& line);
  std::vector<ui::Hint> PanelTips();
  // Nothing tells whether reset has nothing to clear.
  bool Nothing();

  // CardLines makes the search card of answer s for the list's width
  // (the drawing's step) and keeps it for the clicks and hovers.
  std::vector<SearchLine> CardLines(const WorldSearch& s, int listW);
  // ItemGlow is the glow over an item's name at line index; HotAt the lit
  // spot under a point.
  std::optional<ui::HotSpot> ItemGlow(int index, const SearchLayout& l);
  std::optional<ui::HotSpot> HotAt(int x, int y);

  // The state.
  std::string Mode() const { return mode_.empty() ? "any" : mode_; }
  const std::string& Text() const { return text_; }
  const std::string& Of() const { return of_; }
  const std::string& OfName() const { return ofName_; }
  const Pic& OfPic() const { return ofPic_; }
  const std::string& Region() const { return region_; }
  const std::string& Town() const { return town_; }
  int& Scroll() { return scroll_; }
  bool Typing() const { return typing_; }
  int TypingNum() const { return typingNum_; }
  bool BackHover() const { return backHover_; }
  const std::string& NPCShow() const { return npcShow_; }
  const std::string& NPCFocus() const { return npcFocus_; }
  SearchForm& Form();
  std::set<std::string, std::less<>>& Folded();
  std::vector<gfx::Rect>& TrailRects() { return trailRects_; }
  int& QuestsLabelW() { return questsLabelW_; }
  settingsfile::Settings Settings() const;
  std::vector<Crumb> Trail() const { return o_.trail ? o_.trail() : std::vector<Crumb>{}; }
  std::string Here() const { return o_.here ? o_.here() : std::string(); }
  std::string Chosen() const { return o_.chosen ? o_.chosen() : std::string(); }
  int64_t Level() const { return o_.level ? o_.level() : 0; }
  int64_t NPCQuests(const std::string& npc) const { return o_.npcQuests ? o_.npcQuests(npc) : 0; }
  int Width() const;
  int Height() const { return o_.height ? o_.height() : 0; }

 private:
  void call(const std::function<void()>& f) const {
    if (f) f();
  }
  void change(const std::function<void(settingsfile::Settings&)>& f);
  void openFilter(bool town, gfx::Rect r);
  void changePrefs(const std::function<void(SearchPrefs&)>& f);
  void cardHover(int x, int y);

  Options o_;
  mutable std::mutex mu_;
  WorldSearch stored_;
  SearchCards cards_;
  std::vector<std::string> buffed_;

  std::string mode_, text_, of_, ofName_;
  Pic ofPic_;
  std::string region_, town_;
  int scroll_ = 0;
  bool typing_ = false;
  int typingNum_ = 0;
  std::map<std::string, SearchForm, std::less<>> forms_;
  std::map<std::string, std::set<std::string, std::less<>>, std::less<>> folded_;
  std::vector<SearchLine> card_;
  std::string cardOf_;
  bool backHover_ = false;
  std::string npcShow_, npcFocus_;
  std::vector<gfx::Rect> trailRects_;
  int questsLabelW_ = 0;
};

}  // namespace bd::worldsearch
