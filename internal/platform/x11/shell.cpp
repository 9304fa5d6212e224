/*
 * Turns requests for trays, menus, dialogs and sounds into X calls, child processes and PulseAudio
 * streams. Popup menus and dialogs block their caller but spin a nested loop of the window system,
 * so messages go on being handled meanwhile. A menu ends when MenuProc marks the run that menu_
 * points to as done, a dialog when a reader thread delivers zenity's output and exit status.
 * Sounds play on detached threads that share just the generation counter with the shell. The
 * connection lock is taken in short scopes and is let go before a nested loop starts.
 */
#include "platform/x11/shell.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <thread>

#include <pulse/simple.h>

#include "platform/errors.h"
#include "platform/posix/spawn.h"
#include "platform/x11/desktop.h"
#include "platform/x11/menu.h"
#include "platform/x11/window_system.h"

extern char** environ;

namespace bd::platform::x11 {
namespace {

// The caller must have checked that four bytes lie at this offset. Widening before the shift keeps
// a top byte of 0x80 or more out of an int's sign bit.
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
// The low byte comes first: 0x44 0xAC reads as 0xAC44, which is 44100.
uint16_t Le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The system tray protocol's opcode that asks the tray to take a window.
constexpr long kRequestDock = 0;

}  // namespace

// Walks the chunks in file order, skips those it does not know and returns at the first data
// chunk. The samples in the result are a view into the given bytes, so those must outlive the Wav.
Result<Wav> ParseWav(std::span<const uint8_t> file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    return Failf("sound: not a WAV file");
  }
  Wav w;
  bool haveFormat = false;
  size_t at = 12;
  // A chunk header takes eight bytes; a shorter tail ends the walk and is reported as having no
  // samples.
  while (at + 8 <= file.size()) {
    const uint32_t size = Le32(file, at + 4);
    const size_t body = at + 8;
    // The loop condition guarantees that body is within the file, so this subtraction cannot wrap,
    // whereas adding a size taken from the file might.
    if (size > file.size() - body)
      return Failf("sound: chunk {} runs past the end",
                   std::string_view(reinterpret_cast<const char*>(file.data() + at), 4));
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0) {
      // The fields read below reach up to byte 15 of the chunk.
      if (size < 16) return Failf("sound: format chunk too short");
      const uint16_t encoding = Le16(file, body);
      w.channels = Le16(file, body + 2);
      w.rate = Le32(file, body + 4);
      w.bits = Le16(file, body + 14);
      if (encoding != 1) return Failf("sound: encoding {} is not PCM", encoding);
      if (w.bits != 8 && w.bits != 16) return Failf("sound: {} bits a sample are not played", w.bits);
      // The limit of 8 channels also lets PlaySound narrow the count to a uint8_t without loss.
      if (w.channels == 0 || w.channels > 8 || w.rate == 0 || w.rate > 384000) {
        return Failf("sound: {} channels at {} Hz", w.channels, w.rate);
      }
      haveFormat = true;
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      if (!haveFormat) return Failf("sound: samples before the format");
      w.samples = file.subspan(body, size);
      return w;
    }
    // A chunk of 5 bytes whose body starts at 20 is followed by one at 26.
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return Failf("sound: no samples");
}

std::vector<std::string> ZenityFilters(const std::vector<std::string>& patterns) {
  std::vector<std::string> out;
  for (const std::string& p : patterns) {
    // Zenity reads a bar in a filter as the end of the filter's name, so a pattern with one would
    // be taken apart.
    if (p.empty() || p.find('|') != std::string::npos) continue;
    out.push_back("--file-filter=" + p);
  }
  return out;
}

