// The x11 backend's pieces that need no X server: naming Wine's programs,
// key codes, WAV files, zenity's answers and the root's stacking order kept
// from its events.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/x11/capture.h"
#include "platform/x11/desktop.h"
#include "platform/x11/keys.h"
#include "platform/x11/root_order.h"
#include "platform/x11/shell.h"

#include <X11/keysym.h>

namespace bd::platform::x11 {
namespace {

// The cases fix an order of preference: a command line naming an .exe wins, then a window class
// that does, then the empty string. The executable must be one of Wine's loaders by its whole file
// name, so "winecfg" does not count although it begins with "wine".
TEST(X11WineImage, NamesTheWindowsProgramOfAWineProcess) {
  struct Case {
    const char* name;
    std::string exe, argv0;
    std::vector<std::string> classes;
    std::string want;
  };
  const Case cases[] = {
      {"command line", "/usr/bin/wine64-preloader", "C:\\Nexon\\MapleStory.exe", {"maplestory.exe"},
       "C:\\Nexon\\MapleStory.exe"},
      {"class when the command line is the loader's", "/opt/proton/bin/wine64", "/opt/proton/bin/wine64",
       {"steam_app_1", "maplestory.exe"}, "maplestory.exe"},
      {"upper-case extension", "/usr/lib/wine/wine", "Z:\\GAME.EXE", {}, "Z:\\GAME.EXE"},
      {"not Wine", "/usr/bin/firefox", "firefox.exe", {"firefox.exe"}, ""},
      {"Wine, nothing names a program", "/usr/bin/wine", "wine", {"explorer"}, ""},
      {"a loader's name inside another word", "/usr/bin/winecfg", "x.exe", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WineImage(c.exe, c.argv0, c.classes), c.want) << c.name;
  }
}

// The root's order as its structure events change it, each case from the
// same start (bottom to top: a game frame 10, our backdrop 20, a map frame
// 30, a menu 40).
TEST(X11RootOrder, FollowsTheRootsEvents) {
  using Id = RootOrder::Id;
  // One event on the root. The window w is what the event is about; arrivals and departures leave
  // sibling at 0, since the loop below does not pass it on for them.
  struct Step {
    enum Kind { kArrived, kLeft, kRestacked, kCirculated } kind;
    Id w;
    Id sibling = 0;  // kRestacked: right above it (0: the bottom); kCirculated: 1 on top
  };
  // The expected order is bottom to top, like the start. A case sets consistent to false when a
  // step is expected to report that the kept order can no longer be relied on.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Id> want;
    bool consistent = true;
  };
  const Case cases[] = {
      {"a new window starts on top", {{Step::kArrived, 50}}, {10, 20, 30, 40, 50}},
      {"one framed leaves, its frame arrives on top", {{Step::kLeft, 30}, {Step::kArrived, 31}}, {10, 20, 40, 31}},
      {"the game raised over all", {{Step::kRestacked, 10, 40}}, {20, 30, 40, 10}},
      {"the game raised over the map", {{Step::kRestacked, 10, 30}}, {20, 30, 10, 40}},
      {"the backdrop lowered to the bottom", {{Step::kRestacked, 20, 0}}, {20, 10, 30, 40}},
      {"a move keeps the place", {{Step::kRestacked, 30, 20}}, {10, 20, 30, 40}},
      {"circulated to the bottom and to the top", {{Step::kCirculated, 40, 0}, {Step::kCirculated, 10, 1}},
       {40, 20, 30, 10}},
      {"above a window it never heard of: read again", {{Step::kRestacked, 20, 99}}, {10, 30, 40, 20}, false},
      {"a window it never heard of restacked", {{Step::kRestacked, 99, 10}}, {10, 20, 30, 40}, false},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so no case sees the changes of the one before.
    RootOrder order({10, 20, 30, 40});
    bool consistent = true;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::kArrived: order.Arrived(s.w); break;
        case Step::kLeft: order.Left(s.w); break;
        // The call stands left of && on purpose: the other way round, one inconsistent step would
        // short-circuit the later calls and their events would never be applied.
        case Step::kRestacked: consistent = order.Restacked(s.w, s.sibling) && consistent; break;
        case Step::kCirculated: consistent = order.Circulated(s.w, s.sibling != 0) && consistent; break;
      }
    }
    // The order is checked for inconsistent cases too: a window put above an unknown sibling goes
    // on top, and an unknown window leaves the order as it was.
    EXPECT_EQ(order.BottomToTop(), c.want) << c.name;
    EXPECT_EQ(consistent, c.consistent) << c.name;
  }
}

