// The inbox's geometry and its two computed texts, kept apart from the
// window so that painting, hit-testing and placing agree. All values are
// logical pixels of the inbox window, 340 wide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "gfx/dc.h"

namespace bd::notices {

inline constexpr int kInboxWidth = 340;
inline constexpr int kRowHeight = 54;
inline constexpr int kMaxRows = 6;

// What lies under a point of the inbox.
enum class HitKind : int {
  kNothing = 0,
  kClose = 1,
  kAll = 2,
  kMarkRead = 3,
  kMarkUnread = 4,
  kRemove = 5,
  kRowCheck = 6,
  kRowBody = 7,
  kRowDelete = 8,
  kMute = 9,
};

// InboxHit names the part under a point; row is the notice's index in the
// full list for the row kinds, else 0.
struct InboxHit {
  HitKind kind = HitKind::kNothing;
  int row = 0;
  friend bool operator==(const InboxHit&, const InboxHit&) = default;
};

// Contains: left and top edges inside, right and bottom edges outside.
bool Contains(gfx::Rect r, int x, int y);

// InboxRowRect is one visible row.
struct InboxRowRect {
  gfx::Rect line{};   // the whole row
  gfx::Rect check{};  // its checkbox
  gfx::Rect body{};   // title, text and age
  gfx::Rect del{};    // its delete button
  int index = 0;      // the notice's index in the full list
};

struct InboxLayout {
  gfx::Rect mute{226, 3, 76, 24};
  gfx::Rect close{308, 3, 26, 24};
  gfx::Rect all{10, 34, 20, 22};
  gfx::Rect markRead{48, 33, 100, 24};
  gfx::Rect markUnread{48 + 100 + 4, 33, 92, 24};
  gfx::Rect remove{152 + 92 + 4, 33, 82, 24};
  std::vector<InboxRowRect> rows{};  // at most six
  gfx::Rect note{};                  // the footer line

  // At is the part under (x, y), the first match in the order close, mute,
  // select-all, the three toolbar buttons, then each row's check, delete and
  // body; a row's line outside these parts is nothing.
  InboxHit At(int x, int y) const;
};

// InboxRows is the number of row places: n clamped to 1..6.
int InboxRows(int n);

// InboxHeight is the window's logical height for n notices.
int InboxHeight(int n);

// MakeInboxLayout lays out n notices from index first.
InboxLayout MakeInboxLayout(int n, int first);

// Placement is where the inbox goes beside its anchor, in screen pixels, and
// the side it took.
struct Placement {
  int x = 0;
  int y = 0;
  std::string side{};
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// InboxPlace places a w × h window on the wanted side of the anchor with a
// gap: an empty side means "left"; a side without room gives way to its
// opposite when that has room; the result is clamped into the work area.
// With windows to keep clear (the control widget and the windows beside the
// bell), the first place that has room and covers none of them wins: on the
// wanted side, its opposite and the two others in turn, level with the
// anchor or along either of its edges; then, on the sides in the same turn,
// just past the window in the way; when none does, the rule above stands.
Placement InboxPlace(ScreenRect anchor, int w, int h, std::string_view side, int gap, ScreenRect work,
                     const std::vector<ScreenRect>& keepClear = {});

// InboxTitle is the header text: the selection, or the unread count.
std::string InboxTitle(int selected, int64_t unread);

// NoticeAge is how long ago a notice arrived (at in Unix milliseconds).
std::string NoticeAge(int64_t at, WallTime now);

}  // namespace bd::notices
