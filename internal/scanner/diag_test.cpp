// OCR diagnostics: when a failing region is dumped, what a dump holds and how
// the folder is kept to the newest dumps.
#include "scanner/diag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "base/files.h"
#include "base/proc.h"

namespace bd::scanner {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs Diag on a fake clock and in a folder of its own, named by process id and a counter because
// each test gets a new fixture. The folder is removed but not created here, so a test can tell
// whether Diag made it.
class DiagTest : public ::testing::Test {
 protected:
  DiagTest() : scope_(clock_) {
    dir_ = fs::temp_directory_path() / fmt::format("bd-diag-{}-{}", bd::ProcessId(), counter_++);
    fs::remove_all(dir_);
  }
  ~DiagTest() override { fs::remove_all(dir_); }

  // An observation where the listed regions have a crop and fail.
  static Observation Failing(std::initializer_list<int> regions, bool withPrep = true) {
    Observation o;
    for (int i : regions) {
      o.raw[i] = img::Image(img::Rect{0, 0, 4, 3});
      if (withPrep) o.prep[i] = img::Gray(img::Rect{0, 0, 8, 6}, 255);
      o.failing[i] = true;
      // The quote inside the text makes the dump show whether it is escaped.
      o.text[i] = "3\"8";
    }
    return o;
  }
  std::set<std::string> Files() const {
    std::set<std::string> out;
    // Iterating a folder that does not exist would throw, so a missing one counts as empty.
    if (!fs::exists(dir_)) return out;
    for (const auto& e : fs::directory_iterator(dir_)) out.insert(e.path().filename().string());
    return out;
  }

  static inline int counter_ = 0;
  // Must stay declared before scope_: members are built in this order and destroyed in reverse, so
  // the clock outlives the scope that uses it.
  FakeClock clock_;
  ScopedClock scope_;
  fs::path dir_;
};

// Fails at 0 s, reads well at 9 s, fails again from 11 s. At 20 s that second failure is only nine
// seconds old; counted from 0 s it would have been dumped.
TEST_F(DiagTest, AFailureThatClearsIsNeverDumped) {
  Diag d(dir_);
  EXPECT_TRUE(d.Observe("n", Failing({kExp})).paths.empty());
  clock_.Advance(9s);
  EXPECT_TRUE(d.Observe("n", Observation{}).paths.empty());  // read well: the count starts over
  clock_.Advance(2s);
  EXPECT_TRUE(d.Observe("n", Failing({kExp})).paths.empty());
  clock_.Advance(9s);
  EXPECT_TRUE(d.Observe("n", Failing({kExp})).paths.empty());
  // A covered region (no crop) counts as not failing either.
  Observation covered = Failing({kExp});
  covered.raw[kExp] = {};
  // Now 25 s, fourteen seconds into the second failure and past the limit, so only the missing
  // crop holds the dump back.
  clock_.Advance(5s);
  EXPECT_TRUE(d.Observe("n", covered).paths.empty());
  EXPECT_FALSE(fs::exists(dir_));
}

// Checks both limits on their exact edge: nothing at 9.999 s and a dump at 10 s, then nothing 599
// s after that dump and another at 600 s.
TEST_F(DiagTest, DumpsAfterTenSecondsThenEveryTenMinutes) {
  Diag d(dir_);
  d.Observe("client 800x600, scale 3", Failing({kLevel, kExp}));
  clock_.Advance(9999ms);
  EXPECT_TRUE(d.Observe("n", Failing({kLevel, kExp})).paths.empty());
  clock_.Advance(1ms);
  const Dumped first = d.Observe("client 800x600, scale 3", Failing({kLevel, kExp}));
  ASSERT_FALSE(first.err) << first.err->Message();
  ASSERT_EQ(first.paths.size(), 6u);
  // The stamp is 15 characters: eight of date, a dash and six of time. It is taken from the first
  // name and expected in all six, since both regions are dumped in one call.
  const std::string stamp = first.paths[0].filename().string().substr(0, 15);
  std::vector<std::string> names;
  for (const auto& p : first.paths) names.push_back(p.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{stamp + "-level-raw.png", stamp + "-level-prep.png", stamp + "-level.txt",
                                             stamp + "-exp-raw.png", stamp + "-exp-prep.png", stamp + "-exp.txt"}));
  auto txt = ReadFile(first.paths[2]);
  ASSERT_TRUE(txt.has_value());
  EXPECT_TRUE(txt->starts_with("region level\ntext \"3\\\"8\"\nfailing since 2026-03-0")) << *txt;
  EXPECT_TRUE(txt->ends_with("\nclient 800x600, scale 3\n")) << *txt;