// Accepts the hex form and the two function forms. The alpha of rgba must be present but is not
// read, so "rgba(1,2,3,0.5)" gives 1, 2, 3. Spaces between the numbers make the answer unreadable,
// since the digit check refuses them.
std::optional<Colour> ParseZenityColour(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  auto byte = [](std::string_view s) -> std::optional<uint8_t> {
    int v = 0;
    // Three digits at most keep the value at 999 or below, so the int cannot overflow and the
    // range check below catches 256 and up.
    if (s.empty() || s.size() > 3) return std::nullopt;
    for (char c : s) {
      if (c < '0' || c > '9') return std::nullopt;
      v = v * 10 + (c - '0');
    }
    if (v > 255) return std::nullopt;
    return static_cast<uint8_t>(v);
  };
  if (text.size() == 7 && text[0] == '#') {
    // Reads two digits at the given place: "1a" is 1 * 16 + 10 = 26. The length of 7 is already
    // checked, so the last call, at 5, stays inside the text.
    auto hex = [&](size_t at) -> std::optional<uint8_t> {
      int v = 0;
      for (size_t i = at; i < at + 2; ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + d;
      }
      return static_cast<uint8_t>(v);
    };
    auto r = hex(1), g = hex(3), b = hex(5);
    if (!r || !g || !b) return std::nullopt;
    return Colour{*r, *g, *b};
  }
  size_t open = text.find('(');
  // An empty text has no bracket either, so back() is not reached for it.
  if (open == std::string_view::npos || text.back() != ')') return std::nullopt;
  std::string_view head = text.substr(0, open);
  if (head != "rgb" && head != "rgba") return std::nullopt;
  // For "rgb(1,2,3)" the bracket is at 3 and the length is 10, so 5 characters from 4 on remain:
  // "1,2,3".
  std::string_view inside = text.substr(open + 1, text.size() - open - 2);
  std::vector<std::string_view> parts;
  while (true) {
    size_t comma = inside.find(',');
    // With no comma left this takes the whole rest. Empty parts are kept, so "1,,3" still counts
    // as three and then fails in byte.
    parts.push_back(inside.substr(0, comma));
    if (comma == std::string_view::npos) break;
    inside.remove_prefix(comma + 1);
  }
  if (parts.size() != (head == "rgb" ? 3u : 4u)) return std::nullopt;
  auto r = byte(parts[0]), g = byte(parts[1]), b = byte(parts[2]);
  if (!r || !g || !b) return std::nullopt;
  return Colour{*r, *g, *b};
}

// Players are detached and not waited for. They hold the counter by shared_ptr, so it outlives the
// shell and they can still see this last step.
Shell::~Shell() { ++*soundGeneration_; }

// --- tray ---

Result<void> Shell::AddTrayIcon(const TrayIcon& icon) {
  Locked lock(c_);
  // The tray is whoever owns a selection named after the screen; screen 0 gives
  // _NET_SYSTEM_TRAY_S0.
  const std::string name = fmt::format("_NET_SYSTEM_TRAY_S{}", c_.screen());
  ::Window tray = XGetSelectionOwner(c_.display(), c_.Intern(name.c_str()));
  if (tray == 0) return Failf("tray icon {}: {}", icon.id, ErrNoTray());
  // The tray is looked for first, so without one the caller hears of that even if the window is
  // unknown too.
  if (!ws_.OwnLocked(icon.window)) return Fail(ErrNoWindow());
  return ws_.AddTrayLocked(tray, icon, kRequestDock);
}

Result<void> Shell::ModifyTrayIcon(const TrayIcon& icon) {
  Locked lock(c_);
  return ws_.ModifyTrayLocked(icon);
}

Result<void> Shell::DeleteTrayIcon(Handle window, uint32_t id) {
  Locked lock(c_);
  return ws_.DeleteTrayLocked(window, id);
}

Result<void> Shell::ShowBalloon(Handle window, uint32_t id, std::string_view title, std::string_view text) {
  {
    // The lock covers the check alone and is released before the program is searched for and
    // started.
    Locked lock(c_);
    if (!ws_.HasTrayLocked(window, id)) return Failf("balloon of tray icon {}: the icon is not shown", id);
  }
  // The desktop's notices show balloons; the tray protocol's own are rare.
  auto sender = posix::FindProgram("notify-send");
  if (!sender) return Failf("balloon of tray icon {}: no notification program (notify-send)", id);
  Program p;
  p.path = *sender;
  p.args = {"--app-name=Brannockdale", std::string(title), std::string(text)};
  return posix::StartProgram(p);
}

