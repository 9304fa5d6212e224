/*
 * Holds the typed digits between Start and End: Key edits them or reports Enter and Esc without
 * ending, and End empties the field and parses what was there.
 */
#include "widget/channel_typing.h"

#include <charconv>
#include <utility>

#include "platform/input.h"
#include "widget/layout.h"

namespace bd::widget {

namespace {

constexpr uint64_t kNumpad0 = 0x60;
constexpr uint64_t kNumpad9 = 0x69;

}  // namespace

std::optional<int> TypedChannel(std::string_view typed) {
  int n = 0;
  auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), n);
  // The end check refuses trailing characters, as in "1a"; from_chars itself refuses a leading
  // space.
  if (typed.empty() || ec != std::errc() || end != typed.data() + typed.size() || n < 1 || n > 40) return std::nullopt;
  return n;
}

void ChannelTyping::Start() {
  typing_ = true;
  typed_.clear();
}

ChannelTyping::Step ChannelTyping::Key(uint64_t key) {
  if (!typing_) return Step::kNone;
  if (key == platform::key::kReturn) return Step::kKeep;
  if (key == platform::key::kEscape) return Step::kDrop;
  if (key == platform::key::kBackspace) {
    if (!typed_.empty()) typed_.pop_back();
    return Step::kChanged;
  }
  // The keypad's digits read as the main keys' digits.
  if (key >= kNumpad0 && key <= kNumpad9) key = '0' + (key - kNumpad0);
  if (key >= '0' && key <= '9') {
    // A refused digit leaves the text as it was, yet the step is still kChanged.
    typed_ = TypeChannelDigit(typed_, static_cast<char32_t>(key));
    return Step::kChanged;
  }
  return Step::kNone;
}

std::optional<int> ChannelTyping::End(bool keep) {
  if (!typing_) return std::nullopt;
  typing_ = false;
  // Emptied whether the number is kept or dropped.
  const std::string typed = std::exchange(typed_, {});
  return keep ? TypedChannel(typed) : std::nullopt;
}

}  // namespace bd::widget
