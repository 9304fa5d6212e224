/*
 * Wraps the shell side of Win32 for the program: notification area icons and balloons, popup
 * menus, the common file and colour dialogs, sound from memory and the monitor nearest a point.
 * Text comes in as narrow strings and goes through ToWide before a system call. Icons shown are
 * kept in icons_ under their window and id, so changing, deleting or giving one a balloon needs an
 * earlier successful add. That map and the sound buffer playing_ are guarded by mu_, while dialogs
 * and menus run without the lock. A choice the user cancels comes back as an empty optional, apart
 * from errors.
 */
#include "platform/win32/shell.h"

#include <windows.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/files.h"
#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/wide.h"

// The system names its ANSI or wide call by this macro: here it is the
// interface's own function (the wide call is named as such).
#undef PlaySound

namespace bd::platform::win32 {
namespace {

// CopyUnits copies text into a fixed field of n UTF-16 units, cut to fit
// and always ended.
template <std::size_t N>
void CopyUnits(wchar_t (&field)[N], std::string_view text) {
  std::wstring wide = ToWide(text);
  // One unit is kept for the terminator: with N = 64, a text of 64 units is cut to 63, or to 62
  // when the 63rd is the first half of a surrogate pair.
  if (wide.size() >= N) {
    wide.resize(N - 1);
    // Never half a character at the cut.
    if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  }
  // Clearing the whole field first supplies the terminator, since the copy below writes the text's
  // units alone.
  std::fill(std::begin(field), std::end(field), L'\0');
  std::copy(wide.begin(), wide.end(), field);
}

// MakeIcon turns a premultiplied picture into an icon (whose colour the
// system takes with straight alpha); the program's own icon when empty.
HICON MakeIcon(const Bitmap& b) {
  // The size check also protects the loop below, which walks the whole of bgra and writes the same
  // offsets into a bitmap of width times height pixels.
  if (b.Empty() || b.bgra.size() != static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4) {
    return ::LoadIconW(nullptr, IDI_APPLICATION);
  }
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = b.width;
  // The negative height makes the rows run top-down, and 32-bit rows need no padding, so one flat
  // index serves both the source and the DIB.
  h.bV5Height = -b.height;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HBITMAP colour = ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (colour == nullptr || bits == nullptr) return ::LoadIconW(nullptr, IDI_APPLICATION);
  auto* out = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i < b.bgra.size(); i += 4) {
    const int a = b.bgra[i + 3];
    for (int c = 0; c < 3; ++c) {
      // Undoes the premultiplication, rounding to nearest: a channel of 64 at alpha 128 gives (64
      // * 255 + 64) / 128 = 128. Alpha 0 is taken apart to avoid dividing by zero, and the cap at
      // 255 holds a channel that exceeds its alpha.
      out[i + c] = static_cast<uint8_t>(a == 0 ? 0 : std::min(255, (b.bgra[i + c] * 255 + a / 2) / a));
    }
    out[i + 3] = static_cast<uint8_t>(a);
  }
  HBITMAP mask = ::CreateBitmap(b.width, b.height, 1, 1, nullptr);
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmColor = colour;
  ii.hbmMask = mask;
  HICON icon = ::CreateIconIndirect(&ii);
  ::DeleteObject(colour);
  // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not the icon was
  // made.
  if (mask != nullptr) ::DeleteObject(mask);
  return icon != nullptr ? icon : ::LoadIconW(nullptr, IDI_APPLICATION);
}

// The stock application icon that MakeIcon falls back to is shared and belongs to the system, so
// it must not be destroyed. Loading it again yields the same handle, which is how it is
// recognised.
void FreeIcon(void* icon) {
  if (icon != nullptr && icon != ::LoadIconW(nullptr, IDI_APPLICATION)) ::DestroyIcon(static_cast<HICON>(icon));
}

// Window and id together name an icon to the shell, the same pair that keys icons_. uFlags stays 0
// here: callers that fill in further fields must set the matching flags, or the shell ignores
// them.
NOTIFYICONDATAW TrayRecord(Handle window, uint32_t id) {
  NOTIFYICONDATAW d{};
  d.cbSize = sizeof d;
  d.hWnd = Hwnd(window);
  d.uID = id;
  return d;
}

Error TrayError(std::string_view what) {
  // Without the shell's task bar there is no notification area at all.
  if (::FindWindowW(L"Shell_TrayWnd", nullptr) == nullptr) return ErrNoTray();
  return Errorf("{}: the notification area refused it", what);
}

// Filter is the dialogs' list of patterns: "*.json" shown as itself.
std::wstring Filter(const std::vector<std::string>& types) {
  // Each type becomes a label and a pattern, both ended by a null, and one more null ends the
  // list: "*.json" alone gives 7 + 7 + 1 = 15 units.
  std::wstring out;
  for (const std::string& t : types) {
    const std::wstring w = ToWide(t);
    out += w;
    out += L'\0';
    out += w;
    out += L'\0';
  }
  out += L'\0';
  return out;
}

Result<std::optional<std::filesystem::path>> FileDialogRun(Handle owner, const FileDialog& d, bool save) {
  std::wstring file = ToWide(d.fileName);
  // The buffer carries the suggested name in and the chosen path out, so it is far larger than the
  // name and always has room for its terminator.
  file.resize(std::max<size_t>(file.size() + 1, 32768), L'\0');
  // These strings are named locals because the structure holds bare pointers into them until the
  // dialog returns.
  const std::wstring filter = Filter(d.types);
  const std::wstring title = ToWide(d.title);
  const std::wstring folder = d.folder.wstring();
  OPENFILENAMEW o{};
  o.lStructSize = sizeof o;
  o.hwndOwner = Hwnd(owner);
  o.lpstrFilter = d.types.empty() ? nullptr : filter.c_str();
  o.lpstrFile = file.data();
  o.nMaxFile = static_cast<DWORD>(file.size());
  o.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  o.lpstrTitle = title.empty() ? nullptr : title.c_str();
  o.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER |
            (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL ok = save ? ::GetSaveFileNameW(&o) : ::GetOpenFileNameW(&o);
  if (!ok) {
    const DWORD err = ::CommDlgExtendedError();
    // The dialogs return false for a cancel as well as for a failure; an extended error of 0 means
    // the user closed or cancelled it.
    if (err == 0) return std::optional<std::filesystem::path>();
    return Failf("{} dialog: error 0x{:x}", save ? "save" : "open", err);
  }
  // Cuts the buffer at the first null, otherwise the path would carry the thousands of padding
  // units after the name.
  file.resize(wcsnlen(file.c_str(), file.size()));
  return std::optional<std::filesystem::path>(std::filesystem::path(file));
}

}  // namespace

// Icons leave the notification area before their handles are freed, and the sound is stopped
// before playing_ is destroyed, because asynchronous playback still reads those bytes.
Shell::~Shell() {
  std::lock_guard lock(mu_);
  for (auto& [key, icon] : icons_) {
    NOTIFYICONDATAW d = TrayRecord(key.first, key.second);
    ::Shell_NotifyIconW(NIM_DELETE, &d);
    FreeIcon(icon.icon);
  }
  if (!playing_.empty()) ::PlaySoundW(nullptr, nullptr, 0);
}

Result<void> Shell::AddTrayIcon(const TrayIcon& icon) {
  if (icon.window == Handle::kNone || !::IsWindow(Hwnd(icon.window))) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  const auto key = std::make_pair(icon.window, icon.id);
  if (icons_.count(key) != 0) return Failf("tray icon {} of window {}: shown already", icon.id, icon.window);
  NOTIFYICONDATAW d = TrayRecord(icon.window, icon.id);
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = icon.callback;
  d.hIcon = MakeIcon(icon.icon);
  CopyUnits(d.szTip, icon.tooltip);
  if (!::Shell_NotifyIconW(NIM_ADD, &d)) {
    FreeIcon(d.hIcon);
    return Fail(TrayError(fmt::format("tray icon {}", icon.id)));
  }
  // From here the map owns the icon handle; on the failure path above it was freed at once and
  // nothing was recorded.
  icons_[key] = Icon{d.hIcon};
  return Ok();
}

// Replaces picture, tooltip and callback together, so the caller passes a complete TrayIcon: an
// empty tooltip clears the old one, and an empty picture brings the stock icon.
Result<void> Shell::ModifyTrayIcon(const TrayIcon& icon) {
  if (icon.window == Handle::kNone || !::IsWindow(Hwnd(icon.window))) return Fail(ErrNoWindow());
  std::lock_guard lock(mu_);
  auto it = icons_.find(std::make_pair(icon.window, icon.id));
  if (it == icons_.end()) return Failf("tray icon {} of window {}: not shown", icon.id, icon.window);
  NOTIFYICONDATAW d = TrayRecord(icon.window, icon.id);
  d.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  d.uCallbackMessage = icon.callback;
  d.hIcon = MakeIcon(icon.icon);
  CopyUnits(d.szTip, icon.tooltip);
  if (!::Shell_NotifyIconW(NIM_MODIFY, &d)) {
    FreeIcon(d.hIcon);
    return Fail(TrayError(fmt::format("tray icon {}", icon.id)));
  }
  // The old handle is freed only after the shell has accepted the new one. On a refusal the entry
  // keeps the old handle, and the new one is freed instead.
  FreeIcon(std::exchange(it->second.icon, d.hIcon));
  return Ok();
}

// Unlike adding and modifying, this does not ask whether the window still exists: the entry of a
// destroyed window still holds an icon to free.
Result<void> Shell::DeleteTrayIcon(Handle window, uint32_t id) {
  std::lock_guard lock(mu_);
  auto it = icons_.find(std::make_pair(window, id));
  if (it == icons_.end()) return Failf("tray icon {} of window {}: not shown", id, window);
  NOTIFYICONDATAW d = TrayRecord(window, id);
  ::Shell_NotifyIconW(NIM_DELETE, &d);  // gone with its window already is gone as asked
  FreeIcon(it->second.icon);
  icons_.erase(it);
  return Ok();
}

Result<void> Shell::ShowBalloon(Handle window, uint32_t id, std::string_view title, std::string_view text) {
  std::lock_guard lock(mu_);
  if (icons_.count(std::make_pair(window, id)) == 0) return Failf("balloon of tray icon {}: not shown", id);
  NOTIFYICONDATAW d = TrayRecord(window, id);
  // With NIF_INFO alone the shell leaves the icon, tooltip and callback as they are.
  d.uFlags = NIF_INFO;
  d.dwInfoFlags = NIIF_INFO;
  CopyUnits(d.szInfoTitle, title);
  CopyUnits(d.szInfo, text);
  if (!::Shell_NotifyIconW(NIM_MODIFY, &d)) return Fail(TrayError(fmt::format("balloon of tray icon {}", id)));
  return Ok();
}

Result<std::optional<uint32_t>> Shell::PopupMenu(Handle owner, const std::vector<MenuItem>& items, Point at) {
  if (owner == Handle::kNone || !::IsWindow(Hwnd(owner))) return Fail(ErrNoWindow());
  HMENU menu = ::CreatePopupMenu();
  if (menu == nullptr) return Failf("menu: {}", SystemErrorText(::GetLastError()));
  for (const MenuItem& item : items) {
    if (item.separator) {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::wstring text = ToWide(item.text);
    ::AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : MF_UNCHECKED), item.command, text.c_str());
  }
  // TPM_RETURNCMD makes the call wait and return the chosen item's command instead of posting it
  // to the owner. As 0 stands for nothing chosen, selectable items need nonzero commands.
  const UINT chosen = static_cast<UINT>(::TrackPopupMenuEx(
      menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, Hwnd(owner), nullptr));
  ::DestroyMenu(menu);
  // The menu's loop ends cleanly only when its owner's queue moves on.
  ::PostMessageW(Hwnd(owner), WM_NULL, 0, 0);
  if (chosen == 0) return std::optional<uint32_t>();
  return std::optional<uint32_t>(chosen);
}

