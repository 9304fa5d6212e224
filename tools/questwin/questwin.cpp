// questwin finds the game's quest window in a frame picture, reads its title
// and level, the selected row of the quest list and the quest's own name
// with Tesseract, prints what it found and read, and, given a quest list,
// the quest it chooses. It writes an annotated copy of the frame: the
// window's corner and title red, the level line cyan, the selected row
// yellow, the own name line magenta.
//
//   questwin [-scale S] [-tessdata DIR] [-quests LIST.json] [-out PNG] FRAME.png
//   questwin -synthetic [-scale S] [-frame FRAME.png] ...
//   questwin -synthetic -onto GAME.png -frame FRAME.png ...
//
// LIST.json is any JSON with a "quests" list of quests ("quests.json" or the
// server's answer). -synthetic draws the test frame of the quest window at
// the scale (and writes it to -frame when given) instead of reading one.
// With -onto the window and the game's quest list beside it are laid over
// that game picture instead, open on the stand-in's "Harbour Lights" (Lv.
// 20) with its row selected: the try-out's testdata/standin/game-quests.png
// is made so from testdata/standin/game.png.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "base/files.h"
#include "base/wire.h"
#include "img/codec.h"
#include "ocr/ocr.h"
#include "questtypes/questtypes.h"
#include "questwin/questwin.h"
#include "roi/roi.h"
#include "testkit/frame_questwin.h"

namespace {

constexpr std::string_view kUsage =
    "usage: questwin [-synthetic] [-scale S] [-tessdata DIR] [-quests LIST.json] [-frame FRAME.png] [-out PNG] "
    "[FRAME.png]\n";

struct QuestFile {
  std::vector<bd::questtypes::Entry> quests{};
};
BD_WIRE_RECORD(QuestFile);
BD_WIRE_FIELDS(QuestFile, BD_FIELD(quests, "quests"));

std::string RectText(bd::img::Rect r) { return fmt::format("({}, {})-({}, {})", r.x0, r.y0, r.x1, r.y1); }

// Thick outlines a rectangle two pixels wide so it shows on a reduced view.
void Thick(const bd::img::Image& pic, bd::img::Rect r, bd::img::RGBA c) {
  bd::roi::Outline(pic, r, c);
  bd::roi::Outline(pic, {r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, c);
}

int Run(int argc, char** argv) {
  double scale = 1;
  bool synthetic = false;
  std::string tessdata, questsPath, out, framePath, saveFrame, onto;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "-synthetic") {
      synthetic = true;
    } else if (a == "-scale" && more) {
      scale = std::atof(argv[++i]);
    } else if (a == "-tessdata" && more) {
      tessdata = argv[++i];
    } else if (a == "-quests" && more) {
      questsPath = argv[++i];
    } else if (a == "-out" && more) {
      out = argv[++i];
    } else if (a == "-frame" && more) {
      saveFrame = argv[++i];
    } else if (a == "-onto" && more) {
      onto = argv[++i];
    } else if (!a.starts_with("-") && framePath.empty()) {
      framePath = a;
    } else {
      std::fputs(kUsage.data(), stderr);
      return 2;
    }
  }
  if (!(scale > 0) || (framePath.empty() && !synthetic)) {
    std::fputs(kUsage.data(), stderr);
    return 2;
  }
  bd::img::Image frame;
  if (synthetic) {
    bd::testkit::QuestWindowLook look = onto.empty() ? bd::testkit::QuestWindowLook{} : bd::testkit::HarbourLights();
    look.scale = scale;
    bd::img::Image game;
    if (!onto.empty()) {
      auto read = bd::img::DecodeFile(onto);
      if (!read) {
        fmt::print(stderr, "questwin: {}\n", read.error());
        return 1;
      }
      game = *read;
      look.width = static_cast<int>(game.Width() / scale);
      look.height = static_cast<int>(game.Height() / scale);
      look.x = 560;
      look.y = 150;
    }
    auto drawn = bd::testkit::DrawQuestWindow(look);
    if (!drawn) {
      fmt::print(stderr, "questwin: {}\n", drawn.error());
      return 1;
    }
    frame = drawn->image;
    if (!game.Empty()) {
      // Only the window and the list beside it are the game's quest window:
      // the rest is the game as it was.
      const auto at = [&](double dx, double dy, double w, double h) {
        const auto u = [&](double v) { return static_cast<int>(std::lround(v * scale)); };
        return bd::img::Rect::XYWH(drawn->corner.x + u(dx), drawn->corner.y + u(dy), u(w), u(h));
      };
      const bd::img::Image laid = game.Clone();
      for (const bd::img::Rect r : {at(0, 0, look.windowWidth, 360), at(-232, 10, 224, 340)}) {
        const bd::img::Rect c = r.Intersect(laid.Bounds());
        for (int yy = c.y0; yy < c.y1; ++yy) {
          for (int xx = c.x0; xx < c.x1; ++xx) laid.Set(xx, yy, frame.At(xx, yy));
        }
      }
      frame = laid;
    }
    if (!saveFrame.empty()) {
      if (auto w = bd::img::WritePNG(saveFrame, frame); !w) fmt::print(stderr, "questwin: {}\n", w.error());
    }
  } else {
    auto read = bd::img::DecodeFile(framePath);
    if (!read) {
      fmt::print(stderr, "questwin: {}\n", read.error());
      return 1;
    }
    frame = *read;
  }
  if (out.empty()) out = (framePath.empty() ? std::string("questwin") : framePath) + "-quest.png";

