/*
 * Implements a one-line text field as a layered window that paints itself. The window class's
 * handler finds the Edit for a window in a shared map and passes the message to OnMessage, which
 * changes the text, caret or anchor, repaints through Present and then tells the owner. Text is
 * held as code points, so caret, selection and maximum length count characters rather than bytes.
 * The selection is whatever lies between anchor and caret, and is empty when they are equal.
 */
#include "platform/controls/edit.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "base/utf8.h"

namespace bd::platform::controls {
namespace {

constexpr const char* kClass = "BdEdit";
// Each character is drawn as a cell of this width; the text's glyphs are the
// business of the layers above, which own the fonts.
constexpr int kCell = 8;

// Guards the map from Edits(), which holds bare pointers: an Edit enters it in Make and leaves it
// in its destructor.
std::mutex g_mu;
std::map<Handle, Edit*>& Edits() {
  static std::map<Handle, Edit*> edits;
  return edits;
}

std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

// Bytes C3 A4 give 3 << 6 | 0x24 = 228, the letter ä. A byte that starts no sequence, or one whose
// sequence runs past the end, becomes a character of its own, so the loop moves on with each step.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (i + static_cast<size_t>(len) > s.size()) len = 1;
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int j = 1; j < len; ++j) c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(j)]) & 0x3F);
    out += c;
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace

Result<std::unique_ptr<Edit>> Edit::Make(Platform& p, Handle owner, Rect rect, EditStyle style) {
  // Each platform gets the class once; a second registration fails and is
  // harmless, and a refused one makes Create fail below.
  (void)p.Windows().RegisterClass({kClass, [](const Message& m) -> std::optional<int64_t> {
                                     Edit* e = nullptr;
                                     {
                                       // Held for the lookup only: OnMessage runs the owner's
                                       // callbacks, and one that makes or destroys an Edit would
                                       // otherwise lock this mutex twice.
                                       std::lock_guard lock(g_mu);
                                       auto it = Edits().find(m.window);
                                       if (it != Edits().end()) e = it->second;
                                     }
                                     return e ? e->OnMessage(m) : std::nullopt;
                                   }});
  std::unique_ptr<Edit> e(new Edit(p, style));
  e->window_ = BD_TRY(p.Windows().Create({kClass, "", rect, {.layered = true, .toolWindow = true}, owner}));
  {
    std::lock_guard lock(g_mu);
    // Entered before the window is shown, so that messages caused by showing it already reach the
    // edit.
    Edits()[e->window_] = e.get();
  }
  e->Present();
  BD_TRY(p.Windows().Show(e->window_, ShowCommand::kShowNoActivate));
  return e;
}

Edit::~Edit() {
  {
    // Taken out of the map first, so that messages sent while the window is destroyed no longer
    // find this object.
    std::lock_guard lock(g_mu);
    Edits().erase(window_);
  }
  (void)platform_.Windows().Destroy(window_);
}

std::string Edit::Text() const { return Utf8(text_); }

std::string Edit::Shown() const {
  return style_.password ? Utf8(std::u32string(text_.size(), style_.mask)) : Utf8(text_);
}

// Cuts text that is too long and puts the caret at the end. It does not call changed, which is for
// typing only.
void Edit::SetText(std::string_view text) {
  text_ = Decode(text);
  if (text_.size() > style_.maxLength) text_.resize(style_.maxLength);
  caret_ = anchor_ = text_.size();
  Present();
}

void Edit::Place(Rect rect) {
  (void)platform_.Windows().SetPosition(window_, ZPlace{}, rect, {.noZOrder = true, .noActivate = true});
  Present();
}

std::pair<size_t, size_t> Edit::Selection() const { return {std::min(caret_, anchor_), std::max(caret_, anchor_)}; }

// from becomes the anchor and to the caret, so from may be the larger one; both are cut to the
// text's length.
void Edit::Select(size_t from, size_t to) {
  anchor_ = std::min(from, text_.size());
  caret_ = std::min(to, text_.size());
  Present();
}

bool Edit::Focused() const { return platform_.Input().Focus() == window_; }

void Edit::EraseSelection() {
  auto [from, to] = Selection();
  text_.erase(from, to - from);
  caret_ = anchor_ = from;
}

void Edit::Insert(char32_t c) {
  // Erasing comes before the length test, so a full field still takes a character in place of a
  // selection: 8 characters with 2 selected become 7.
  EraseSelection();
  if (text_.size() >= style_.maxLength) return;
  text_.insert(caret_, 1, c);
  caret_ = anchor_ = caret_ + 1;
}

