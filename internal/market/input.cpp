// The Market window's input: presses and clicks on its controls, the
// choosers' lists, paging, hover, the wheel, the three drags (opacity,
// grip, column edge), typing with its pause, and the item suggestions.
#include <algorithm>
#include <charconv>

#include "applog/log.h"
#include "base/space.h"
#include "market/bonus.h"
#include "market/keys.h"
#include "market/window.h"

namespace bd::market {
namespace {

using namespace std::chrono_literals;

// Each accepted key in the two search fields sets the typing timer again with this delay, so
// TypeDue runs once the keys have stopped for that long.
inline constexpr auto kTypePause = 400ms;
// Two presses on a column edge less than this apart drop the stored widths instead of starting a
// second drag.
inline constexpr auto kEdgeTwice = 500ms;
// The narrowest slot a drag leaves a column. A slot counts the 6 px gap after the column, so 28
// leaves 22 px of the column itself.
inline constexpr int kColMin = 28;

// InsightsHeader tells the controls the Insights tab keeps: the header's
// and the footer's.
bool InsightsHeader(int id) {
  // Whatever is not named here, 0 and kListing included, counts as belonging to the listings, and
  // Press and Click ignore it while Insights is shown.
  switch (id) {
    case kTitle: case kClose: case kServer: case kRegionEU: case kRegionNA: case kListingsTab: case kInsightsTab:
    case kWatchToggle: case kItemToggle: case kOpacity: case kGrip: case kFitSize:
      return true;
    default:
      return false;
  }
}

// Relies on the ids from kCategory to kSeen lying together and on the four bonus ids following
// kBonusStat1. An id accepted here without its own case in ChoiceOf falls to the default there,
// which uses its distance from kBonusStat1 as an array index.
bool Chooser(int id) {
  return id == kServer || id == kIn || id == kType || id == kOrder || (id >= kCategory && id <= kSeen) ||
         (id >= kBonusStat1 && id < kBonusStat1 + 4);
}

// Reads a whole string as a number: "12" gives 12, while "12x", " 12", an empty string and a
// number too large for 64 bits give 0.
int64_t Decimal(std::string_view s) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size() ? v : 0;
}

// Choice is one chooser's options (label, value), its current value and
// what a pick stores.
struct Choice {
  std::vector<std::pair<std::string, std::string>> options;
  // Compared as text with the options' values, so numbers are held here in the same decimal form.
  std::string current;
  // Gets the form as an argument and the option's value, not its label, so a Choice can outlive
  // the form reference it was built from.
  std::function<void(Form&, const std::string&)> set;
};

// Builds the list for one chooser from the form and the market's data. The setters capture at most
// the bonus slot's number, since a pick comes long after the arguments here are gone.
Choice ChoiceOf(int id, const Form& f, const Info& info) {
  Choice c;
  auto fixed = [&c](const auto& opts) {
    for (const auto& o : opts) c.options.emplace_back(std::string(o.label), std::string(o.value));
  };
  // Numeric values travel as decimal text; the matching setters turn them back with Decimal.
  auto numbers = [&c](const auto& opts) {
    for (const auto& o : opts) c.options.emplace_back(std::string(o.label), std::to_string(o.value));
  };
  switch (id) {
    case kServer:
      // The names are narrowed to the form's region, and each serves as both label and value.
      for (const std::string& s : RealmServers(f.region, info.servers)) c.options.emplace_back(s, s);
      c.current = f.server;
      c.set = [](Form& f, const std::string& v) { f.server = v; };
      break;
    case kIn:
      fixed(kInOptions);
      c.current = f.in;
      c.set = [](Form& f, const std::string& v) { f.in = v; };
      break;
    case kType:
      fixed(kTypeOptions);
      c.current = f.type;
      c.set = [](Form& f, const std::string& v) { f.type = v; };
      break;
    case kOrder:
      fixed(kOrderOptions);
      c.current = f.order;
      c.set = [](Form& f, const std::string& v) { f.order = v; };
      break;
    case kCategory:
      c.options.emplace_back("All categories", "0");
      for (const auto& cat : info.servers.categories) c.options.emplace_back(cat.name, std::to_string(cat.code));
      c.current = std::to_string(f.category);
      c.set = [](Form& f, const std::string& v) { f.category = Decimal(v); };
      break;
    case kJob:
      numbers(kJobOptions);
      c.current = std::to_string(f.job);
      c.set = [](Form& f, const std::string& v) { f.job = Decimal(v); };
      break;
    case kRoom:
      c.options.emplace_back("All rooms", "");
      for (const Room& r : info.rooms) c.options.emplace_back(r.name, r.id);
      c.current = f.map;
      c.set = [](Form& f, const std::string& v) { f.map = v; };
      break;
    case kSeen:
      numbers(kSeenOptions);
      c.current = std::to_string(f.seen);
      c.set = [](Form& f, const std::string& v) { f.seen = Decimal(v); };
      break;
    default: {
      // The slot is the id's distance from the first one: kBonusStat1 + 2 gives slot 2. Chooser
      // admits distances 0 to 3 here.
      const size_t k = static_cast<size_t>(id - kBonusStat1);
      c.options.emplace_back("none", "");
      for (const std::string& s : info.servers.stats) c.options.emplace_back(s, s);
      c.current = f.stat[k];
      c.set = [k](Form& f, const std::string& v) { f.stat[k] = v; };
      break;
    }
  }
  return c;
}

}  // namespace