// Windows the window manager does not list go right above the highest
// listed frame below them.
TEST(X11RootOrder, PutsUnlistedWindowsAmongTheListedOnes) {
  using Id = RootOrder::Id;
  // Each entry of frameAt is the stack position of the frame of the listed window at the same
  // index, higher numbers being nearer the top, and nullopt means it is not known. The loose
  // windows come as pairs of id and position, lowest first, while the wanted result is top first
  // like listed.
  struct Case {
    const char* name;
    std::vector<Id> listed;  // top first
    std::vector<std::optional<size_t>> frameAt;
    std::vector<std::pair<Id, size_t>> loose;
    std::vector<Id> want;
  };
  // In the first case window 9 at position 4 lies above the frame at 2 and below the one at 7, so
  // it goes between windows 3 and 1. With two loose ones at 3 and 5, the one at 5 comes out nearer
  // the top.
  const Case cases[] = {
      {"right above the game, under the map", {3, 1}, {7, 2}, {{9, 4}}, {3, 9, 1}},
      {"above every frame", {3, 1}, {7, 2}, {{9, 8}}, {9, 3, 1}},
      {"below every frame", {3, 1}, {7, 2}, {{9, 0}}, {3, 1, 9}},
      {"two, kept in their order", {3, 1}, {7, 2}, {{8, 3}, {9, 5}}, {3, 9, 8, 1}},
      {"a frame not known anchors nothing", {3, 2, 1}, {7, std::nullopt, 2}, {{9, 4}}, {3, 2, 9, 1}},
      {"nothing loose", {3, 1}, {7, 2}, {}, {3, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(InsertLoose(c.listed, c.frameAt, c.loose), c.want) << c.name;
}

TEST(X11Keys, KeysAndKeysymsMapBothWays) {
  struct Case {
    KeyCode key;
    unsigned long keysym;
  };
  // Each pair is checked in both directions, so a key with several keysyms must appear with the
  // one KeysymFromKey returns: XK_Shift_L fits here, XK_Shift_R would fail.
  const Case cases[] = {
      {'A', XK_a},          {'Z', XK_z},          {'0', XK_0},         {'9', XK_9},
      {key::kF1, XK_F1},    {key::kF1 + 11, XK_F12}, {key::kReturn, XK_Return}, {key::kEscape, XK_Escape},
      {key::kShift, XK_Shift_L}, {key::kControl, XK_Control_L}, {key::kAlt, XK_Alt_L}, {key::kWin, XK_Super_L},
      {key::kLeft, XK_Left}, {key::kDelete, XK_Delete}, {0x60, XK_KP_0}, {0xBD, XK_minus},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeysymFromKey(c.key), c.keysym) << "key 0x" << std::hex << c.key;
    EXPECT_EQ(KeyFromKeysym(c.keysym), c.key) << "keysym 0x" << std::hex << c.keysym;
  }
  // Both cases of a letter, and both sides of a modifier, are one key.
  EXPECT_EQ(KeyFromKeysym(XK_Q), 'Q');
  // These hold one way only and so cannot be in the table above: kShift maps back to XK_Shift_L
  // and kReturn to XK_Return.
  EXPECT_EQ(KeyFromKeysym(XK_Shift_R), key::kShift);
  EXPECT_EQ(KeyFromKeysym(XK_KP_Enter), key::kReturn);
  EXPECT_EQ(KeyFromKeysym(XK_VoidSymbol), 0u);
  EXPECT_EQ(KeysymFromKey(key::kLeftButton), 0u) << "buttons are no keys";
}

TEST(X11Keys, CharactersAKeyTypes) {
  struct Case {
    unsigned long keysym;
    unsigned char latin1;
    uint32_t want;
  };
  // Delete comes with the byte 0x7F and must still type nothing, so the keysym has to be judged
  // before the byte is considered. The euro sign has the byte 0, so its code point can come from
  // the keysym alone.
  const Case cases[] = {
      {XK_a, 'a', 'a'},           {XK_A, 'A', 'A'},        {XK_eacute, 0xE9, 0xE9},
      {0x01000000 | 0x20AC, 0, 0x20AC},  // the euro sign's Unicode keysym
      {XK_Return, '\r', '\r'},    {XK_BackSpace, 8, '\b'}, {XK_Left, 0, 0},
      {XK_Shift_L, 0, 0},         {XK_Delete, 0x7F, 0},    {XK_F5, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CharFromKeysym(c.keysym, c.latin1), c.want) << "keysym 0x" << std::hex << c.keysym;
}

// A WAV file of the given chunks after the RIFF header.
std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  // The size field after "RIFF" stays 0, so the accepted files below also show that the parser
  // does not depend on it.
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const auto& [id, body] : chunks) {
    out.insert(out.end(), id.begin(), id.end());
    const uint32_t n = static_cast<uint32_t>(body.size());
    // Sizes are stored least significant byte first: a body of 6 bytes gives 6, 0, 0, 0.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start on even offsets. The pad byte is not counted in the size, so a body of 3
    // bytes says 3 but takes up 4.
    if (n & 1) out.push_back(0);
  }
  return out;
}

// Builds the 16-byte body of a "fmt " chunk, least significant byte first, so a rate of 44100
// (0xAC44) is stored as 44 AC 00 00. Encoding, channels and bits get their low byte only and must
// stay below 256. Bytes 8 to 13 are left at 0.
std::vector<uint8_t> Format(uint16_t encoding, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> f(16, 0);
  f[0] = static_cast<uint8_t>(encoding);
  f[2] = static_cast<uint8_t>(channels);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(rate >> (8 * i));
  f[14] = static_cast<uint8_t>(bits);
  return f;
}

TEST(X11Wav, ReadsPcmAndRefusesTheRest) {
  const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    bool ok;
  };
  // Three bytes, so that a parser which forgets the pad byte would look for the next chunk one
  // byte too early and miss the samples.
  const std::vector<uint8_t> oddChunk = {9, 9, 9};
  std::vector<uint8_t> cut = Riff({{"fmt ", Format(1, 2, 44100, 16)}, {"data", samples}});
  // The data chunk still announces 6 bytes, but only 4 are left in the file.
  cut.resize(cut.size() - 2);
  const Case cases[] = {
      {"plain", Riff({{"fmt ", Format(1, 2, 44100, 16)}, {"data", samples}}), true},
      {"an odd chunk before the samples", Riff({{"fmt ", Format(1, 1, 8000, 8)}, {"LIST", oddChunk}, {"data", samples}}), true},
      {"not RIFF", std::vector<uint8_t>{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"compressed", Riff({{"fmt ", Format(2, 2, 44100, 4)}, {"data", samples}}), false},
      {"32-bit samples", Riff({{"fmt ", Format(1, 2, 44100, 32)}, {"data", samples}}), false},
      {"no channels", Riff({{"fmt ", Format(1, 0, 44100, 16)}, {"data", samples}}), false},
      {"samples before the format", Riff({{"data", samples}, {"fmt ", Format(1, 2, 44100, 16)}}), false},
      {"samples cut short", cut, false},
      {"no samples", Riff({{"fmt ", Format(1, 2, 44100, 16)}}), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    auto w = ParseWav(c.file);
    // The parser's own message is added when there is one, which shows why a file that should be
    // read was refused.
    EXPECT_EQ(w.has_value(), c.ok) << c.name << (w ? "" : ": " + w.error().Message());
    if (w && c.ok) {
      EXPECT_EQ(w->samples.size(), samples.size()) << c.name;
      EXPECT_EQ(std::memcmp(w->samples.data(), samples.data(), samples.size()), 0) << c.name;
    }
  }
  auto w = ParseWav(Riff({{"fmt ", Format(1, 2, 22050, 16)}, {"data", samples}}));
  // Must be an ASSERT: the lines below dereference the result, so the test has to stop here if
  // there is none.
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->rate, 22050u);
  EXPECT_EQ(w->channels, 2);
  EXPECT_EQ(w->bits, 16);
}

TEST(X11Zenity, ColourAnswersAndFilters) {
  struct Case {
    const char* text;
    std::optional<Colour> want;
  };
  // A trailing newline is accepted and the alpha of rgba() is dropped. Values above 255, missing
  // parts, a wrong number of hex digits and other notations give no colour rather than a guessed
  // one.
  const Case cases[] = {
      {"rgb(12,34,255)\n", Colour{12, 34, 255}},
      {"rgba(1,2,3,0.5)", Colour{1, 2, 3}},
      {"#0a0B0c", Colour{10, 11, 12}},
      {"rgb(256,0,0)", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"#12345", std::nullopt},
      {"#12345g", std::nullopt},
      {"hsl(1,2,3)", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseZenityColour(c.text), c.want) << c.text;
  // The empty pattern and the one with a bar are left out, and the rest keep their order. In
  // zenity's filter option a bar separates a name from its patterns.
  EXPECT_EQ(ZenityFilters({"*.json", "", "a|b", "*.png"}),
            (std::vector<std::string>{"--file-filter=*.json", "--file-filter=*.png"}));
}

// Two pixels as a server sends them: 32 bits each, A R G B from the top byte,
// stored in the given byte order.
std::vector<char> Pixels(const std::vector<uint32_t>& argb, int order) {
  std::vector<char> out;
  for (uint32_t p : argb) {
    for (int i = 0; i < 4; ++i) {
      // The pixel 0x12C86432 becomes 32 64 C8 12 with the least significant byte first, and 12 C8
      // 64 32 the other way round.
      const int shift = order == LSBFirst ? 8 * i : 8 * (3 - i);
      out.push_back(static_cast<char>(p >> shift));
    }
  }
  return out;
}

TEST(X11Capture, PaintsOpaqueAndTranslucentPixelsInEitherByteOrder) {
  struct Case {
    const char* name;
    bool blend;
    uint32_t pixel;
    img::RGBA want;  // painted over (100, 100, 100)
  };
  // At half, alpha 0x80 lets 127/255 of the 100 beneath through, about 50. The red of 0x40 is
  // premultiplied already, so it is added as it is: 64 + 50. The first case has blend off, so its
  // top byte 0x12 must not act as an alpha.
  const Case cases[] = {
      {"opaque copy, the top byte ignored", false, 0x12C86432, {200, 100, 50, 255}},
      {"premultiplied at half", true, 0x80400000, {64 + 50, 50, 50, 255}},
      {"fully transparent", true, 0x00000000, {100, 100, 100, 255}},
      {"fully opaque", true, 0xFF0A141E, {10, 20, 30, 255}},
  };
  for (int order : {LSBFirst, MSBFirst}) {
    for (const Case& c : cases) {
      std::vector<char> data = Pixels({c.pixel, c.pixel}, order);
      // Filled in by hand so that no display is needed. The pixels stay owned by the vector, which
      // must outlive the image, and XDestroyImage must not be called on it.
      XImage image{};
      image.width = 2;
      image.height = 1;
      image.format = ZPixmap;
      image.data = data.data();
      image.byte_order = order;
      image.bitmap_unit = 32;
      image.bitmap_bit_order = order;
      image.bitmap_pad = 32;
      image.depth = 32;
      image.bytes_per_line = 8;
      image.bits_per_pixel = 32;
      image.red_mask = 0xFF0000;
      image.green_mask = 0xFF00;
      image.blue_mask = 0xFF;
      // Sets up the image's pixel access functions from the fields above, so those must be
      // complete first; it returns 0 if they do not fit together.
      ASSERT_NE(XInitImage(&image), 0);
      img::Image dst(Rect::XYWH(0, 0, 3, 1));
      dst.Fill(dst.Bounds(), {100, 100, 100, 255});
      // The image is 2 wide and painted from column 1 of a target 3 wide, so column 0 must keep
      // its fill. Column 2 holds the second pixel, which also checks the step from one pixel to
      // the next.
      PaintXImage(image, c.blend, dst, 1, 0);
      EXPECT_EQ(dst.At(0, 0), (img::RGBA{100, 100, 100, 255})) << c.name << ": left of the image";
      EXPECT_EQ(dst.At(2, 0), c.want) << c.name << (order == LSBFirst ? " (LSB first)" : " (MSB first)");
    }
  }
}

}  // namespace
}  // namespace bd::platform::x11
