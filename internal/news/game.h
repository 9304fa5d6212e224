// Tab 1 of What's New: the game maker's news and the game updates. The chip
// row, the entries (news items, game updates opening into their topic of
// sections, families, job groups and card lists), the status note and the
// footer; one change card with its picture, tiles, long rows and
// description; the skill change tip drawn over everything. Every part can
// be measured without drawing and gives the same height either way; text
// widths come from a meter, so the layout can be checked with a fake one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "changecards/changecards.h"
#include "changecards/layout.h"
#include "gfx/dc.h"
#include "img/image.h"
#include "news/draw.h"
#include "news/segs.h"
#include "protocol/news.h"
#include "ui/icon_cache.h"

namespace bd::news {

using Pictures = std::map<std::string, std::shared_ptr<const img::Image>>;

// NewsMeter measures texts for the layout, in logical pixels rounded up.
struct NewsMeter {
  std::function<int(std::string_view, gfx::Font)> w;
  std::function<int(std::string_view, int width, gfx::Font)> wrapH;
  ui::TextMeasure In(gfx::Font f) const {
    return [w = w, f](std::string_view s) { return w(s, f); };
  }
};
// DcMeter measures as dc draws.
NewsMeter DcMeter(const gfx::Dc& dc);
// FakeMeter measures every font with m, wrapped lines lineH apart.
NewsMeter FakeMeter(ui::TextMeasure m, int lineH = 20);

// GameView is tab 1's state on the UI thread: the chosen chip, the scroll,
// the open entries, the sections opened or closed by the user, folded
// families and job groups, how many cards a list shows (0 or missing:
// 100), and the card whose skill tip the pointer asks for.
struct GameView {
  std::string filter;
  int scroll = 0;
  std::map<std::string, bool> expanded, topicOpen, topicShut;
  std::map<std::string, int> topicShow;
  std::string tipKey;
};

// GameTopicNow is a build's fetched topic (null: none yet) and the error
// of its last fetch.
struct GameTopicNow {
  std::shared_ptr<const protocol::GameUpdateTopic> topic;
  std::string error;
};

// GameSource is what the box held when the draw began.
struct GameSource {
  protocol::NexonNews news;
  bool has = false;
  std::string error;
  std::function<GameTopicNow(const std::string& build)> topic;
  std::shared_ptr<const Pictures> pics;
};

// GameDrawn is what a drawing of tab 1 showed and asked for.
struct GameDrawn {
  std::vector<NewsContentHit> hits;
  std::vector<std::string> wanted;          // picture paths not loaded, in order met
  std::vector<protocol::NewsTopic> seen;    // entries that were in view
  std::map<std::string, int> tocAt;         // section headings from the content's top
  std::string note;                         // the status note, "" for a list
  std::vector<std::string> footer;          // the footer's lines
  std::vector<int> heights;                 // the entries' heights
  std::vector<std::string> metas;           // the entries' meta lines
  std::vector<std::string> headings;        // section, fold and list headings drawn
  int cards = 0;                            // cards drawn
  int contentH = 0;
  // The skill tip: its card was drawn with the tip's key.
  bool tipDrawn = false;
  protocol::GameUpdateCard tipCard;
  Rect tipAt{};
  Rect tipBox{};                            // empty when no tip was drawn
  std::vector<TipLine> tipShown;
  bool tipMore = false;
};

// The labels that send the player to the game maker's site.
inline constexpr std::string_view kNexonSiteLine = "All of Classic World's news on Nexon's site \u2197";
inline constexpr std::string_view kNexonItemButton = "Read the full notes on Nexon's site \u2197";

// A list shows this many cards per "Show more".
inline constexpr int kGameListStep = 100;

class GameTab {
 public:
  using TitleLookOf = std::function<std::pair<gfx::Slot, gfx::Font>(const protocol::NewsTopic&)>;
  GameTab(const gfx::Dc& dc, ui::IconCache* icons, NewsMeter meter, GameView& view, const GameSource& src,
          Rect content, TitleLookOf look, SkillSegsOf skillSegs);

  // Draw draws the tab into the content and the tip over it.
  GameDrawn Draw();

  // The parts, each at (at.x, at.y), at.w wide, returning its height; the
  // measuring ones draw and record nothing when measuring is set.
  int Item(Rect at, const protocol::NexonItem& item);
  int Update(Rect at, const protocol::GameUpdate& update);
  int Topic(Rect at, const std::string& key, const protocol::GameUpdateTopic* topic, const std::string& error,
            bool measuring);
  int Contents(Rect at, const std::string& key, const std::vector<protocol::GameUpdateSection>& sections,
               bool measuring);
  int Family(Rect at, const std::string& sectionKey, const std::string& kind, const changecards::Family& fam,
             bool measuring);
  int Fold(Rect r, const std::string& key, const std::string& name, int count, bool family, bool measuring);
  int Lists(Rect at, const std::string& base, const std::string& kind, const std::vector<protocol::GameUpdateCard>& cards,
            bool measuring);
  int Card(Rect at, const std::string& kind, const std::string& cardKey, const protocol::GameUpdateCard& card,
           bool measuring);
  void Value(Rect r, const changecards::Cell& cell, bool changed);
  // Tip draws the skill tip when its card was drawn.
  void Tip();

  const GameDrawn& Out() const { return out_; }

 private:
  gfx::Colour familyInk(const std::string& name) const;
  void fit(const std::string& path, Rect r);
  std::vector<std::vector<gfx::Seg>> descLines(const protocol::GameUpdateCard& card, bool skill, int w) const;

  const gfx::Dc& dc_;
  ui::IconCache* icons_;
  NewsMeter m_;
  GameView& v_;
  const GameSource& src_;
  Rect c_;
  TitleLookOf look_;
  SkillSegsOf skillSegs_;
  GameDrawn out_;
};

// GameSummary is the summary line of a changed skill card, translated.
std::string GameSummary(const protocol::GameUpdateCard& card);

// NewsFitRect draws picture fitted into r, centred, through the icons.
void NewsFitRect(const gfx::Dc& dc, ui::IconCache* icons, const std::shared_ptr<const img::Image>& picture, Rect r);

}  // namespace bd::news