// A search text in quotes stands for an item picked by its exact name; this gives that name
// without quotes and outer blanks, or an empty string for free words. "  Maple Claymore " in
// quotes gives Maple Claymore.
std::string Picked(std::string_view search) {
  const std::string_view t = TrimSpace(search);
  // Fewer than three characters cannot hold a quoted name. The check also stops a lone quote,
  // which would otherwise match as both front and back.
  if (t.size() < 3 || t.front() != '"' || t.back() != '"') return "";
  return std::string(TrimSpace(t.substr(1, t.size() - 2)));
}

// Writes a listing's bonuses as one text in their listed order: STR 3, DEX -2 and STR 5 give
// "STR:+3,DEX:-2".
std::string BonusParam(const protocol::MarketListing& l) {
  std::string out;
  std::vector<std::string> taken;
  for (const wire::Raw& e : l.extra) {
    // The entries are loose JSON, so the shape is checked before the get calls, which throw on a
    // wrong type.
    if (!e.is_array() || e.size() != 2 || !e[0].is_string() || !e[1].is_number_integer()) continue;
    const std::string name = e[0].get<std::string>();
    const int64_t bonus = e[1].get<int64_t>();
    // The first bonus of a name that is not zero wins. A zero entry is skipped before its name is
    // recorded, so it does not hide a later one of the same name.
    if (name.empty() || bonus == 0 || std::find(taken.begin(), taken.end(), name) != taken.end()) continue;
    taken.push_back(name);
    if (!out.empty()) out += ",";
    // to_string brings its own minus sign, so just the plus has to be added.
    out += name + ":" + (bonus > 0 ? "+" : "") + std::to_string(bonus);
  }
  return out;
}

// Joins item, bonuses, region and server, as in "Red Whip|STR:+3", the control character, then
// "EU|Aurora". The key is empty when one of name, region or server is missing; the name is trimmed
// for that check but goes into the key with its blanks.
std::string PriceKey(std::string_view region, std::string_view server, const protocol::MarketListing& l) {
  if (TrimSpace(l.name).empty() || region.empty() || server.empty()) return "";
  std::string key = l.name;
  if (const std::string b = BonusParam(l); !b.empty()) key += "|" + b;
  // The item is parted from the place by a control character because the bar already serves inside
  // both halves.
  key += '\x1f';
  key += region;
  key += "|";
  key += server;
  return key;
}

// Gives the words worth a suggestion, or an empty string. Characters are counted, not bytes: one
// accented letter takes two bytes in UTF-8 but is still too short.
std::string SuggestFor(const Form& form) {
  const std::string text(TrimSpace(form.Text(kFieldSearch)));
  if (!form.in.empty() || text.empty() || text.front() == '"' || CodePoints(text) < 2) return "";
  return text;
}

// Finds what lies under a point with the settings, scroll position and page of this moment. The
// second number must be read by the id: for kListing it is the listing's index on the page, for
// kColumnEdge the edge's number.
std::pair<int, int> Window::At(int x, int y) {
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  const int n = static_cast<int>(box_.Market().page.items.size());
  return Hit(s.Get(kMarketCards), first_, n, x, y, LayoutNow(s));
}

