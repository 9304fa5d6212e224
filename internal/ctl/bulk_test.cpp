/*
 * Tests the bulk download in two layers. The ReadBulk tests hand archives built in memory straight
 * to the reader, some with their headers or data altered afterwards, and check the parsed index,
 * the remaining entries or the error. The Bulk tests go through a Client to a fake server and
 * check the request it sends, and how a status or an oversized answer becomes an error. Handling
 * the same route again replaces the earlier answer, so one server serves several steps of a test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ctl/bulk_testzip.h"
#include "ctl/ctl.h"
#include "testkit/server.h"

namespace bd::ctl {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testkit::Answer;
using testkit::FakeServer;

// Holds one map with a view, one marked same and one unknown, next to a world and two pictures. A
// picture's file names the zip entry that carries its bytes, here "p/0"; the missing picture has
// none.
constexpr std::string_view kIndex =
    R"({"maps":[{"id":"100","v":"7","view":{"mapId":"100","mapName":"Henesys"}},{"id":"101","same":true},)"
    R"({"id":"999","unknown":true}],"world":{"v":"w2","data":{"regions":[]}},)"
    R"("pictures":[{"path":"/images/a.png","v":"3","file":"p/0"},{"path":"/images/b.png","missing":true}]})";

TEST(ReadBulk, ReadsTheIndexAndEveryOtherEntry) {
  // The index is placed second on purpose: the reader finds it by its full name, not by its
  // position, and "p/0" is kept although it is read before the index.
  const std::string zip =
      testzip::Make({{"p/0", "PNGDATA"}, {"bulk.json", std::string(kIndex)}, {"x/bulk.json", "{}"}});
  auto got = ReadBulk(zip);
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  ASSERT_EQ(got->maps.size(), 3u);
  ASSERT_TRUE(got->maps[0].view.has_value());
  EXPECT_EQ(got->maps[0].view->mapName, "Henesys");
  EXPECT_TRUE(got->maps[1].same);
  EXPECT_TRUE(got->maps[2].unknown);
  ASSERT_TRUE(got->world.has_value());
  EXPECT_EQ(got->world->data.dump(), R"({"regions":[]})");
  ASSERT_EQ(got->pictures.size(), 2u);
  EXPECT_EQ(got->pictures[0].file, "p/0");
  EXPECT_TRUE(got->pictures[1].missing);
  // bulk.json inside a folder is an ordinary entry.
  EXPECT_EQ(got->entries, (std::map<std::string, std::string>{{"p/0", "PNGDATA"}, {"x/bulk.json", "{}"}}));
}

// Covers the refusals in the order the reader can meet them: opening the archive, the checks on
// names and declared sizes, reading the data, and the index. Sizes are checked for the whole list
// before an entry is read, so a false size can be refused without unpacking anything.
TEST(ReadBulk, RefusesBadArchives) {
  const std::string index(kIndex);
  std::string tooLarge = testzip::Make({{"bulk.json", index}, {"big", "tiny"}});
  // Changes the declared size and leaves the four bytes of data as they are. One byte above the
  // limit is enough, since the check refuses sizes greater than kMaxBulkBytes.
  testzip::Declare(tooLarge, "big", kMaxBulkBytes + 1);
  std::string atLimit = testzip::Make({{"bulk.json", index}, {"edge", "tiny"}});
  testzip::Declare(atLimit, "edge", kMaxBulkBytes);  // allowed by size; its data then falls short
  // Each of the seven passes the limit for a single entry, but their sum does not: six declare
  // 251658240 bytes, still below 268435456, and the seventh brings it to 293601280.
  testzip::Files seven;
  for (int i = 0; i < 7; ++i) seven.push_back({"e" + std::to_string(i), "x"});
  seven.push_back({"bulk.json", index});
  std::string total = testzip::Make(seven);
  for (int i = 0; i < 7; ++i) testzip::Declare(total, "e" + std::to_string(i), kMaxBulkBytes);
  // Seven is the length of "PNGDATA", so the buffer fills without complaint. The reader then asks
  // for one byte more, and this is what shows that the declared size is false.
  std::string shortDeclared = testzip::Make({{"bulk.json", index}, {"p/0", "PNGDATA-AND-MORE"}});
  testzip::Declare(shortDeclared, "p/0", 7);  // once returned as "PNGDATA"
  std::string changed = testzip::Make({{"bulk.json", index}, {"p/0", "PNGDATA"}}, /*store=*/true);
  changed[changed.find("PNGDATA")] = 'Q';  // stored as it is: the CRC no longer matches

  // The error is a part of the message, not the whole, so a case can stop at "bulk: p/0: " where
  // the rest is the zip library's own wording.
  struct Case {
    std::string name;
    std::string archive;
    std::string error;
  };
  const Case cases[] = {
      {"not a zip", "PK not really", "bulk: not a zip archive"},
      {"empty answer", "", "bulk: not a zip archive"},
      {"no index", testzip::Make({{"x/bulk.json", index}}), "bulk: no bulk.json"},
      {"index not the record", testzip::Make({{"bulk.json", R"({"maps":{}})"}}), "bulk: json: "},
      {"entry declares one byte too many", tooLarge, "bulk: big too large"},
      {"entry at the limit lies about its data", atLimit, "bulk: edge: "},
      {"entries unpack to more than 256 MiB", total, "bulk: entries unpack to more than 268435456 bytes"},
      {"entry declares fewer bytes than its data", shortDeclared, "bulk: p/0: "},
      {"entry data does not match its CRC", changed, "bulk: p/0: "},
      {"parent step", testzip::Make({{"bulk.json", index}, {"../evil", "x"}}), R"(bulk: "../evil": unsafe entry name)"},
      {"dots inside a name", testzip::Make({{"bulk.json", index}, {"a/..b", "x"}}), "unsafe entry name"},
      {"absolute", testzip::Make({{"bulk.json", index}, {"/etc/evil", "x"}}), "unsafe entry name"},
      {"backslash", testzip::Make({{"bulk.json", index}, {"a\\b", "x"}}), "unsafe entry name"},
      {"drive", testzip::Make({{"bulk.json", index}, {"C:x", "x"}}), "unsafe entry name"},
  };
  for (const Case& c : cases) {
    auto got = ReadBulk(c.archive);
    ASSERT_FALSE(got.has_value()) << c.name;
    EXPECT_THAT(got.error().Message(), HasSubstr(c.error)) << c.name;
    // Checked apart from the substring, because cases such as "unsafe entry name" do not include
    // the prefix themselves.
    EXPECT_TRUE(got.error().Message().starts_with("bulk: ")) << c.name << ": " << got.error().Message();
  }
}