// --- menus and dialogs ---

struct Shell::MenuRun {
  // A run lives on PopupMenu's stack. Row i of the layout belongs to item i, so the two must come
  // from the same list. MenuProc writes hovered, done and chosen, and the nested loop watches
  // done.
  std::vector<MenuItem> items;
  MenuLayout layout;
  Handle window = Handle::kNone;
  // The highlighted row, -1 for none. It is set from rowAt or step, neither of which offers a
  // separator.
  int hovered = -1;
  bool done = false;
  // Stays empty when the menu is dismissed, which is how the caller tells that from a choice.
  std::optional<uint32_t> chosen;
};

// Answers 0 for the input it handles and nullopt for the rest. Messages that come while menu_ is
// null, such as during the window's creation, fall through at the first check.
std::optional<int64_t> Shell::MenuProc(const Message& m) {
  MenuRun* run = menu_;
  if (!run || m.window != run->window) return std::nullopt;
  // Gives -1 for a separator as well as for a point on no row, so neither can be highlighted or
  // chosen.
  auto rowAt = [&](Point p) {
    for (size_t i = 0; i < run->layout.rows.size(); ++i) {
      if (run->layout.rows[i].Contains(p) && !run->items[i].separator) return static_cast<int>(i);
    }
    return -1;
  };
  auto hover = [&](int row) {
    // Moves within one row cost no redraw.
    if (row == run->hovered) return;
    run->hovered = row;
    (void)ws_.UpdateLayered(run->window, DrawMenu(run->items, run->layout, row), 255);
  };
  auto step = [&](int direction) {
    const int n = static_cast<int>(run->items.size());
    int row = run->hovered;
    for (int tries = 0; tries < n; ++tries) {
      // Wraps at both ends. With 4 items and nothing highlighted, down gives (-1 + 1 + 4) % 4 = 0
      // and up gives (4 - 1 + 4) % 4 = 3. The count of tries ends the search when every item is a
      // separator.
      row = ((row < 0 && direction < 0 ? n : row) + direction + n) % n;
      if (!run->items[static_cast<size_t>(row)].separator) return hover(row);
    }
  };
  // The point is relative to the menu window, hence the rectangle at 0, 0. The capture is what
  // brings in clicks from outside it.
  const bool inside = Rect::XYWH(0, 0, run->layout.width, run->layout.height).Contains(m.point);
  switch (m.id) {
    case msg::kMouseMove:
      hover(rowAt(m.point));
      return 0;
    case msg::kLeftDown:
    case msg::kRightDown:
      if (!inside) run->done = true;  // a click elsewhere dismisses the menu
      return 0;
    case msg::kLeftUp:
      // The choice falls on release, not on press. A release on a separator leaves the menu open.
      if (int row = rowAt(m.point); row >= 0) {
        run->chosen = run->items[static_cast<size_t>(row)].command;
        run->done = true;
      }
      return 0;
    case msg::kKeyDown:
      if (m.wParam == key::kEscape) run->done = true;
      if (m.wParam == 0x26) step(-1);  // up
      if (m.wParam == 0x28) step(1);   // down
      if (m.wParam == key::kReturn && run->hovered >= 0) {
        run->chosen = run->items[static_cast<size_t>(run->hovered)].command;
        run->done = true;
      }
      return 0;
    case msg::kCaptureLost:
      // Ends the menu without a choice unless one was already made.
      run->done = true;
      return 0;
    default:
      return std::nullopt;
  }
}