Pointer Window::PointerAt(int x, int y) {
  // A held edge keeps its pointer even when the mouse slips off it during the drag.
  if (colHeld_) return Pointer::kSizeWE;
  if (insights_.pointer && f_.settings && OnInsights(f_.settings())) {
    // The board answers with an index into this table, 3 for the beam for instance. An answer
    // outside 0 to 4 leaves the pointer to the window's own controls.
    static constexpr Pointer kBoard[] = {Pointer::kArrow, Pointer::kHand, Pointer::kSizeNWSE, Pointer::kBeam,
                                         Pointer::kSizeWE};
    if (const int k = insights_.pointer(x, y); k >= 0 && k < 5) return kBoard[k];
  }
  const auto [id, _] = At(x, y);
  if (id == kGrip) return Pointer::kSizeNWSE;
  if (id == kColumnEdge) return Pointer::kSizeWE;
  if (form_.fields.contains(id)) return Pointer::kBeam;
  if (id == 0 || id == kTitle) return Pointer::kArrow;
  return Pointer::kHand;
}

// Closes an open list, offers the press to the Insights board, then either starts one of the three
// drags with the mouse captured or passes the press on to Click.
void Window::Press(int x, int y) {
  if (!open_) return;
  // Read before closeDrop, because closing runs the list's closed callback, which sets dropFor_ to
  // 0.
  const int openFor = dropFor_;
  if (dropFor_ != 0 && f_.closeDrop) f_.closeDrop();
  if (insights_.press && f_.settings && OnInsights(f_.settings()) && insights_.press(x, y)) return;
  const auto [id, index] = At(x, y);
  if (f_.settings && OnInsights(f_.settings()) && !InsightsHeader(id)) return;
  if (id == kOpacity) {
    sliding_ = true;
    pressed_ = kOpacity;
    if (f_.capture) f_.capture(true);
    // Sets the opacity under the pointer at once, so a plain click on the track works without a
    // drag. sliding_ has to be set first for Move to take that path.
    Move(x, y);
    return;
  }
  if (id == kGrip) {
    const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
    const Layout l = LayoutNow(s);
    // The grip's drag is measured by f_.cursor, not by x and y, in Move as well.
    sizeFrom_ = f_.cursor ? f_.cursor() : img::Point{};
    sizing_ = true;
    sizeAt_ = size_ = {l.w, l.h};
    if (f_.capture) f_.capture(true);
    return;
  }
  if (id == kColumnEdge) {
    const MonoTime now = Mono();
    // The earlier press is forgotten here, so a third quick press starts a new drag instead of
    // counting as another double. Just the market's widths are erased; other tables keep theirs.
    if (colPress_ && now - *colPress_ < kEdgeTwice) {
      colPress_.reset();
      if (f_.update) f_.update([](settingsfile::Settings& s) {
        if (s.colW) s.colW.Edit().erase("market");
      });
      if (f_.save) f_.save();
      Sync();
      return;
    }
    const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
    colPress_ = now;
    colHeld_ = true;
    colEdge_ = index;
    colFrom_ = x;
    colMoved_ = false;
    colAt_.clear();
    // Starts from the widths as drawn, so a first drag works even with nothing stored. The 6 is
    // the gap after a column.
    for (const Rect& c : LayoutNow(s).TableCols()) colAt_.push_back(c.w + 6);
    if (f_.capture) f_.capture(true);
    Sync();
    return;
  }
  if (id != 0 && id != kTitle && id != kListing) pressed_ = id;
  // Tells Click which chooser's list this very press has closed. It holds for that one call and is
  // 0 again afterwards.
  closedDrop_ = openFor;
  Click(x, y);
  closedDrop_ = 0;
}

