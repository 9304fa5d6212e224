// The world search's filter form as it needs no window: the form of a
// filtered mode ("monster" and "item"), the question it becomes, the form's
// vocabularies and labels, the question's key (which tells whether an
// answer still belongs to the question shown), the merging of a further
// page, the category choices, the form's layout, hit test and tips. Pure
// functions; the window keeps the forms.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/dc.h"
#include "protocol/query.h"
#include "ui/hints.h"
#include "worldsearch/model.h"

namespace bd::worldsearch {

// A filtered question asks this many names a page.
inline constexpr int64_t kFindPage = 20;
// A level filter above this is this.
inline constexpr int64_t kLevelCap = 250;
// The largest filter number, and the most digits a number field holds.
inline constexpr int64_t kNumMax = 1'000'000'000;
inline constexpr size_t kNumDigits = 10;

// SearchFilterMode tells whether a mode has the filter form.
bool SearchFilterMode(std::string_view mode);

// SearchForm is the filter form of one filtered mode.
struct SearchForm {
  // The number fields as typed: lowest and highest level, EXP per kill and
  // mesos a kill drops; in mode "item" only the first two, as the required
  // level. Empty means not set.
  std::array<std::string, 6> num{};
  std::vector<std::string> weak{};  // weakness keys, in the order of kSearchElements
  std::string type{};             // item type key; empty: any
  std::string cat{};              // "gear:weapon"... or a server category key; empty: any
  std::string job{};              // class key; empty: any

  // Query is the form as a find of kind for text; onGear tells whether the
  // item form has its level and class fields; fold lists the folded groups.
  protocol::KBQuery Query(std::string_view kind, std::string_view text, std::string_view order, bool desc,
                          bool grouped, bool onGear, const std::vector<std::string>& fold) const;
  // Active is how many filters are set for mode.
  int Active(std::string_view mode) const;
  // Gear tells whether the form names an equip type or a gear group.
  bool Gear() const;
};

// WorldSearchAsk is one filtered question, from the window to the controller.
struct WorldSearchAsk {
  std::string mode;
  protocol::KBQuery query;
  std::string key;    // SearchKey of query; the answer carries it back
  bool more = false;  // a further page (or an unfolded group's first names)
};

// The vocabularies, in the order the form lists them.
inline constexpr std::array<std::string_view, 6> kSearchElements = {"fire", "ice", "lightning", "poison", "holy", "none"};
inline constexpr std::array<std::string_view, 6> kSearchTypes = {"", "equip", "use", "setup", "etc", "cash"};
inline constexpr std::array<std::string_view, 7> kSearchJobs = {"",      "warrior", "magician", "bowman",
                                                                "thief", "pirate",  "every"};
std::vector<std::string_view> SearchOrders(std::string_view mode);

// The labels (English; translated when drawn).
std::string SearchElementLabel(std::string_view key);
// SearchElementPicture is the built-in emoji of a weakness; "" for "none".
std::string_view SearchElementPicture(std::string_view key);
std::string SearchTypeLabel(std::string_view key);
std::string SearchJobLabel(std::string_view key);
std::string SearchOrderLabel(std::string_view key);
std::string SearchCatLabel(std::string_view key, const std::vector<WorldSearchCat>& cats);

// SearchCatFits tells whether category key fits item type typeKey.
bool SearchCatFits(std::string_view key, std::string_view typeKey, const std::vector<WorldSearchCat>& cats);
// OnGear tells whether form is on gear with the cached categories.
bool OnGear(const SearchForm& form, const std::vector<WorldSearchCat>& cats);

// AtoiNum reads a number field: 1 to 10 digits worth 0..kNumMax.
std::optional<int64_t> AtoiNum(std::string_view text);

// SearchKey is the question's key: its keys with "kind", without paging
// and folding, encoded in sorted order.
std::string SearchKey(const protocol::KBQuery& q);

// MergeSearch appends a further page to the answer shown; a page of another
// question leaves it as it is.
WorldSearch MergeSearch(const WorldSearch& shown, const WorldSearch& page);

// SearchCatChoices are the category drop-down's keys and labels for a type.
struct CatChoices {
  std::vector<std::string> keys, labels;
};
CatChoices SearchCatChoices(std::string_view typeKey, const std::vector<WorldSearchCat>& cats);

// SearchFilterLayout is the filter form's rectangles; a width of 0 is absent.
struct SearchFilterLayout {
  gfx::Rect filters, order, dir, group;
  std::array<gfx::Rect, 6> nums{};
  struct Caption {
    gfx::Rect rect;
    std::string text;
    bool operator==(const Caption&) const = default;
  };
  std::vector<Caption> labels;
  gfx::Rect weakLabel;
  std::vector<gfx::Rect> weak;
  gfx::Rect type, cat, job;
  int bottom = 0;
};
SearchFilterLayout LayoutSearchFilters(int x, int y, int w, std::string_view mode, bool open, bool onGear);

// LayoutSearchFor is the search panel's layout with the filter form fitted
// under the search box in the filtered modes.
struct SearchPanelLayout {
  SearchLayout panel;
  SearchFilterLayout form;  // all zero outside the filtered modes
};
SearchPanelLayout LayoutSearchFor(int x, int y, int w, int h, std::string_view mode, bool open, bool onGear);

// The filter form's hit codes; they follow the panel's.
enum FilterHit : int {
  kFilterHitFilters = 11,
  kFilterHitOrder = 12,
  kFilterHitDir = 13,
  kFilterHitGroup = 14,
  kFilterHitNum = 15,
  kFilterHitWeak = 16,
  kFilterHitType = 17,
  kFilterHitCat = 18,
  kFilterHitJob = 19,
};
SearchHitResult FilterHitAt(int x, int y, const SearchFilterLayout& l);

// The hover tips of the form and of the panel's own controls.
std::vector<ui::Hint> SearchFilterTips(std::string_view mode, const SearchFilterLayout& l);
std::vector<ui::Hint> SearchTips(std::string_view mode, const SearchLayout& l);

}  // namespace bd::worldsearch
