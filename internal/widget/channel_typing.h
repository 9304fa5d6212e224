// ChannelTyping: a channel number typed into a channel field, key by key.
// The field starts empty; digits (of the main keys or the numeric keypad)
// are taken only while the number stays a channel (1..40), Backspace drops
// the last one, Enter ends the typing keeping the number and Esc ends it
// dropping it. What the field's owner does around it (taking the keyboard,
// storing the kept channel, repainting) stays the owner's. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bd::widget {

// TypedChannel is the channel a typed text names: a decimal number 1..40,
// nothing for an empty text or any other.
std::optional<int> TypedChannel(std::string_view typed);

class ChannelTyping {
 public:
  // What a key did.
  enum class Step {
    kNone,     // not typing, or a key the field does not use
    kChanged,  // the typed text changed (or was refused a digit: repaint anyway)
    kKeep,     // Enter: end the typing keeping the number
    kDrop,     // Esc: end the typing dropping it
  };

  // Start begins typing with an empty field.
  void Start();
  // Key takes a virtual key code while typing; Enter and Esc only report
  // (the owner ends the typing with End, which it also does on a press or
  // the loss of the keyboard).
  Step Key(uint64_t key);
  // End stops typing; the channel to keep when keep is set and the text is
  // a channel, nothing otherwise (also when no typing ran).
  std::optional<int> End(bool keep);

  bool Typing() const { return typing_; }
  const std::string& Typed() const { return typed_; }
  // Shown is the field's text while typing: the digits and a caret mark.
  std::string Shown() const { return typed_ + "_"; }

 private:
  bool typing_ = false;
  std::string typed_;
};

}  // namespace bd::widget
