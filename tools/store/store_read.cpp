// store_read reads the game's store window out of a frame picture with
// Tesseract and prints the reading as JSON, the meso box and the sold totals
// after it, so that a person can check the store readers on a picture.
//
//   store_read [-x X -y Y] [-scale S] [-setup] [-tessdata DIR] FRAME.png
//
// The store window's finder is not part of the readers: X and Y name the
// anchor (the heading label's top-left corner) in the picture's pixels, S the
// interface scale; -setup says the window shows the orange of a store being
// set up. The defaults fit the frames store_frame draws at 1366x768.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "img/codec.h"
#include "ocr/ocr.h"
#include "tooltips/mesobox.h"
#include "tooltips/reader.h"

namespace {

constexpr std::string_view kUsage =
    "usage: store_read [-x X -y Y] [-scale S] [-setup] [-tessdata DIR] FRAME.png\n";

int Run(std::vector<std::string_view> args) {
  bd::tooltips::Window w{{460, 220}, 1, false};
  std::string tessdata;
  if (const char* env = std::getenv("TESSDATA_PREFIX"); env != nullptr) tessdata = env;
  std::string path;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= args.size()) return "";
      return std::string(args[++i]);
    };
    if (a == "-x") {
      w.anchor.x = std::atoi(next().c_str());
    } else if (a == "-y") {
      w.anchor.y = std::atoi(next().c_str());
    } else if (a == "-scale") {
      w.scale = std::atof(next().c_str());
    } else if (a == "-setup") {
      w.upperOrange = true;
    } else if (a == "-tessdata") {
      tessdata = next();
    } else if (path.empty() && !a.starts_with("-")) {
      path = a;
    } else {
      fmt::print(stderr, "{}", kUsage);
      return 2;
    }
  }
  if (path.empty() || !(w.scale > 0)) {
    fmt::print(stderr, "{}", kUsage);
    return 2;
  }
  auto frame = bd::img::DecodeFile(path);
  if (!frame) {
    fmt::print(stderr, "store_read: {}\n", frame.error());
    return 1;
  }
  auto engine = bd::ocr::New(tessdata);
  if (!engine) {
    fmt::print(stderr, "store_read: {}\n", engine.error());
    return 1;
  }
  auto store = bd::tooltips::ReadWith(*frame, w, **engine, {});
  if (!store) {
    fmt::print(stderr, "store_read: {}\n", store.error());
    return 1;
  }
  fmt::print("{}\n", bd::tooltips::StoreJSON(*store));
  auto mesos = bd::tooltips::ReadMesoBox(*frame, w, **engine);
  if (!mesos) {
    fmt::print(stderr, "store_read: meso box: {}\n", mesos.error());
    return 1;
  }
  fmt::print("meso box: {}\n", *mesos ? std::to_string(**mesos) : "not read");
  if (!bd::tooltips::SoldOpen(*frame, w)) {
    fmt::print("sold panel: closed\n");
    return 0;
  }
  auto totals = bd::tooltips::ReadSoldTotals(*frame, w, **engine);
  if (!totals) {
    fmt::print(stderr, "store_read: sold totals: {}\n", totals.error());
    return 1;
  }
  if (*totals) {
    fmt::print("sold totals: {} sales, {} received\n", (*totals)->sales, (*totals)->received);
  } else {
    fmt::print("sold totals: not read\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string_view>(argv + 1, argv + argc)); }
