/*
 * Exercises how pictures are fetched, kept in a folder, merged with a pack, cached and dated,
 * against a fake server, a temporary folder and, for the fetches, a fake clock. A bulk answer is a
 * zip holding bulk.json and the picture files it names; the fetch turns it into Pictures and
 * writes the keepable ones beside versions.json. Pictures are told apart by width alone, so a
 * width of 0 in an expectation means no image. The table tests of Needed and Due fix when a
 * picture is asked for again, and the last test runs cache, store and server together through
 * Refresh.
 */
#include "piclib/store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "base/files.h"
#include "ctl/bulk_testzip.h"
#include "ctl/ctl.h"
#include "img/codec.h"
#include "piclib/cache.h"
#include "piclib/index.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::piclib {
namespace {

using std::chrono::hours;
using testkit::Answer;
using testkit::FakeServer;
using ::testing::ElementsAre;

// PNG is a w × 1 picture: its width tells pictures apart.
std::string PNG(int w) { return img::EncodePNG(img::Image(img::Rect::XYWH(0, 0, w, 1))).value(); }

// Each entry of pictures names its zip member in "file"; a name that is not among files lets a
// test play an answer whose picture is absent.
std::string BulkZip(const nlohmann::json& pictures, const testzip::Files& files = {}) {
  testzip::Files all = {{"bulk.json", nlohmann::json{{"pictures", pictures}}.dump()}};
  all.insert(all.end(), files.begin(), files.end());
  return testzip::Make(all, true);
}

Answer Zip(std::string body) { return Answer{.status = 200, .body = std::move(body), .contentType = "application/zip"}; }

// All paths share the one version. The empty default stands for a server that names no version.
std::vector<Want> Wants(std::initializer_list<const char*> paths, const char* ver = "") {
  std::vector<Want> out;
  for (const char* p : paths) out.push_back({p, ver});
  return out;
}

// The order of the members matters: the clock is built before the scope that installs it, the
// server before the client that takes its URL, and the directory before the folder path inside it.
class StoreTest : public ::testing::Test {
 protected:
  FakeClock clock_;
  ScopedClock scoped_{clock_};
  testkit::TempDir dir_{"piclib-store"};
  FakeServer srv_;
  std::shared_ptr<const ctl::Client> client_ = ctl::Client::New(srv_.URL(), "tok", "i");
  std::filesystem::path folder_ = dir_.path / kVistrelFolder;
};

// The handler notes the size and first path of each request, so a batch that skips, repeats or
// reorders paths shows up as well as one that is too large: 4500 paths must split into 2000, 2000
// and 500, starting at 0, 2000 and 4000.
TEST_F(StoreTest, BulkRequestsCarryAtMost2000Paths) {
  std::vector<size_t> sizes;
  std::vector<std::string> firsts;
  srv_.Handle("POST", "/api/kb/bulk", [&](const testkit::Request& r) {
    const auto asked = nlohmann::json::parse(r.body)["pictures"];
    sizes.push_back(asked.size());
    firsts.push_back(asked.front().get<std::string>());
    // The answer lists no picture at all, which must not keep the later batches from being asked.
    return Zip(BulkZip(nlohmann::json::array()));
  });
  std::vector<Want> wants;
  for (int i = 0; i < 4500; i++) wants.push_back({"/images/mob/" + std::to_string(i) + ".png", ""});
  Store(folder_, nullptr).Fetch(*client_, wants, Now());
  EXPECT_THAT(sizes, ElementsAre(2000, 2000, 500));
  EXPECT_THAT(firsts, ElementsAre("/images/mob/0.png", "/images/mob/2000.png", "/images/mob/4000.png"));
}

// A stop asked while a batch is answered ends the fetch there: no further
// picture is decoded and no further batch asked. GCC 12 takes std::
// stop_source's constructor, inlined at -Og, for a read of an uninitialised
// value; the warning is about the standard library's header, not this test.
#pragma GCC diagnostic push
#ifndef __clang__  // a GCC warning clang does not have
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
TEST_F(StoreTest, AStopEndsTheFetchBetweenPictures) {
  std::stop_source stop;
  int asks = 0;
  srv_.Handle("POST", "/api/kb/bulk", [&](const testkit::Request&) {
    ++asks;
    // Asked from inside the handler, the stop is already set when the answer arrives, and the
    // answer still carries a picture that would decode. An empty result therefore shows that the
    // stop is looked at before the first picture.
    stop.request_stop();
    return Zip(BulkZip({{{"path", "/images/mob/0.png"}, {"v", "a"}, {"file", "p"}}}, {{"p", PNG(1)}}));
  });
  std::vector<Want> wants;
  // Without the stop these paths would need three requests, so a count of one proves that the
  // later batches were dropped.
  for (int i = 0; i < 4500; i++) wants.push_back({"/images/mob/" + std::to_string(i) + ".png", ""});
  Pictures got = Store(folder_, nullptr).Fetch(*client_, wants, Now(), stop.get_token());
  EXPECT_EQ(asks, 1);
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "0.png"));
}
#pragma GCC diagnostic pop

