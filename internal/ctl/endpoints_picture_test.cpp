/*
 * Checks how Client fetches pictures and the market trends board, using a FakeServer that answers
 * by method and path and records its requests. Picture tests its path before it sends anything,
 * while MapPicture first reads imageUrl from the map's record and then fetches and decodes that
 * picture. MarketTrends sends the tag of an earlier answer and reports whether the board changed.
 * A handler stays in force until the same method and path are handled again, so the tests replace
 * answers between calls and count requests by difference.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ctl/ctl.h"
#include "img/codec.h"
#include "testkit/server.h"

namespace bd::ctl {
namespace {

using ::testing::HasSubstr;
using testkit::Answer;
using testkit::FakeServer;

// The width and height differ and just one pixel is set, so swapped axes or a wrong offset in
// decoding would show in Bounds() or At(1, 1).
std::string TinyPNG() {
  img::Image im(img::Rect::XYWH(0, 0, 3, 2));
  im.Set(1, 1, {10, 20, 30, 255});
  return *img::EncodePNG(im);
}

Answer Bytes(std::string body, int status = 200) {
  return Answer{.status = status, .body = std::move(body), .contentType = "image/png"};
}

TEST(Picture, RefusesPathsOutsideThePictureStoreWithoutAsking) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // A name under /gamepics/ must be 64 lower-case hex digits: upper has the right length but the
  // wrong case, and shortName is one digit short.
  const std::string upper = "/gamepics/" + std::string(64, 'A') + ".png";
  const std::string shortName = "/gamepics/" + std::string(63, 'a') + ".png";
  for (const std::string& path : {std::string("/images/../api/x"), std::string("/images/a..png"), std::string("/maps/.."),
                                  std::string("/api/kb/titles"), std::string("images/a.png"), std::string(""),
                                  std::string("/gamepics/x.png"), upper, shortName}) {
    auto got = client->Picture(path, "1");
    ASSERT_FALSE(got.has_value()) << path;
    EXPECT_THAT(got.error().Message(), HasSubstr("not an image path")) << path;
  }
  // Two dots are refused even inside a file name, where they would climb nowhere, and the quote in
  // the path is escaped in the error text.
  EXPECT_EQ(client->Picture("/images/a\"b..png", "1").error().Message(),
            R"(picture "/images/a\"b..png": not an image path)");
  // The server would record even a request it has no handler for, so an empty list shows that the
  // refusals came before sending.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(Picture, AsksWithTheVersionAndKeepsToFourMiB) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("GET", "/maps/100.png", Bytes("PIC"));
  auto got = client->Picture("/maps/100.png", "2024-05-01");
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(*got, "PIC");
  // The second argument travels as the query key d.
  EXPECT_EQ(server.Last().query, "d=2024-05-01");
  EXPECT_EQ(server.Last().Header("X-Vistrel-Token"), "tok");

  const std::string game = "/gamepics/" + std::string(64, 'e') + ".png";
  server.Handle("GET", game, Bytes("GAME"));
  got = client->Picture(game, "1");
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(*got, "GAME");

  // A body of exactly kMaxPictureBytes is still accepted; the case after it, one byte longer, is
  // the first to fail.
  server.Handle("GET", "/images/full.png", Bytes(std::string(kMaxPictureBytes, 'p')));
  got = client->Picture("/images/full.png", "v 1");
  ASSERT_TRUE(got.has_value()) << got.error().Message();
  EXPECT_EQ(got->size(), 4194304u);
  // The version is escaped as a query value, so its space becomes a plus sign.
  EXPECT_EQ(server.Last().query, "d=v+1");

  server.Handle("GET", "/images/over.png", Bytes(std::string(kMaxPictureBytes + 1, 'p')));
  got = client->Picture("/images/over.png", "1");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().Message(), "picture /images/over.png: larger than 4194304 bytes");

  // No handler exists for this path, so the server answers 404 and the status line ends up in the
  // error.
  got = client->Picture("/images/none.png", "1");
  ASSERT_FALSE(got.has_value());
  EXPECT_EQ(got.error().Message(), "picture /images/none.png: 404 Not Found");
}

TEST(MapPicture, FetchesTheSameAddressWithOrWithoutALeadingSlash) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("GET", "/maps/pics/100.png", Bytes(TinyPNG()));
  for (const char* address : {"/maps/pics/100.png", "maps/pics/100.png"}) {
    // Replaces the map's record on each pass; the picture's own handler stays, so both spellings
    // of the address must lead to it.
    server.Handle("GET", "/api/kb/maps/100", Answer::JSON(fmt::format(R"({{"imageUrl":"{}"}})", address)));
    auto got = client->MapPicture("100");
    ASSERT_TRUE(got.has_value()) << got.error().Message();
    ASSERT_TRUE(got->has_value()) << address;
    EXPECT_EQ((*got)->Bounds(), img::Rect::XYWH(0, 0, 3, 2));
    EXPECT_EQ((*got)->At(1, 1), (img::RGBA{10, 20, 30, 255}));
    // The last request is the picture, made after the map's record, and it carries the leading
    // slash in both passes.
    EXPECT_EQ(server.Last().path, "/maps/pics/100.png");
    EXPECT_EQ(server.Last().Header("X-Vistrel-Token"), "tok");
  }
}

TEST(MapPicture, NoPictureIsNoError) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  // Twenty bytes hold the 8-byte PNG signature, the first chunk's length and type, and the width,
  // so the data starts as a PNG but ends inside its header.
  server.Handle("GET", "/maps/p/gif", Bytes(TinyPNG().substr(0, 20)));
  server.Handle("GET", "/maps/p/text", Bytes("GIF89a not a png"));
  struct Case {
    const char* name;
    std::string answer;
    std::size_t requests;  // made by the call
  };
  const Case cases[] = {
      {"no picture", R"({"imageUrl":""})", 1},
      {"picture missing", R"({"imageUrl":"/maps/p/none"})", 2},
      {"cut PNG", R"({"imageUrl":"/maps/p/gif"})", 2},
      {"not a PNG", R"({"imageUrl":"/maps/p/text"})", 2},
  };
  for (const Case& c : cases) {
    server.Handle("GET", "/api/kb/maps/7", Answer::JSON(c.answer));
    const std::size_t before = server.Requests().size();
    auto got = client->MapPicture("7");
    // Two layers are told apart here: the Result must succeed, while the optional inside it stays
    // empty.
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error().Message();
    EXPECT_FALSE(got->has_value()) << c.name;
    // An empty imageUrl ends the call after the map's record, 1 request; the other cases also ask
    // for the picture, 2 requests.
    EXPECT_EQ(server.Requests().size() - before, c.requests) << c.name;
  }
  // A failed read of the map's record is an error, unlike a failed read of the picture it names.
  server.Handle("GET", "/api/kb/maps/7", Answer::Text("gone", 410));
  EXPECT_FALSE(client->MapPicture("7").has_value());
}

TEST(MapPicture, RefusesAddressesOutsideThePictureStore) {
  FakeServer server;
  FakeServer other;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("GET", "/maps/ok.png", Bytes(TinyPNG()));
  const std::string hostile[] = {
      other.URL() + "/maps/x.png",  // another host
      "http://127.0.0.1:1/maps/x.png",
      "//evil.example/maps/x.png",   // scheme-relative
      "/maps/../api/client/status",  // a climb out of the store
      "/images/..\\secret.png",
      "/maps\\x.png",
      "/api/kb/maps/7",               // not a picture folder
      "file:/maps/x.png",
      "/mapsx/a.png",
  };
  for (const std::string& url : hostile) {
    // Built through the JSON library so that the backslashes in some addresses are escaped and
    // reach the client unchanged.
    server.Handle("GET", "/api/kb/maps/7", Answer::JSON(nlohmann::json{{"imageUrl", url}}.dump()));
    const std::size_t before = server.Requests().size();
    auto got = client->MapPicture("7");
    ASSERT_FALSE(got.has_value()) << url;
    EXPECT_THAT(got.error().Message(), HasSubstr("not an image path")) << url;
    EXPECT_EQ(server.Requests().size() - before, 1u) << url << ": only the map's record is asked";
  }
  // The first address names this second server, so a client that followed it would leave a request
  // here.
  EXPECT_TRUE(other.Requests().empty());
  // The same client and map id succeed once the address is a good one, so the refusals above were
  // due to the addresses alone.
  server.Handle("GET", "/api/kb/maps/7", Answer::JSON(R"({"imageUrl":"/maps/ok.png"})"));
  auto good = client->MapPicture("7");
  ASSERT_TRUE(good.has_value() && good->has_value());
}

TEST(MarketTrends, AsksWithTheTagAndKeepsItOnNotModified) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  std::vector<std::string> seenTags;
  server.Handle("GET", "/api/market/trends", [&](const testkit::Request& r) {
    // Tests for the header itself, because an empty tag must send no If-None-Match at all, not one
    // with an empty value.
    seenTags.push_back(r.headers.contains("if-none-match") ? r.Header("If-None-Match") : "(none)");
    if (r.Header("If-None-Match") == "\"t1\"") return Answer{.status = 304, .body = "", .contentType = ""};
    return Answer{.status = 200, .headers = {{"ETag", "\"t1\""}}, .body = R"({"region":"eu","server":"Luna","builtAt":9})"};
  });

  auto first = client->MarketTrends("eu", "Luna", "");
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  EXPECT_TRUE(first->changed);
  // The tag keeps the quotes of the ETag header, since it is sent back as it came.
  EXPECT_EQ(first->tag, "\"t1\"");
  EXPECT_EQ(first->board.builtAt, 9);
  EXPECT_EQ(server.Last().query, "region=eu&server=Luna");
  EXPECT_EQ(server.Last().Header("X-Vistrel-Token"), "tok");

  auto again = client->MarketTrends("eu", "Luna", first->tag);
  ASSERT_TRUE(again.has_value()) << again.error().Message();
  EXPECT_FALSE(again->changed);
  // The 304 answer has no ETag, so the tag returned here is the one the caller passed in.
  EXPECT_EQ(again->tag, "\"t1\"");
  EXPECT_EQ(seenTags, (std::vector<std::string>{"(none)", "\"t1\""}));

  // A tag the server does not recognise gets a full 200 answer, which counts as changed.
  auto other = client->MarketTrends("eu", "Luna", "\"old\"");
  ASSERT_TRUE(other.has_value());
  EXPECT_TRUE(other->changed);
}

TEST(MarketTrends, Failures) {
  FakeServer server;
  const auto client = Client::New(server.URL(), "tok", "i");
  server.Handle("GET", "/api/market/trends", Answer::JSON(R"({"builtAt":1})"));
  auto noTag = client->MarketTrends("eu", "", "x");
  ASSERT_TRUE(noTag.has_value());
  // The caller's "x" is not carried over to a 200, where it would label a board it does not belong
  // to.
  EXPECT_EQ(noTag->tag, "");  // a 200 without ETag
  EXPECT_EQ(server.Last().query, "region=eu&server=");

  server.Handle("GET", "/api/market/trends", Answer::Text(" board is being built ", 503));
  // The spaces around the server's text are trimmed before it joins the status.
  EXPECT_EQ(client->MarketTrends("eu", "Luna", "x").error().Message(), "trends: 503 board is being built");
  server.Handle("GET", "/api/market/trends", Answer::JSON(R"({"builtAt":"soon"})"));
  EXPECT_THAT(client->MarketTrends("eu", "Luna", "x").error().Message(), ::testing::StartsWith("trends: json: "));
  // The body is blank and no JSON either, so the message shows that the size is checked before
  // decoding.
  server.Handle("GET", "/api/market/trends", Answer::JSON(std::string(kMaxTrendsBytes + 1, ' ')));
  EXPECT_EQ(client->MarketTrends("eu", "Luna", "x").error().Message(), "trends: answer larger than 16777216 bytes");
}

}  // namespace
}  // namespace bd::ctl
