/*
 * Draws the news window, its button and its settings tab without a screen and writes a picture of
 * each state. WindowShot fills a scene and draws it directly, whereas GameShot drives a real
 * NewsWindow through callbacks, clicks and pointer moves and keeps the last canvas it presented.
 * The text language and the section layouts are shared beyond one picture, so the functions that
 * change them set them back before returning. NewsShots runs the pictures in turn and ORs their
 * results.
 */
#include "news_shots.h"

#include <cmath>
#include <memory>

#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "gfx/painter.h"
#include "i18n/i18n.h"
#include "news/button.h"
#include "news/draw.h"
#include "news/entries.h"
#include "news/keys.h"
#include "news/tab.h"
#include "news/window.h"
#include "news.h"
#include "img/codec.h"
#include "skilldetail/text.h"
#include "widget/language.h"
#include "widget/render.h"
#include "widget/view.h"
#include "write.h"
#include "run_language.h"

namespace bd::uishot {
namespace {

namespace fs = std::filesystem;

// Release is a release with a headline and every kind of section, as long
// as the shipped ones get.
news::Release Sample() {
  // Sections are lists of lines under Client and Web; lines of different length, some long enough
  // to need wrapping room, exercise the cards.
  news::Release r;
  r.Version = "0.1.123";
  r.Date = "2026-12-12";
  r.Headline = "What's New opens by itself after an update and keeps your read marks with your account.";
  r.boxes.Client.New = {"What's New: the client's own release notes, one update at a time.",
                        "A News button beside the widget that glows red while something is unread."};
  r.boxes.Client.Updated = {"The Quests window remembers its column widths."};
  r.boxes.Client.UI = {"Cards of the release notes fold and unfold with a click on their title."};
  r.boxes.Client.Fixes = {"The EXP Meter no longer blinks when the game's window moves.",
                          "A shortcut taken by another program keeps the one you had.",
                          "Hover texts follow the interface language at once."};
  r.boxes.Web.New = {"The account page lists the news you read."};
  return r;
}

// The defaults are the dark, unread window at 700 by 680, so {} is a complete shot and the others
// name just what differs.
struct Look {
  int w = 700, h = 680;
  bool light = false;
  double scale = 1;
  bool rtl = false;
  bool unread = true;
};

// The language is set before anything is laid out or drawn and restored after the writing. rtl
// picks Arabic and mirrors the window; a run that is mirrored itself mirrors the other looks too.
int WindowShot(const fs::path& out, const Look& look) {
  i18n::Set(look.rtl ? "ar" : bd::uishot::RunLanguage());
  auto painter = gfx::Painter::New(look.scale);
  ui::IconCache icons(look.scale);
  news::NewsScene sc;
  sc.layout = news::LayoutNewsWin(look.w, look.h, 0);
  std::vector<news::Release> list{Sample()};
  // The same sections under an earlier number. It comes second in the list, so the newest release
  // stays first.
  news::Release older = Sample();
  older.Version = "0.1.122";
  list.push_back(older);
  sc.release.releases = std::make_shared<const std::vector<news::Release>>(std::move(list));
  // The version marked as fresh has to be one from the list. The empty text goes with unread
  // counts of 0, so the window has nothing new to show.
  sc.release.fresh = look.unread ? "0.1.123" : "";
  auto read = std::make_shared<protocol::NewsRead>();
  (*read)["nexon"].unread = look.unread ? 3 : 0;
  (*read)["brannockdale"].unread = look.unread ? 1 : 0;
  sc.read = read;
  sc.opacity = 90;
  // Named and kept here because the scene stores only its address, and the drawing below reads it.
  std::map<std::string, bool> folded{{"client/updated", true}};
  sc.release.folded = &folded;
  // The layout above works in unscaled units; the canvas needs pixels, so the scale enters here.
  gfx::Canvas canvas(gfx::Round(look.w * look.scale), gfx::Round(look.h * look.scale));
  // Has to stay alive across the drawing call, which takes its icons from this cache.
  const auto hold = icons.HoldForPaint();
  (void)news::DrawNewsWin(gfx::Dc(canvas, *painter, gfx::ThemeOf(look.light), look.rtl || bd::uishot::RunMirrored()), &icons, sc);
  const int r = WriteShot(canvas, out);
  i18n::Set(bd::uishot::RunLanguage());
  return r;
}

// GameLook is a drawing of tab 1 through the window itself: the stand-in's
// news and game update with its pictures, in a theme and language, with
// the entries opened and the pointer where the shot wants them.
struct GameLook {
  int w = 700, h = 680;
  bool light = false;
  std::string lang = "en";
  bool pending = false;                  // the answer lists nothing yet
  std::vector<std::string> expanded{};   // entry keys opened
  std::map<std::string, bool> open{};    // sections opened or closed
  std::string jump{};                    // a contents link clicked
  int scroll = 0;
  std::string tip{};                     // the card key the pointer rests on
};

// Maps the path of each picture to its decoded image. One that cannot be decoded is left out of
// the map instead of failing the shot.
std::shared_ptr<const news::Pictures> GamePictures() {
  auto pics = std::make_shared<news::Pictures>();
  for (const standin::GamePic& p : standin::GamePics()) {
    auto im = img::DecodeFile(fs::path(BD_SOURCE_ROOT) / "testdata/standin/pictures/gamepics" / (p.name + ".png"));
    if (im) (*pics)["/gamepics/" + p.name + ".png"] = std::make_shared<const img::Image>(std::move(*im));
  }
  return pics;
}

// Prepares the box and the settings, opens the window on tab 1, sets the view's state, draws, and
// then acts on the areas that drawing produced. Returns 1 when nothing was ever presented.
int GameShot(const fs::path& out, const GameLook& look) {
  i18n::Set(bd::uishot::StateLanguage(look.lang));
  // Read after the language is set, since it answers for the current one.
  const bool rtl = i18n::RTL();
  auto painter = gfx::Painter::New(1.0);
  ui::IconCache icons(1.0);
  auto box = std::make_shared<news::NewsBox>();
  // The pending state gets an answer without items and neither topic nor pictures; the read marks
  // below are set either way.
  if (look.pending) {
    box->SetNexonNews({.items = {}, .latestPatch = "", .fetched = "", .site = "https://example.org/classic-world/news",
                       .unavailable = "pending", .gameUpdates = {}},
                      "");
  } else {
    box->SetNexonNews(standin::NexonNewsAnswer(), "");
    box->SetNewsTopic(std::string(standin::kGameBuild), standin::GameTopicAnswer(standin::kGameBuild), "");
    box->SetNewsPics(*GamePictures());
  }
  auto read = std::make_shared<protocol::NewsRead>();
  (*read)["nexon"] = {.readUpto = "2026-12-11T00:00:00Z", .readIds = {}, .unread = 4};
  (*read)["brannockdale"] = {.readUpto = "2026-12-31T00:00:00Z", .readIds = {}, .unread = 0};
  box->SetNewsRead(read);
  settingsfile::Settings s;
  s.light = look.light;
  // Stays empty until the window first presents itself, which is how the end of the function tells
  // a missing drawing from a finished one.
  std::optional<gfx::Canvas> shot;
  news::NewsFace f;
  // Returns a copy of s at the moment of the call, so the sizes set further down still reach the
  // window, which is built after them.
  f.settings = [&s] { return s; };
  f.scale = [] { return 1.0; };
  f.create = [] { return true; };
  f.workAround = [](img::Rect) { return img::Rect::XYWH(0, 0, 1920, 1040); };
  f.skillSegs = [](std::string_view text, int base) { return skilldetail::SkillSegs(text, base); };
  // Each presentation replaces the canvas, so the picture shows the state after the last redraw
  // and not a mix of several.
  f.present = [&](int w, int h, const std::function<void(const gfx::Dc&, ui::IconCache*)>& paint) {
    shot.emplace(w, h);
    const auto hold = icons.HoldForPaint();
    paint(gfx::Dc(*shot, *painter, gfx::ThemeOf(look.light), rtl), &icons);
  };
  s.Set(news::kNewsWinW, int64_t{look.w});
  s.Set(news::kNewsWinH, int64_t{look.h});
  news::NewsWindow win(std::move(f), box);
  win.Open(1);
  // A reference into the window's own state. Changing it draws nothing, hence the DrawNow that
  // follows.
  news::GameView& v = win.Game();
  for (const std::string& k : look.expanded) v.expanded[k] = true;
  for (const auto& [k, on] : look.open) v.topicOpen[k] = on;
  v.scroll = look.scroll;
  v.tipKey = look.tip;
  // Brings the clickable areas in line with the entries just opened; a contents link inside a
  // closed entry would have no area to find.
  win.DrawNow();
  if (!look.jump.empty()) {
    for (const news::NewsContentHit& h : win.Hits()) {
      if (h.kind == "gtoc" && h.key == look.jump) {
        // One pixel inside the area, so the click does not fall on its edge. The loop ends right
        // after it, because a click may change the very hits being walked.
        win.ClickContent(h.r.x + 1, h.r.y + 1);
        break;
      }
    }
  }
  // Comes after the jump and asks for the hits again, since the jump can move the cards. A key
  // that matches no hit is passed over and the picture is written without the tip.
  if (!look.tip.empty()) {
    // The pointer rests on the card's picture: the tip shows over it.
    for (const news::NewsContentHit& h : win.Hits()) {
      if (h.kind == "gskill" && h.key == look.tip) {
        win.Move(h.r.x + 2, h.r.y + 2, {});
        break;
      }
    }
  }
  const int r = shot ? WriteShot(*shot, out) : 1;
  i18n::Set(bd::uishot::RunLanguage());
  return r;
}

// ButtonShot is the button read, unread and under the mouse, side by side
// on the widget's background.
int ButtonShot(const fs::path& out) {
  constexpr double kScale = 1.5;
  settingsfile::Settings s;
  const int side = news::NewsButtonSide(s, kScale);
  const double bs = news::NewsButtonScale(s, kScale);
  // The painter stays at 1 because side is already in pixels; the 1.5 has gone into the side and
  // the button's own scale.
  auto painter = gfx::Painter::New(1);
  // Three buttons and four gaps of 10. A side of 60 makes 220: the buttons start at 10, 80 and 150
  // and the last ends at 210.
  gfx::Canvas canvas(side * 3 + 40, side + 20);
  const gfx::Dc dc(canvas, *painter, gfx::ThemeOf(false), bd::uishot::RunMirrored());
  dc.Fill({0, 0, side * 3 + 40, side + 20}, dc.theme()[gfx::kBg], 0, dc.theme()[gfx::kBg]);
  // The pairs are hot, then unread, in the order NewsButtonPixels takes them.
  const std::pair<bool, bool> states[] = {{false, false}, {false, true}, {true, false}};
  int x = 10;
  for (const auto& [hot, unread] : states) {
    const gfx::Pixels px = news::NewsButtonPixels(side, side, hot, unread, bs);
    gfx::Blit(dc, px, side, side, x, 10);
    x += side + 10;
  }
  return WriteShot(canvas, out);
}

int TabShot(const fs::path& out) {
  constexpr double kScale = 1.5;
  widget::Plugs plugs;
  // The layout is registered by the tab's key, outside plugs, and is needed when the view is
  // filled and measured. The lambda drops the view, which TabLayout does not take.
  widget::SetSectionLayout(news::kTabNews, [](const widget::View&, widget::Controls& m) { news::TabLayout(m); });
  widget::Section section = news::TabSection();
  settingsfile::Settings s;
  s.tab = news::kTabNews;
  s.Set(news::kNewsSize, int64_t{125});
  // Copies the settings, so tab and size must be set before this line; a later change to s would
  // not reach the painting.
  section.paint = [s](const gfx::Dc& dc, widget::Rect, const widget::View& v) {
    news::DrawTab(dc, widget::Layout(v), s, {});
  };
  section.enabled = [s](widget::Control c, const widget::View&) { return news::TabEnabled(s, c); };
  (void)plugs.AddSection(std::move(section));
  widget::Frame f;
  widget::ViewFlags flags;
  f.data.settings = s;
  f.data.server = {.local = true, .seen = true, .reachable = true, .map = "Henesys"};
  f.data.client.active = true;
  f.data.client.link = "connected";
  f.version = "0.1.123";
  f.plugs = &plugs;
  // The view is made from the finished settings, then gets its tabs, and only then can its height
  // be asked for. The same flags go into both, so the height belongs to this view.
  f.view = widget::ViewOf(f.data.settings, f.data.server, f.data.client, flags);
  widget::FillTabs(f.view, plugs);
  // The height the widget stands at on this tab (the plain one left an
  // empty band under the footer).
  const int height = widget::ShownHeight(f.view, flags);
  auto painter = gfx::Painter::New(kScale);
  gfx::Canvas canvas(static_cast<int>(std::lround(400 * kScale)), static_cast<int>(std::lround(height * kScale)));
  widget::Render(gfx::Dc(canvas, *painter, gfx::ThemeOf(false)), f, height);
  const int failed = WriteShot(canvas, out);
  // The registration outlives this function, so it is cleared for whatever draws a widget next.
  widget::SetSectionLayout(news::kTabNews, nullptr);
  return failed;
}

}  // namespace

int NewsShots(const fs::path& folder) {
  int failed = 0;
  failed |= WindowShot(folder / "news-tab0-dark.png", {});
  failed |= WindowShot(folder / "news-tab0-420-light.png", {.w = 420, .h = 560, .light = true, .unread = false});
  failed |= WindowShot(folder / "news-tab0-ar.png", {.rtl = true});
  failed |= ButtonShot(folder / "news-button.png");
  // Serves as the key of the game update's entry and, with /skills added, as the key of its
  // section, of the contents link and the start of the tip's key.
  const std::string game = "game:" + std::string(standin::kGameBuild);
  failed |= GameShot(folder / "news-tab1-dark.png", {.expanded = {"https://example.org/classic-world/news/7003"}});
  failed |= GameShot(folder / "news-tab1-pending-light.png", {.light = true, .pending = true});
  failed |= GameShot(folder / "news-topic-families.png",
                     {.h = 900, .expanded = {game}, .open = {{game + "/skills", true}}, .jump = game + "/skills"});
  // The tip's card lies inside the entry and its skills section, so both are opened and the view
  // jumps there before the pointer is placed.
  failed |= GameShot(folder / "news-skill-tip.png",
                     {.light = true, .expanded = {game}, .open = {{game + "/skills", true}}, .jump = game + "/skills",
                      .tip = game + "/skills/fam:Warrior/job:Fighter:changed/1101000"});
  failed |= GameShot(folder / "news-tab1-he.png", {.lang = "he", .expanded = {"https://example.org/classic-world/news/7003"}});
  failed |= TabShot(folder / "news-settings-tab.png");
  return failed;
}

}  // namespace bd::uishot
