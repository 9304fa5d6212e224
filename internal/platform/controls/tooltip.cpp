/*
 * Turns relayed mouse messages into a delayed tip window. Relay finds the tool under the pointer
 * and starts the show timer; the timer message comes back through the class procedure to
 * OnMessage, which calls Show, and Present puts the picture up and starts the pop timer. Hide
 * cancels both timers, so each change of tool starts from a clean state. The index over_ ties
 * these steps together and has to stay in step with tools_.
 */
#include "platform/controls/tooltip.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace bd::platform::controls {
namespace {

constexpr const char* kClass = "BdTooltip";
constexpr uint64_t kShowTimer = 1;
constexpr uint64_t kPopTimer = 2;
// The tip's box: a character cell of the fallback face, padding, and where it
// sits below the pointer.
constexpr int kCharWidth = 7, kLineHeight = 16, kPadding = 4;
constexpr Point kOffset{0, 20};

// The tooltips by window, for the class procedure.
std::mutex g_mu;
std::map<Handle, Tooltip*>& Tips() {
  static std::map<Handle, Tooltip*> tips;
  return tips;
}

}  // namespace

Result<std::unique_ptr<Tooltip>> Tooltip::Make(Platform& p) {
  // Each platform gets the class once; a second registration fails and is
  // harmless, and a refused one makes Create fail below.
  (void)p.Windows().RegisterClass({kClass, [](const Message& m) -> std::optional<int64_t> {
                                     // The lock covers only the lookup. OnMessage runs after its
                                     // release, so window calls made there may re-enter this
                                     // procedure without deadlocking on g_mu.
                                     Tooltip* t = nullptr;
                                     {
                                       std::lock_guard lock(g_mu);
                                       auto it = Tips().find(m.window);
                                       if (it != Tips().end()) t = it->second;
                                     }
                                     return t ? t->OnMessage(m) : std::nullopt;
                                   }});
  std::unique_ptr<Tooltip> t(new Tooltip(p));
  ExStyle style{.transparent = true, .layered = true, .topmost = true, .toolWindow = true, .noActivate = true};
  t->window_ = BD_TRY(p.Windows().Create({kClass, "", Rect::XYWH(0, 0, 1, 1), style}));
  std::lock_guard lock(g_mu);
  Tips()[t->window_] = t.get();
  return t;
}

Tooltip::~Tooltip() {
  {
    std::lock_guard lock(g_mu);
    // Unregistered before the window is destroyed, so a message arriving during destruction finds
    // no tooltip to call.
    Tips().erase(window_);
  }
  (void)platform_.Windows().Destroy(window_);
}

void Tooltip::AddTool(Handle window, uint32_t id, Rect rect, std::string text) {
  for (Tool& t : tools_) {
    if (t.window == window && t.id == id) {
      t.rect = rect;
      t.text = std::move(text);
      return;
    }
  }
  tools_.push_back({window, id, rect, std::move(text)});
}

void Tooltip::DelTool(Handle window, uint32_t id) {
  for (size_t i = 0; i < tools_.size(); ++i) {
    if (tools_[i].window != window || tools_[i].id != id) continue;
    const int at = static_cast<int>(i);
    // Hidden while the tool still exists. A later index moves down with the erase: with over_ at
    // 3, deleting tool 1 makes it 2.
    if (over_ == at) {
      over_ = -1;
      Hide();
    } else if (over_ > at) {
      --over_;
    }
    tools_.erase(tools_.begin() + at);
    return;
  }
}

void Tooltip::SetDelays(std::chrono::milliseconds initial, std::chrono::milliseconds autoPop) {
  initial_ = initial;
  autoPop_ = autoPop;
}

// The floor of 15 pixels (7 + 2 * 4) leaves room for one character per line.
void Tooltip::SetMaxWidth(int pixels) { maxWidth_ = std::max(pixels, kCharWidth + 2 * kPadding); }

std::string Tooltip::Text() const { return shown_ && over_ >= 0 ? tools_[static_cast<size_t>(over_)].text : ""; }

