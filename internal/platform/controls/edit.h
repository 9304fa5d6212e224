// Edit: the emulated single-line edit control, built on the platform's window
// system. It keeps the text, the caret and the selection, masks the text of a
// password field, takes the focus on a click and typed characters and editing
// keys while it has it, and presents itself as a layered window in its
// colours. All calls on the thread that made it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/platform.h"

namespace bd::platform::controls {

struct EditStyle {
  bool password = false;
  char32_t mask = U'\u25CF';  // what a password field shows for each character
  size_t maxLength = 256;     // in characters
  Colour text{20, 20, 20};
  Colour background{255, 255, 255};
  // changed runs after typing changed the text (on the edit's thread); not
  // for SetText.
  std::function<void()> changed{};
  // ownerDraws: the owner draws the field under the edit (its text, caret
  // and selection in its own fonts); the edit shows nothing of its own and
  // only takes the mouse, the focus and the keys.
  bool ownerDraws = false;
  // caretAt, when given, is the caret (in characters) for a click x pixels
  // from the edit's left edge, as the owner's glyphs lie; else each
  // character is one cell.
  std::function<size_t(int x)> caretAt{};
  // redraw, for an owner-drawn edit, runs after a message that may change
  // what the owner draws (a click, a key, the focus coming or going).
  std::function<void()> redraw{};
};

class Edit {
 public:
  // Make creates the edit's window at rect (screen pixels), owned by owner,
  // and shows it without activating it.
  static Result<std::unique_ptr<Edit>> Make(Platform& p, Handle owner, Rect rect, EditStyle style = {});
  ~Edit();
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  Handle Window() const { return window_; }
  // Text is the content (UTF-8); Shown is what the field displays.
  std::string Text() const;
  std::string Shown() const;
  // SetText replaces the content (cut to maxLength) and puts the caret at its end.
  void SetText(std::string_view text);
  // Place moves and sizes the edit's window to rect (screen pixels) and
  // presents it at that size.
  void Place(Rect rect);
  // Caret and the selection, in characters; the selection is [from, to).
  size_t Caret() const { return caret_; }
  std::pair<size_t, size_t> Selection() const;
  void Select(size_t from, size_t to);
  bool Focused() const;

 private:
  explicit Edit(Platform& p, EditStyle s) : platform_(p), style_(s) {}
  std::optional<int64_t> OnMessage(const Message& m);
  void Insert(char32_t c);
  void EraseSelection();
  void Present();

  Platform& platform_;
  EditStyle style_;
  Handle window_ = Handle::kNone;
  std::u32string text_;
  size_t caret_ = 0;
  size_t anchor_ = 0;  // the selection's other end; equal to caret_ for none
};

}  // namespace bd::platform::controls
