/*
 * Stands in for the tray, menus, dialogs and sound without showing anything: what the program asks
 * for is checked and recorded, and tests read the records back as copies. Answers flow the other
 * way: a test queues them beforehand, and each menu or dialog takes the front one at once, since
 * nothing here waits for a user. A tray click becomes a message posted to the icon's window. One
 * mutex guards the records and queues, and calls into the desktop or the window system are made
 * while it is not held.
 */
#include "platform/sim/shell.h"

#include <cstring>

#include "platform/errors.h"

namespace bd::platform::sim {
namespace {

int64_t Distance(Rect r, Point p) {
  const int64_t dx = p.x < r.x0 ? r.x0 - p.x : p.x >= r.x1 ? p.x - r.x1 + 1 : 0;
  const int64_t dy = p.y < r.y0 ? r.y0 - p.y : p.y >= r.y1 ? p.y - r.y1 + 1 : 0;
  return dx * dx + dy * dy;
}

}  // namespace

Result<void> Shell::AddTrayIcon(const TrayIcon& icon) {
  if (!desktop_.Window(icon.window)) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  if (noTray_) return Failf("tray icon {}: {}", icon.id, ErrNoTray());
  // An icon is known by window and id together, so two windows may use the same id. A duplicate
  // leaves the first icon as it was.
  if (!icons_.try_emplace({icon.window, icon.id}, icon).second) {
    return Failf("tray icon {}: shown already", icon.id);
  }
  return Ok();
}

Result<void> Shell::ModifyTrayIcon(const TrayIcon& icon) {
  std::lock_guard lock(mu_);
  auto it = icons_.find({icon.window, icon.id});
  if (it == icons_.end()) return Failf("tray icon {}: not shown", icon.id);
  // The whole icon is replaced, its callback included, so later clicks post the new message.
  it->second = icon;
  return Ok();
}

Result<void> Shell::DeleteTrayIcon(Handle window, uint32_t id) {
  std::lock_guard lock(mu_);
  if (icons_.erase({window, id}) == 0) return Failf("tray icon {}: not shown", id);
  return Ok();
}

Result<void> Shell::ShowBalloon(Handle window, uint32_t id, std::string_view title, std::string_view text) {
  std::lock_guard lock(mu_);
  if (!icons_.contains({window, id})) return Failf("balloon of tray icon {}: the icon is not shown", id);
  balloons_.push_back({window, id, std::string(title), std::string(text)});
  return Ok();
}

// Copies the callback under the lock and posts after releasing it. The message carries the icon's
// id first and the event second.
Result<void> Shell::ClickTray(Handle window, uint32_t id, TrayEvent e) {
  MessageId callback;
  {
    std::lock_guard lock(mu_);
    auto it = icons_.find({window, id});
    if (it == icons_.end()) return Failf("click on tray icon {}: not shown", id);
    callback = it->second.callback;
  }
  return windows_.Post(window, callback, id, static_cast<int64_t>(e));
}

Result<std::optional<uint32_t>> Shell::PopupMenu(Handle owner, const std::vector<MenuItem>& items, Point) {
  if (!desktop_.Window(owner)) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  // Recorded before the answer is looked up, so Menus() also holds a menu that then fails.
  menus_.push_back(items);
  if (menuAnswers_.empty()) return Failf("popup menu: no answer scripted");
  std::optional<uint32_t> answer = menuAnswers_.front();
  // The answer is used up even if the check below rejects it; the next menu gets the next one.
  menuAnswers_.pop_front();
  if (answer) {
    // Only an enabled command of the menu can be chosen.
    bool found = false;
    for (const MenuItem& i : items) found = found || (!i.separator && i.command == *answer);
    if (!found) return Failf("popup menu: the scripted command {} is not in the menu", *answer);
  }
  return answer;
}

// Unlike PopupMenu, the dialogs accept kNone as owner. Open and save dialogs draw from the one
// fileAnswers_ queue, so a test queues its answers in the order the dialogs appear, whichever kind
// they are.
Result<std::optional<std::filesystem::path>> Shell::OpenFile(Handle owner, const FileDialog&) {
  if (owner != Handle::kNone && !desktop_.Window(owner)) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  if (fileAnswers_.empty()) return Failf("open file dialog: no answer scripted");
  auto answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

Result<std::optional<std::filesystem::path>> Shell::SaveFile(Handle owner, const FileDialog&) {
  if (owner != Handle::kNone && !desktop_.Window(owner)) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  if (fileAnswers_.empty()) return Failf("save file dialog: no answer scripted");
  auto answer = fileAnswers_.front();
  fileAnswers_.pop_front();
  return answer;
}

Result<std::optional<Colour>> Shell::ChooseColour(Handle owner, Colour initial, std::span<const Colour> custom) {
  if (owner != Handle::kNone && !desktop_.Window(owner)) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  // Kept even when no answer is queued. The custom colours are copied because a span does not own
  // them.
  colourAsked_ = {initial, std::vector<Colour>(custom.begin(), custom.end())};
  if (colourAnswers_.empty()) return Failf("colour dialog: no answer scripted");
  auto answer = colourAnswers_.front();
  colourAnswers_.pop_front();
  return answer;
}

std::pair<Colour, std::vector<Colour>> Shell::ColourAsked() const {
  std::lock_guard lock(mu_);
  return colourAsked_;
}

Result<void> Shell::PlaySound(std::vector<uint8_t> wav) {
  // The size test comes first so that both compares stay inside the data: "WAVE" ends at byte 12.
  // Only the header tags are checked.
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
    return Failf("play sound: not WAV data");
  }
  std::lock_guard lock(mu_);
  sounds_.push_back({Mono(), wav.size()});
  return Ok();
}

bool Shell::ClientAnimations() {
  std::lock_guard lock(mu_);
  return animations_;
}

// A bestDistance of -1 means none measured yet. The strict compare lets the earlier monitor win a
// tie, and without monitors the result is a default Monitor.
Monitor Shell::NearestMonitor(Point p) {
  std::vector<Monitor> ms = desktop_.Monitors();
  Monitor best = ms.empty() ? Monitor{} : ms.front();
  int64_t bestDistance = -1;
  for (const Monitor& m : ms) {
    const int64_t d = Distance(m.bounds, p);
    if (bestDistance < 0 || d < bestDistance) best = m, bestDistance = d;
  }
  return best;
}

void Shell::AnswerMenu(std::optional<uint32_t> command) {
  std::lock_guard lock(mu_);
  menuAnswers_.push_back(command);
}

void Shell::AnswerFile(std::optional<std::filesystem::path> path) {
  std::lock_guard lock(mu_);
  fileAnswers_.push_back(std::move(path));
}

void Shell::AnswerColour(std::optional<Colour> colour) {
  std::lock_guard lock(mu_);
  colourAnswers_.push_back(colour);
}

// Only AddTrayIcon looks at this; icons already shown stay and can still be changed, clicked or
// deleted.
void Shell::NoTray(bool on) {
  std::lock_guard lock(mu_);
  noTray_ = on;
}

void Shell::SetClientAnimations(bool on) {
  std::lock_guard lock(mu_);
  animations_ = on;
}

std::optional<TrayIcon> Shell::Icon(Handle window, uint32_t id) const {
  std::lock_guard lock(mu_);
  auto it = icons_.find({window, id});
  if (it == icons_.end()) return std::nullopt;
  return it->second;
}

std::vector<Shell::Balloon> Shell::Balloons() const {
  std::lock_guard lock(mu_);
  return balloons_;
}

std::vector<std::vector<MenuItem>> Shell::Menus() const {
  std::lock_guard lock(mu_);
  return menus_;
}

std::vector<Shell::Played> Shell::Sounds() const {
  std::lock_guard lock(mu_);
  return sounds_;
}

}  // namespace bd::platform::sim
