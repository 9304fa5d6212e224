/*
 * Keeps the panel's search state and turns it into questions for the controllers and into lines,
 * hits and lit spots for the window. A click, typed character or drop-down pick changes the state,
 * and Ask hands the matching question to one of the Options slots. The answer arrives through
 * SetWorldSearch, is stored under the lock and wakes the UI thread, where View compares it with
 * the current state and puts a placeholder in its place if it belongs to another question. Clicks
 * and hovers share LayoutNow, HitNow and LinesNow, so they agree on what a line index means.
 * CardLines has to run for a subject before LinesNow counts its card rows.
 */
#include "worldsearch/view.h"

#include <algorithm>

#include "applog/log.h"
#include "i18n/i18n.h"
#include "ui/slide.h"
#include "worldsearch/keys.h"
#include "worldsearch/lines.h"

namespace bd::worldsearch {
namespace {

// The right and bottom edges are outside, so two rectangles that touch never both claim a point,
// and one with no width or height holds none.
bool InViewRect(gfx::Rect r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

// Modes other than "monster" share the item settings. SetSearchPrefs must branch the same way,
// because changePrefs reads, edits and writes back through this pair.
SearchPrefs SearchPrefsOf(const settingsfile::Settings& s, std::string_view mode) {
  if (mode == "monster") return {s.Get(kMapFindMonOrder), s.Get(kMapFindMonDesc), s.Get(kMapFindMonGroup)};
  return {s.Get(kMapFindItemOrder), s.Get(kMapFindItemDesc), s.Get(kMapFindItemGroup)};
}

void SetSearchPrefs(settingsfile::Settings& s, std::string_view mode, const SearchPrefs& p) {
  if (mode == "monster") {
    s.Set(kMapFindMonOrder, p.order);
    s.Set(kMapFindMonDesc, p.desc);
    s.Set(kMapFindMonGroup, p.group);
    return;
  }
  s.Set(kMapFindItemOrder, p.order);
  s.Set(kMapFindItemDesc, p.desc);
  s.Set(kMapFindItemGroup, p.group);
}

// The list is rebuilt from kSearchElements instead of edited in place, so the order of clicks
// leaves no trace and a key missing from that table is dropped. With elements A, B, C and weak
// {C}, toggling A gives {A, C}, and toggling A again gives {C}.
std::vector<std::string> ToggleWeak(const std::vector<std::string>& weak, std::string_view key) {
  const bool had = std::ranges::find(weak, key) != weak.end();
  std::vector<std::string> out;
  for (std::string_view k : kSearchElements) {
    const bool in = std::ranges::find(weak, k) != weak.end();
    if (k == key ? !had : in) out.emplace_back(k);
  }
  return out;
}

SearchTyped TypeNum(std::string_view field, uint32_t code) {
  // Code 8 is backspace. On an empty field it reports no change, so Char neither restarts the
  // pause nor redraws.
  if (code == 8) {
    if (field.empty()) return {std::string(field), false};
    return {std::string(field.substr(0, field.size() - 1)), true};
  }
  if (code < '0' || code > '9' || field.size() >= kNumFieldMax) return {std::string(field), false};
  // Replacing a lone "0" avoids leading zeros: "0" then 5 gives "5". A second 0 gives "0" again,
  // which the comparison below reports as unchanged.
  const std::string next = field == "0" ? std::string(1, static_cast<char>(code))
                                        : std::string(field) + static_cast<char>(code);
  return {next, next != field};
}

std::optional<SearchThumbAt> SearchThumb(int lines, int rows, int scroll) {
  // Past this check lines is greater than rows and both are positive, so neither division below
  // can meet a zero.
  if (rows <= 0 || lines <= rows) return std::nullopt;
  const int track = rows * kSearchLineH - 4;
  // The length is the shown share of the track, with a floor of 8 so that the thumb does not
  // vanish in a very long list.
  const int length = std::max(8, track * rows / lines);
  // The thumb travels over what the track leaves free, multiplied before dividing to keep
  // precision. With a track of 196, 10 rows and 40 lines the length is 49; scroll 15 gives 2 + 15
  // * 147 / 30 = 75, and the last scroll, 30, gives 149, so the thumb ends at 198, the track's
  // end.
  return SearchThumbAt{2 + scroll * (track - length) / std::max(1, lines - rows), length};
}

std::vector<bool> TrailFit(const std::vector<int>& nameWidths, int width) {
  std::vector<bool> shown(nameWidths.size(), true);
  int sum = 0;
  for (int w : nameWidths) sum += w + 14;
  // Crumbs are dropped from the front, and the size check spares the last one even if it is too
  // wide alone. Widths 50, 40, 30 need 64 + 54 + 44 = 162; in a width of 100 the first goes,
  // leaving 98, and the other two show.
  for (size_t i = 0; sum > width && nameWidths.size() - i > 1; ++i) {
    shown[i] = false;
    sum -= nameWidths[i] + 14;
  }
  return shown;
}

// --- any thread ---

void SearchView::SetWorldSearch(const WorldSearch& s) {
  {
    // The stand-in before the window merged it already.
    std::lock_guard lock(mu_);
    stored_ = s;
  }
  // Called after the lock is released: a wake that led straight to Stored would otherwise lock the
  // same non-recursive mutex twice.
  call(o_.wake);
}

void SearchView::SetSearchCards(const SearchCards& cards, const std::vector<std::string>& buffed) {
  {
    std::lock_guard lock(mu_);
    // Cards accumulate over calls: a known id gets the newer card and the ids not in this batch
    // stay. The buffed list is replaced whole.
    for (const auto& [id, card] : cards) cards_.insert_or_assign(id, card);
    buffed_ = buffed;
  }
  call(o_.wake);
}

// Returns a copy, since a reference would be read after the lock is gone while another thread may
// be storing a new answer.
WorldSearch SearchView::Stored() const {
  std::lock_guard lock(mu_);
  return stored_;
}

// The card and the buffed list are copied under one lock, so they belong together. For an unknown
// id, buffed is left as the caller had it.
std::optional<protocol::VistrelMonster> SearchView::CardOf(const std::string& id,
                                                           std::vector<std::string>* buffed) const {
  std::lock_guard lock(mu_);
  auto it = cards_.find(id);
  if (it == cards_.end()) return std::nullopt;
  if (buffed != nullptr) *buffed = buffed_;
  return it->second;
}

// --- the UI thread ---

settingsfile::Settings SearchView::Settings() const { return o_.settings ? o_.settings() : settingsfile::Settings{}; }

// Without an update slot f does not run at all, so callers can't count on its side effects.
void SearchView::change(const std::function<void(settingsfile::Settings&)>& f) {
  if (o_.update) o_.update(f);
}

int SearchView::Width() const { return kLeftWidth.Of(Settings().Get(kMapLeftW)); }

// The first use of a mode creates an empty form for it. Each mode keeps its own, so entries are
// still there when the user returns to a tab; Folded works the same way.
SearchForm& SearchView::Form() { return forms_[Mode()]; }

std::set<std::string, std::less<>>& SearchView::Folded() { return folded_[Mode()]; }

bool SearchView::Nothing() {
  const std::string mode = Mode();
  // The form counts only in the modes that have one. The scroll position and folded groups are not
  // looked at, so they alone do not make a reset possible.
  const bool formEmpty = !SearchFilterMode(mode) || Form().Active(mode) == 0;
  return text_.empty() && of_.empty() && region_.empty() && town_.empty() && formEmpty;
}

WorldSearch SearchView::View() {
  const WorldSearch s = Stored();
  const std::string mode = Mode();
  // For an opened subject the query text is ignored. For a text search of_ is empty, so the stored
  // answer must also have no subject.
  bool fits = s.mode == mode && s.of == of_ && (!of_.empty() || s.query == text_);
  if (SearchFilterMode(mode) && of_.empty()) {
    // In a filtered mode the text alone does not identify the question, as the form and sort
    // settings shape it too. The key of the query that would be asked now is compared instead.
    fits = s.mode == mode && s.key == AskNow(false, "", 0).key;
  }
  if (fits) return s;
  WorldSearch p;
  p.mode = mode;
  p.query = of_.empty() ? text_ : std::string();
  p.of = of_;
  // The placeholder carries the region and town names over, so openFilter can still list them
  // while a search runs. Categories are carried only within the same mode.
  p.regions = s.regions;
  p.towns = s.towns;
  if (s.mode == mode) p.cats = s.cats;
  if (!Nothing()) p.note = i18n::T(kNoteSearching);
  return p;
}

void SearchView::Ask() {
  applog::Debugf("widget: world map: search asked");
  // Stops the pause timer first, or a search asked by Enter or a click would be asked once more
  // when the timer fires.
  if (o_.pause) o_.pause(false);
  // The search slot gates the other two as well: without it neither where nor find is called.
  if (!o_.search) return;
  const std::string mode = Mode();
  // An opened subject goes before the filter form, and the form before plain text. Region and town
  // are passed only with the plain text search, which also serves a filtered mode that has no find
  // slot.
  if (!of_.empty()) {
    if (o_.where) o_.where(mode, of_);
  } else if (SearchFilterMode(mode) && o_.find) {
    o_.find(AskNow(false, "", 0));
  } else {
    o_.search(mode, text_, region_, town_);
  }
}

// Target 0 is the search box and 1 to 6 are the form's number fields. Moving from one to another
// while typing only changes the target; the keyboard is taken once.
void SearchView::StartTyping(int num) {
  if (!typing_) {
    typing_ = true;
    typingNum_ = 0;
    if (o_.keyboard) o_.keyboard(true);
  }
  typingNum_ = num;
  call(o_.redraw);
}

void SearchView::EndTyping(bool send) {
  if (!typing_) return;
  // The state is cleared before the slots are called, so if giving up the keyboard leads back
  // here, the second call returns at once.
  typing_ = false;
  typingNum_ = 0;
  if (o_.keyboard) o_.keyboard(false);
  if (send) Ask();
  call(o_.redraw);
}

void SearchView::Char(uint32_t ch) {
  if (!typing_) return;
  call(o_.typed);
  // 13 is Enter, which asks at once. 27 is Escape, which drops the typing without asking and
  // closes the map.
  if (ch == 13) {
    EndTyping(true);
    return;
  }
  if (ch == 27) {
    EndTyping(false);
    call(o_.closeMap);
    return;
  }
  SearchTyped t;
  if (typingNum_ == 0) {
    t = SearchType(text_, ch);
    if (t.changed) text_ = t.text;
  } else {
    std::string& field = Form().num[static_cast<size_t>(typingNum_ - 1)];
    t = TypeNum(field, ch);
    if (t.changed) field = t.text;
  }
  if (!t.changed) return;
  scroll_ = 0;
  // Each change restarts the pause, so a quick run of keys ends in one search. View already gives
  // the placeholder meanwhile, because the state no longer matches the stored answer.
  if (o_.pause) o_.pause(true);
  call(o_.redraw);
}

void SearchView::Click(int x, int y) {
  // Layout and hit are taken before typing ends, because EndTyping may ask and redraw, while the
  // click belongs to what was on screen.
  const SearchPanelLayout l = LayoutNow();
  const SearchHitResult hit = HitNow(x, y);
  if (typing_) {
    // A click into the field being typed in keeps the typing. With a subject open, a click on the
    // box closes the subject instead, so that case does not count.
    const bool keep = (hit.kind == kSearchHitBox && typingNum_ == 0 && of_.empty()) ||
                      (hit.kind == kFilterHitNum && typingNum_ == hit.index + 1);
    // Leaving a number field asks at once; leaving the search box does not, and a pause already
    // running is left to go on.
    if (!keep) EndTyping(typingNum_ != 0);
  }
  // Relies on the filter codes being numbered above kSearchHitReset. A new panel code must stay at
  // or below it, or it would be sent to ClickFilter.
  if (hit.kind > kSearchHitReset) {
    ClickFilter(hit.kind, hit.index, l.form);
    call(o_.redraw);
    return;
  }
  switch (hit.kind) {
    case kSearchHitClose:
      change([](settingsfile::Settings& s) { s.Set(kMapLeftPin, false); });
      if (o_.slide) o_.slide(false);
      break;
    case kSearchHitPin:
      change([](settingsfile::Settings& s) { s.Set(kMapLeftPin, !s.Get(kMapLeftPin)); });
      break;
    case kSearchHitBack:
      BackToHere();
      break;
    case kSearchHitTrail: {
      const std::vector<Crumb> trail = Trail();
      for (size_t i = 0; i < trailRects_.size() && i < trail.size(); ++i) {
        if (InViewRect(trailRects_[i], x, y)) {
          // The index doubles as the number of crumbs to keep: choosing the third crumb passes 2,
          // which keeps the two before it.
          if (o_.choose) o_.choose(trail[i].id, i, false);
          break;
        }
      }
      break;
    }
    case kSearchHitTab: {
      const std::string mode(kSearchModes[static_cast<size_t>(hit.index)].key);
      // A click on the current tab is ignored, so it doesn't wipe the text. Switching keeps region
      // and town.
      if (mode != Mode()) {
        mode_ = mode;
        text_.clear();
        of_.clear();
        ofName_.clear();
        scroll_ = 0;
        Ask();
      }
      break;
    }
    case kSearchHitBox:
      // With a subject open the first click only returns to the text search behind it; typing
      // starts with the next click.
      if (!of_.empty()) {
        of_.clear();
        ofName_.clear();
        scroll_ = 0;
        Ask();
      } else {
        StartTyping();
      }
      break;
    case kSearchHitRegion:
      openFilter(false, l.panel.region);
      break;
    case kSearchHitTown:
      openFilter(true, l.panel.town);
      break;
    case kSearchHitList: {
      const std::vector<SearchLine> lines = LinesNow();
      if (hit.index < 0 || hit.index >= static_cast<int>(lines.size())) break;
      const SearchLine& line = lines[static_cast<size_t>(hit.index)];
      // ClickLine deals with card, heading and "more" lines. What is left is a name, which becomes
      // the subject, or a map, which is opened.
      if (ClickLine(line)) break;
      if (line.name) {
        // A line may carry a mode of its own, and picking it moves the panel to that mode. This
        // must come before Ask and the "npc" check below, which both read Mode().
        if (!line.mode.empty()) mode_ = line.mode;
        of_ = line.id;
        ofName_ = line.text;
        ofPic_ = line.picture;
        scroll_ = 0;
        Ask();
        // Leaves the id for ApplyNPCShow, which opens the first map of this NPC's answer.
        if (Mode() == "npc") npcShow_ = line.id;
      } else if (!line.head && !line.more && !line.card) {
        if (Mode() == "npc") npcFocus_ = of_;
        if (o_.choose) o_.choose(line.id, std::nullopt, true);
      }
      break;
    }
    case kSearchHitReset:
      if (Nothing()) break;
      text_.clear();
      of_.clear();
      ofName_.clear();
      region_.clear();
      town_.clear();
      scroll_ = 0;
      // Form and folds are cleared for the current mode only; those of the other modes stay.
      Form() = {};
      Folded().clear();
      Ask();
      break;
    default:
      break;
  }
  call(o_.redraw);
}

void SearchView::openFilter(bool town, gfx::Rect r) {
  const WorldSearch s = View();
  std::vector<std::string> labels{town ? "Any town" : "Any region"};
  const std::vector<std::string>& names = town ? s.towns : s.regions;
  labels.insert(labels.end(), names.begin(), names.end());
  const std::string& now = town ? town_ : region_;
  // Stays 0, the "Any" entry, when no region or town is set or the set one is no longer among the
  // names.
  int selected = 0;
  for (size_t i = 1; i < labels.size(); ++i) {
    if (labels[i] == now) selected = static_cast<int>(i);
  }
  if (!o_.openDrop) return;
  // The labels are captured by value, so the picked index still refers to the list that was shown
  // even if a new answer has replaced the names.
  o_.openDrop(r, labels, selected, r.w + 40, [this, town, labels](int k) {
    if (k < 0 || k >= static_cast<int>(labels.size())) return;
    const std::string value = k == 0 ? std::string() : labels[static_cast<size_t>(k)];
    // Region and town exclude each other: picking either one, even its "Any" entry, clears the
    // other.
    if (town) {
      town_ = value;
      region_.clear();
    } else {
      region_ = value;
      town_.clear();
    }
    scroll_ = 0;
    Ask();
    call(o_.redraw);
  });
}

void SearchView::Wheel(int x, int y, int delta) {
  const SearchPanelLayout l = LayoutNow();
  if (!InViewRect(l.panel.list, x, y)) return;
  const int lines = static_cast<int>(LinesNow().size());
  scroll_ = ui::WheelScroll(scroll_, lines, l.panel.rows, delta);
  call(o_.redraw);
}

void SearchView::Mouse(int x, int y, bool release) {
  const bool over = InViewRect(LayoutNow().panel.back, x, y);
  if (over != backHover_) {
    backHover_ = over;
    call(o_.redraw);
  }
  // A button release updates the back button's hover but opens no card or prices.
  if (release) return;
  cardHover(x, y);
}

void SearchView::Leave() {
  call(o_.hideCard);
  call(o_.hidePrices);
  if (backHover_) {
    backHover_ = false;
    call(o_.redraw);
  }
}

// Prices and monster card are never both asked for: each path hides the one it doesn't show, and a
// point off the lines hides both.
void SearchView::cardHover(int x, int y) {
  const SearchHitResult hit = HitNow(x, y);
  const std::vector<SearchLine> lines = LinesNow();
  if (hit.kind != kSearchHitList || hit.index < 0 || hit.index >= static_cast<int>(lines.size())) {
    call(o_.hideCard);
    call(o_.hidePrices);
    return;
  }
  const WorldSearch s = View();
  const std::string mode = Mode();
  if (const std::optional<SearchItem> item = SearchItemAt(mode, lines, hit.index, s)) {
    call(o_.hideCard);
    if (o_.prices) o_.prices(item->name, item->first - scroll_, item->last - scroll_);
    return;
  }
  call(o_.hidePrices);
  const SearchLine& line = lines[static_cast<size_t>(hit.index)];
  std::optional<protocol::VistrelMonster> card;
  std::vector<std::string> buffed;
  std::string key;
  Pic pic;
  if (!of_.empty()) {
    if (s.monster && line.card && line.link.empty() && !line.section) {
      card = *s.monster;
      buffed = s.buffed;
      // The prefix keeps the opened subject's card apart from the list card of the same id, whose
      // key is the bare id.
      key = "opened:" + of_;
      pic = lines.front().picture;
    }
  } else if (line.name && (mode == "monster" || (mode == "any" && line.mode == "monster"))) {
    card = CardOf(line.id, &buffed);
    key = line.id;
    pic = line.picture;
  }
  if (!card) {
    call(o_.hideCard);
    return;
  }
  if (o_.showCard) o_.showCard(key, pic, *card, buffed, hit.index - scroll_);
}

void SearchView::SearchPanelOn(const std::string& mode, const std::string& text) {
  // Typing ends without a search, as the state is about to be replaced and Ask below puts the new
  // question.
  EndTyping(false);
  mode_ = mode;
  text_ = text;
  of_.clear();
  ofName_.clear();
  scroll_ = 0;
  if (o_.slide) o_.slide(true);
  Ask();
  call(o_.redraw);
}

void SearchView::SearchFrom(const std::string& mode, const std::string& id, const std::string& name,
                            const Pic& picture) {
  if (id.empty()) {
    SearchPanelOn(mode, name);
    return;
  }
  EndTyping(false);
  mode_ = mode;
  // The name also goes into the search text, so when a click on the box closes the subject, a
  // search for the same name follows.
  text_ = ofName_ = name;
  of_ = id;
  ofPic_ = picture;
  scroll_ = 0;
  if (o_.slide) o_.slide(true);
  Ask();
  call(o_.redraw);
}

void SearchView::BackToHere() {
  const std::string here = Here();
  if (here.empty()) return;
  if (o_.choose) o_.choose(here, std::nullopt, false);
}

void SearchView::ApplyNPCShow() {
  // A missing mapOpen slot counts as an open map. While the map is closed the awaited id is kept
  // for a later call.
  if (npcShow_.empty() || (o_.mapOpen && !o_.mapOpen())) return;
  const WorldSearch s = View();
  if (s.mode != "npc" || s.of != npcShow_) return;
  const std::string npc = npcShow_;
  // Cleared before choosing, so one pick opens a map only once; an answer without maps ends the
  // wait too.
  npcShow_.clear();
  if (s.maps.empty()) return;
  npcFocus_ = npc;
  if (o_.choose) o_.choose(s.maps.front().id, std::nullopt, true);
  call(o_.redraw);
}

// --- the filter form ---

std::vector<WorldSearchCat> SearchView::Cats() const { return Stored().cats; }

WorldSearchAsk SearchView::AskNow(bool more, const std::string& group, int64_t offset) {
  const std::string mode = Mode();
  const SearchForm& form = Form();
  const SearchPrefs prefs = SearchPrefsOf(Settings(), mode);
  std::vector<std::string> fold(Folded().begin(), Folded().end());
  std::ranges::sort(fold);
  protocol::KBQuery q = form.Query(mode, text_, prefs.order, prefs.desc, prefs.group, OnGear(form, Cats()), fold);
  WorldSearchAsk a;
  a.mode = mode;
  // The key is taken before the group and offset are set, so further pages and single groups carry
  // the same key as the main query and still match the state in View.
  a.key = SearchKey(q);
  q.only = group;
  q.offset = offset;
  a.query = std::move(q);
  a.more = more;
  return a;
}

SearchPanelLayout SearchView::LayoutIn(int x, int y, int w, int h) {
  // An opened subject has no filter form. HitNow and PanelTips recognise a form by the width of
  // its filters rectangle.
  if (!of_.empty()) return {LayoutSearch(x, y, w, h), {}};
  const std::string mode = Mode();
  const bool gear = SearchFilterMode(mode) && OnGear(Form(), Cats());
  return LayoutSearchFor(x, y, w, h, mode, Settings().Get(kMapFindMore), gear);
}

SearchPanelLayout SearchView::LayoutNow() { return LayoutIn(0, 0, Width(), Height()); }

std::vector<SearchLine> SearchView::LinesNow() {
  const WorldSearch s = View();
  std::vector<SearchLine> lines = SearchLines(Folded(), s);
  // Card rows go in front only while they belong to the answer's subject, so a card kept from an
  // earlier one is not counted. With a card of 3 rows, the answer's first line has index 3.
  if (s.of.empty() || s.of != cardOf_) return lines;
  std::vector<SearchLine> out = card_;
  out.insert(out.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
  return out;
}

SearchHitResult SearchView::HitNow(int x, int y) {
  const SearchPanelLayout l = LayoutNow();
  if (l.form.filters.w > 0) {
    if (const SearchHitResult f = FilterHitAt(x, y, l.form); f.kind != 0) return f;
  }
  return SearchHitAt(Mode() == "maps", x, y, scroll_, l.panel);
}

void SearchView::changePrefs(const std::function<void(SearchPrefs&)>& f) {
  const std::string mode = Mode();
  // The function holds references to locals, so update has to run it before returning. The Ask
  // below depends on that too, as it reads the order from the settings again.
  change([&](settingsfile::Settings& s) {
    SearchPrefs p = SearchPrefsOf(s, mode);
    f(p);
    SetSearchPrefs(s, mode, p);
  });
  scroll_ = 0;
  Ask();
}

void SearchView::ClickFilter(int code, int index, const SearchFilterLayout& l) {
  const std::string mode = Mode();
  // A pick applies to the form of the mode the list was opened in.
  auto formOf = [this, mode]() -> SearchForm& { return forms_[mode]; };
  switch (code) {
    case kFilterHitFilters:
      change([](settingsfile::Settings& s) { s.Set(kMapFindMore, !s.Get(kMapFindMore)); });
      return;
    case kFilterHitOrder: {
      const std::vector<std::string_view> keys = SearchOrders(mode);
      const std::string now = SearchPrefsOf(Settings(), mode).order;
      std::vector<std::string> labels;
      int selected = 0;
      for (size_t i = 0; i < keys.size(); ++i) {
        labels.push_back(SearchOrderLabel(keys[i]));
        if (keys[i] == now) selected = static_cast<int>(i);
      }
      if (!o_.openDrop) return;
      o_.openDrop(l.order, labels, selected, l.order.w + 30, [this, keys, mode](int k) {
        // A pick made after the tab changed is dropped, because changePrefs writes to the current
        // mode, whose orders may differ from the ones listed.
        if (k < 0 || k >= static_cast<int>(keys.size()) || mode != Mode()) return;
        changePrefs([&](SearchPrefs& p) { p.order = std::string(keys[static_cast<size_t>(k)]); });
        call(o_.redraw);
      });
      return;
    }
    case kFilterHitDir:
      changePrefs([](SearchPrefs& p) { p.desc = !p.desc; });
      return;
    case kFilterHitGroup:
      changePrefs([](SearchPrefs& p) { p.group = !p.group; });
      return;
    case kFilterHitNum:
      // Fields 0 to 5 become typing targets 1 to 6, since 0 means the search box.
      if (index >= 0 && index < 6) StartTyping(index + 1);
      return;
    case kFilterHitWeak:
      if (index < 0 || index >= static_cast<int>(kSearchElements.size())) return;
      Form().weak = ToggleWeak(Form().weak, kSearchElements[static_cast<size_t>(index)]);
      scroll_ = 0;
      Ask();
      return;
    case kFilterHitType:
    case kFilterHitCat:
    // The three lists share one path: keys and labels run in parallel, so a picked index names a
    // key, and the first entry is selected when the current value isn't listed.
    case kFilterHitJob: {
      std::vector<std::string> keys, labels;
      std::string now;
      int wider = 40;
      gfx::Rect r = l.type;
      const std::vector<WorldSearchCat> cats = Cats();
      if (code == kFilterHitType) {
        for (std::string_view k : kSearchTypes) {
          keys.emplace_back(k);
          labels.push_back(SearchTypeLabel(k));
        }
        now = Form().type;
      } else if (code == kFilterHitCat) {
        CatChoices c = SearchCatChoices(Form().type, cats);
        keys = std::move(c.keys);
        labels = std::move(c.labels);
        now = Form().cat;
        wider = 90;
        r = l.cat;
      } else {
        for (std::string_view k : kSearchJobs) {
          keys.emplace_back(k);
          labels.push_back(SearchJobLabel(k));
        }
        now = Form().job;
        r = l.job;
      }
      int selected = 0;
      for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == now) {
          selected = static_cast<int>(i);
          break;
        }
      }
      if (!o_.openDrop) return;
      // Keys and categories are captured as they were when the list opened, so an answer arriving
      // meanwhile can't shift what an index means.
      o_.openDrop(r, labels, selected, r.w + wider, [this, code, keys, cats, formOf](int k) {
        if (k < 0 || k >= static_cast<int>(keys.size())) return;
        SearchForm& form = formOf();
        const std::string& key = keys[static_cast<size_t>(k)];
        if (code == kFilterHitType) {
          form.type = key;
          // A category that doesn't fit the new type is cleared; otherwise the form would ask for
          // a combination its own list no longer offers.
          if (!form.cat.empty() && !SearchCatFits(form.cat, form.type, cats)) form.cat.clear();
        } else if (code == kFilterHitCat) {
          form.cat = key;
        } else {
          form.job = key;
        }
        scroll_ = 0;
        Ask();
        call(o_.redraw);
      });
      return;
    }
    default:
      return;
  }
}

// Returns true when the line is dealt with. A card line is, even if it leads nowhere, so Click
// doesn't go on to treat it as a name or map.
bool SearchView::ClickLine(const SearchLine& line) {
  if (line.card) {
    if (!line.questsOf.empty()) {
      if (o_.openQuests) o_.openQuests(line.questsOf);
    } else if (!line.link.empty()) {
      SearchPanelOn("monster", line.link);
    }
    return true;
  }
  if (line.head) {
    auto& folded = Folded();
    // Erasing tells the old state: 1 means the group was folded and is now open, 0 means it was
    // open and gets folded.
    const bool open = folded.erase(line.group) > 0;
    if (!open) folded.insert(line.group);
    if (open && o_.find) {
      for (const WorldSearchGroup& g : View().groups) {
        // Names are fetched on unfolding only for a group that has a count but no names yet; one
        // that already has them opens without a search.
        if (g.key == line.group && g.names.empty() && g.count > 0) o_.find(AskNow(true, g.key, 0));
      }
    }
    return true;
  }
  if (line.more) {
    if (o_.find) o_.find(AskNow(true, line.group, line.offset));
    return true;
  }
  return false;
}

std::vector<ui::Hint> SearchView::PanelTips() {
  const SearchPanelLayout l = LayoutNow();
  const std::string mode = Mode();
  std::vector<ui::Hint> tips = SearchTips(mode, l.panel);
  if (l.form.filters.w > 0) {
    std::vector<ui::Hint> form = SearchFilterTips(mode, l.form);
    tips.insert(tips.end(), form.begin(), form.end());
  }
  const std::vector<SearchLine> lines = LinesNow();
  for (int i = scroll_; i < scroll_ + l.panel.rows && i < static_cast<int>(lines.size()); ++i) {
    const SearchLine& line = lines[static_cast<size_t>(i)];
    // The quests button covers two lines that both name the NPC. Skipping the second gives one
    // tooltip per button.
    if (line.questsOf.empty() || line.questsPad) continue;
    tips.push_back({{l.panel.list.x + questsLabelW_ + 8, l.panel.list.y + (i - scroll_) * kSearchLineH, kQuestsButton,
                     kQuestsButton},
                    i18n::F("Open {name}'s quests in the Quests window", {"name", line.questsOf})});
  }
  return tips;
}

std::vector<SearchLine> SearchView::CardLines(const WorldSearch& s, int listW) {
  std::vector<SearchLine> lines;
  if (Mode() == "npc" && !s.of.empty() && s.of == of_) {
    SearchLine title;
    title.card = title.title = true;
    title.text = ofName_;
    title.picture = ofPic_;
    lines.push_back(std::move(title));
    if (const int64_t n = NPCQuests(ofName_); n > 0) {
      SearchLine quests;
      quests.card = true;
      quests.questsOf = ofName_;
      quests.quests = n;
      lines.push_back(quests);
      // The second copy is the button's lower row; HotAt uses this mark to find the top.
      quests.questsPad = true;
      lines.push_back(std::move(quests));
    }
  } else {
    lines = SearchCardLines(ofName_, ofPic_, listW - 28, o_.measure, s);
  }
  // Kept with its subject, so that LinesNow can tell whether these rows belong to the answer
  // shown.
  card_ = lines;
  cardOf_ = s.of;
  return lines;
}

std::optional<ui::HotSpot> SearchView::ItemGlow(int index, const SearchLayout& l) {
  const std::vector<SearchLine> lines = LinesNow();
  const std::optional<SearchItem> item = SearchItemAt(Mode(), lines, index, View());
  if (!item) return std::nullopt;
  const SearchLine& first = lines[static_cast<size_t>(item->first)];
  if (!first.title && !first.name) return std::nullopt;
  // The name stands on the item's first line, so there is no glow when that line is scrolled out,
  // even if the item's other lines show.
  const int row = item->first - scroll_;
  if (row < 0 || row >= l.rows) return std::nullopt;
  const ui::TextMeasure m = ui::MeasureOr(o_.measure);
  int x = 0, room = 0;
  if (first.title) {
    const bool pic = first.picture && !first.picture->Bounds().Empty();
    x = l.list.x + (pic ? 34 : 8);
    // Both title layouts end at the same right edge: in a list 300 wide, 34 + 252 with a picture
    // and 8 + 278 without one both give 286.
    room = l.list.w - 6 - (pic ? 42 : 16);
  } else {
    int sub = 0;
    if (!first.sub.empty()) {
      // The side text takes at most half the usable width. In a list 300 wide, a side text
      // measuring 60 takes 64, which leaves the name 300 - 64 - 12 - 32 = 192.
      sub = std::min(ui::MeasureOr(o_.measureTiny)(first.sub) + 4, (l.list.w - 6) / 2);
    }
    x = l.list.x + 32;
    room = l.list.x + l.list.w - sub - 12 - x;
  }
  // A name wider than its room glows only up to the room's end.
  const int g = std::min(room, m(item->name));
  if (g <= 0) return std::nullopt;
  return ui::HotSpot{.r = {x - 3, l.list.y + row * kSearchLineH + 3, g + 6, 20}};
}

std::optional<ui::HotSpot> SearchView::HotAt(int x, int y) {
  const SearchPanelLayout l = LayoutNow();
  const SearchHitResult hit = HitNow(x, y);
  auto spot = [](gfx::Rect r) { return ui::HotSpot{.r = r}; };
  switch (hit.kind) {
    case kSearchHitClose:
      return spot(l.panel.close);
    case kSearchHitPin:
      return spot(l.panel.pin);
    case kSearchHitReset:
      // Reset and back light up only when a click would do something, by the same tests that Click
      // and BackToHere make.
      return Nothing() ? std::nullopt : std::optional(spot(l.panel.reset));
    case kSearchHitBack:
      return Here().empty() ? std::nullopt : std::optional(spot(l.panel.back));
    case kSearchHitTab:
      return spot(l.panel.tabs[static_cast<size_t>(hit.index)]);
    case kSearchHitBox:
      return spot(l.panel.box);
    case kSearchHitRegion:
      return spot(l.panel.region);
    case kSearchHitTown:
      return spot(l.panel.town);
    case kFilterHitFilters:
      return spot(l.form.filters);
    case kFilterHitOrder:
      return spot(l.form.order);
    case kFilterHitDir:
      return spot(l.form.dir);
    case kFilterHitGroup:
      return spot(l.form.group);
    case kFilterHitNum:
      return spot(l.form.nums[static_cast<size_t>(hit.index)]);
    case kFilterHitWeak:
      return spot(l.form.weak[static_cast<size_t>(hit.index)]);
    case kFilterHitType:
      return spot(l.form.type);
    case kFilterHitCat:
      return spot(l.form.cat);
    case kFilterHitJob:
      return spot(l.form.job);
    case kSearchHitList: {
      std::optional<ui::HotSpot> hot = ItemGlow(hit.index, l.panel);
      const std::vector<SearchLine> lines = LinesNow();
      if (hit.index >= 0 && hit.index < static_cast<int>(lines.size())) {
        const SearchLine& line = lines[static_cast<size_t>(hit.index)];
        if (!line.questsOf.empty()) {
          const int top = l.panel.list.y + (hit.index - (line.questsPad ? 1 : 0) - scroll_) * kSearchLineH;
          hot = ui::HotSpot{
              .r = {l.panel.list.x + questsLabelW_ + 8, top, kQuestsButton, kQuestsButton}, .shape = true};
        }
      }
      return hot;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace bd::worldsearch