// Carries out a click in a fixed order: listings, choosers, text fields, then the plain controls.
// Cases that break out of the switch share the Sync at the end; those that return skip it.
void Window::Click(int x, int y) {
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  const Info info = box_.Market();
  const Layout l = LayoutNow(s);
  const auto [id, index] = Hit(s.Get(kMarketCards), first_, static_cast<int>(info.page.items.size()), x, y, l);
  // The Insights tab keeps the header's controls; the listings' controls
  // are not drawn there and take no click.
  if (OnInsights(s) && !InsightsHeader(id)) return;
  // Comes before the typing is ended below, because PickItem ends it itself without a search, so a
  // picked listing asks once.
  if (id == kListing) {
    PickListing(index);
    return;
  }
  // A click elsewhere, even on an empty place, ends the typing and searches with what was typed;
  // the watchlist's field is the exception, made in EndTyping.
  if (typing_ != 0 && id != typing_) EndTyping(true);
  auto set = [this](auto change) {
    if (f_.update) f_.update(change);
    if (f_.save) f_.save();
  };
  if (Chooser(id)) {
    // The press has just closed this chooser's own list. Going on would open it again at once, and
    // the list could not be closed by its chooser.
    if (closedDrop_ == id) {
      Sync();
      return;
    }
    Choice c = ChoiceOf(id, form_, info);
    if (c.options.empty() || !f_.openDrop) {
      Sync();
      return;
    }
    std::vector<std::string> labels;
    int selected = 0;
    for (size_t i = 0; i < c.options.size(); ++i) {
      labels.push_back(c.options[i].first);
      // Takes the first option equal to the current value; row 0 stays selected when none is.
      if (selected == 0 && c.options[i].second == c.current) selected = static_cast<int>(i);
    }
    const Rect r = l.ctl.at(id);
    // The row callback runs after Click has returned, so it keeps its own copies of the options
    // and the setter. Labels and options share their order, which lets the row number index both.
    auto options = c.options;
    auto setter = c.set;
    const bool shown = f_.openDrop(
        r, labels, selected, r.w + 40,
        [this, options, setter](int row) {
          if (row < 0 || row >= static_cast<int>(options.size())) return;
          setter(form_, options[static_cast<size_t>(row)].second);
          Ask(true);
          Sync();
        },
        [this, id] {
          // Clears the mark only while it is still this chooser's, so a late close does not wipe
          // out the mark of a chooser opened since.
          if (dropFor_ == id) dropFor_ = 0;
          Sync();
        });
    if (shown) dropFor_ = id;
    Sync();
    return;
  }
  if (form_.fields.contains(id) && id != kFieldWatchSearch) {
    if (typing_ != id) StartTyping(id);
    return;
  }
  switch (id) {
    case kClose:
      Close();
      return;
    case kTableView:
    case kCardsView:
      set([id](settingsfile::Settings& st) { st.Set(kMarketCards, id == kCardsView); });
      // Table and cards hold different numbers of listings and scroll by different steps, so the
      // view starts again from the top.
      first_ = 0;
      break;
    case kMore:
      set([](settingsfile::Settings& st) { st.Set(kMarketMore, !st.Get(kMarketMore)); });
      first_ = 0;
      break;
    case kClean:
      form_.clean = !form_.clean;
      Ask(true);
      break;
    case kSold:
      form_.sold = !form_.sold;
      Ask(true);
      break;
    case kNoNeg:
      form_.noNeg = !form_.noNeg;
      Ask(true);
      break;
    case kNoClosing:
      form_.noClosing = !form_.noClosing;
      Ask(true);
      break;
    case kNoPhantom:
      form_.noPhantom = !form_.noPhantom;
      Ask(true);
      break;
    case kReset: {
      // A reset clears the filters but keeps where to search and in which order.
      Form fresh = NewForm();
      fresh.region = form_.region;
      fresh.server = form_.server;
      fresh.order = form_.order;
      form_ = std::move(fresh);
      Ask(true);
      break;
    }
    case kPrev:
      if (!before_.empty()) {
        // before_ holds the cursors of the earlier pages, oldest first. On page 3 with "" and "c2"
        // on it, one step back takes "c2" and shows page 2. Ask(false) keeps that cursor, while
        // Ask(true) elsewhere starts from page 1.
        cursor_ = before_.back();
        before_.pop_back();
        page_ = std::max(page_ - 1, 1);
        first_ = 0;
        Ask(false);
      }
      break;
    case kNext:
      if (info.NextOffered()) {
        // The cursor of the page being left must be pushed before it is replaced, or kPrev could
        // not return to it.
        before_.push_back(cursor_);
        cursor_ = info.page.next;
        ++page_;
        first_ = 0;
        Ask(false);
      }
      break;
    case kFitSize:
      set([](settingsfile::Settings& st) {
        // Zero by zero means no size of the user's own; Release stores the same when a grip drag
        // ends at the smallest size.
        st.Set(kMarketWinW, int64_t{0});
        st.Set(kMarketWinH, int64_t{0});
      });
      break;
    case kListingsTab:
    case kInsightsTab:
      // Without the board's hook just the Listings tab can be chosen here.
      if (insights_.choose) {
        insights_.choose(id == kInsightsTab);
      } else if (id == kListingsTab) {
        SetTab(kTabListings);
      }
      break;
    case kWatchToggle:
      if (sides_.toggleWatch) sides_.toggleWatch();
      return;
    case kItemToggle:
      if (sides_.toggleItem) sides_.toggleItem();
      return;
    case kRegionEU:
    case kRegionNA:
      // A region change that leaves no server chosen asks nothing.
      if (form_.SetRegion(id == kRegionEU ? "EU" : "NA", info.servers) && !form_.server.empty()) Ask(true);
      break;
    default:
      if (id >= kBonusWay1 && id < kBonusWay1 + 4) {
        form_.atMost[static_cast<size_t>(id - kBonusWay1)] = !form_.atMost[static_cast<size_t>(id - kBonusWay1)];
        Ask(true);
      }
      break;
  }
  Sync();
}

