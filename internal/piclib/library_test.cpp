/*
 * Builds small zip packs in a temporary folder, opens them with Library::Open and checks what
 * comes back or why the pack is refused. testzip::Make gives the bytes, testzip::Declare changes
 * the size an entry states, and the fixture's Write puts the result on disk. The cases cover
 * lookups through the index, reads from several threads, refused packs, entries whose data
 * disagrees with their header, and large indexes and entry counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ctl/bulk_testzip.h"
#include "piclib/piclib.h"
#include "testkit/tempdir.h"

namespace bd::piclib {
namespace {

using ::testing::HasSubstr;

// A pack built with this text need not hold the three pictures it lists; the first test leaves out
// mob/2 to tell having a version from being found.
constexpr std::string_view kIndex =
    R"({"built":"b1","world":"w1","pictures":{"/images/mob/1.png":"v1","/images/mob/2.png":"v2","/images/big.png":"v3"}})";

class PackTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& bytes) {
    const auto p = dir_ / ("pictures" + std::to_string(n_++) + ".zip");
    // The stream is a temporary, closed at the end of this statement, so the pack is complete on
    // disk before its path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  // A folder of this run's own: two runs of one test at once (two suites on
  // one machine) each wrote and removed the other's packs.
  testkit::TempDir temp_{"piclib-pack"};
  // Must stay below temp_: members are initialised in the order they are declared, and this one
  // reads temp_.path.
  std::filesystem::path dir_ = temp_.path;
  // Numbers the packs, so each Write within one test makes a new file instead of overwriting one
  // that a Library may still have open.
  int n_ = 0;
};

// The index decides what may be handed out and gives the version; the entry gives only the bytes.
// A listed picture that cannot be read therefore still reports its version, with found false.
TEST_F(PackTest, HandsOutListedPicturesWithTheirVersions) {
  std::string zip = testzip::Make({{"library.json", std::string(kIndex)},
                                   {"worldmap.json", R"({"regions":[]})"},
                                   {"images/mob/1.png", "ONE"},
                                   {"images/big.png", "tiny"},
                                   {"images/unlisted.png", "SECRET"}});
  // One byte past the limit for a single entry. ReadEntry turns it down by the stated size before
  // it allocates a buffer, while Open accepts the pack because the sum stays below the limit for
  // all entries.
  testzip::Declare(zip, "images/big.png", kMaxEntryBytes + 1);
  auto lib = Library::Open(Write(zip));
  ASSERT_TRUE(lib.has_value()) << lib.error().Message();
  const Library& library = **lib;
  EXPECT_EQ(library.Index().built, "b1");

  struct Case {
    const char* path;
    std::string bytes;
    std::string version;
    bool found;
  };
  const Case cases[] = {
      {"/images/mob/1.png", "ONE", "v1", true},
      {"/images/mob/2.png", "", "v2", false},   // listed, no entry
      {"/images/big.png", "", "v3", false},     // declares more than 16 MiB: never read
      {"/images/unlisted.png", "", "", false},  // in the pack but not in the index
      {"images/mob/1.png", "", "", false},      // no leading "/"
      {"", "", "", false},
  };
  for (const Case& c : cases) {
    const PictureFound got = library.Picture(c.path);
    EXPECT_EQ(got.bytes, c.bytes) << c.path;
    EXPECT_EQ(got.version, c.version) << c.path;
    EXPECT_EQ(got.found, c.found) << c.path;
  }
  EXPECT_EQ(library.Ver("/images/mob/2.png"), "v2");
  EXPECT_EQ(library.Ver("/images/none.png"), "");
  // The world map is read straight from its entry, so it needs no line among the index's pictures.
  EXPECT_EQ(library.World(), std::optional<std::string>(R"({"regions":[]})"));
}

// All tasks share one Library and so one zip handle, which ReadEntry guards from opening the entry
// to closing it. Tasks 1 and 3 read mob/1 while 0 and 2 read mob/2, so both equal and different
// entries compete. Each picture is one repeated character, which makes a byte from the other one
// show up in the comparison.
TEST_F(PackTest, ReadsFromSeveralTasksAtOnce) {
  auto lib = Library::Open(Write(testzip::Make({{"library.json", std::string(kIndex)},
                                                {"images/mob/1.png", std::string(100000, '1')},
                                                {"images/mob/2.png", std::string(100000, '2')}})));
  ASSERT_TRUE(lib.has_value()) << lib.error().Message();
  std::vector<std::jthread> tasks;
  std::atomic<int> bad{0};
  for (int t = 0; t < 4; ++t) {
    tasks.emplace_back([&, t] {
      const std::string path = t % 2 ? "/images/mob/1.png" : "/images/mob/2.png";
      const char want = t % 2 ? '1' : '2';
      for (int i = 0; i < 50; ++i) {
        const PictureFound p = (*lib)->Picture(path);
        if (!p.found || p.bytes != std::string(100000, want)) ++bad;
      }
    });
  }
  // Destroying the jthreads joins them, so the count is final when it is read below.
  tasks.clear();
  EXPECT_EQ(bad.load(), 0);
}

TEST_F(PackTest, RefusesPacksWithoutAnIndexOrWithUnsafeEntries) {
  std::string bigIndex = testzip::Make({{"library.json", std::string(kIndex)}});
  // Open has one message for an index that is absent, too large to read or not parsable, hence "no
  // index" for this pack too.
  testzip::Declare(bigIndex, "library.json", kMaxEntryBytes + 1);
  testzip::Files many;
  for (int i = 0; i < 7; ++i) many.push_back({"e" + std::to_string(i), "x"});
  many.push_back({"library.json", std::string(kIndex)});
  std::string total = testzip::Make(many);
  // Six entries of 40 MiB add up to 240 MiB and pass; the seventh makes 280 MiB and goes over the
  // 256 MiB limit. Open only sums the sizes here, so an entry above the single-entry limit is no
  // reason to refuse the pack.
  for (int i = 0; i < 7; ++i) testzip::Declare(total, "e" + std::to_string(i), 40 << 20);

  struct Case {
    const char* name;
    std::string zip;
    std::string error;  // after "piclib: <file>: "
  };
  const Case cases[] = {
      {"no index", testzip::Make({{"images/a.png", "A"}}), "no index"},
      {"index not JSON", testzip::Make({{"library.json", "{not json"}}), "no index"},
      {"index of the wrong shape", testzip::Make({{"library.json", R"({"pictures":[1]})"}}), "no index"},
      {"index too large", bigIndex, "no index"},
      {"index in a folder", testzip::Make({{"x/library.json", std::string(kIndex)}}), "no index"},
      {"parent step", testzip::Make({{"library.json", std::string(kIndex)}, {"../x.png", "A"}}), "unsafe entry name"},
      {"absolute", testzip::Make({{"library.json", std::string(kIndex)}, {"/x.png", "A"}}), "unsafe entry name"},
      {"backslash", testzip::Make({{"library.json", std::string(kIndex)}, {"images\\x.png", "A"}}), "unsafe entry name"},
      {"more than 256 MiB in all", total, "entries unpack to more than 268435456 bytes"},
  };
  for (const Case& c : cases) {
    const auto path = Write(c.zip);
    auto lib = Library::Open(path);
    ASSERT_FALSE(lib.has_value()) << c.name;
    EXPECT_THAT(lib.error().Message(), HasSubstr("piclib: " + path.string() + ": ")) << c.name;
    EXPECT_THAT(lib.error().Message(), HasSubstr(c.error)) << c.name;
  }
  // An empty object is a valid index: the fields may be missing, and the library then lists no
  // pictures.
  EXPECT_EQ(Library::Open(Write(testzip::Make({{"library.json", "{}"}}))).value()->Index().pictures.size(), 0u);
  EXPECT_FALSE(Library::Open(dir_ / "missing.zip").has_value());
  EXPECT_FALSE(Library::Open(Write("not a zip at all")).has_value());
}

// A picture whose data does not match its entry's declared size and CRC is
// not handed out (once it came back cut to the declared size, or as stored).
TEST_F(PackTest, APictureThatDoesNotMatchItsEntryIsNotHandedOut) {
  const std::string index(kIndex);
  std::string shortDeclared = testzip::Make({{"library.json", index}, {"images/mob/1.png", "PNGDATA-AND-MORE"}});
  // Seven bytes is the length of "PNGDATA", so the buffer fills without trouble and only
  // ReadEntry's extra one-byte read can tell that the entry does not end there.
  testzip::Declare(shortDeclared, "images/mob/1.png", 7);
  // Stored uncompressed, so that the text can be found in the zip's own bytes and changed in
  // place. The length still fits and only the CRC is wrong.
  std::string changed = testzip::Make({{"library.json", index}, {"images/mob/1.png", "PNGDATA"}}, /*store=*/true);
  changed[changed.find("PNGDATA")] = 'Q';
  for (const std::string& zip : {shortDeclared, changed}) {
    auto lib = Library::Open(Write(zip));
    // Opening succeeds because Open reads the data of the index alone; a damaged picture is
    // noticed when it is asked for.
    ASSERT_TRUE(lib.has_value()) << lib.error().Message();
    const auto found = (*lib)->Picture("/images/mob/1.png");
    EXPECT_FALSE(found.found) << found.bytes;
    EXPECT_EQ(found.version, "v1") << "the index still lists it";
  }
}

