// The game's store window as found in a frame, and its geometry: every place
// in the window is an offset in units of the game's 1366 x 768 virtual screen
// from the window's anchor, the top-left corner of its heading label.
#pragma once

#include <cstdint>
#include <optional>

#include "img/image.h"

namespace bd::tooltips {

// RowRects are the three areas of one item row.
struct RowRects {
  img::Rect icon;   // the item's icon, with its quantity digits at the lower left
  img::Rect name;   // the item's name line
  img::Rect price;  // the "N for M mesos" line under it
};

// The window shows six item rows.
inline constexpr int kRows = 6;

// The caption band's size in units.
inline constexpr double kCaptionWidth = 78.3;
inline constexpr double kCaptionHeight = 15.7;

// RowTop is the offset of row i's top from the anchor, in units.
double RowTop(int i);

// Window is the found store window.
struct Window {
  img::Point anchor;         // top-left corner of the heading label, frame pixels
  double scale = 1;          // the interface scale: pixels per unit
  bool upperOrange = false;  // the upper part shows the orange of a store being set up

  // Pt is the frame pixel at offset (a, b): the anchor plus each offset
  // times the scale, rounded to the nearest integer with halves away from zero.
  img::Point Pt(double a, double b) const;
  // Area is the rectangle from Pt(x0, y0) to Pt(x1, y1), right and bottom
  // edges excluded.
  img::Rect Area(double x0, double y0, double x1, double y1) const;
  // Row gives the three areas of row i.
  RowRects Row(int i) const;
  // RowAt is the row whose whole area (icon to the end of the lines) holds p.
  std::optional<int> RowAt(img::Point p) const;
  // QtyPoint is row i's quantity point: the icon's lower left corner raised
  // by 3.9 units, where the stack's digits stand.
  img::Point QtyPoint(int i) const;

  // The window's parts, each placed by Area. The caption band tells whose
  // store it is; the list area is what changes whenever the list does; the
  // whole window is what the store hides of the game; tooltips of its rows
  // are sought in the tooltip area; the sold panel stands right of the window.
  img::Rect CaptionArea() const;
  img::Rect TitleArea() const;
  img::Rect OwnerArea() const;
  img::Rect ListArea() const;
  img::Rect WholeArea() const;
  img::Rect TooltipArea() const;
  img::Rect MesoBoxArea() const;
  img::Rect SoldPanelArea() const;

  friend bool operator==(const Window&, const Window&) = default;
};

// At is the frame's pixel at p; white (255 in all four channels) outside it.
img::RGBA At(const img::Image& frame, img::Point p);

// Hash is the FNV-1a 64 hash of the RGBA bytes of r clipped to the frame,
// row by row: an unchanged area hashes the same, so it need not be read again.
uint64_t Hash(const img::Image& frame, img::Rect r);

}  // namespace bd::tooltips