// One answer mixes a good picture with the ways an entry can fall short, so the test also shows
// that a bad entry does not spoil its neighbours.
TEST_F(StoreTest, BulkAnswersAreKeptOnlyUnderSafeNamesAndAskedPaths) {
  const nlohmann::json answered = {
      {{"path", "/images/mob/1.png"}, {"v", "mob-a"}, {"file", "p1"}},
      {{"path", "/images/mob/2.png"}, {"missing", true}},
      {{"path", "/images/mob/3.png"}, {"later", true}},
      {{"path", "/images/mob/4.jpg"}, {"v", "mob-b"}, {"file", "p4"}},  // shown, never kept
      {{"path", "/images/mob/5.png"}, {"v", "mob-c"}, {"file", "absent"}},
      {{"path", "/images/mob/6.png"}, {"v", "mob-d"}, {"file", "p6"}},       // not a picture
      {{"path", "/images/mob/evil.png"}, {"v", "mob-e"}, {"file", "p1"}},    // never asked
  };
  // The zip has no member "absent", which is what entry 5 points to. The entry for evil.png names
  // the perfectly good p1, so only its not having been asked for can keep it out.
  srv_.Handle("POST", "/api/kb/bulk", Zip(BulkZip(answered, {{"p1", PNG(1)}, {"p4", PNG(4)}, {"p6", "garbage"}})));
  const WallTime now = Now();
  // 7.png is asked for here but has no entry in the answer, the reverse of evil.png.
  Pictures got = Store(folder_, nullptr).Fetch(
      *client_, Wants({"/images/mob/1.png", "/images/mob/2.png", "/images/mob/3.png", "/images/mob/4.jpg",
                       "/images/mob/5.png", "/images/mob/6.png", "/images/mob/7.png"}),
      now);

  struct Case {
    const char* path;
    int width;  // 0: no image
    const char* ver;
  };
  // The versions mob-c and mob-d are not expected for 5.png and 6.png: a version is taken over
  // only together with a picture that decoded.
  const Case cases[] = {
      {"/images/mob/1.png", 1, "mob-a"}, {"/images/mob/2.png", 0, ""}, {"/images/mob/3.png", 0, ""},
      {"/images/mob/4.jpg", 4, "mob-b"}, {"/images/mob/5.png", 0, ""}, {"/images/mob/6.png", 0, ""},
  };
  // Failed entries must be present too, without an image but stamped with the time of the fetch,
  // because that stamp is what makes the next attempt wait.
  for (const Case& c : cases) {
    ASSERT_TRUE(got.contains(c.path)) << c.path;
    const Picture& p = got.at(c.path);
    EXPECT_EQ(p.img.Width(), c.width) << c.path;
    EXPECT_EQ(p.ver, c.ver) << c.path;
    EXPECT_EQ(p.at, now) << c.path;
  }
  EXPECT_FALSE(got.contains("/images/mob/7.png")) << "a path the answer leaves out gets nothing";
  EXPECT_FALSE(got.contains("/images/mob/evil.png"));

  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder_)) files.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before the comparison.
  std::ranges::sort(files);
  // Comparing the whole listing also catches files that should not be there, such as 4.jpg, which
  // was decoded and returned but must not be written.
  EXPECT_THAT(files, ElementsAre("1.png", "versions.json"));
  EXPECT_EQ(ReadFile(folder_ / "versions.json").value(), R"({"1.png":"mob-a"})");
}