// Blocks until the menu is closed and returns the chosen item's command, or nullopt when it was
// dismissed or there were no items.
Result<std::optional<uint32_t>> Shell::PopupMenu(Handle owner, const std::vector<MenuItem>& items, Point at) {
  {
    Locked lock(c_);
    if (!ws_.OwnLocked(owner)) return Fail(ErrNoWindow());
  }
  if (items.empty()) return std::optional<uint32_t>();
  std::unique_lock once(menuMu_, std::try_to_lock);
  if (!once.owns_lock() || menu_) return Failf("popup menu for window {}: another menu is open", owner);
  // Registered with the first menu and kept for later ones. The flag is set only after success, so
  // a failed registration is tried again next time.
  if (!menuClass_) {
    BD_TRY(ws_.RegisterClass({"BrannockdaleMenu", [this](const Message& m) { return MenuProc(m); }}));
    menuClass_ = true;
  }
  MenuRun run;
  run.items = items;
  run.layout = LayOutMenu(items);
  const Point place = MenuAt(at, run.layout.width, run.layout.height, NearestMonitor(at).work);
  run.window = BD_TRY(ws_.Create({"BrannockdaleMenu",
                                  "Menu",
                                  Rect::XYWH(place.x, place.y, run.layout.width, run.layout.height),
                                  {.layered = true, .topmost = true, .toolWindow = true, .noActivate = true},
                                  owner}));
  {
    // A menu is placed by the program, not the window manager.
    Locked lock(c_);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    // This has to precede Show: the server consults the flag when the window is mapped, to decide
    // whether the window manager is asked.
    XChangeWindowAttributes(c_.display(), ToWindow(run.window), CWOverrideRedirect, &a);
    ::Atom type = c_.Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU");
    // Xlib takes 32-bit format data as an array of longs, so an Atom can be passed directly even
    // where a long has 64 bits.
    XChangeProperty(c_.display(), ToWindow(run.window), c_.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
  }
  // Set before the window shows, so that its first input finds the run. It points at a local and
  // must be cleared before this method returns.
  menu_ = &run;
  // The first failure is carried past the remaining steps to the common cleanup, so the window is
  // destroyed whatever went wrong.
  Result<void> shown = ws_.UpdateLayered(run.window, DrawMenu(items, run.layout, -1), 255);
  if (shown) shown = ws_.Show(run.window, ShowCommand::kShowNoActivate);
  if (shown) shown = ws_.SetCapture(run.window);
  if (shown) {
    Locked lock(c_);
    // The menu is never activated, so it gets keys only through a grab. X refuses a grab for a
    // window that is not viewable, so this comes after Show.
    XGrabKeyboard(c_.display(), ToWindow(run.window), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  }
  if (shown) ws_.RunNestedLoop([&] { return run.done; });
  {
    Locked lock(c_);
    XUngrabKeyboard(c_.display(), CurrentTime);
  }
  menu_ = nullptr;  // before the capture goes: its loss is no answer
  ws_.ReleaseCapture();
  (void)ws_.Destroy(run.window);
  if (!shown) return Fail(shown.error());
  return run.chosen;
}

Result<std::optional<std::string>> Shell::RunDialog(Handle owner, std::vector<std::string> args) {
  {
    Locked lock(c_);
    if (!ws_.OwnLocked(owner)) return Fail(ErrNoWindow());
  }
  auto zenity = posix::FindProgram("zenity");
  if (!zenity) return Failf("no dialog program on this desktop (install zenity)");
  int pipe[2];
  // Close-on-exec keeps both ends out of children started elsewhere in the process, where a stray
  // write end would hold back the end of file.
  if (::pipe2(pipe, O_CLOEXEC) != 0) return Failf("dialog: pipe: {}", std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not inherit close-on-exec, so zenity keeps the pipe as its standard output
  // only.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  std::vector<std::string> argv = {zenity->string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  // These pointers reach into the strings of argv, which must not change until the spawn is done.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t child = 0;
  // The error number is the return value here, not errno.
  int err = posix_spawn(&child, zenity->c_str(), &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  // This process has already closed its write end, without which the reader would wait for an end
  // of file that never comes.
  if (err != 0) {
    ::close(pipe[0]);
    return Failf("dialog: start zenity: {}", std::strerror(err));
  }
  // The owner's thread keeps answering its messages while the dialog runs.
  // The answer is made ready before the owner's loop is woken, so the wake
  // always finds it.
  std::promise<std::pair<int, std::string>> done;
  std::future<std::pair<int, std::string>> answer = done.get_future();
  std::thread reader([this, owner, fd = pipe[0], child, &done]() {
    std::string out;
    char buf[4096];
    ssize_t n;
    // A read interrupted by a signal is retried; zero means that all write ends are closed.
    while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    int status = 0;
    // Runs after the output has ended and reaps the child, so no zombie is left.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    done.set_value(std::make_pair(status, std::move(out)));
    (void)ws_.Post(owner, msg::kNull);
  });
  // Waiting zero seconds only polls, so the loop is not held up by the test.
  ws_.RunNestedLoop([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // The promise is captured by reference and the reader may still be posting its wake-up, so it
  // must finish before this frame goes.
  reader.join();
  auto [status, out] = answer.get();
  // The exit status is meaningful only after a normal exit; a zenity killed by a signal is an
  // error, not a cancel.
  if (!WIFEXITED(status)) return Failf("dialog: zenity ended abnormally");
  if (WEXITSTATUS(status) == 1) return std::optional<std::string>();  // cancelled
  if (WEXITSTATUS(status) != 0) return Failf("dialog: zenity failed with status {}", WEXITSTATUS(status));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return std::optional<std::string>(out);
}

Result<std::optional<std::filesystem::path>> Shell::OpenFile(Handle owner, const FileDialog& d) {
  std::vector<std::string> args = {"--file-selection", "--title=" + d.title};
  // Joining an empty file name leaves a trailing slash, "/tmp/", which makes zenity open that
  // folder rather than select it in its parent.
  if (!d.folder.empty()) args.push_back("--filename=" + (d.folder / d.fileName).string());
  for (auto& f : ZenityFilters(d.types)) args.push_back(f);
  auto got = BD_TRY(RunDialog(owner, std::move(args)));
  if (!got) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(*got);
}

Result<std::optional<std::filesystem::path>> Shell::SaveFile(Handle owner, const FileDialog& d) {
  std::vector<std::string> args = {"--file-selection", "--save", "--confirm-overwrite", "--title=" + d.title};
  // Unlike OpenFile, a name without a folder is still offered, since joining it to an empty folder
  // yields the bare name.
  if (!d.folder.empty() || !d.fileName.empty()) args.push_back("--filename=" + (d.folder / d.fileName).string());
  for (auto& f : ZenityFilters(d.types)) args.push_back(f);
  auto got = BD_TRY(RunDialog(owner, std::move(args)));
  if (!got) return std::optional<std::filesystem::path>();
  return std::optional<std::filesystem::path>(*got);
}

Result<std::optional<Colour>> Shell::ChooseColour(Handle owner, Colour initial, std::span<const Colour> custom) {
  // The desktop's colour box takes no colours of the program's: the custom
  // ones come first as a list, with the full box one choice away.
  std::vector<std::string> offered;
  for (const Colour& c : custom) {
    const std::string hex = fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
    // Default-valued entries count as empty slots, and repeats are listed once.
    if (c == Colour{} || std::ranges::find(offered, hex) != offered.end()) continue;
    offered.push_back(hex);
  }
  if (!offered.empty()) {
    constexpr std::string_view kOther = "Another colour\u2026";
    std::vector<std::string> args = {"--list", "--title=Colour", "--text=Choose a colour", "--column=Colour"};
    for (const std::string& hex : offered) args.push_back(hex);
    args.emplace_back(kOther);
    auto picked = BD_TRY(RunDialog(owner, std::move(args)));
    if (!picked) return std::optional<Colour>();
    // The answer is the text of the picked row, so it is compared with the same constant that made
    // the row. Choosing it falls through to the full box below.
    if (*picked != kOther) {
      auto c = ParseZenityColour(*picked);
      if (!c) return Failf("colour dialog: unreadable answer {:?}", *picked);
      return std::optional<Colour>(*c);
    }
  }
  auto got = BD_TRY(
      RunDialog(owner, {"--color-selection", fmt::format("--color=rgb({},{},{})", initial.r, initial.g, initial.b)}));
  if (!got) return std::optional<Colour>();
  auto c = ParseZenityColour(*got);
  if (!c) return Failf("colour dialog: unreadable answer {:?}", *got);
  return std::optional<Colour>(*c);
}

// --- sound and settings ---

Result<void> Shell::PlaySound(std::vector<uint8_t> wav) {
  // Parsed on the caller's thread, so a bad file is reported to the caller, and before the counter
  // moves, so it does not cut off the sound now playing.
  auto parsed = BD_TRY(ParseWav(wav));
  const uint64_t mine = ++*soundGeneration_;
  // The player runs on its own; it stops at its next piece once a newer sound
  // (or the end of the shell) moves the generation on.
  std::thread([generation = soundGeneration_, mine, data = std::move(wav), parsed]() {
    // The samples point into the vector's heap block. Moving the vector into the thread hands that
    // block over unchanged, which keeps the view valid.
    pa_sample_spec sample{};
    sample.format = parsed.bits == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
    sample.rate = parsed.rate;
    sample.channels = static_cast<uint8_t>(parsed.channels);
    int error = 0;
    pa_simple* s =
        pa_simple_new(nullptr, "Brannockdale", PA_STREAM_PLAYBACK, nullptr, "notice", &sample, nullptr, nullptr, &error);
    if (!s) return;  // no sound server: the notice stays silent
    // A twentieth of a second in whole frames: at 44100 Hz with 2 channels of 16 bits it is 2205 *
    // 2 * 2 = 8820 bytes. The lower bound of one frame keeps the piece from being empty at rates
    // under 20 Hz.
    const size_t piece = std::max<size_t>(1, parsed.rate / 20) * parsed.channels * (parsed.bits / 8u);
    std::span<const uint8_t> left = parsed.samples;
    while (!left.empty() && generation->load() == mine) {
      const size_t n = std::min(piece, left.size());
      if (pa_simple_write(s, left.data(), n, &error) < 0) break;
      left = left.subspan(n);
    }
    // Let the buffered end play unless a newer sound came.
    while (generation->load() == mine) {
      // Polled instead of drained, because a drain would block until the end and not notice a
      // newer sound. Less than a millisecond left counts as finished.
      pa_usec_t latency = pa_simple_get_latency(s, &error);
      if (latency == static_cast<pa_usec_t>(-1) || latency < 1000) break;
      std::this_thread::sleep_for(std::chrono::microseconds(std::min<pa_usec_t>(latency, 20'000)));
    }
    // An overtaken sound drops what is still buffered, so it does not play on under the new one.
    if (generation->load() != mine) pa_simple_flush(s, &error);
    pa_simple_free(s);
  }).detach();
  return Ok();
}

bool Shell::ClientAnimations() { return true; }

Monitor Shell::NearestMonitor(Point p) {
  auto monitors = desktop_.Monitors();
  const Monitor* best = &monitors.front();
  int64_t bestDistance = INT64_MAX;
  for (const Monitor& m : monitors) {
    // The right and bottom edges are exclusive, hence the extra 1: with bounds from 0 to 1920, x =
    // 1920 is 1 away and x = -5 is 5 away. Inside the span the distance is 0.
    const int dx = p.x < m.bounds.x0 ? m.bounds.x0 - p.x : p.x >= m.bounds.x1 ? p.x - m.bounds.x1 + 1 : 0;
    const int dy = p.y < m.bounds.y0 ? m.bounds.y0 - p.y : p.y >= m.bounds.y1 ? p.y - m.bounds.y1 + 1 : 0;
    // Squares can exceed an int, so the product is widened first. Distances are just compared, so
    // no root is needed.
    const int64_t distance = int64_t{dx} * dx + int64_t{dy} * dy;
    // Strictly less, so of equally near monitors the one listed first wins.
    if (distance < bestDistance) bestDistance = distance, best = &m;
  }
  return *best;
}

}  // namespace bd::platform::x11
