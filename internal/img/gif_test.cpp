/*
 * Encodes small GIFs with giflib and checks what DecodeGIFFrames, DecodeGIFAnimation and Decode
 * make of them. A test describes its frames as Frame records of palette indexes, WriteGIF turns
 * these into file bytes, and Grid turns a decoded picture into letters, so a composed screen can
 * be compared as text. The damaged files are cut or patched from WriteGIF's output at fixed
 * offsets, so a change in what it writes can move them.
 */
#include <gif_lib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "img/codec.h"

namespace bd::img {
namespace {

using ::testing::HasSubstr;

// The test palette: index → colour, and the letter used in expected grids.
const GifColorType kPalette[] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
// All four channels are compared, so the dot stands for zero colour with zero alpha; a transparent
// pixel that kept its colour would print as a question mark.
const std::map<char, RGBA> kLetters = {{'k', {0, 0, 0, 255}}, {'r', {255, 0, 0, 255}},
                                       {'g', {0, 255, 0, 255}}, {'b', {0, 0, 255, 255}},
                                       {'.', {0, 0, 0, 0}}};

// Tests fill this by position, and disposal and transparent are both ints: swapping them would
// still compile and change what the tests mean.
struct Frame {
  Rect area;
  std::vector<uint8_t> indexes;  // row-major, area.Dx() × area.Dy()
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlace = false;
  const GifColorType* localPalette = nullptr;  // 4 colours when set
  int delay = 0;                               // hundredths of a second
};

// giflib calls this for its output, with UserData holding the string given to EGifOpen. Returning
// n reports that all bytes were taken; a smaller number counts as a write error.
int Append(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
  return n;
}

// WriteGIF encodes frames with giflib; the rows of interlaced frames are
// written in pass order as the format stores them.
std::string WriteGIF(int w, int h, const std::vector<Frame>& frames) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, Append, &err);
  EXPECT_NE(gif, nullptr);
  // Selects GIF89a, the version that has the graphics control blocks written for each frame below.
  EGifSetGifVersion(gif, true);
  // A colour table's size must be a power of two. giflib copies the table into its own structures,
  // so this one is still ours and is freed at the end.
  ColorMapObject* global = GifMakeMapObject(4, kPalette);
  EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, global), GIF_OK);
  for (const Frame& f : frames) {
    // The control block applies to the image that follows it, so it has to be written before the
    // image descriptor.
    GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext), GIF_OK);
    // Null makes the frame use the global table, and GifFreeMapObject accepts null.
    ColorMapObject* local = f.localPalette ? GifMakeMapObject(4, f.localPalette) : nullptr;
    EXPECT_EQ(EGifPutImageDesc(gif, f.area.x0, f.area.y0, f.area.Dx(), f.area.Dy(), f.interlace,
                               local),
              GIF_OK);
    GifFreeMapObject(local);
    std::vector<int> order;
    if (f.interlace) {
      // For ten rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9.
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < f.area.Dy(); y += step) order.push_back(y);
    } else {
      for (int y = 0; y < f.area.Dy(); ++y) order.push_back(y);
    }
    for (int y : order) {
      // EGifPutLine wants a pointer to writable pixels, so each row is copied out of the const
      // frame. indexes must hold Dx * Dy values.
      std::vector<GifPixelType> row(f.indexes.begin() + y * f.area.Dx(),
                                    f.indexes.begin() + (y + 1) * f.area.Dx());
      EXPECT_EQ(EGifPutLine(gif, row.data(), f.area.Dx()), GIF_OK);
    }
  }
  // Closing writes the trailer, so out is complete just after this call and must outlive gif until
  // then.
  EXPECT_EQ(EGifCloseFile(gif, &err), GIF_OK);
  GifFreeMapObject(global);
  return out;
}

// Rows are joined with a bar, and a colour missing from kLetters shows as a question mark. Reads
// from (0,0), so the picture's origin must be there.
std::string Grid(const Image& im) {
  std::string s;
  for (int y = 0; y < im.Height(); ++y) {
    if (y > 0) s += '|';
    for (int x = 0; x < im.Width(); ++x) {
      char letter = '?';
      for (const auto& [k, c] : kLetters)
        if (c == im.At(x, y)) letter = k;
      s += letter;
    }
  }
  return s;
}