// The 404 of the bulk request sends the fetch to single GETs. A plain image answer names no
// version, so the one kept has to be the version given in the Want.
TEST_F(StoreTest, AServerWithoutBulkIsAskedOnePictureAtATimeAndTheVersionIsKept) {
  srv_.Handle("POST", "/api/kb/bulk", Answer::Text("no such endpoint", 404));
  srv_.Handle("GET", "/images/mob/1.png", Answer{.body = PNG(3), .contentType = "image/png"});
  const WallTime now = Now();
  Pictures got = Store(folder_, nullptr).Fetch(*client_, {{"/images/mob/1.png", "mob-7"}, {"/images/mob/9.png", "mob-8"}}, now);

  ASSERT_EQ(srv_.Count("GET", "/images/mob/1.png"), 1u);
  // The date can be written out as a literal because the fixture replaces the clock.
  for (const auto& r : srv_.Requests()) {
    if (r.method == "GET") {
      EXPECT_EQ(r.query, "d=2026-03-05") << r.path;
    }
  }
  EXPECT_EQ(got.at("/images/mob/1.png").img.Width(), 3);
  EXPECT_EQ(got.at("/images/mob/1.png").ver, "mob-7");
  EXPECT_FALSE(got.at("/images/mob/9.png").HasImage()) << "a 404 of the picture itself";
  EXPECT_EQ(got.at("/images/mob/9.png").at, now);
  // 9.png failed, so its version mob-8 must not enter the index; a recorded version without a
  // picture would claim something the folder does not have.
  EXPECT_EQ(ReadFile(folder_ / "versions.json").value(), R"({"1.png":"mob-7"})");
  // 48 hours is past the day after which an unversioned picture is fetched again, so only the kept
  // version can make this false.
  EXPECT_FALSE(Needed(&got.at("/images/mob/1.png"), "mob-7", now + hours(48)))
      << "the kept version holds: not fetched again on the next load";
  // Read back from the folder as a new run would.
  Picture again = Store(folder_, nullptr).Read("/images/mob/1.png");
  EXPECT_EQ(again.img.Width(), 3);
  EXPECT_EQ(again.ver, "mob-7");
}

// The choice to ask picture by picture must rest on the status, not on the text of the error. Both
// paths get an entry without an image but with the time, so they wait like other failures.
TEST_F(StoreTest, OtherBulkFailuresStampTheBatchAsTried) {
  srv_.Handle("POST", "/api/kb/bulk", Answer::Text("upstream said 404", 502));
  const WallTime now = Now();
  Pictures got = Store(folder_, nullptr).Fetch(*client_, Wants({"/images/a.png", "/images/b.png"}), now);
  EXPECT_EQ(srv_.Count("GET", "/images/a.png"), 0u) << "a 404 in the words of a 502 is no missing bulk request";
  ASSERT_EQ(got.size(), 2u);
  for (const auto& [path, p] : got) {
    EXPECT_FALSE(p.HasImage()) << path;
    EXPECT_EQ(p.at, now) << path;
  }
}

// With the bulk request refused, single GETs are the only way left to these paths, so seeing
// nothing but POSTs shows that they were held back. Each path still gets its entry in the result.
TEST_F(StoreTest, PathsOutsideThePictureStoreAreNeverFetched) {
  srv_.Handle("POST", "/api/kb/bulk", Answer::Text("", 405));
  Pictures got = Store(folder_, nullptr).Fetch(*client_, Wants({"/api/status", "/images/../api/x.png"}), Now());
  for (const auto& r : srv_.Requests()) EXPECT_EQ(r.method, "POST") << r.path;
  EXPECT_EQ(got.size(), 2u);
}