Result<std::optional<std::filesystem::path>> Shell::OpenFile(Handle owner, const FileDialog& d) {
  return FileDialogRun(owner, d, false);
}

Result<std::optional<std::filesystem::path>> Shell::SaveFile(Handle owner, const FileDialog& d) {
  return FileDialogRun(owner, d, true);
}

Result<std::optional<Colour>> Shell::ChooseColour(Handle owner, Colour initial, std::span<const Colour> custom) {
  // The dialog requires exactly 16 custom colours: unused places are white and any beyond the 16th
  // are dropped. The array is local, so custom colours the user edits there are not handed back.
  COLORREF customs[16];
  for (int i = 0; i < 16; ++i) customs[i] = RGB(255, 255, 255);
  for (size_t i = 0; i < custom.size() && i < 16; ++i) customs[i] = RGB(custom[i].r, custom[i].g, custom[i].b);
  CHOOSECOLORW c{};
  c.lStructSize = sizeof c;
  c.hwndOwner = Hwnd(owner);
  c.rgbResult = RGB(initial.r, initial.g, initial.b);
  c.lpCustColors = customs;
  c.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!::ChooseColorW(&c)) {
    const DWORD err = ::CommDlgExtendedError();
    if (err == 0) return std::optional<Colour>();
    return Failf("colour dialog: error 0x{:x}", err);
  }
  return std::optional<Colour>(Colour{GetRValue(c.rgbResult), GetGValue(c.rgbResult), GetBValue(c.rgbResult)});
}