// Serves the running drag, if there is one, and hover otherwise. Drags store their values as they
// go but leave saving to Release or CaptureLost; the grip alone keeps its size in size_ until the
// end.
void Window::Move(int x, int y) {
  if (!open_) return;
  if (insights_.drag && insights_.drag(x, y)) return;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  const Layout l = LayoutNow(s);
  if (sliding_) {
    const Rect t = l.alphaTrack;
    // Maps the track to 20 to 100 percent: 50 px into a 100 px track gives 50 * 80 / 100 + 20 =
    // 60. Multiplying before dividing keeps the fraction, and a track without width gives 100
    // instead of dividing by zero.
    const int64_t v = t.w > 0 ? std::clamp((x - t.x) * 80 / t.w + 20, 20, 100) : 100;
    bool changed = false;
    if (f_.update) f_.update([&](settingsfile::Settings& st) {
      changed = st.Get(kMarketOpacity) != v;
      st.Set(kMarketOpacity, v);
    });
    if (changed) {
      Sync();
      if (f_.redrawWidget) f_.redrawWidget();
    }
    return;
  }
  if (colHeld_) {
    // Travel of up to 2 px still counts as a press, so a shaky double press stores no widths. Once
    // past that, colMoved_ lets the edge come back close to its start.
    if (!colMoved_ && std::abs(x - colFrom_) <= 2) return;
    colMoved_ = true;
    // Works from the widths at the press, not those of the last move, so clamping and rounding do
    // not add up along the way.
    std::vector<int> widths = colAt_;
    const int e = colEdge_;
    if (e >= 0 && e + 1 < static_cast<int>(widths.size())) {
      const int a = widths[static_cast<size_t>(e)], b = widths[static_cast<size_t>(e) + 1];
      // What one column gains its neighbour loses, and both keep kColMin: slots of 100 and 60
      // allow a shift from -72 to 32. The check keeps clamp's lower bound from passing its upper
      // one when the two slots together are under 56.
      if (b - kColMin >= kColMin - a) {
        const int d = std::clamp(x - colFrom_, kColMin - a, b - kColMin);
        widths[static_cast<size_t>(e)] = a + d;
        widths[static_cast<size_t>(e) + 1] = b - d;
      }
    }
    std::map<std::string, int64_t> m;
    for (size_t i = 0; i < widths.size() && i < kColKeys.size(); ++i) m[std::string(kColKeys[i])] = widths[i];
    bool stored = false;
    if (f_.update) f_.update([&](settingsfile::Settings& st) {
      const auto* have = st.colW ? &*st.colW : nullptr;
      auto it = have ? have->find("market") : decltype(have->find("market")){};
      // Equal widths end the change here, so a mouse that moves without shifting the edge causes
      // no Sync.
      if (have && it != have->end() && it->second == m) return;
      st.colW.Edit()["market"] = m;
      stored = true;
    });
    if (stored) Sync();
    return;
  }
  if (sizing_) {
    const img::Point at = f_.cursor ? f_.cursor() : sizeFrom_;
    const double sc = f_.scale ? f_.scale() : 1.0;
    // The cursor's travel is divided by the scale to match the layout's units: 140 px at scale 2
    // add 70 to the width at the press.
    int w = sizeAt_.first + static_cast<int>((at.x - sizeFrom_.x) / sc);
    int h = sizeAt_.second + static_cast<int>((at.y - sizeFrom_.y) / sc);
    w = w < 1 ? kMinW : w;
    h = h < 1 ? kMinH : h;
    const auto sz = ClampSize(w, h);
    if (sz != size_) {
      size_ = sz;
      Sync();
    }
    return;
  }
  if (insights_.hover && OnInsights(s)) insights_.hover(x, y);
  const auto [id, index] = Hit(s.Get(kMarketCards), first_, static_cast<int>(box_.Market().page.items.size()), x, y, l);
  const int ctl = id == kListing || id == kTitle ? 0 : id;
  // An edge's number is not a listing's index, so it must not light up a listing.
  const int item = id == kColumnEdge ? -1 : index;
  if (ctl == hoverCtl_ && item == hover_) return;
  if (item != hover_) {
    // The bonus scroll belongs to the listing under the pointer; moving to another one sets it
    // back to the start.
    bonusItem_ = -1;
    bonusOff_ = 0;
  }
  hoverCtl_ = ctl;
  hover_ = item;
  Sync();
}