// A 3×2 screen: a red frame, a green dot cleared to background afterwards, a
// blue dot restored to the previous state afterwards, then a dot at (2,1)
// drawn with a transparent index that lets the red show through.
std::vector<Frame> Animation() {
  return {
      {Rect::XYWH(0, 0, 3, 2), std::vector<uint8_t>(6, 1)},
      {Rect::XYWH(1, 0, 1, 1), {2}, DISPOSE_BACKGROUND},
      {Rect::XYWH(0, 0, 2, 1), {3, 3}, DISPOSE_PREVIOUS},
      {Rect::XYWH(1, 1, 2, 1), {0, 3}, DISPOSAL_UNSPECIFIED, 3},
  };
}

TEST(GIFTest, FramesAreComposedWithDisposalAndTransparency) {
  auto frames = DecodeGIFFrames(WriteGIF(3, 2, Animation()));
  ASSERT_TRUE(frames.has_value()) << frames.error().Message();
  std::vector<std::string> grids;
  for (const Image& f : *frames) {
    EXPECT_EQ(f.Bounds(), Rect::XYWH(0, 0, 3, 2));
    grids.push_back(Grid(f));
  }
  // Before the third frame draws, the green dot is cleared to transparent, and that state is what
  // gets saved. The fourth frame therefore starts from r.r and not rrr, then draws black at (1,1)
  // and leaves (2,1) red.
  EXPECT_THAT(grids, ::testing::ElementsAre("rrr|rrr", "rgr|rrr", "bbr|rrr", "r.r|rkr"));
}

TEST(GIFTest, AnimationCarriesEachFramesDelay) {
  std::vector<Frame> frames = Animation();
  const std::vector<int> delays = {7, 0, 250, 3};
  for (size_t i = 0; i < frames.size(); ++i) frames[i].delay = delays[i];
  auto a = DecodeGIFAnimation(WriteGIF(3, 2, frames));
  ASSERT_TRUE(a.has_value()) << a.error().Message();
  EXPECT_EQ(a->delays, delays);
  ASSERT_EQ(a->frames.size(), 4u);
  EXPECT_EQ(Grid(a->frames[2]), "bbr|rrr") << "the frames are composed as DecodeGIFFrames composes them";
  // Every second frame kept: each keeps its picture as it was and plays as
  // long as the frame skipped after it too.
  auto half = DecodeGIFAnimation(WriteGIF(3, 2, frames), {}, 2);
  ASSERT_TRUE(half.has_value());
  // Keeping 2 of 4 frames gives a step of 2, so frames 0 and 2 stay: 7 + 0 = 7 and 250 + 3 = 253.
  EXPECT_EQ(half->delays, (std::vector<int>{7, 253}));
  ASSERT_EQ(half->frames.size(), 2u);
  EXPECT_EQ(Grid(half->frames[0]), "rrr|rrr");
  EXPECT_EQ(Grid(half->frames[1]), "bbr|rrr");
  EXPECT_FALSE(DecodeGIFAnimation("\x89PNG\r\n\x1a\n").has_value());
}

TEST(GIFTest, DecodeGivesFirstFrameOnTheLogicalScreen) {
  // The frame covers only part of the screen and has a transparent index.
  std::string gif = WriteGIF(4, 2, {{Rect::XYWH(1, 0, 2, 2), {1, 0, 2, 1}, 0, 0}});
  Image im = Decode(gif).value();
  // The frame starts at x = 1. Its first row is red and index 0, which is transparent here; its
  // second row is green and red.
  EXPECT_EQ(Grid(im), ".r..|.gr.");
  EXPECT_EQ(Decode(gif).value().At(0, 0).a, 0);
}

TEST(GIFTest, InterlacedRowsAndLocalPalette) {
  // With the global table the rows would begin k, r, g, b; the expected b, g, r, k shows that the
  // local table is used.
  const GifColorType swapped[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 0, 0}};
  Frame f{Rect::XYWH(0, 0, 1, 10), {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}};
  f.interlace = true;
  f.localPalette = swapped;
  Image im = Decode(WriteGIF(1, 10, {f})).value();
  EXPECT_EQ(Grid(im), "b|g|r|k|b|g|r|k|b|g");
}

