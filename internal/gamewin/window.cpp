#include "gamewin/window.h"

#include "platform/platform.h"
#include "gamewin/enumerate.h"
#include "gamewin/fold.h"

namespace bd::gamewin {
namespace {

// BaseName keeps the last element of an executable's path. Windows paths use
// backslashes, the platform's own may use slashes; either ends an element.
std::string BaseName(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// ExeName is the executable's base name of process pid, empty when the process
// cannot be opened: such a window can never match by name.
std::string ExeName(platform::Desktop& d, uint32_t pid) {
  auto image = d.ProcessImage(pid);
  return image ? BaseName(*image) : std::string();
}

bool NameMatches(const std::vector<std::string>& exeNames, const std::string& exe) {
  if (exeNames.empty()) return true;
  if (exe.empty()) return false;  // the process could not be opened
  for (const std::string& name : exeNames) {
    if (detail::EqualFold(name, exe)) return true;
  }
  return false;
}

}  // namespace

std::vector<Window> Candidates() {
  platform::Desktop& d = platform::Get().Desktop();
  const uint32_t own = platform::Get().System().ProcessId();
  std::vector<Window> out;
  for (const platform::WindowInfo& w : detail::Enumerate(d)) {
    if (!w.visible || w.pid == own) continue;
    std::string_view title = detail::CutUtf16(w.title, kMaxTitleUnits);
    if (title.empty()) continue;
    out.push_back({w.handle, std::string(title), ExeName(d, w.pid), w.pid});
  }
  return out;
}

std::optional<Window> Find(const std::vector<std::string>& exeNames, std::string_view titlePart) {
  const std::string part = detail::Lower(titlePart);
  for (Window& w : Candidates()) {
    if (!NameMatches(exeNames, w.exe)) continue;
    if (!part.empty() && detail::Lower(w.title).find(part) == std::string::npos) continue;
    return std::move(w);
  }
  return std::nullopt;
}

Result<Rect> ClientRect(Handle h) {
  auto w = platform::Get().Desktop().Window(h);
  if (!w) return Fail(w.error());
  if (w->client.Dx() <= 0 || w->client.Dy() <= 0) return Failf("empty client area");
  return w->client;
}

bool IsMinimized(Handle h) {
  auto w = platform::Get().Desktop().Window(h);
  return w && w->minimized;
}

bool IsForeground(Handle h) { return platform::Get().Desktop().Foreground() == h; }

bool OnScreen(Handle h) { return platform::Get().Desktop().MonitorOf(h).has_value(); }

}  // namespace bd::gamewin
