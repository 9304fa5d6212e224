#include "market/pictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ctl/ctl.h"
#include "img/codec.h"
#include "testkit/server.h"
#include "testkit/tempdir.h"

namespace bd::market {
namespace {

std::string PNG(int w, int h) {
  img::Image im(img::Rect::XYWH(0, 0, w, h));
  auto bytes = img::EncodePNG(im);
  return bytes ? *bytes : std::string();
}

TEST(MarketPictures, OnlyPathsOfThePictureFoldersWithSafeNames) {
  struct Case {
    const char* name;
    bool usable;
  };
  const Case cases[] = {
      {"/images/item/1102001.png", true},
      {"/images/world/stand-in.png", true},
      {"/maps/910000001.png", true},
      {"/images/mob/1120100.gif", true},
      {"", false},
      {"item/1102001.png", false},        // not under a picture folder
      {"/images/../client.json", false},  // a climb
      {"/images/item/a b.png", false},    // not a safe file name
      {"/images/item/run.exe", false},    // not a picture
      {"http://elsewhere/images/item/1.png", false},
      {"/images/item\\1.png", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureName(c.name), c.usable) << c.name;
    // A refused name is never asked: it counts as held from the start.
    PictureBook book;
    EXPECT_EQ(book.Held(c.name), !c.usable) << c.name;
    EXPECT_EQ(book.Claim({c.name}).empty(), !c.usable) << c.name;
    EXPECT_EQ(book.Get(c.name), nullptr) << c.name;
  }
}

TEST(MarketPictures, ANameIsAskedOnce) {
  PictureBook book;
  const std::vector<std::string> page = {"/images/item/1.png", "/images/item/2.png", "/images/item/1.png", "bad.png"};
  EXPECT_EQ(book.Claim(page), (std::vector<std::string>{"/images/item/1.png", "/images/item/2.png"}));
  EXPECT_TRUE(book.Held("/images/item/1.png"));
  EXPECT_TRUE(book.Claim(page).empty()) << "asked already, even before its answer";
  EXPECT_EQ(book.Get("/images/item/1.png"), nullptr);
  book.Put("/images/item/1.png", std::make_shared<const img::Image>(img::Rect::XYWH(0, 0, 3, 2)));
  ASSERT_NE(book.Get("/images/item/1.png"), nullptr);
  EXPECT_EQ(book.Get("/images/item/1.png")->Bounds().Dx(), 3);
}

// The kept pictures come from the folder, the others from the server; a
// picture the server has not either is kept as tried, and a refused name
// reaches neither the disk nor the server.
TEST(MarketPictures, FilledFromTheFolderThenTheServer) {
  testkit::TempDir dir;
  std::ofstream(dir.path / "1102001.png", std::ios::binary) << PNG(4, 2);  // closed at once
  testkit::FakeServer srv;
  srv.Handle("POST", "/api/kb/bulk", testkit::Answer::Text("no such endpoint", 404));
  srv.Handle("GET", "/images/world/aurora.png", testkit::Answer{.body = PNG(5, 5), .contentType = "image/png"});
  const std::shared_ptr<const ctl::Client> client = ctl::Client::New(srv.URL(), "tok", "i");
  const piclib::Store store(dir.path, nullptr);
  piclib::Cache cache;
  PictureBook book;
  const std::vector<std::string> names = {"/images/item/1102001.png", "/images/world/aurora.png",
                                          "/images/item/404.png", "item/1.png"};
  EXPECT_TRUE(FillPictures(book, cache, store, client.get(), book.Claim(names)));
  ASSERT_NE(book.Get("/images/item/1102001.png"), nullptr);
  EXPECT_EQ(book.Get("/images/item/1102001.png")->Bounds(), img::Rect::XYWH(0, 0, 4, 2));
  ASSERT_NE(book.Get("/images/world/aurora.png"), nullptr);
  EXPECT_EQ(book.Get("/images/world/aurora.png")->Bounds(), img::Rect::XYWH(0, 0, 5, 5));
  EXPECT_EQ(book.Get("/images/item/404.png"), nullptr);
  EXPECT_TRUE(book.Held("/images/item/404.png"));
  EXPECT_EQ(srv.Count("GET", "/images/item/1102001.png"), 0u) << "kept on disk";
  EXPECT_EQ(srv.Count("GET", "/images/item/404.png"), 1u);
  for (const testkit::Request& r : srv.Requests()) EXPECT_EQ(r.path.find("item/1.png"), std::string::npos) << r.path;
  // Without a server only the kept pictures come; nothing arrived is false.
  PictureBook offline;
  EXPECT_FALSE(FillPictures(offline, cache, piclib::Store(testkit::TempDir().path, nullptr), nullptr,
                            offline.Claim({"/images/item/9.png"})));
  EXPECT_TRUE(offline.Held("/images/item/9.png"));
}

}  // namespace
}  // namespace bd::market