// The index counts as an entry too: with 50000 empty files it makes 50001, one too many. Taking
// one file away leaves exactly 50000, which is still accepted.
TEST(ReadBulk, RefusesMoreThanFiftyThousandEntries) {
  testzip::Files files;
  files.reserve(kMaxBulkEntries + 1);
  files.push_back({"bulk.json", std::string(kIndex)});
  for (std::size_t i = 0; i < kMaxBulkEntries; ++i) files.push_back({std::to_string(i), ""});
  auto got = ReadBulk(testzip::Make(files, true));
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().Message(), "bulk: 50001 entries, more than 50000");
  files.pop_back();
  EXPECT_TRUE(ReadBulk(testzip::Make(files, true)).has_value());
}

TEST(Bulk, PostsTheRequestAndReadsTheArchive) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("POST", "/api/kb/bulk",
                Answer{.status = 200,
                       .body = testzip::Make({{"bulk.json", R"({"maps":[{"id":"1"}]})"}}),
                       .contentType = "application/zip"});
  // The second map has an empty version and the world is nullopt; the expected body below has
  // neither field, so both are left out rather than sent as empty or null.
  auto got = client->Bulk({{"1", "v1"}, {"2", ""}}, true, std::nullopt, {"/images/a.png"});
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(got->maps.at(0).id, "1");
  const auto req = server.Last();
  EXPECT_EQ(
      nlohmann::json::parse(req.body),
      nlohmann::json::parse(R"({"maps":[{"id":"1","v":"v1"},{"id":"2"}],"near":true,"pictures":["/images/a.png"]})"));
  EXPECT_EQ(req.Header("Content-Type"), "application/json");
  EXPECT_EQ(req.Header("X-Vistrel-Token"), "tok");
}

TEST(Bulk, StatusAndSizeErrors) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // The spaces and the line break around the text are there to be trimmed: the message must end
  // right after "allowed".
  server.Handle("POST", "/api/kb/bulk", Answer::Text("  method not allowed \n", 405));
  auto got = client->Bulk({}, false, std::nullopt, {});
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().Message(), "bulk: 405 method not allowed");
  EXPECT_THAT(got.error().Message(), HasSubstr(": 405"));
  EXPECT_TRUE(Unsupported(got.error()));

  // Only the status tells a server without the bulk request, never the
  // body's words.
  server.Handle("POST", "/api/kb/bulk", Answer::Text("upstream said: 404 not found", 502));
  got = client->Bulk({}, false, std::nullopt, {});
  ASSERT_FALSE(got.has_value());
  EXPECT_FALSE(Unsupported(got.error())) << got.error().Message();
  // The HTTPError travels as the error's payload, so a caller can still get the status after the
  // message was put together.
  ASSERT_NE(got.error().As<HTTPError>(), nullptr);
  EXPECT_EQ(got.error().As<HTTPError>()->status, 502);

  // An answer of exactly 40 MiB is read (and then is no archive); one byte
  // more is refused before any reading of the archive.
  server.Handle("POST", "/api/kb/bulk",
                Answer{.status = 200, .body = std::string(kMaxBulkBytes, 'z'), .contentType = "application/zip"});
  got = client->Bulk({}, false, std::nullopt, {});
  ASSERT_FALSE(got.has_value());
  // The body passes the size limit, which includes 41943040 itself, and fails only when it is
  // opened as a zip.
  EXPECT_THAT(got.error().Message(), Not(HasSubstr("larger than")));
  server.Handle("POST", "/api/kb/bulk",
                Answer{.status = 200, .body = std::string(kMaxBulkBytes + 1, 'z'), .contentType = "application/zip"});
  got = client->Bulk({}, false, std::nullopt, {});
  ASSERT_FALSE(got.has_value());
  // Here the request itself fails as TooLarge, and Bulk replaces that error with one that names
  // the limit.
  EXPECT_EQ(got.error().Message(), "bulk: answer larger than 41943040 bytes");
}

}  // namespace
}  // namespace bd::ctl