TEST(Needed, WhenAKeptPictureIsFetchedAgain) {
  // A time far from zero keeps now - age well after the zero time, which is what a picture never
  // tried carries.
  const WallTime now = WallTime{} + hours(1000000);
  // Builds a cached picture of the given age; without an image it stands for a failed attempt.
  auto with = [&](bool image, std::string ver, hours age, bool pack = false) {
    Picture p;
    if (image) p.img = img::Image(img::Rect::XYWH(0, 0, 1, 1));
    p.ver = std::move(ver);
    p.at = now - age;
    p.fromLibrary = pack;
    return p;
  };
  struct Case {
    const char* what;
    std::optional<Picture> pic;
    const char* server;
    bool needed;
  };
  // Versions compare by the time they name: m-5 is second 5 and m-6 second 6, so a server version
  // that is later is fetched and an earlier one is not. "x" and "y" have no hyphen and both read
  // as the zero time; at equal times a different text is enough to fetch. A failure waits an hour
  // even when the server names a version, and Picture{} has the zero time, so its wait is long
  // over.
  const Case cases[] = {
      {"nothing cached", std::nullopt, "", true},
      {"same version", with(true, "m-5", hours(0)), "m-5", false},
      {"newer version", with(true, "m-5", hours(0)), "m-6", true},
      {"older version", with(true, "m-6", hours(0)), "m-5", false},
      {"unversioned, server names one", with(true, "", hours(0)), "m-5", true},
      {"two unreadable versions count as equal times", with(true, "x", hours(0)), "y", true},
      {"versioned, server names none", with(true, "m-5", hours(100)), "", false},
      {"from the pack, server names none", with(true, "", hours(100), true), "", false},
      {"unversioned, 23 h", with(true, "", hours(23)), "", false},
      {"unversioned, 25 h", with(true, "", hours(25)), "", true},
      {"failed just now", with(false, "", hours(0)), "m-5", false},
      {"failed an hour ago", with(false, "", hours(1)), "m-5", true},
      {"never tried", Picture{}, "", true},
  };
  for (const Case& c : cases) {
    // An empty optional becomes a null pointer, which Needed takes as nothing cached.
    EXPECT_EQ(Needed(c.pic ? &*c.pic : nullptr, c.server, now), c.needed) << c.what;
  }
}

// Here age alone decides, and both limits are inclusive: an image is due at exactly 24 hours and a
// failure at exactly 1 hour.
TEST(Due, WhenAWorldMapPictureIsFetchedAgain) {
  const WallTime now = WallTime{} + hours(1000000);
  auto at = [&](bool image, hours age) {
    Picture p;
    if (image) p.img = img::Image(img::Rect::XYWH(0, 0, 1, 1));
    p.ver = "m-1";  // a version does not matter here
    p.at = now - age;
    return p;
  };
  struct Case {
    const char* what;
    std::optional<Picture> pic;
    bool due;
  };
  const Case cases[] = {
      {"none", std::nullopt, true},         {"never had", Picture{}, true},
      {"image, 23 h", at(true, hours(23)), false}, {"image, 24 h", at(true, hours(24)), true},
      {"failed just now", at(false, hours(0)), false}, {"failed, 1 h", at(false, hours(1)), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Due(c.pic ? &*c.pic : nullptr, now), c.due) << c.what;
}

// Sets up the two places a picture can be read from. The folder's copy is 2 wide and the pack's 5,
// so the width of the result tells which one was read.
class ReadTest : public ::testing::Test {
 protected:
  // Pack writes a pack listing "/images/m.png" at version packVer with a
  // picture 5 wide (or bytes that do not decode).
  std::unique_ptr<Library> Pack(const std::string& packVer, bool decodes = true) {
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // "pictures" maps each path to its version.
    const nlohmann::json index = {{"pictures", {{"/images/m.png", packVer}, {"/images/m.jpg", packVer}}}};
    const std::string bytes = decodes ? PNG(5) : std::string("nope");
    // The counter gives each pack a file of its own, so a new one does not overwrite a pack that a
    // Library may still be reading.
    const auto file = dir_.path / ("pack" + std::to_string(packs_++) + ".zip");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before Open reads it.
    std::ofstream(file, std::ios::binary)
        << testzip::Make({{"library.json", index.dump()}, {"images/m.png", bytes}, {"images/m.jpg", PNG(5)}});
    return Library::Open(file).value();
  }
  // Keep puts a picture 2 wide in the folder with a recorded version.
  void Keep(const std::string& ver) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "m.png", std::ios::binary) << PNG(2);
    // With an empty ver nothing is recorded, which makes the copy an unversioned one.
    if (!ver.empty()) IndexFor(folder_)->Set("m.png", ver);
  }

  testkit::TempDir dir_{"piclib-read"};
  std::filesystem::path folder_ = dir_.path / kVistrelFolder;
  int packs_ = 0;
};

