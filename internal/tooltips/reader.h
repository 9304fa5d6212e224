// Reading the game's store window out of one frame: its heading (whose store
// it is and whether it is being set up), its title, its owner and its six item
// rows, each as empty, hidden or an item with name, bundle, price, stack
// quantity and shade. Unchanged areas are not read twice: the heading, title
// and owner through a heading cache, rows through a row cache, both keyed by
// the pixel hash of their areas and owned by the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "base/wire.h"
#include "img/image.h"
#include "ocr/ocr.h"
#include "tooltips/window.h"

namespace bd::tooltips {

// State is whose store the window shows.
enum class State : int {
  kUnknown = 0,   // heading not recognised while the window shows the setup colours
  kOwnSetup = 1,  // the player's own store, being set up
  kOwnOpen = 2,   // the player's own store, open
  kOther = 3,     // another player's store
};

// StateText is "unknown", "own-setup", "own-open" or "other".
std::string_view StateText(State s);

// Item is one item row as read.
struct Item {
  int64_t row = 0;      // 0..5 in the window
  std::string name;     // the name line as read
  int64_t bundle = 0;   // items per bundle
  int64_t price = 0;    // mesos per bundle
  bool sold = false;    // the row shows the sold shade
  bool hovered = false; // the row shows the highlight shade
  int64_t qty = 0;      // the icon's stack quantity; 0 when none was read
  bool unsure = false;  // the row's two reads disagreed
  bool cut = false;     // a highlighted row whose text is hidden: only row and hovered are set
  bool mixed = false;   // the row's shade probes saw more than one shade

  friend bool operator==(const Item&, const Item&) = default;
};
BD_WIRE_RECORD(Item);

// Store is one reading of the window.
struct Store {
  Window window;
  State state = State::kUnknown;
  std::string title;  // empty when the title strip was not read
  std::string owner;
  std::vector<Item> items;     // in row order
  std::vector<int> covered;    // rows whose content is hidden or unreadable
  int cursorRow = 0;           // one more than the row under the mouse, 0 for none (set by the caller)
};

// StoreJSON writes a reading as JSON (the items with their wire keys), for
// tools and logs.
std::string StoreJSON(const Store& s, int indent = 2);

// RowRead is what the row cache keeps for one row's pixels.
struct RowRead {
  Item item;
  bool covered = false;
};

// RowCache maps a row's pixel hash to its read; at most 256 entries.
using RowCache = std::unordered_map<uint64_t, RowRead>;

// HeadCache maps (part, pixel hash) to the text read: part 0 is the heading
// label, 1 the title strip, 2 the owner line; at most 64 entries.
using HeadCache = std::map<std::pair<uint8_t, uint64_t>, std::string>;

inline constexpr std::size_t kRowCacheSize = 256;
inline constexpr std::size_t kHeadCacheSize = 64;

// ReadOpts are the reading's options.
struct ReadOpts {
  std::vector<img::Rect> covers;  // frame rectangles known to lie over the game
  RowCache* rows = nullptr;       // may be absent
  HeadCache* head = nullptr;      // may be absent
};

// ReadWith reads the store window at w. An OCR failure ends the read and is
// returned; a row that cannot be read is reported covered, never guessed.
Result<Store> ReadWith(const img::Image& frame, const Window& w, ocr::Engine& engine, const ReadOpts& opts);

// UpScale is the enlargement of the window's OCR crops: 3 / scale to the
// nearest integer, 1 when that is below 2.
int UpScale(double scale);

// StateOf tells the state from the heading's text.
State StateOf(std::string_view heading, bool upperOrange);

// Shade is the class of a row's colour.
enum class Shade { kNone, kOrange, kBlue, kWhite };
Shade ShadeOf(img::RGBA c);

// RowShade is the shade of row i from its three probe points, skipping
// probes under a cover. ok is false when no probe was classed.
struct RowShadeRead {
  img::RGBA colour;
  Shade shade = Shade::kNone;
  bool mixed = false;
  bool ok = false;
};
RowShadeRead RowShade(const img::Image& frame, const Window& w, int row, const std::vector<img::Rect>& covers);

// Preparation is one of the OCR preparations of roi.
using Preparation = std::function<img::Gray(const img::Image&, int)>;

// ReadLine reads one line of text in rect: crop, prepare at up, read in the
// single-line mode, white space collapsed and the text tidied (CleanText).
Result<std::string> ReadLine(ocr::Engine& engine, const img::Image& frame, img::Rect rect, int up,
                             const Preparation& prepare);

// Crop copies rect clipped to the frame into a new picture whose origin is
// (0, 0); an empty clip gives an empty picture.
img::Image Crop(const img::Image& frame, img::Rect rect);

// ParsePrice reads a price line, "2 for 1,500,000 mesos": the bundle and the
// price of one bundle; nullopt unless both are numbers above 0.
struct Price {
  int64_t bundle = 0;
  int64_t price = 0;
  friend bool operator==(const Price&, const Price&) = default;
};
std::optional<Price> ParsePrice(std::string_view text);

}  // namespace bd::tooltips