Result<void> Shell::PlaySound(std::vector<uint8_t> wav) {
  // A WAV file starts with "RIFF", four bytes of size, then "WAVE" at offset 8. The length is
  // tested first so that neither comparison reads past the end.
  if (wav.size() < 12 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVE", 4) != 0) {
    return Failf("play sound: the data is not WAV");
  }
  std::lock_guard lock(mu_);
  // The system reads the sound from memory while it plays: the one playing
  // is stopped before its bytes go.
  ::PlaySoundW(nullptr, nullptr, 0);
  // Playback reads straight from this member after the function returns, so playing_ must not be
  // changed or freed without first stopping the sound.
  playing_ = std::move(wav);
  if (!::PlaySoundW(reinterpret_cast<LPCWSTR>(playing_.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT)) {
    return Failf("play sound: the system could not play it");
  }
  return Ok();
}

bool Shell::ClientAnimations() {
  BOOL on = TRUE;
  // When the setting cannot be read, animations count as on.
  if (!::SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0)) return true;
  return on != FALSE;
}

Monitor Shell::NearestMonitor(Point p) {
  const std::vector<Monitor> all = desktop_.Monitors();
  // With no monitors listed, callers still get a usable 1920x1080 rectangle at the origin.
  if (all.empty()) return Monitor{Rect::XYWH(0, 0, 1920, 1080), Rect::XYWH(0, 0, 1920, 1080), 96, true};
  const Monitor* best = &all.front();
  int64_t bestDistance = INT64_MAX;
  for (const Monitor& m : all) {
    if (m.bounds.Contains(p)) return m;
    // The right and bottom edges lie outside the bounds, hence the + 1: for x from 0 to 1920, a
    // point at 1920 is 1 away, just as one at -1 is. With y from 0 to 1080, the point (1930, -5)
    // has dx 11 and dy 5, so 121 + 25 = 146.
    const int64_t dx = p.x < m.bounds.x0 ? m.bounds.x0 - p.x : p.x >= m.bounds.x1 ? p.x - m.bounds.x1 + 1 : 0;
    const int64_t dy = p.y < m.bounds.y0 ? m.bounds.y0 - p.y : p.y >= m.bounds.y1 ? p.y - m.bounds.y1 + 1 : 0;
    // Squared distances order the same as true ones, so no root is needed. The strict comparison
    // keeps the earlier monitor on a tie.
    if (dx * dx + dy * dy < bestDistance) {
      bestDistance = dx * dx + dy * dy;
      best = &m;
    }
  }
  return *best;
}

}  // namespace bd::platform::win32
