// questwin: the game's own quest window, as a captured frame shows it, and
// the quest of the server's list it names.
//
// The reader finds the window by its steady blue frame and header, reads the
// quest's title and level by OCR, finds the highlighted row of the game's
// quest list to its left and the line with the quest's own name under the
// beige summary. The matcher turns those reads into one quest of the list,
// or, when it cannot tell one apart, into the chain or the shared name the
// quests go by. Everything here is a pure function of its arguments: the
// quest window watch calls it on the capture thread and keeps the results.
//
// Every length is in the game interface's logical units times the scale s
// the interface was measured at (1 on the 1366 × 768 virtual screen).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "img/image.h"

namespace bd::ocr {
class Engine;
}  // namespace bd::ocr

namespace bd::questwin {

// Box is the found window: its top-left corner in frame coordinates and the
// scale it was found at.
struct Box {
  int x = 0;
  int y = 0;
  double s = 1;

  // Hash is the 64-bit FNV-1a hash of the title region's pixels: an
  // unchanged title need not be read again.
  uint64_t Hash(const img::Image& frame) const;
  // HashRect hashes any rectangle of the frame, clipped to it.
  uint64_t HashRect(const img::Image& frame, img::Rect r) const;
  // SelectedBeside is the highlighted row of the game's quest list left of
  // the window; points inside leaveOut (the program's own windows, the
  // cursor) are not looked at.
  bool SelectedBeside(const img::Image& frame, std::span<const img::Rect> leaveOut,
                      img::Rect& row) const;
  // OwnName is the line under the summary that holds the quest's own name;
  // false when there is no such line or it holds no text.
  bool OwnName(const img::Image& frame, img::Rect& line) const;

  // Rect is a region given in logical units relative to the corner.
  img::Rect Rect(double x, double y, double w, double h) const;
  // TitleRect and LevelRect are the regions Read reads.
  img::Rect TitleRect() const { return Rect(16, 7, 156, 22); }
  img::Rect LevelRect() const { return Rect(16, 37, 110, 18); }

  friend bool operator==(const Box&, const Box&) = default;

 private:
  bool OwnNoSummary(const img::Image& frame, img::Rect& line) const;
};

// Find looks for the window in frame at scale s.
bool Find(const img::Image& frame, double s, Box& box);

// Title is what Read gets from the header.
struct Title {
  std::string text;
  int level = 0;  // 0: not read
};

// Read reads the title (its error is Read's) and the level line (whose error
// only leaves the level 0).
Result<Title> Read(const img::Image& frame, const Box& box, ocr::Engine& engine);

// CursorBox is the rectangle the mouse cursor at p may cover.
img::Rect CursorBox(img::Point p, double s);

// ReadRow reads the selected row; a text ends in "…" since the game cuts
// long names. Empty when nothing was read.
Result<std::string> ReadRow(const img::Image& frame, const Box& box, img::Rect row,
                            ocr::Engine& engine);

// ReadOwn reads the own name line; empty without one.
Result<std::string> ReadOwn(const img::Image& frame, const Box& box, ocr::Engine& engine);

// ParseLevel is the level of a level line: 0 for a progress count ("3/10")
// or a completed quest, else its first one to three digits.
int ParseLevel(std::string_view text);

// Cut is a read text without the dots the game puts on a name cut short.
struct Cut {
  std::string text;
  bool cut = false;
};
Cut CutText(std::string_view text);

// Quest is the matcher's view of one quest of the list.
struct Quest {
  std::string id;
  std::string name;
  std::string chain;
  int64_t lvMin = 0;

  friend bool operator==(const Quest&, const Quest&) = default;
};

// Match finds the one quest a title names; level 0 means none was read.
bool Match(std::string_view title, int level, std::span<const Quest> quests, Quest& out);

// ChainOf lists the quests of the chain the title names.
std::vector<Quest> ChainOf(std::string_view title, int level, std::span<const Quest> quests);

// NeedsOwn tells whether Choose may want the own name line read.
bool NeedsOwn(std::string_view title, int level, std::span<const Quest> quests);

// Choice is what Choose decided: one quest, or a chain (or shared) name with
// the identifier of its first quest, or nothing (everything empty).
struct Choice {
  bool chosen = false;
  Quest quest;
  std::string chain;
  std::string firstID;
};

// A Reading gives a text read on demand (empty when nothing could be read);
// an empty function is never called.
using Reading = std::function<std::string()>;

// Choose picks the quest the window shows, asking for the own name or the
// selected row only when the title alone cannot tell.
Choice Choose(std::string_view title, int level, std::span<const Quest> quests,
              const Reading& own, const Reading& row);

// Helpers the watch and the tests use.
std::vector<Quest> Named(std::string_view title, std::span<const Quest> quests);
bool MatchRow(std::string_view row, std::span<const Quest> quests, Quest& out);
std::string SharedName(std::span<const Quest> quests);
const Quest* ChainFirst(std::span<const Quest> quests);
int CompareIDs(std::string_view a, std::string_view b);

}  // namespace bd::questwin