  const bd::img::Image overlay = frame.Clone();
  bd::questwin::Box box;
  if (!bd::questwin::Find(frame, scale, box)) {
    fmt::print("window none at scale {}\n", scale);
    if (auto w = bd::img::WritePNG(out, overlay); !w) fmt::print(stderr, "questwin: {}\n", w.error());
    return 0;
  }
  fmt::print("window ({}, {}) scale {} hash {:016x}\n", box.x, box.y, box.s, box.Hash(frame));
  Thick(overlay, {box.x - 3, box.y - 3, box.x + 4, box.y + 4}, {255, 0, 0, 255});
  Thick(overlay, box.TitleRect(), {255, 0, 0, 255});
  Thick(overlay, box.LevelRect(), {0, 230, 230, 255});

  auto engine = bd::ocr::New(tessdata);
  if (!engine) {
    fmt::print(stderr, "questwin: {}\n", engine.error());
    return 1;
  }
  auto title = bd::questwin::Read(frame, box, **engine);
  if (!title) {
    fmt::print(stderr, "questwin: title: {}\n", title.error());
    return 1;
  }
  fmt::print("title {:?} level {}\n", title->text, title->level);

  std::string rowText, ownText;
  bd::img::Rect row;
  if (box.SelectedBeside(frame, {}, row)) {
    Thick(overlay, row, {255, 220, 0, 255});
    auto r = bd::questwin::ReadRow(frame, box, row, **engine);
    rowText = r ? *r : std::string();
    fmt::print("row {} {:?}\n", RectText(row), rowText);
  } else {
    fmt::print("row none\n");
  }
  bd::img::Rect line;
  if (box.OwnName(frame, line)) {
    Thick(overlay, line, {255, 0, 255, 255});
    auto o = bd::questwin::ReadOwn(frame, box, **engine);
    ownText = o ? *o : std::string();
    fmt::print("own {} {:?}\n", RectText(line), ownText);
  } else {
    fmt::print("own none\n");
  }

  if (!questsPath.empty()) {
    auto bytes = bd::ReadFile(questsPath);
    auto list = bytes ? bd::wire::Unmarshal<QuestFile>(*bytes) : bd::Result<QuestFile>(bd::Fail(bytes.error()));
    if (!list) {
      fmt::print(stderr, "questwin: {}: {}\n", questsPath, list.error());
      return 1;
    }
    std::vector<bd::questwin::Quest> quests;
    for (const auto& e : list->quests) quests.push_back({e.id, e.name, e.chain, e.lvMin});
    const bd::questwin::Choice c = bd::questwin::Choose(
        title->text, title->level, quests, [&] { return ownText; }, [&] { return rowText; });
    if (c.chosen) {
      fmt::print("chosen {} {:?}\n", c.quest.id, c.quest.name);
    } else if (!c.chain.empty()) {
      fmt::print("chain {:?} first {}\n", c.chain, c.firstID);
    } else {
      fmt::print("chosen none\n");
    }
  }
  if (auto w = bd::img::WritePNG(out, overlay); !w) {
    fmt::print(stderr, "questwin: {}\n", w.error());
    return 1;
  }
  fmt::print("wrote {}\n", out);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
