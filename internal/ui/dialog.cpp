/*
 * Asks a question in a popup window and keeps the caller in a nested message loop until a button,
 * a key or a close settles it. RunOver measures and places the dialog, holds its state in a local
 * variable and points current_ at it. The window procedure reaches that state through current_,
 * records result and sets done, which ends the loop. Painting draws the whole dialog into a canvas
 * and hands it to the layered window, before the first show and again when the hover changes. A
 * nested RunOver saves the earlier current_ and puts it back before it returns.
 */
#include "ui/dialog.h"

#include <algorithm>

#include "gfx/blit.h"
#include "gfx/canvas.h"
#include "gfx/pictures.h"
#include "i18n/i18n.h"
#include "ui/dialog_layout.h"
#include "ui/present.h"

namespace bd::ui {

namespace msg = platform::msg;

platform::Handle Dialogs::Current() const { return current_ ? current_->hwnd : platform::Handle::kNone; }

// An answered dialog no longer counts as open, although Current can still name its window until
// RunOver has destroyed it.
bool Dialogs::Open() const { return current_ != nullptr && !current_->done; }

void Dialogs::Raise() {
  if (current_ == nullptr || current_->hwnd == platform::Handle::kNone) return;
  (void)p_.Windows().SetPosition(current_->hwnd, {platform::ZPlace::kTopmost}, {},
                                 {.noSize = true, .noMove = true, .noActivate = true});
}

int Dialogs::RunOver(const DialogLook& look, platform::Handle owner, std::string_view text, std::string_view mark,
                     const std::vector<std::string>& buttons, int def) {
  // Refused before any state changes, so no window is made and an open question is left as it is.
  if (buttons.empty() || look.painter == nullptr || look.theme == nullptr) return -1;
  platform::Windows& w = p_.Windows();
  if (owner == platform::Handle::kNone) owner = main_;

  // Another question is open: wait, dispatching, until it is answered.
  if (current_ != nullptr && !current_->done)
    (void)w.RunNestedLoop([this] { return current_ == nullptr || current_->done; });
  // When this call came from inside the first question's loop, that RunOver is still on the stack
  // below, so its Dialog stays alive. It can destroy its window only after this call returns,
  // hence the hiding here and the pointer kept for restoring.
  Dialog* waiting = current_;  // answered, its window not yet gone
  if (waiting != nullptr && waiting->hwnd != platform::Handle::kNone)
    (void)w.Show(waiting->hwnd, platform::ShowCommand::kHide);

  // One registration serves every dialog of this object, because the procedure finds the dialog at
  // hand through current_.
  if (!registered_) {
    (void)w.RegisterClass({kDialogClass, [this](const platform::Message& m) { return procedure(m); }});
    registered_ = true;
  }
  Dialog d;
  d.text = std::string(text);
  d.mark = std::string(mark);
  d.buttons = buttons;
  // The min handles a default past the end and the max a negative one: with three buttons 7
  // becomes 2 and -3 becomes 0.
  d.def = std::max(0, std::min(def, static_cast<int>(buttons.size()) - 1));
  d.look = look;
  const double s = look.scale;
  {
    // The size must be known before the window exists, so text is measured on a throwaway canvas.
    gfx::Canvas scratch(1, 1);
    gfx::Dc dc(scratch, *look.painter, *look.theme);
    for (const std::string& b : buttons) d.widths.push_back(ButtonWidth(MeasureLine(dc, b)));
    d.dw = DialogWidth(d.widths);
    d.textH = MeasureWrapped(dc, d.text, d.dw - 32);
  }
  // Logical sizes are truncated to device pixels: 300 × 132 at scale 1.5 gives 450 × 198. paint
  // repeats this calculation, and the two must agree or the bitmap would not match the window.
  const int pw = static_cast<int>(d.dw * s), ph = static_cast<int>(DialogHeight(d.textH) * s);
  platform::Rect ownerRect;
  if (auto info = p_.Desktop().Window(owner)) ownerRect = info->window;
  platform::Rect work;
  if (auto mon = p_.Desktop().MonitorOf(owner)) work = mon->work;
  const platform::Point at = DialogPos(ownerRect, pw, ph, s, work);

  // Set before Create, since messages sent during creation already reach the procedure, which
  // looks here.
  current_ = &d;
  platform::WindowParams params;
  params.className = kDialogClass;
  params.title = "Brannockdale";
  params.rect = platform::Rect::XYWH(at.x, at.y, pw, ph);
  params.style = {.layered = true, .topmost = true, .toolWindow = true};
  params.owner = owner;
  auto made = w.Create(params);
  if (!made) {
    // d is about to go out of scope, so current_ must not keep pointing at it.
    current_ = waiting;
    return -1;
  }
  d.hwnd = *made;
  const int corner = static_cast<int>(16 * s);
  (void)w.SetRegion(d.hwnd, platform::Region{platform::Rect::XYWH(0, 0, pw + 1, ph + 1), corner, corner});

  // Read before the dialog itself takes the foreground.
  const platform::Handle before = p_.Desktop().Foreground();
  (void)w.Enable(main_, false);
  if (owner != main_) (void)w.Enable(owner, false);
  paint(d);
  (void)w.Show(d.hwnd, platform::ShowCommand::kShow);
  (void)p_.Input().SetForeground(d.hwnd);

  // A quit that arrives ends the loop; RunNestedLoop posts it again for the
  // loop outside.
  (void)w.RunNestedLoop([&d] { return d.done; });

  (void)w.Enable(main_, true);
  // Owners are enabled before the dialog is destroyed: on Windows, destroying a popup while its
  // owner is disabled can activate some other window.
  if (owner != main_) (void)w.Enable(owner, true);
  (void)w.Destroy(d.hwnd);
  current_ = waiting;
  if (owner != main_ && before != platform::Handle::kNone && before != d.hwnd) {
    (void)p_.Input().SetForeground(before);
  } else {
    (void)p_.Input().SetForeground(main_);
  }
  // Still the initial -1 when a quit ended the loop before an answer.
  return d.result;
}

std::optional<int64_t> Dialogs::procedure(const platform::Message& m) {
  Dialog* d = current_;
  // While Create runs hwnd is still kNone, so messages are let through; after that, those of a
  // hidden, already answered dialog are declined.
  if (d == nullptr || (d->hwnd != platform::Handle::kNone && d->hwnd != m.window)) return std::nullopt;
  const double s = d->look.scale;
  switch (m.id) {
    case msg::kClose:
      d->result = -1;
      d->done = true;
      return 0;
    case msg::kNcHitTest: {
      auto info = p_.Desktop().Window(m.window);
      const int top = info ? info->window.y0 : 0;
      // The point is in screen coordinates, hence the subtraction. Reporting the band as caption
      // lets the user drag the dialog by it; at scale 1.5 it is 54 device pixels high.
      return m.point.y - top < kDialogTitleBand * s ? static_cast<int64_t>(platform::HitArea::kCaption)
                                                    : static_cast<int64_t>(platform::HitArea::kClient);
    }
    case msg::kKeyDown:
      if (m.wParam == platform::key::kReturn) {
        d->result = d->def;
        d->done = true;
      } else if (m.wParam == platform::key::kEscape) {
        d->result = -1;
        d->done = true;
      }
      return 0;
    case msg::kMouseMove: {
      const int x = static_cast<int>(m.point.x / s), y = static_cast<int>(m.point.y / s);
      int hover = -1;
      for (int i = 0; i < static_cast<int>(d->buttons.size()); ++i) {
        // Pointer positions are not mirrored, so the rectangle must be the mirrored one here,
        // unlike in paint.
        const gfx::Rect r = DialogButtonRect(d->widths, d->textH, i, d->look.rtl);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) hover = i;
      }
      p_.Input().SetCursor(hover >= 0 ? platform::Cursor::kHand : platform::Cursor::kArrow);
      if (hover != d->hover) {
        d->hover = hover;
        paint(*d);
      }
      return 0;
    }
    case msg::kLeftUp:
      // hover comes from the last mouse move; a release while it is -1 leaves the question open.
      if (d->hover >= 0) {
        d->result = d->hover;
        d->done = true;
      }
      return 0;
    default:
      return std::nullopt;
  }
}

