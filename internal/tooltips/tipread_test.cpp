#include "tooltips/tipread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "tooltips/tipfind.h"
#include "testkit/frame_tooltip.h"
#include "testkit/soon.h"

namespace bd::tooltips {
namespace {

uint64_t PictureHash(const img::Gray& pic) {
  uint64_t h = 0xcbf29ce484222325ULL;
  auto mix = [&](uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; };
  mix(static_cast<uint64_t>(pic.Width()));
  mix(static_cast<uint64_t>(pic.Height()));
  for (int y = pic.Bounds().y0; y < pic.Bounds().y1; ++y) {
    for (int x = pic.Bounds().x0; x < pic.Bounds().x1; ++x) mix(pic.At(x, y));
  }
  return h;
}

// HashEngine answers by the prepared picture's hash from a table; unknown
// pictures read as nothing. It counts its calls per answer and may fail on
// pictures marked so. Given another engine's count, its read number waitAt
// waits until that engine has made afterReads reads, so the other's rows come
// back first.
class HashEngine : public ocr::Engine {
 public:
  explicit HashEngine(const std::map<uint64_t, std::string>& table) : table_(table) {}
  Result<void> Close() override { return {}; }
  Result<std::string> Read(const img::Gray& pic, ocr::Mode mode) override {
    // Only one task may use an engine at a time.
    EXPECT_FALSE(busy_.exchange(true));
    EXPECT_EQ(mode, ocr::Mode::kLine);
    if (after != nullptr && calls == waitAt) {
      EXPECT_TRUE(testkit::Soon([this] { return after->load() >= afterReads; }, std::chrono::seconds(10)))
          << "the other engine never read";
    }
    const uint64_t h = PictureHash(pic);
    hashes.push_back(h);
    ++calls;
    busy_ = false;
    auto it = table_.find(h);
    if (it == table_.end()) return std::string();
    if (it->second == "FAIL") return Failf("ocr: broken picture");
    return it->second;
  }
  std::atomic<int> calls{0};
  const std::atomic<int>* after = nullptr;  // another engine's calls, waited for before read waitAt
  int waitAt = 0;
  int afterReads = 1;
  std::vector<uint64_t> hashes;

 private:
  const std::map<uint64_t, std::string>& table_;
  std::atomic<bool> busy_{false};
};

// Scene is one synthetic tooltip and the table that reads it: every
// picture a read can prepare, learnt by one read with a blind engine (the
// name's two preparations, then every preparation of each row in turn),
// answers its line's text.
struct Scene {
  img::Image frame;
  img::Point dot;
  double s = 1;
  std::map<uint64_t, std::string> table;
  std::vector<std::vector<uint64_t>> rowPictures;  // per row, per preparation