TEST(GIFTest, CutOrCorruptDataIsAnError) {
  std::string gif = WriteGIF(3, 2, Animation());
  // The third frame's descriptor ("," then position 0,0 and size 2x1).
  std::size_t third = gif.find(std::string(",\0\0\0\0\2\0\1\0", 9));
  ASSERT_NE(third, std::string::npos);
  // The first comma opens the first frame's descriptor, ten bytes with the comma. What follows is
  // the code size, then a sub-block length, then the codes, so firstData + 2 is the first code
  // byte.
  std::size_t firstData = gif.find(',') + 10;

  struct Case {
    const char* name;
    std::string data;
    bool firstFrameReadable;
    const char* why;
  };
  std::string badCodes = gif;
  badCodes.replace(firstData + 2, 2, "\xff\xff");  // codes past the table
  // The signature and screen descriptor take 13 bytes and the four-colour table 12. Cutting at 9
  // or 15 therefore ends inside one of them, and byte 25 is where the first block starts, which
  // the 0x7f replaces.
  const Case cases[] = {
      {"cut in frame 3", gif.substr(0, third + 12), true, "cut short in frame 3"},
      {"cut in frame 3 descriptor", gif.substr(0, third + 4), true, "cut short in frame 3"},
      {"cut in frame 1", gif.substr(0, firstData + 2), false, "cut short in frame 1"},
      {"cut in the colour table", gif.substr(0, 15), false, "colour table"},
      {"cut in the screen descriptor", gif.substr(0, 9), false, "screen descriptor"},
      {"only the signature", "GIF89a", false, "screen descriptor"},
      {"corrupt codes", badCodes, false, "defective"},
      {"unknown block", gif.substr(0, 25) + "\x7f", false, "unknown block 0x7f"},
  };
  for (const auto& c : cases) {
    auto frames = DecodeGIFFrames(c.data);
    ASSERT_FALSE(frames.has_value()) << c.name;
    EXPECT_THAT(frames.error().Message(), ::testing::StartsWith("img: GIF")) << c.name;
    EXPECT_THAT(frames.error().Message(), HasSubstr(c.why)) << c.name;
    // Decode stops after the first frame, so damage in the third does not concern it.
    EXPECT_EQ(Decode(c.data).has_value(), c.firstFrameReadable) << c.name;
  }
}

TEST(GIFTest, MissingTrailerAfterWholeFrameIsAccepted) {
  std::string gif = WriteGIF(3, 2, Animation());
  // Makes sure the byte removed next is the trailer and not part of a frame.
  ASSERT_EQ(gif.back(), ';');
  gif.pop_back();
  auto frames = DecodeGIFFrames(gif);
  ASSERT_TRUE(frames.has_value()) << frames.error().Message();
  EXPECT_EQ(frames->size(), 4u);
}

TEST(GIFTest, AllFramesTogetherCountAgainstTheLimit) {
  std::string gif = WriteGIF(100, 100, std::vector<Frame>(3, {Rect::XYWH(0, 0, 1, 1), {1}}));
  // The frames are one pixel each, but each comes back as a whole screen: 3 * 100 * 100 = 30000.
  // Decode returns one screen of 10000 and so passes under 25000.
  EXPECT_TRUE(Decode(gif, {.maxPixels = 25000}).has_value());
  EXPECT_TRUE(DecodeGIFFrames(gif, {.maxPixels = 30000}).has_value());
  auto refused = DecodeGIFFrames(gif, {.maxPixels = 29999});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Message(),
            "img: GIF of 3 frames of 100x100 is over the 29999-pixel limit");
}

TEST(GIFTest, MoreFramesThanEverPlayedAreRefusedBeforeDecoding) {
  // One frame over the maximum. At one pixel per screen the pixel limit is far away, so the
  // refusal is due to the frame count.
  std::string gif = WriteGIF(1, 1, std::vector<Frame>(kMaxGIFFrames + 1, {Rect::XYWH(0, 0, 1, 1), {1}}));
  auto refused = DecodeGIFAnimation(gif);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Message(), "img: GIF has more than 1000 frames");
  EXPECT_FALSE(DecodeGIFFrames(gif).has_value());
  EXPECT_TRUE(Decode(gif).has_value()) << "its first frame is still read";
}

TEST(GIFTest, FramesOfAnotherFormatAreRefused) {
  auto r = DecodeGIFFrames(std::string("\x89PNG\r\n\x1a\n", 8));
  ASSERT_FALSE(r.has_value());
  EXPECT_THAT(r.error().Message(), HasSubstr("not a GIF"));
}

}  // namespace
}  // namespace bd::img