std::optional<int64_t> Edit::OnMessage(const Message& m) {
  // Kept to tell afterwards whether the message changed anything the owner must hear of.
  const std::u32string before = text_;
  const size_t caretBefore = caret_, anchorBefore = anchor_;
  switch (m.id) {
    case msg::kLeftDown:
      (void)platform_.Input().SetFocus(window_);
      // Adding half a cell rounds to the nearest gap between characters: x = 3 gives 0, x = 4
      // gives 1. An answer from caretAt is cut to the text's length too.
      caret_ = anchor_ = std::min(text_.size(), style_.caretAt ? style_.caretAt(m.point.x)
                                                               : static_cast<size_t>(std::max(0, m.point.x + kCell / 2) / kCell));
      break;
    case msg::kChar:
      if (m.wParam == key::kBackspace) {
        // With nothing selected, the character before the caret is selected first, so one erase
        // serves both cases; at the start of the text nothing happens.
        if (caret_ == anchor_ && caret_ > 0) anchor_ = caret_ - 1;
        EraseSelection();
      } else if (m.wParam >= 0x20 && m.wParam != 0x7F) {
        Insert(static_cast<char32_t>(m.wParam));
      }
      break;
    case msg::kKeyDown: {
      const bool shift = platform_.Input().KeyState(key::kShift);
      if (m.wParam == key::kLeft && caret_ > 0)
        --caret_;
      else if (m.wParam == key::kRight && caret_ < text_.size())
        ++caret_;
      else if (m.wParam == key::kDelete) {
        if (caret_ == anchor_ && caret_ < text_.size()) anchor_ = caret_ + 1;
        EraseSelection();
      } else {
        return std::nullopt;
      }
      // Without Shift the anchor follows and the selection collapses; with it the anchor stays
      // behind and the selection grows or shrinks.
      if (!shift) anchor_ = caret_;
      break;
    }
    case msg::kSetFocus:
    case msg::kKillFocus:
      break;
    default:
      return std::nullopt;
  }
  Present();
  // Members are still read after this call, so changed must not destroy the edit.
  if (text_ != before && style_.changed) style_.changed();
  // The owner draws the field again only when it looks different: the
  // text, the caret or the selection moved, or the focus (the caret's
  // showing) changed.
  const bool looks = text_ != before || caret_ != caretBefore || anchor_ != anchorBefore ||
                     m.id == msg::kSetFocus || m.id == msg::kKillFocus;
  if (looks && style_.ownerDraws && style_.redraw) style_.redraw();
  return 0;
}

void Edit::Present() {
  auto w = platform_.Desktop().Window(window_);
  // Without a window there is nothing to paint.
  if (!w) return;
  const int width = std::max(1, w->window.Dx()), height = std::max(1, w->window.Dy());
  Bitmap b{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  auto fill = [&](Rect r, Colour c) {
    // Clipping here lets the callers below pass cells that run past the right edge.
    r = r.Intersect(Rect::XYWH(0, 0, width, height));
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        uint8_t* p = &b.bgra[(static_cast<size_t>(y) * width + x) * 4];
        p[0] = c.b, p[1] = c.g, p[2] = c.r, p[3] = 255;
      }
    }
  };
  if (style_.ownerDraws) {
    // The least alpha the mouse still finds: what shows is the owner's.
    for (size_t i = 3; i < b.bgra.size(); i += 4) b.bgra[i] = 1;
    (void)platform_.Windows().UpdateLayered(window_, b, 255);
    return;
  }
  fill(Rect::XYWH(0, 0, width, height), style_.background);
  auto [from, to] = Selection();
  for (size_t i = 0; i < text_.size(); ++i) {
    const int x = 2 + static_cast<int>(i) * kCell;
    const Colour ink = i >= from && i < to ? style_.background : style_.text;
    // A selected character is drawn with the two colours swapped, its cell filled before the mark
    // goes on top.
    if (i >= from && i < to) fill(Rect::XYWH(x, 2, kCell, height - 4), style_.text);
    fill(Rect::XYWH(x + 2, height / 2 - 2, kCell - 4, 4), ink);  // one mark per character
  }
  // The caret stands at the left edge of its cell: caret 3 is drawn at x = 2 + 3 * 8 = 26.
  if (Focused()) fill(Rect::XYWH(2 + static_cast<int>(caret_) * kCell, 2, 1, height - 4), style_.text);
  (void)platform_.Windows().UpdateLayered(window_, b, 255);
}

}  // namespace bd::platform::controls