  // The regions never recover in this test, so this wait is measured from the last dump and not
  // from the start of the failure.
  clock_.Advance(599s);
  EXPECT_TRUE(d.Observe("n", Failing({kLevel, kExp})).paths.empty());
  clock_.Advance(1s);
  EXPECT_EQ(d.Observe("n", Failing({kLevel, kExp})).paths.size(), 6u);
}

TEST_F(DiagTest, WithoutAPreparedPictureOnlyTheCropAndText) {
  Diag d(dir_);
  d.Observe("n", Failing({kName}, false));
  clock_.Advance(10s);
  const Dumped got = d.Observe("n", Failing({kName}, false));
  ASSERT_EQ(got.paths.size(), 2u);
  EXPECT_TRUE(got.paths[0].string().ends_with("-name-raw.png"));
  EXPECT_TRUE(got.paths[1].string().ends_with("-name.txt"));
}

// Fifty old dumps plus a new one make 51, so exactly one is dropped. The old names start with 2020
// and sort before the new stamp, which makes second 00 the one to go.
TEST_F(DiagTest, KeepsTheNewestFiftyDumps) {
  fs::create_directories(dir_);
  auto touch = [&](const std::string& name) { std::ofstream(dir_ / name) << "x"; };
  for (int k = 0; k < 50; ++k) {
    const std::string base = fmt::format("20200101-0000{:02}-exp", k);
    touch(base + ".txt");
    touch(base + "-raw.png");
    if (k > 0) touch(base + "-prep.png");  // the oldest never had one
  }
  // Has no .txt of its own, so the rotation must leave it alone.
  touch("notes.png");
  Diag d(dir_);
  d.Observe("n", Failing({kExp}));
  clock_.Advance(10s);
  const Dumped got = d.Observe("n", Failing({kExp}));
  ASSERT_FALSE(got.err) << got.err->Message();
  const auto files = Files();
  EXPECT_FALSE(files.contains("20200101-000000-exp.txt"));
  EXPECT_FALSE(files.contains("20200101-000000-exp-raw.png"));
  EXPECT_TRUE(files.contains("20200101-000001-exp.txt"));
  EXPECT_TRUE(files.contains("20200101-000001-exp-prep.png"));
  EXPECT_TRUE(files.contains("notes.png"));
  // 50 dumps of three files less the missing prep are 149; notes.png makes 150, the new dump 153,
  // and the two files of the dropped dump leave 151.
  EXPECT_EQ(files.size(), 50u * 3 - 1 + 1 + 3 - 2);
}

// A plain file in the folder's place makes create_directories fail, so the error comes before any
// path is recorded.
TEST_F(DiagTest, AFailedWriteIsReportedAndNotRetriedForTenMinutes) {
  fs::create_directories(dir_.parent_path());
  std::ofstream(dir_) << "a file where the folder should be";
  Diag d(dir_);
  d.Observe("n", Failing({kExp}));
  clock_.Advance(10s);
  const Dumped got = d.Observe("n", Failing({kExp}));
  EXPECT_TRUE(got.err.has_value());
  EXPECT_TRUE(got.paths.empty());
  clock_.Advance(1s);
  // The region still fails and the folder still cannot be made; no error here means that no write
  // was attempted.
  EXPECT_FALSE(d.Observe("n", Failing({kExp})).err.has_value());
  fs::remove(dir_);
}

}  // namespace
}  // namespace bd::scanner