// m-2 is one second later than m-1 and beats it from either side. On equal versions the folder
// wins, an unversioned folder copy counts as older than a versioned one, and a pack copy that does
// not decode falls back to the folder.
TEST_F(ReadTest, TheLaterCopyOfFolderAndPackIsRead) {
  struct Case {
    const char* what;
    const char* kept;  // nullptr: no file in the folder
    const char* packed;  // nullptr: no pack
    bool packDecodes;
    int width;
    bool fromLibrary;
  };
  const Case cases[] = {
      {"pack later", "m-1", "m-2", true, 5, true},
      {"folder later", "m-2", "m-1", true, 2, false},
      {"equal", "m-2", "m-2", true, 2, false},
      {"folder unversioned", "", "m-1", true, 5, true},
      {"no pack", "m-1", nullptr, true, 2, false},
      {"pack copy broken", "", "m-1", false, 2, false},
      {"only the pack", nullptr, "m-1", true, 5, true},
      {"nothing", nullptr, nullptr, true, 0, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_);
    // Blanked through the index as well, so that the version recorded by the case before does not
    // carry over into this one.
    IndexFor(folder_)->Set("m.png", "");
    if (c.kept != nullptr) Keep(c.kept);
    // The pack must live as long as the Store below, which is handed only a bare pointer to it.
    auto pack = c.packed != nullptr ? Pack(c.packed, c.packDecodes) : nullptr;
    Picture p = Store(folder_, pack.get()).Read("/images/m.png");
    EXPECT_EQ(p.img.Width(), c.width) << c.what;
    EXPECT_EQ(p.fromLibrary, c.fromLibrary) << c.what;
    if (c.fromLibrary) {
      EXPECT_EQ(p.ver, c.packed) << c.what;
    }
  }
}

// The file is made 30 hours old by hand, because a stamp taken at the time of reading would
// otherwise hardly differ from the file's own time.
TEST_F(ReadTest, AFolderCopyIsStampedWithItsFileTime) {
  Keep("m-1");
  const std::filesystem::file_time_type when = std::filesystem::file_time_type::clock::now() - hours(30);
  std::filesystem::last_write_time(folder_ / "m.png", when);
  const Picture p = Store(folder_, nullptr).Read("/images/m.png");
  EXPECT_EQ(p.at, ModTime(folder_ / "m.png").value());
  EXPECT_LT(p.at, Now()) << "read 30 h after it was kept";
  EXPECT_EQ(p.ver, "m-1");
}

TEST_F(ReadTest, AnUnsafeNameIsNeverReadNotEvenFromThePack) {
  auto pack = Pack("m-1");
  const Store store(folder_, pack.get());
  // The pack does list m.jpg and holds a picture that decodes for it, so the missing image comes
  // from the rule on names. The zero time below marks it as never tried.
  EXPECT_FALSE(store.Read("/images/m.jpg").HasImage());
  EXPECT_EQ(store.Read("/images/m.jpg").at, WallTime{});
  EXPECT_FALSE(store.Read("/images/" + std::string(81, 'a') + ".png").HasImage());
}