// Ends whichever drag is running. Each flag is cleared before the capture is given up, so a
// CaptureLost that follows from it finds the drag already over.
void Window::Release() {
  if (insights_.release) insights_.release(false);
  if (colHeld_) {
    colHeld_ = false;
    if (f_.capture) f_.capture(false);
    if (f_.save) f_.save();
    Sync();
  }
  if (sliding_) {
    sliding_ = false;
    if (f_.capture) f_.capture(false);
    if (f_.save) f_.save();
  }
  if (sizing_) {
    sizing_ = false;
    if (f_.capture) f_.capture(false);
    auto [w, h] = size_;
    std::tie(w, h) = ClampSize(w < 1 ? kMinW : w, h < 1 ? kMinH : h);
    // The smallest size is stored as zeros, the same as kFitSize.
    if (w == kMinW && h == kMinH) w = h = 0;
    if (f_.update) f_.update([&](settingsfile::Settings& st) {
      st.Set(kMarketWinW, int64_t{w});
      st.Set(kMarketWinH, int64_t{h});
    });
    size_ = {0, 0};
    if (f_.save) f_.save();
    Sync();
  }
  if (pressed_ != 0) {
    pressed_ = 0;
    Sync();
  }
}

// Ends a drag whose capture was taken away, keeping what it had reached. Opacity and widths are
// already in the settings and need just a save; the grip's size is not, so that drag goes through
// Release.
void Window::CaptureLost() {
  if (insights_.release) insights_.release(true);
  if (sliding_) {
    sliding_ = false;
    pressed_ = 0;
    if (f_.save) f_.save();
    Sync();
  }
  if (colHeld_) {
    colHeld_ = false;
    if (f_.save) f_.save();
    Sync();
  }
  if (sizing_) Release();
}

void Window::Leave() {
  // A captured drag goes on outside the window, so leaving must not clear its state.
  if (sliding_ || sizing_ || colHeld_) return;
  if (hover_ < 0 && hoverCtl_ == 0 && pressed_ == 0) return;
  hover_ = -1;
  hoverCtl_ = 0;
  pressed_ = 0;
  Sync();
}

// Gives a listing's bonuses as they are to be shown: with an offset of 2, eight parts become a
// leading mark and parts three to eight.
std::vector<gfx::Seg> Window::Bonuses(int index, const protocol::MarketListing& l) const {
  std::vector<gfx::Seg> parts = BonusParts(l);
  if (index != bonusItem_ || bonusOff_ == 0 || parts.empty()) return parts;
  // The offset may have been set for a longer list, so at least the last part is kept.
  const int off = std::min(bonusOff_, static_cast<int>(parts.size()) - 1);
  std::vector<gfx::Seg> out{{"\u2039", gfx::kSegText}};
  out.insert(out.end(), parts.begin() + off, parts.end());
  return out;
}