void Dialogs::paint(Dialog& d) {
  const double s = d.look.scale;
  const gfx::Theme& t = *d.look.theme;
  const int pw = static_cast<int>(d.dw * s), ph = static_cast<int>(DialogHeight(d.textH) * s);
  gfx::Canvas canvas(pw + 1, ph + 1);
  // A right-to-left language mirrors the whole dialog about its own width:
  // the title band, the paragraphs and the buttons' row (glyphs and the logo
  // stay as they are).
  gfx::Dc dc(canvas.Context(), pw, *d.look.painter, t, d.look.rtl);
  dc.Fill({0, 0, d.dw, DialogHeight(d.textH)}, t[gfx::kBg], 16, t[gfx::kLine]);
  dc.Fill({1, 1, d.dw - 2, 35}, t[gfx::kPanel], 0, t[gfx::kPanel]);
  const int titleW = dc.BalloonTitle("Brannockdale", 14, 0, 36);
  const int logo = gfx::Round(22 * s);
  const gfx::Pixels pixels = gfx::Premultiply(gfx::BrandPixels(logo, t.Light()));
  // Blit is given device pixels, so the logical offsets are scaled here while titleW is added as
  // it is.
  gfx::Blit(dc, pixels, logo, logo, gfx::Round(14 * s) + titleW + gfx::Round(6 * s), gfx::Round(7 * s));
  int y = kDialogTextTop;
  for (const DialogPara& para : DialogParas(i18n::T(d.text), d.mark)) {
    // A space stands in for an empty paragraph, so that a blank line still has text to measure.
    const std::string line = para.text.empty() ? " " : para.text;
    const int h = std::max(1, dc.WrapH(line, d.dw - 32, gfx::Font::kBody));
    dc.Wrapped(line, {16, y, d.dw - 32, h}, para.marked ? t[gfx::kAccent] : t[gfx::kText], gfx::Font::kBody);
    y += h;
  }
  for (int i = 0; i < static_cast<int>(d.buttons.size()); ++i) {
    // The context mirrors the row already: the buttons are placed left to
    // right here.
    const gfx::Rect r = DialogButtonRect(d.widths, d.textH, i, false);
    const bool isDefault = i == d.def;
    dc.Fill(r, i == d.hover ? t[gfx::kHover] : t[gfx::kPanel], 8, isDefault ? t[gfx::kAccent] : t[gfx::kLine]);
    dc.Text(d.buttons[i], r, isDefault ? t[gfx::kAccent] : t[gfx::kText], gfx::Font::kBody, gfx::kAlignCenter);
  }
  canvas.Flush();
  platform::Bitmap bitmap{pw, ph, std::vector<uint8_t>(static_cast<size_t>(pw) * ph * 4)};
  // Copied row by row because the canvas is one pixel wider than the bitmap, so their rows do not
  // start at the same offsets.
  for (int row = 0; row < ph; ++row)
    std::copy_n(canvas.Data() + static_cast<size_t>(row) * canvas.Stride(), pw * 4,
                &bitmap.bgra[static_cast<size_t>(row) * pw * 4]);
  // The window is opaque; outside its rounded corners (16 across, so a
  // radius of 8, as the region's) it is clear.
  SolidAlpha(bitmap.bgra, pw, ph, 255, {}, 8 * s);
  (void)p_.Windows().UpdateLayered(d.hwnd, bitmap, 255);
}

}  // namespace bd::ui