// The entries are set in the order b, a and must come out as a, b without spaces; the text is
// compared byte for byte.
TEST(Index, KeptAsCompactSortedJSONAndDamagedIsEmpty) {
  testkit::TempDir dir("piclib-index");
  {
    Index index(dir.path);
    index.Set("b.png", "v-2");
    index.Set("a.png", "v-1");
    index.Save();
  }
  EXPECT_EQ(ReadFile(dir.path / "versions.json").value(), R"({"a.png":"v-1","b.png":"v-2"})");
  // A new Index has only the file to go by, so this shows that Save and loading agree.
  EXPECT_EQ(Index(dir.path).Get("b.png"), "v-2");

  struct Case {
    const char* text;
    size_t entries;
  };
  // A value that is not a string drops only its own entry: of a.png and b.png, b.png stays. Text
  // that is no object or breaks off gives no entries.
  const Case cases[] = {{"", 0}, {"[1,2]", 0}, {"{\"a.png\":1,\"b.png\":\"v\"}", 1}, {"{\"a.png\":", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseIndex(c.text).size(), c.entries) << c.text;
}

// Put merges rather than replaces when the new picture has no image: the old image stays, while
// time and version come from the new attempt. The blank version is what makes Needed true as soon
// as the server names m-1, even with no time passed.
TEST(Cache, AFailedRefetchNeverLosesTheImage) {
  Cache cache;
  Picture good;
  good.img = img::Image(img::Rect::XYWH(0, 0, 4, 1));
  good.ver = "m-1";
  good.at = WallTime{} + hours(1);
  cache.Put("/images/a.png", good);
  Picture later;
  later.at = WallTime{} + hours(2);
  cache.Put("/images/a.png", later);
  const Picture got = cache.Get("/images/a.png").value();
  EXPECT_EQ(got.img.Width(), 4);
  EXPECT_EQ(got.at, later.at) << "the new attempt's time";
  EXPECT_EQ(got.ver, "") << "and its version";
  EXPECT_TRUE(Needed(&got, "m-1", got.at)) << "asked for again at the next refresh that names a version";
}

TEST(Cache, PictureSetReadsEachPathOnceAndTheFirstCachedWins) {
  testkit::TempDir dir("piclib-cache");
  std::filesystem::create_directories(dir.path);
  std::ofstream(dir.path / "a.png", std::ios::binary) << PNG(6);
  const Store store(dir.path, nullptr);
  Cache cache;
  Picture fetched;
  fetched.img = img::Image(img::Rect::XYWH(0, 0, 9, 1));
  // Four paths come down to two: the empty one is skipped and the repeated one counts once.
  Pictures first = cache.PictureSet(store, {"/images/a.png", "", "/images/a.png", "/images/none.png"});
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first.at("/images/a.png").img.Width(), 6);
  EXPECT_FALSE(first.at("/images/none.png").HasImage());
  ASSERT_TRUE(cache.Get("/images/none.png").has_value()) << "a miss is cached too";
  // The folder still holds the picture 6 wide, so reading 9 afterwards shows that the cache is
  // asked before the folder.
  cache.Put("/images/a.png", fetched);
  EXPECT_EQ(cache.PictureSet(store, {"/images/a.png"}).at("/images/a.png").img.Width(), 9);
}

TEST_F(StoreTest, ARefreshClaimsWhatItFetchesSoASecondOneLeavesIt) {
  std::vector<std::vector<std::string>> asked;
  srv_.Handle("POST", "/api/kb/bulk", [&](const testkit::Request& r) {
    asked.push_back(nlohmann::json::parse(r.body)["pictures"]);
    return Zip(BulkZip({{{"path", "/images/b.png"}, {"v", "b-1"}, {"file", "b"}}}, {{"b", PNG(2)}}));
  });
  Cache cache;
  const Store store(folder_, nullptr);
  // Given as b, a and an empty path, so both the sorting and the skipping can be seen in the
  // request.
  const std::vector<Want> wants = {{"/images/b.png", "b-1"}, {"/images/a.png", "a-1"}, {"", "x"}};
  Pictures got = Refresh(cache, store, *client_, wants, Now());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_THAT(asked[0], ElementsAre("/images/a.png", "/images/b.png")) << "in byte order, empty paths left out";
  // a.png was asked for but not answered, and so is missing from the result even though the cache
  // has it claimed.
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(cache.Get("/images/b.png")->img.Width(), 2);

  // The path the answer left out was claimed: it waits its hour like a failure.
  EXPECT_TRUE(Refresh(cache, store, *client_, wants, Now() + std::chrono::minutes(59)).empty());
  // b.png already has version b-1, and a.png is one minute short of its hour, so no request goes
  // out.
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(cache.Claim({{"/images/b.png", "b-2"}}, Now()).size() == 1) << "a newer version is claimed at once";
}

}  // namespace
}  // namespace bd::piclib