// Scrolls the bonuses under the pointer when they do not fit their space, and the listings
// otherwise.
void Window::Wheel(int delta, int x, int y) {
  if (!open_) return;
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  if (OnInsights(s)) {
    if (insights_.wheel) insights_.wheel(delta, x, y);
    return;
  }
  const Info info = box_.Market();
  const Layout l = LayoutNow(s);
  const bool cards = s.Get(kMarketCards);
  const int n = static_cast<int>(info.page.items.size());
  if (const int b = BonusAt(cards, first_, n, x, y, l); b >= 0) {
    const auto& item = info.page.items[static_cast<size_t>(b)];
    const std::vector<gfx::Seg> parts = BonusParts(item);
    // BonusAt answers with an index on the page, while BonusArea wants the place on the screen,
    // hence the difference.
    const Rect area = BonusArea(cards, b - first_, l);
    int need = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
      const double sc = f_.scale ? f_.scale() : 1.0;
      const int w = f_.measureTiny ? f_.measureTiny(parts[i].text) : 0;
      // Measured widths are brought to layout units and rounded up, with 6 px between parts: three
      // parts of 35 px at scale 1 need 117.
      need += static_cast<int>(std::ceil(w / sc)) + (i > 0 ? 6 : 0);
    }
    const int avail = cards ? static_cast<int>(area.w / l.cardScale) - 60 : area.w;
    if (avail < need) {
      int off = b == bonusItem_ ? bonusOff_ : 0;
      off += delta < 0 ? 1 : -1;
      off = std::max(std::min(off, static_cast<int>(parts.size()) - 1), 0);
      // At either end of the bonuses the turn is used up without effect, so the listings do not
      // start to move under the pointer.
      if (off == bonusOff_ && b == bonusItem_) return;
      bonusItem_ = b;
      bonusOff_ = off;
      Sync();
      return;
    }
  }
  const int step = cards ? l.cardCols : 3;
  const int capacity = cards ? l.cardCols * l.cardRows : l.listRows;
  int first = delta > 0 ? first_ - step : first_ + step;
  // The last start still fills the view. With 5 listings and room for 12 the inner minimum gives
  // -7, so the maximum with 0 has to come last.
  first = std::max(std::min(first, n - capacity), 0);
  if (first == first_) return;
  first_ = first;
  // Other listings now lie under the pointer; the next Move finds out which.
  hover_ = -1;
  bonusItem_ = -1;
  Sync();
}

// Also the way in for the watchlist's field, which Click leaves out. An id without a field changes
// nothing.
void Window::StartTyping(int id) {
  if (!form_.fields.contains(id)) return;
  typing_ = id;
  if (f_.keyboard) f_.keyboard(true);
  if (f_.startTyping) f_.startTyping();
  Sync();
}

void Window::Char(char32_t c) {
  // The board gets the key first and can keep it from the window's own fields.
  if (insights_.typed && insights_.typed(c)) return;
  if (typing_ == 0) return;
  auto it = form_.fields.find(typing_);
  if (it == form_.fields.end()) return;
  // The watchlist's field belongs to a side panel: Enter and Esc both just end its typing, where
  // Esc in the window's other fields also closes the window.
  const bool own = typing_ == kFieldWatchSearch;
  if (c == 13 || c == 27) {
    if (own) {
      EndTyping(false);
    } else if (c == 13) {
      EndTyping(true);
    } else {
      EndTyping(false);
      Close();
    }
    return;
  }
  // A character the field refuses is not reported and does not restart the pause.
  if (!it->second.TypeRune(c)) return;
  if (f_.typed) f_.typed();
  // The fields without suggestions set no timer; their text is searched on Enter or on a click
  // elsewhere.
  if (typing_ == kFieldSearch || typing_ == kFieldWatchSearch) {
    if (f_.setTimer) f_.setTimer(kTimerTyped, kTypePause);
  }
  Sync();
}

void Window::TypeDue() {
  // The timer would fire again if left running, so it is ended first and one pause gives one
  // search.
  if (f_.killTimer) f_.killTimer(kTimerTyped);
  if (typing_ != kFieldWatchSearch) Ask(true);
  FindDue();
  Sync();
}

void Window::EndTyping(bool apply) {
  if (typing_ == 0) return;
  if (typing_ == kFieldWatchSearch) apply = false;
  // Cleared before the callbacks below, so that SuggestWords is empty from here on and a late
  // answer is dropped.
  typing_ = 0;
  if (f_.killTimer) f_.killTimer(kTimerTyped);
  pickAsked_.clear();
  if (pickOpen_ && f_.closeDrop) f_.closeDrop();
  if (f_.keyboard) f_.keyboard(false);
  if (f_.stopTyping) f_.stopTyping();
  if (apply) Ask(true);
  Sync();
}

// Used both to ask for suggestions and to check that an answer still fits the field, so the two
// cannot disagree.
std::string Window::SuggestWords() const {
  if (typing_ == kFieldSearch) return SuggestFor(form_);
  if (typing_ == kFieldWatchSearch) {
    const std::string t(TrimSpace(form_.Text(kFieldWatchSearch)));
    return CodePoints(t) >= 2 ? t : "";
  }
  return "";
}