// JSON objects are limited to fewer keys than a pack may hold pictures: the
// index of a large pack still opens.
TEST_F(PackTest, AnIndexMayListAPictureForEveryEntry) {
  std::string index = R"({"built":"b1","pictures":{)";
  constexpr std::size_t kListed = 20'000;
  for (std::size_t i = 0; i < kListed; ++i) index += fmt::format(R"({}"/images/{}.png":"v{}")", i ? "," : "", i, i);
  index += "}}";
  // The pack holds nothing but the index: Open does not compare the listed pictures with the
  // entries.
  auto lib = Library::Open(Write(testzip::Make({{"library.json", index}}, true)));
  ASSERT_TRUE(lib.has_value()) << lib.error().Message();
  EXPECT_EQ((*lib)->Index().pictures.size(), kListed);
}

TEST_F(PackTest, RefusesMoreThanFiftyThousandEntries) {
  testzip::Files files{{"library.json", std::string(kIndex)}};
  // With the index this makes 50000 + 1 entries, the smallest number refused, since a pack of
  // exactly kMaxEntries passes. The count is tested before any entry is looked at.
  for (std::size_t i = 0; i < kMaxEntries; ++i) files.push_back({std::to_string(i), ""});
  auto lib = Library::Open(Write(testzip::Make(files, true)));
  ASSERT_FALSE(lib.has_value());
  EXPECT_THAT(lib.error().Message(), HasSubstr("50001 entries, more than 50000"));
}

}  // namespace
}  // namespace bd::piclib
