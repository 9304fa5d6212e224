// Drawing the What's New window: its frame (header, close button, the two
// tabs with their unread dots, "Mark all as read", the opacity slider and
// the grip) and tab 0, our release notes, one release at a time with its
// headline and its sections as foldable cards of numbered lines. Each
// drawing records the content's hot rectangles, so that clicks match what
// was last drawn, and says what it drew for the tests.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gfx/dc.h"
#include "gfx/palette.h"
#include "news/layout.h"
#include "news/notes.h"
#include "news/readstate.h"
#include "protocol/news.h"
#include "ui/icon_cache.h"

namespace bd::news {

// NewsContentHit is a hot rectangle of the content: what a click on it does
// (kind) to what (key), and the topic it marks read (empty: none).
struct NewsContentHit {
  Rect r;
  std::string kind, key;
  protocol::NewsTopic topic;
  friend bool operator==(const NewsContentHit&, const NewsContentHit&) = default;
};

// NewsSecLook is how a section of a release looks: its key, its title for
// one line and for any other count ("{n}": the count), the colour of its
// stripe, title and numbers, and its emoji.
struct NewsSecLook {
  std::string_view key, one, other;
  gfx::Slot colour;
  int emoji;
};
// The sections in their order: new, updated, removed, ui, fixes.
extern const std::array<NewsSecLook, 5> kNewsSecLooks;

struct NewsSec {
  const NewsSecLook* look = nullptr;
  std::vector<std::string> lines;
};

// NewsSecTitle is the section's title for its count of lines.
std::string NewsSecTitle(const NewsSec& sec);

// Section cards: a folded card's height, the part above the lines, the
// least line height and the gap after each line.
inline constexpr int kNewsFoldedH = 55, kNewsCardTop = 54, kNewsLineLeast = 24, kNewsLineGap = 6;

// DrawNewsSection draws a card at (at.x, at.y), at.w wide; its height and
// its header rectangle (at.x, at.y, at.w, 50).
std::pair<int, Rect> DrawNewsSection(const gfx::Dc& dc, ui::IconCache* icons, Rect at, bool folded, const NewsSec& sec);

// ReleaseView is what tab 0 shows: the releases, the one asked for (empty or
// unknown: the newest), the box ("" or "client", "web"), the folded cards,
// the release that was unread when it was shown, and the scroll.
struct ReleaseView {
  std::shared_ptr<const std::vector<Release>> releases;
  std::string version, box, fresh;
  const std::map<std::string, bool>* folded = nullptr;
  int scroll = 0;
};

// ShownRelease is the index of the release the view shows; -1 for none.
int ShownRelease(const ReleaseView& v);

// ReleaseDrawn is what a drawing of tab 0 showed.
struct ReleaseDrawn {
  bool olderLit = false, newerLit = false;  // in the text colour (else dim)
  std::string line;                          // the version line, "" without a release
  bool lineFresh = false;                    // in the accent colour and bold
  std::vector<std::string> titles;           // the cards' titles
  std::vector<int> heights;                  // the cards' heights
  std::string note;                          // the content's note, "" for none
  int contentH = 0;
  std::vector<NewsContentHit> hits;
};

// DrawNewsRelease draws tab 0 in the layout's rectangles.
ReleaseDrawn DrawNewsRelease(const gfx::Dc& dc, ui::IconCache* icons, const NewsWinLayout& l, const ReleaseView& v);

// NewsScene is one drawing of the window.
struct NewsScene {
  NewsWinLayout layout;
  int tab = 0;
  ReadMarks read;
  int opacity = 100;
  ReleaseView release;
  // Tab 1 draws itself into the content when set; without it the tab
  // says how the answer stands.
  std::function<void(const gfx::Dc&, ui::IconCache*)> game;
  bool nexonHas = false;
  std::string nexonError, unavailable;
  size_t items = 0;
};

// NewsDrawn is what a drawing of the window showed.
struct NewsDrawn {
  ReleaseDrawn release;
  std::array<bool, 2> dots{};  // the tabs' unread dots
  bool markAllLit = false;
  std::string note;  // tab 1's note
  int contentH = 0;
  std::vector<NewsContentHit> hits;
};

NewsDrawn DrawNewsWin(const gfx::Dc& dc, ui::IconCache* icons, const NewsScene& sc);

// NewsTabNote is tab 1's note for the answer's state: an error, loading,
// pending, off, or "No news yet." when the answer holds nothing.
std::string NewsTabNote(bool has, const std::string& error, const std::string& unavailable, size_t items);

}  // namespace bd::news
