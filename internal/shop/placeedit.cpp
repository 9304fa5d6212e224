/*
 * Lets a user choose a room and a spot on its picture, and lets other threads wait for that
 * choice. LayoutPlace fixes the rectangles once in unscaled units, and both the mouse handling and
 * the drawing use them. Move must run before Release, since Release acts on the button that Move
 * last found under the pointer. The picture and its marker are rendered apart from the dialog, as
 * a pixel overlay at the requested scale. Ask queues a question and blocks until AnswerAll has run
 * the editor for it or Close ends the waiting.
 */
#include "shop/placeedit.h"

#include <algorithm>

#include "gfx/palette.h"
#include "platform/input.h"

namespace bd::shop {

namespace {

constexpr int kWidth = 400;
constexpr int kPictureWidth = 368;
constexpr int kPictureHeight = 280;

// The right and bottom edges lie outside, and a rectangle without width contains nothing, which
// disables arrows that were not laid out.
bool In(gfx::Rect r, int x, int y) { return r.w > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

}  // namespace

// The picture is fitted to the full width first. A 200 by 100 picture becomes 368 by 184, which
// puts the buttons at 282 and makes the height 328.
PlaceLayout LayoutPlace(int rooms, int pictureWidth, int pictureHeight) {
  PlaceLayout l;
  if (rooms >= 2) {
    l.room = {42, 52, 316, 26};
    l.prev = {16, 52, 26, 26};
    l.next = {358, 52, 26, 26};
  } else {
    l.room = {16, 52, 368, 26};
  }
  int y = 86;
  if (pictureWidth > 0 && pictureHeight > 0) {
    int w = kPictureWidth;
    int h = pictureHeight * kPictureWidth / pictureWidth;
    // Too tall at full width, so the height decides: 200 by 200 would give 368, and becomes 280 by
    // 280, centred at x = 60.
    if (h >= kPictureHeight + 1) {
      h = kPictureHeight;
      w = pictureWidth * kPictureHeight / pictureHeight;
    }
    l.picture = {(kWidth - w) / 2, 86, w, h};
    y = h + 94;
  }
  l.cancel = {184, y + 4, 96, 30};
  l.save = {288, y + 4, 96, 30};
  l.height = y + 50;
  return l;
}

// e has been moved from by now, so the body reads edit.
PlaceEditor::PlaceEditor(PlaceEdit e) : edit(std::move(e)) {
  const int pw = edit.picture ? edit.picture->Width() : 0;
  const int ph = edit.picture ? edit.picture->Height() : 0;
  layout_ = LayoutPlace(static_cast<int>(edit.rooms.size()), pw, ph);
}

std::string PlaceEditor::RoomName() const {
  if (edit.room < 0 || edit.room >= static_cast<int>(edit.rooms.size())) return "Map not recognised";
  return edit.rooms[static_cast<size_t>(edit.room)].name;
}

// Stores the position as fractions of the picture, independent of its size: x = 200 on a picture
// from 16 with width 368 gives 0.5. Clamping keeps the marker on the edge when a drag leaves the
// picture.
void PlaceEditor::MoveMarker(int x, int y) {
  const gfx::Rect p = layout_.picture;
  edit.x = std::clamp(static_cast<double>(x - p.x) / (p.w == 0 ? 1 : p.w), 0.0, 1.0);
  edit.y = std::clamp(static_cast<double>(y - p.y) / (p.h == 0 ? 1 : p.h), 0.0, 1.0);
}

// Returns true when the marker or the hovered button changed. During a drag the hover is left as
// it was.
bool PlaceEditor::Move(int x, int y) {
  if (dragging) {
    MoveMarker(x, y);
    return true;
  }
  int now = kNone;
  if (In(layout_.prev, x, y)) {
    now = kPrev;
  } else if (In(layout_.next, x, y)) {
    now = kNext;
  } else if (In(layout_.save, x, y)) {
    now = kSave;
  } else if (In(layout_.cancel, x, y)) {
    now = kCancel;
  }
  if (now == hover) return false;
  hover = now;
  return true;
}

bool PlaceEditor::Press(int x, int y) {
  if (!edit.picture || !In(layout_.picture, x, y)) return false;
  dragging = true;
  MoveMarker(x, y);
  return true;
}

bool PlaceEditor::Release() {
  // Ending a drag comes first, so letting go over a button does not trigger it.
  if (dragging) {
    dragging = false;
    return false;
  }
  const int n = static_cast<int>(edit.rooms.size());
  switch (hover) {
    case kPrev:
      // C++ keeps the sign in %, so n is added: from room 0 of 3, -1 becomes 2.
      edit.room = n == 0 ? 0 : ((edit.room - 1) % n + n) % n;
      return true;
    case kNext:
      edit.room = n == 0 ? 0 : ((edit.room + 1) % n + n) % n;
      return true;
    case kSave:
      // done alone means cancelled; ok with it means saved.
      ok = done = true;
      return false;
    case kCancel:
      done = true;
      return false;
    default:
      return false;
  }
}

void PlaceEditor::Key(uint32_t key) {
  if (key == platform::key::kReturn) {
    ok = done = true;
  } else if (key == platform::key::kEscape) {
    done = true;
  }
}

int DrawPlace(const gfx::Dc& dc, const PlaceEditor& e) {
  const gfx::Theme& t = dc.theme();
  const PlaceLayout& l = e.layout();
  dc.Fill({0, 0, kWidth, l.height}, t[gfx::kBg], 16, t[gfx::kLine]);
  dc.Fill({1, 1, 398, 35}, t[gfx::kPanel], 0, t[gfx::kPanel]);
  const int titleWidth = dc.BalloonTitle("Brannockdale", 14, 0, 36);
  dc.Text(e.RoomName(), l.room, t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
  auto button = [&](gfx::Rect r, const char* label, bool hot, gfx::Colour text, gfx::Font font) {
    dc.Fill(r, t[hot ? gfx::kHover : gfx::kPanel], 8, t[gfx::kLine]);
    dc.Text(label, r, text, font, gfx::kAlignCenter);
  };
  if (l.prev.w > 0) button(l.prev, "◂", e.hover == PlaceEditor::kPrev, t[gfx::kText], gfx::Font::kSymbol);
  if (l.next.w > 0) button(l.next, "▸", e.hover == PlaceEditor::kNext, t[gfx::kText], gfx::Font::kSymbol);
  button(l.cancel, "Cancel", e.hover == PlaceEditor::kCancel, t[gfx::kText], gfx::Font::kBody);
  button(l.save, "Save", e.hover == PlaceEditor::kSave, t[gfx::kAccent], gfx::Font::kBody);
  return titleWidth;
}

ui::Overlay PlacePicture(const PlaceEditor& e, double scale) {
  const gfx::Rect p = e.layout().picture;
  if (!e.edit.picture || e.edit.picture->Empty() || p.w <= 0) return {};
  const img::Image& pic = *e.edit.picture;
  const int x0 = gfx::Round(p.x * scale), y0 = gfx::Round(p.y * scale);
  // Both edges are rounded and then subtracted, so the size agrees with the rounded position.
  const int w = gfx::Round((p.x + p.w) * scale) - x0, h = gfx::Round((p.y + p.h) * scale) - y0;
  ui::Overlay o{x0, y0, w, h, gfx::Pixels(static_cast<size_t>(w) * h * 4)};
  // The marker's centre, in the overlay's pixels.
  const double mx = static_cast<int>(p.x + p.w * e.edit.x) * scale - x0;
  const double my = static_cast<int>(p.y + p.h * e.edit.y) * scale - y0;
  const double outer = 8 * scale, inner = 6 * scale;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Nearest pixel: the minimap's dots stay crisp at every scale.
      const img::RGBA c = pic.At(pic.Bounds().x0 + std::min(pic.Width() - 1, x * pic.Width() / w),
                                 pic.Bounds().y0 + std::min(pic.Height() - 1, y * pic.Height() / h));
      uint8_t r = c.r, g = c.g, b = c.b;
      // Measured from the pixel's centre, hence the 0.5.
      const double d2 = (x + 0.5 - mx) * (x + 0.5 - mx) + (y + 0.5 - my) * (y + 0.5 - my);
      if (d2 <= inner * inner) {
        r = 255, g = 215, b = 51;
      } else if (d2 <= outer * outer) {
        r = 60, g = 40, b = 0;
      }
      uint8_t* px = &o.pix[(static_cast<size_t>(y) * w + x) * 4];
      // Blue comes first in the overlay, and every pixel is opaque.
      px[0] = b, px[1] = g, px[2] = r, px[3] = 255;
    }
  }
  return o;
}

PlaceQuestions::Answer PlaceQuestions::Ask(PlaceEdit edit) {
  // Waiting here would block the very thread that has to answer.
  if (onUi_ && onUi_()) return {std::move(edit), false};
  auto q = std::make_shared<Question>();
  q->edit = edit;
  {
    std::lock_guard lock(mu_);
    // Checked under the same lock as the push, so no question can be queued after Close has
    // emptied the list.
    if (closed_) return {std::move(edit), false};
    waiting_.push_back(q);
  }
  if (wake_) wake_();
  std::unique_lock lock(mu_);
  // The condition also covers an answer that arrived before the wait began, and spurious wake-ups.
  cv_.wait(lock, [&] { return q->answer.has_value() || closed_; });
  if (q->answer) return *q->answer;
  return {std::move(edit), false};
}

void PlaceQuestions::AnswerAll(const std::function<Answer(const PlaceEdit&)>& run) {
  for (;;) {
    // Shared ownership keeps the question alive even if Close lets its Ask return while the editor
    // still runs.
    std::shared_ptr<Question> q;
    {
      std::lock_guard lock(mu_);
      if (waiting_.empty() || closed_) return;
      q = waiting_.front();
      waiting_.pop_front();
    }
    Answer a = run(q->edit);  // the editor runs without the lock
    {
      std::lock_guard lock(mu_);
      q->answer = std::move(a);
    }
    // All waiters share one condition variable, so each is woken to check its own question.
    cv_.notify_all();
  }
}

void PlaceQuestions::Close() {
  {
    std::lock_guard lock(mu_);
    closed_ = true;
    waiting_.clear();
  }
  cv_.notify_all();
}

// The question being answered has already left the queue and is not counted.
size_t PlaceQuestions::Waiting() const {
  std::lock_guard lock(mu_);
  return waiting_.size();
}

}  // namespace bd::shop