void Window::FindDue() {
  const std::string words = SuggestWords();
  if (words.empty()) {
    pickAsked_.clear();
    if (pickOpen_ && f_.closeDrop) f_.closeDrop();
    return;
  }
  // The same words are not asked twice in a row; too short a text or the end of the typing clears
  // the memory.
  if (words == pickAsked_ || !f_.find) return;
  pickAsked_ = words;
  f_.find(words);
}

void Window::FindAnswered() {
  if (insights_.found && insights_.found()) return;
  auto [words, found] = box_.Find();
  // An answer counts only while the field still holds its words: one for "ab" is dropped once
  // "abc" is typed.
  if (!open_ || words.empty() || words != SuggestWords()) return;
  pickFound_ = std::move(found);
  if (pickFound_.empty()) {
    if (pickOpen_ && f_.closeDrop) f_.closeDrop();
    return;
  }
  if (!f_.openDrop) return;
  std::vector<std::string> labels;
  for (const Found& x : pickFound_) {
    std::string label = x.name;
    // Starts at 1 to pass over the choice for all types, which is no type of its own. An item
    // without a type gets its bare name.
    for (size_t i = 1; i < kTypeOptions.size(); ++i) {
      if (!x.type.empty() && kTypeOptions[i].value == x.type) label += " \u00B7 " + std::string(kTypeOptions[i].label);
    }
    labels.push_back(std::move(label));
  }
  const settingsfile::Settings s = f_.settings ? f_.settings() : settingsfile::Settings{};
  Rect r = LayoutNow(s).ctl.at(kSearch);
  // A later answer can replace pickFound_ while this list is open, so the callback keeps the items
  // its rows were made from.
  const std::vector<Found> shown = pickFound_;
  const bool watch = typing_ == kFieldWatchSearch;
  if (watch && sides_.watchAnchor) {
    if (auto at = sides_.watchAnchor()) r = *at;
  }
  // Assigned after openDrop has returned: if that closes an earlier suggestion list, its callback
  // sets pickOpen_ to false first and the new result then stands.
  pickOpen_ = f_.openDrop(
      r, labels, -1, std::max(r.w, 300),
      [this, shown, watch](int row) {
        if (row < 0 || row >= static_cast<int>(shown.size())) return;
        const Found& f = shown[static_cast<size_t>(row)];
        if (watch && sides_.watchPick) {
          sides_.watchPick(f.id, f.name);
          return;
        }
        PickItem(f.id, f.name);
      },
      [this] { pickOpen_ = false; });
}

// Makes one item the search. The quotes are what Picked looks for, and they keep SuggestFor from
// asking about a name already chosen.
void Window::PickItem(const std::string& id, const std::string& name) {
  applog::Debugf("widget: market: item filter {:?}", name);
  pickAsked_.clear();
  // Ended without applying, so the half-typed words are not searched and just the Ask below goes
  // out.
  if (typing_ != 0) EndTyping(false);
  form_.in.clear();
  form_.fields[kFieldSearch].text = "\"" + name + "\"";
  if (pickOpen_ && f_.closeDrop) f_.closeDrop();
  if (sides_.select) sides_.select(id, name, true);
  Ask(true);
  Sync();
}

void Window::PickListing(int index) {
  const Info info = box_.Market();
  // The page may have changed since the hit test, so the index is checked against the copy that is
  // used.
  if (index < 0 || index >= static_cast<int>(info.page.items.size())) return;
  const auto& l = info.page.items[static_cast<size_t>(index)];
  if (!l.name.empty()) PickItem(l.itemId, l.name);
}

void Window::RightRelease(int x, int y) {
  if (!open_) return;
  if (f_.settings && OnInsights(f_.settings())) {
    if (insights_.rightClick) insights_.rightClick(x, y);
    return;
  }
  const auto [id, index] = At(x, y);
  if (id == kListing) SearchListing(index);
}

// Looks a listing's item up through f_.search and leaves the form alone, unlike PickListing.
void Window::SearchListing(int index) {
  const Info info = box_.Market();
  if (index < 0 || index >= static_cast<int>(info.page.items.size())) return;
  const auto& l = info.page.items[static_cast<size_t>(index)];
  if (l.name.empty() || !f_.search) return;
  f_.search(l.itemId, l.name, l.icon);
}

}  // namespace bd::market