  // Answer sets the text of one preparation of a row.
  void Answer(std::size_t row, std::size_t prep, std::string text) { table[rowPictures[row][prep]] = std::move(text); }
};

Scene Learn(const testkit::ItemTooltipLook& shown, double s, const std::vector<std::string>& texts = {}) {
  Scene sc;
  sc.s = s;
  sc.dot = {static_cast<int>(40 * s), static_cast<int>(30 * s)};
  auto c = testkit::Canvas::Make({0, 0, static_cast<int>(400 * s), static_cast<int>(260 * s)});
  EXPECT_TRUE(c.has_value());
  EXPECT_TRUE(testkit::DrawItemTooltip(*c, sc.dot, s, shown).has_value());
  sc.frame = c->ToImage();
  std::map<uint64_t, std::string> none;
  HashEngine blind(none);
  EXPECT_TRUE(ReadTooltipUncached(sc.frame, sc.dot, blind, s, {}).has_value());
  const std::size_t preps = s < 1.6 ? 8 : 4;
  EXPECT_EQ(blind.hashes.size(), 2 + shown.lines.size() * preps);
  sc.table[blind.hashes[0]] = shown.name;
  sc.table[blind.hashes[1]] = shown.name;
  for (std::size_t r = 0; r < shown.lines.size(); ++r) {
    sc.rowPictures.emplace_back(blind.hashes.begin() + 2 + r * preps, blind.hashes.begin() + 2 + (r + 1) * preps);
    for (uint64_t h : sc.rowPictures.back()) sc.table[h] = r < texts.size() ? texts[r] : shown.lines[r];
  }
  return sc;
}

testkit::ItemTooltipLook FiveLines() {
  return {"Red Hat", {"Type: Hat", "STR : +12 (10 + 2)", "DEX : +3", "Weapon Def. : 20", "Jump : +1"}};
}

const Tooltip kFiveRead{{}, "Red Hat",
                        {{"STR", 12, 10, 2}, {"DEX", 3, 3, 0}, {"Weapon Defense", 20, 20, 0}, {"Jump", 1, 1, 0}},
                        {{"Type", "Hat"}}, 5};

TEST(TipRead, WholeTooltipAtEachScale) {
  for (double s : {0.8, 1.0, 1.6, 2.0}) {
    SCOPED_TRACE(s);
    Scene sc = Learn(FiveLines(), s);
    HashEngine eng(sc.table);
    auto tip = ReadTooltipWith(sc.frame, sc.dot, eng, s, {});
    ASSERT_TRUE(tip.has_value()) << tip.error().Message();
    Tooltip want = kFiveRead;
    want.at = sc.dot;
    EXPECT_EQ(*tip, want);
    EXPECT_TRUE(tip->Complete());
    // Name once, the property at its first reading, each stat when two agree.
    EXPECT_EQ(eng.calls, 1 + 1 + 4 * 2);
  }
}

TEST(TipRead, TwoEnginesKeepRowOrder) {
  Scene sc = Learn(FiveLines(), 1);
  for (bool callerWaits : {true, false}) {
    // Whichever engine is held back until the other has read, the rows
    // come back in their order.
    HashEngine a(sc.table), b(sc.table);
    if (callerWaits) {
      // The caller's engine reads the name before the rows are shared out.
      a.after = &b.calls;
      a.waitAt = 1;
    } else {
      // The helper waits until the caller's engine has read a row as well
      // as the name; the caller's engine then waits at its next read until
      // the helper has read, so that it cannot take every row alone while
      // the helper's task starts (a slow thread start under Wine did).
      b.after = &a.calls;
      b.afterReads = 2;
      a.after = &b.calls;
      a.waitAt = 2;
    }
    TipOpts opts;
    opts.extra = {&b};
    auto tip = ReadTooltipWith(sc.frame, sc.dot, a, 1, opts);
    ASSERT_TRUE(tip.has_value());
    Tooltip want = kFiveRead;
    want.at = sc.dot;
    EXPECT_EQ(*tip, want);
    EXPECT_GT(b.calls, 0);
    EXPECT_EQ(a.calls + b.calls, 10);
  }
  // One row: the caller's engine alone.
  Scene one = Learn({"Red Hat", {"DEX : +3"}}, 1);
  HashEngine a(one.table), b(one.table);
  TipOpts opts;
  opts.extra = {&b};
  ASSERT_TRUE(ReadTooltipWith(one.frame, one.dot, a, 1, opts).has_value());
  EXPECT_EQ(b.calls, 0);
}

TEST(TipRead, LineDecisions) {
  const double s = 1;
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // per preparation of the one row; missing ones read nothing
    Bases bases;
    int calls;                          // for the row
    std::optional<Stat> stat;
    std::optional<Prop> prop;
    bool cached;
  };
  const Case cases[] = {
      {"known base at once", {"STR : +12 (10 + 2)"}, {{"STR", 10}}, 1, Stat{"STR", 12, 10, 2}, {}, true},
      {"base disagrees: all tried, the based reading", {"STR : +12 (11 + 1)"}, {{"STR", 10}}, 8,
       Stat{"STR", 12, 11, 1}, {}, false},
      {"pair twice, labels differ", {"STR : +12 (10 + 2)", "", "STRR : +12 (10 + 2)"}, {}, 3, Stat{"STR", 12, 10, 2},
       {}, true},
      {"pair differs: best of all", {"STR : +12 (10 + 2)", "STR : +12 (9 + 3)"}, {}, 8, Stat{"STR", 12, 10, 2}, {},
       false},
      {"sure property stops", {"Type: Hat"}, {}, 1, {}, Prop{"Type", "Hat"}, true},
      {"unsure property goes on", {"Tyqe: Hat"}, {}, 8, {}, Prop{"Type", "Hat"}, false},
      {"nothing", {}, {}, 8, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene sc = Learn({"Red Hat", {"Line"}}, s);
    for (uint64_t h : sc.rowPictures[0]) sc.table.erase(h);
    for (std::size_t p = 0; p < c.answers.size(); ++p) sc.Answer(0, p, c.answers[p]);
    HashEngine eng(sc.table);
    LineCache cache;
    auto got = ReadTipLine(sc.frame, sc.dot, Bullets(sc.frame, sc.dot.x, sc.dot.y, s).at(0), eng, c.bases, &cache, s);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(eng.calls, c.calls);
    EXPECT_EQ(got->stat ? std::optional<Stat>(*got->stat) : std::nullopt, c.stat);
    EXPECT_EQ(got->prop ? std::optional<Prop>(*got->prop) : std::nullopt, c.prop);
    EXPECT_EQ(cache.Size(), c.cached ? 1u : 0u);
  }
  EXPECT_GE(SnapLabel("STRR").similarity, 0.7);
  EXPECT_LT(SnapLabel("STRR").similarity, 1);
  EXPECT_GE(SnapLabel("Tyqe").similarity, 0.7);
  EXPECT_LT(SnapLabel("Tyqe").similarity, 0.9);
}

TEST(TipRead, SameStatTwiceKeepsTheFirst) {
  Scene sc = Learn({"Red Hat", {"STR : +12 (10 + 2)", "STR : +5", "Type: Hat"}}, 1);
  HashEngine eng(sc.table);
  auto tip = ReadTooltipWith(sc.frame, sc.dot, eng, 1, {});
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->stats, (std::vector<Stat>{{"STR", 12, 10, 2}}));
  EXPECT_EQ(tip->props.size(), 1u);
  EXPECT_FALSE(tip->Complete());  // three lines, two records
}

TEST(TipRead, MemoAndLineCache) {
  Scene sc = Learn(FiveLines(), 1);
  TipOpts opts;
  opts.memo = std::make_shared<TipMemo>();
  opts.lines = std::make_shared<LineCache>();
  HashEngine eng(sc.table);
  ASSERT_TRUE(ReadTooltipWith(sc.frame, sc.dot, eng, 1, opts).has_value());
  EXPECT_EQ(opts.memo->Size(), 1u);
  EXPECT_EQ(opts.lines->Size(), 5u);
  const int first = eng.calls;
  // The same picture moved: a memo hit at the new dot, no OCR at all.
  const img::Image moved = sc.frame.WithOrigin({7, 9});
  auto again = ReadTooltipWith(moved, {sc.dot.x + 7, sc.dot.y + 9}, eng, 1, opts);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(eng.calls, first);
  EXPECT_EQ(again->at, (img::Point{sc.dot.x + 7, sc.dot.y + 9}));
  EXPECT_EQ(again->stats, kFiveRead.stats);
  // Without the memo the line cache still spares every line: the name only.
  TipOpts linesOnly = opts;
  linesOnly.memo = nullptr;
  ASSERT_TRUE(ReadTooltipWith(sc.frame, sc.dot, eng, 1, linesOnly).has_value());
  EXPECT_EQ(eng.calls, first + 1);
}

TEST(TipRead, FailuresKeepNothing) {
  for (int engines : {1, 2}) {
    SCOPED_TRACE(engines);
    Scene sc = Learn(FiveLines(), 1);
    sc.Answer(3, 0, "FAIL");
    TipOpts opts;
    opts.memo = std::make_shared<TipMemo>();
    HashEngine a(sc.table), b(sc.table);
    if (engines == 2) opts.extra = {&b};
    auto tip = ReadTooltipWith(sc.frame, sc.dot, a, 1, opts);
    ASSERT_FALSE(tip.has_value());
    EXPECT_NE(tip.error().Message().find("broken picture"), std::string::npos);
    EXPECT_EQ(opts.memo->Size(), 0u);
    if (engines == 2) {
      EXPECT_EQ(a.calls + b.calls, 1 + 1 + 3 * 2 + 1);  // every other row still read
    }
    // Mended, a later read of the same picture reads again.
    sc.Answer(3, 0, "Weapon Def. : 20");
    const int before = a.calls;
    TipOpts memoOnly;
    memoOnly.memo = opts.memo;
    ASSERT_TRUE(ReadTooltipWith(sc.frame, sc.dot, a, 1, memoOnly).has_value());
    EXPECT_GT(a.calls, before);
    EXPECT_EQ(opts.memo->Size(), 1u);
  }
  // A broken name ends the read before any line.
  Scene sc = Learn(FiveLines(), 1);
  for (auto& [h, text] : sc.table) {
    if (text == "Red Hat") text = "FAIL";
  }
  HashEngine eng(sc.table);
  EXPECT_FALSE(ReadTooltipWith(sc.frame, sc.dot, eng, 1, {}).has_value());
  EXPECT_EQ(eng.calls, 1);
}

TEST(TipRead, NoBulletsNameOnly) {
  Scene sc = Learn({"Red Hat", {}}, 1);
  HashEngine eng(sc.table);
  TipOpts opts;
  opts.memo = std::make_shared<TipMemo>();
  auto tip = ReadTooltipWith(sc.frame, sc.dot, eng, 1, opts);
  ASSERT_TRUE(tip.has_value());
  EXPECT_EQ(tip->name, "Red Hat");
  EXPECT_EQ(tip->lines, 0);
  EXPECT_TRUE(tip->Complete());
  EXPECT_EQ(opts.memo->Size(), 1u);
}

TEST(TipRead, CachesStartOverWhenFull) {
  TipMemo memo;
  Tooltip tip{{}, "Red Hat", {}, {}, 0};
  for (uint64_t k = 0; k < TipMemo::kLimit; ++k) memo.Put(k, tip);
  EXPECT_EQ(memo.Size(), 256u);
  memo.Put(1000, tip);  // the 257th
  EXPECT_EQ(memo.Size(), 1u);
  EXPECT_TRUE(memo.Get(1000).has_value());
  Tooltip partial = tip;
  partial.lines = 1;
  memo.Put(2000, partial);
  EXPECT_FALSE(memo.Get(2000).has_value());

  LineCache lines;
  const LineRead line{std::make_shared<const Stat>(Stat{"STR", 1, 1, 0}), nullptr};
  for (uint64_t k = 0; k < LineCache::kLimit; ++k) lines.Put(k, line);
  EXPECT_EQ(lines.Size(), 1024u);
  lines.Put(5000, line);
  EXPECT_EQ(lines.Size(), 1u);
}

// Readers on several threads share the memo and the line cache, each with
// its own engines, as the capture loop and the store's scans do. The build
// runs it under AddressSanitizer; a ThreadSanitizer build checks the locks.
TEST(TipRead, SharedCachesUnderManyReaders) {
  std::vector<Scene> scenes;
  scenes.push_back(Learn(FiveLines(), 1));
  scenes.push_back(Learn({"Blue Hat", {"Type: Hat", "INT : +4 (3 + 1)", "MaxMP : +20"}}, 1));
  TipOpts shared;
  shared.memo = std::make_shared<TipMemo>();
  shared.lines = std::make_shared<LineCache>();
  shared.bases = [](std::string_view name) -> std::optional<Bases> {
    if (name == "Red Hat") return Bases{{"STR", 10}};
    return std::nullopt;
  };
  std::atomic<int> wrong{0};
  {
    std::vector<std::jthread> readers;
    for (int t = 0; t < 8; ++t) {
      readers.emplace_back([&, t] {
        for (int i = 0; i < 20; ++i) {
          const Scene& sc = scenes[static_cast<std::size_t>(t + i) % 2];
          HashEngine a(sc.table), b(sc.table);
          TipOpts opts = shared;
          opts.extra = {&b};
          if (i % 3 == 0) opts.memo = nullptr;
          auto tip = ReadTooltipWith(sc.frame, sc.dot, a, 1, opts);
          if (!tip || !tip->Complete() || tip->name != (&sc == &scenes[0] ? "Red Hat" : "Blue Hat")) ++wrong;
        }
      });
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(shared.memo->Size(), 2u);
}

}  // namespace
}  // namespace bd::tooltips