void Tooltip::Relay(const Message& m) {
  if (m.id == msg::kMouseLeave || m.id == msg::kLeftDown || m.id == msg::kRightDown) {
    over_ = -1;
    Hide();
    return;
  }
  if (m.id != msg::kMouseMove) return;
  int now = -1;
  for (size_t i = 0; i < tools_.size(); ++i) {
    // No break, so where rectangles overlap the tool added last wins.
    if (tools_[i].window == m.window && tools_[i].rect.Contains(m.point)) now = static_cast<int>(i);
  }
  if (auto w = platform_.Desktop().Window(m.window)) pointer_ = {w->client.x0 + m.point.x, w->client.y0 + m.point.y};
  // Moving within one tool neither restarts the wait nor moves a shown tip. After the tip pops,
  // over_ still names the tool, so it stays hidden until the pointer leaves and returns.
  if (now == over_) return;
  Hide();
  // Set after Hide, which kills the show timer; starting the new timer any earlier would cancel
  // it.
  over_ = now;
  // Resting on a new tool starts the wait; the tip shows when it ends.
  if (now >= 0) (void)platform_.Windows().SetTimer(window_, kShowTimer, initial_);
}

std::optional<int64_t> Tooltip::OnMessage(const Message& m) {
  if (m.id != msg::kTimer) return std::nullopt;
  (void)platform_.Windows().KillTimer(window_, m.wParam);
  // Show indexes tools_ with over_, so a show timer that finds no tool must not reach it.
  if (m.wParam == kShowTimer && over_ >= 0) {
    (void)Show();
  } else if (m.wParam == kPopTimer) {
    Hide();
  }
  return 0;
}

Result<void> Tooltip::Show() {
  const std::string& text = tools_[static_cast<size_t>(over_)].text;
  if (painter_) {
    if (std::optional<Bitmap> painted = painter_(text)) return Present(*painted);
  }
  // With maxWidth_ 300, 292 / 7 gives 41 characters per line; a text of 100 takes 3 lines, so the
  // box is 295 by 56 pixels. Empty text still gets one line.
  const int perLine = std::max(1, (maxWidth_ - 2 * kPadding) / kCharWidth);
  const int chars = static_cast<int>(text.size());
  const int lines = std::max(1, (chars + perLine - 1) / perLine);
  const int width = std::min(chars, perLine) * kCharWidth + 2 * kPadding;
  const int height = lines * kLineHeight + 2 * kPadding;
  // A pale box with a dark border: the text itself is drawn by the layers
  // above, which own the fonts.
  Bitmap b{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      uint8_t* p = &b.bgra[(static_cast<size_t>(y) * width + x) * 4];
      // Bytes run blue, green, red, alpha: the border is grey 80, and the lower blue of 225 tints
      // the fill slightly yellow.
      const uint8_t c = border ? 80 : 250;
      p[0] = border ? c : 225;
      p[1] = c;
      p[2] = c;
      p[3] = 255;
    }
  }
  return Present(b);
}

Result<void> Tooltip::Present(const Bitmap& b) {
  BD_TRY(platform_.Windows().UpdateLayered(window_, b, 255, Point{pointer_.x + kOffset.x, pointer_.y + kOffset.y}));
  BD_TRY(platform_.Windows().SetPosition(window_, {ZPlace::kTopmost}, {},
                                         {.noSize = true, .noMove = true, .noActivate = true}));
  BD_TRY(platform_.Windows().Show(window_, ShowCommand::kShowNoActivate));
  // Reached only when every window call above succeeded; after a failure Text stays empty and no
  // pop timer runs.
  shown_ = true;
  return platform_.Windows().SetTimer(window_, kPopTimer, autoPop_);
}

void Tooltip::Hide() {
  (void)platform_.Windows().KillTimer(window_, kShowTimer);
  (void)platform_.Windows().KillTimer(window_, kPopTimer);
  // The timers are killed before this test because a tip still waiting to show is not yet shown_.
  if (!shown_) return;
  shown_ = false;
  (void)platform_.Windows().Show(window_, ShowCommand::kHide);
}

}  // namespace bd::platform::controls
