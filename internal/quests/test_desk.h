// The Quests window on a desk of its own for tests: a face that records
// every call the window makes, and a pen that only keeps the texts.
#pragma once

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "quests/keys.h"
#include "quests/window.h"
#include "questtypes/fixture.h"

namespace bd::quests::testing {

// TallyPen draws nothing; every text is 7 pixels a character.
class TallyPen final : public Pen {
 public:
  // Always the theme for false, so a test sees the same colours whatever the saved settings are.
  const gfx::Theme& Theme() const override { return gfx::ThemeOf(false); }
  void Fill(Rect, gfx::Colour, int, gfx::Colour) override {}
  void Text(std::string_view t, Rect, gfx::Colour, gfx::Font, int) override { texts.emplace_back(t); }
  // A wrapped text is kept whole as one entry, in drawing order with the plain ones, so tests
  // compare full strings and not lines.
  void Wrapped(std::string_view t, Rect, gfx::Colour, gfx::Font) override { texts.emplace_back(t); }
  // Every wrapped text is 20 high whatever its length or width, which keeps layout numbers
  // independent of wrapping.
  int WrapH(std::string_view, int, gfx::Font) override { return 20; }
  // Counts bytes: "Quest 1" is 7 bytes and so 49 wide, while a character outside ASCII counts once
  // for each of its UTF-8 bytes.
  int W(std::string_view t, gfx::Font) override { return 7 * static_cast<int>(t.size()); }
  void Runs(const std::vector<gfx::Seg>&, Rect, gfx::Font) override {}
  bool Picture(const ui::Picture& p, int, int, int) override { return p != nullptr; }
  void HeaderPicture(const ui::Picture&, int, int, int) override {}
  // Runs the drawing at once without clipping, so texts keeps even what would fall outside the
  // rectangle.
  void Clipped(Rect, const std::function<void()>& draw) override { draw(); }
  void Slider(Rect, int, Rect, Rect) override {}
  void Grip(Rect) override {}
  void ShareIcon(int, int, int, int, gfx::Colour) override {}
  void NavButton(Rect, int) override {}
  std::vector<std::string> texts;
};

// Desk is the window on a desk of its own: a 1920 × 1040 work area, a game
// at (277, 60) 1366 × 768 with its status bar 70 high, and a record of
// every call the window makes.
struct Desk {
  // The settings hook returns a copy of this on each call, so a test may change it between two
  // calls.
  settingsfile::Settings s;
  std::shared_ptr<QuestsBox> box = std::make_shared<QuestsBox>();
  std::map<std::string, int> givers;
  std::vector<QuestOp> ops;
  std::vector<std::string> uses, calls;
  std::vector<std::vector<ui::Hint>> hints;
  std::vector<img::Point> moves;
  // The timers now set, by id; setting an id again replaces its interval. Nothing here fires them.
  std::map<uint64_t, std::chrono::milliseconds> timers;
  std::vector<std::pair<int, int>> presents;
  TallyPen pen;
  img::Rect work = img::Rect::XYWH(0, 0, 1920, 1040);
  double scale = 1;
  // Answers both offStage and gameAway, so the two cannot differ on this desk.
  bool away = false;
  std::vector<std::pair<std::string, std::string>> searches;
  img::Point origin{100, 50};
  std::vector<bool> captures, keyboards;
  std::vector<std::string> maps;
  int pressed = 0;  // presses told to the world map
  // Declared last so that it is destroyed first, while the fields its hooks write to are still
  // alive.
  std::unique_ptr<QuestsWindow> win;

  // Every hook that needs the desk captures this, so a Desk must stay where it was built: a moved
  // one would leave the window calling into the old object.
  Desk() {
    QuestsFace f;
    f.settings = [this] { return s; };
    // Changes the settings in place and then notes "save", so a test can count saves without a
    // file.
    f.keep = [this](const std::function<void(settingsfile::Settings&)>& change) {
      change(s);
      calls.push_back("save");
    };
    f.setTimer = [this](uint64_t id, std::chrono::milliseconds every) { timers[id] = every; };
    f.killTimer = [this](uint64_t id) { timers.erase(id); };
    f.offStage = [this] { return away; };
    f.gameAway = [this] { return away; };
    f.scale = [this] { return scale; };
    // The second number is the top of the status bar: 60 + 768 - 70 = 758.
    f.home = [] { return std::pair<img::Rect, int>{img::Rect::XYWH(277, 60, 1366, 768), 60 + 768 - 70}; };
    f.workAround = [this](img::Rect) { return work; };
    f.create = [this] {
      calls.push_back("create");
      return true;
    };
    f.moveTo = [this](img::Point p) { moves.push_back(p); };
    f.show = [this] { calls.push_back("show"); };
    f.hide = [this] { calls.push_back("hide"); };
    f.raised = [this] { calls.push_back("raised"); };
    // Paints at once; clearing first means pen.texts holds the latest paint only, while presents
    // keeps the size of each one.
    f.present = [this](int w, int h, const std::function<void(Pen&)>& paint) {
      presents.emplace_back(w, h);
      pen.texts.clear();
      paint(pen);
    };
    f.chipWidth = [](std::string_view t) { return 7 * static_cast<int>(t.size()); };
    f.hints = [this](const std::vector<ui::Hint>& h) { hints.push_back(h); };
    f.op = [this](const QuestOp& op) { ops.push_back(op); };
    f.use = [this](const std::string& name) { uses.push_back(name); };
    // A key without an entry counts 0 and is not added to the map.
    f.givers = [this](std::string_view key) {
      auto it = givers.find(std::string(key));
      return it == givers.end() ? 0 : it->second;
    };
    f.searchWorld = [this](const std::string& mode, const std::string& name) { searches.emplace_back(mode, name); };
    f.button = [this] { calls.push_back("button"); };
    f.origin = [this] { return origin; };
    // Moving also updates origin, so the window reads back the place it asked for.
    f.moveTo = [this](img::Point p) {
      moves.push_back(p);
      origin = p;
    };
    f.capture = [this](bool on) { captures.push_back(on); };
    f.keyboard = [this](bool on) { keyboards.push_back(on); };
    f.openMap = [this](const std::string& id) { maps.push_back(id); };
    f.pressed = [this] { ++pressed; };
    win = std::make_unique<QuestsWindow>(std::move(f), box);
  }
  // Joins op and id with a space; an empty id leaves the op alone, with no trailing space.
  std::vector<std::string> Ops() const {
    std::vector<std::string> out;
    for (const QuestOp& o : ops) out.push_back(o.op + (o.id.empty() ? "" : " " + o.id));
    return out;
  }
  void Data() {
    QuestsData d;
    const questtypes::Answer a = questtypes::InventedQuests();
    d.list = a.quests;
    d.areas = a.areas;
    d.level = 31;
    box->SetQuests(d);
  }
  // Looks at the latest set of hints only and wants the exact text; false before any set has come.
  bool Hinted(std::string_view text) const {
    if (hints.empty()) return false;
    const auto& h = hints.back();
    return std::any_of(h.begin(), h.end(), [&](const ui::Hint& x) { return x.text == text; });
  }
};

}  // namespace bd::quests::testing
