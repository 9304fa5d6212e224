// The stand-in game under Wine: a Windows program that scripts/win32_try and
// scripts/x11_try build as MapleStory.exe (x86_64-w64-mingw32-g++) and runs with wine64, so the
// client meets the game as a player's desktop shows it: a window of Wine's,
// its process Wine's loader with the program's Windows path. The window is
// titled "MapleStory" and shows a 24-bit BMP, its client area the picture's
// size at x, y of the screen.
//
// With LOG it writes down what a player's game would feel of the programs
// beside it, one line each, milliseconds from its start first (the log is
// written through at once, so a script reads it while the game runs):
//   T foreground HWND TITLE   the window in front changed (checked 10 times a
//                             second; HWND 0: nobody's)
//   T key VK                  a key press reached the game
//   T click X Y               a left press reached the game's client area
//   T shown CLASS TITLE       a top-level window of another program showed,
//   T hidden CLASS TITLE      or went (checked with the foreground)
//
//   MapleStory.exe PICTURE.bmp [X Y [LOG]]
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

HBITMAP picture = nullptr;
int width = 0, height = 0;
HANDLE logFile = INVALID_HANDLE_VALUE;
ULONGLONG started = 0;
HWND lastFront = reinterpret_cast<HWND>(-1);
constexpr UINT_PTR kWatchTimer = 1;

void Log(const char* line) {
  if (logFile == INVALID_HANDLE_VALUE) return;
  char text[700];
  const int n = std::snprintf(text, sizeof text, "%llu %s\n", GetTickCount64() - started, line);
  if (n <= 0) return;
  DWORD wrote = 0;
  WriteFile(logFile, text, static_cast<DWORD>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1), &wrote,
            nullptr);
}

std::string Utf8(const wchar_t* text) {
  char out[600] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// The other programs' visible top-level windows, "CLASS TITLE" each.
std::set<std::string> shownNow, shownBefore;
struct Identity {
  DWORD pid;
  std::string cls;
};
std::map<HWND, Identity> identities;
std::set<HWND> listedNow;

BOOL CALLBACK Listed(HWND w, LPARAM) {
  // A window's process and class never change: asked once per window (each
  // question is a call to Wine's server, and the watch runs ten times a
  // second beside the client it measures).
  listedNow.insert(w);
  auto known = identities.find(w);
  if (known == identities.end()) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    wchar_t cls[256] = L"";
    GetClassNameW(w, cls, 256);
    known = identities.emplace(w, Identity{pid, Utf8(cls)}).first;
  }
  // A top-level window's parent is the desktop: its own style says whether
  // it shows.
  if (known->second.pid == GetCurrentProcessId() || (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
  wchar_t title[256] = L"";
  GetWindowTextW(w, title, 256);
  shownNow.insert(known->second.cls + " " + Utf8(title));
  return TRUE;
}

void WatchShown() {
  shownNow.clear();
  listedNow.clear();
  EnumWindows(Listed, 0);
  // Handles no longer listed (which Windows may give a new window) leave.
  for (auto it = identities.begin(); it != identities.end();) {
    it = listedNow.count(it->first) != 0 ? std::next(it) : identities.erase(it);
  }
  for (const std::string& w : shownNow) {
    if (shownBefore.count(w) == 0) Log(("shown " + w).c_str());
  }
  for (const std::string& w : shownBefore) {
    if (shownNow.count(w) == 0) Log(("hidden " + w).c_str());
  }
  shownBefore.swap(shownNow);
}

void WatchFront() {
  HWND front = GetForegroundWindow();
  if (front == lastFront) return;
  lastFront = front;
  wchar_t title[256] = L"";
  if (front != nullptr) GetWindowTextW(front, title, 256);
  char line[650];
  std::snprintf(line, sizeof line, "foreground %llx %s",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(front)), Utf8(title).c_str());
  Log(line);
}

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, picture);
      BitBlt(dc, 0, 0, width, height, mem, 0, 0, SRCCOPY);
      SelectObject(mem, old);
      DeleteDC(mem);
      EndPaint(w, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wp == kWatchTimer) {
        WatchFront();
        WatchShown();
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // A held key's repeats are one press.
      if ((lp & (1 << 30)) != 0) break;
      char line[40];
      std::snprintf(line, sizeof line, "key %u", static_cast<unsigned>(wp));
      Log(line);
      break;
    }
    case WM_LBUTTONDOWN: {
      char line[60];
      std::snprintf(line, sizeof line, "click %d %d", static_cast<int>(static_cast<short>(LOWORD(lp))),
                    static_cast<int>(static_cast<short>(HIWORD(lp))));
      Log(line);
      break;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  picture = static_cast<HBITMAP>(LoadImageW(nullptr, argv[1], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  if (picture == nullptr) return 1;
  BITMAP bm{};
  GetObjectW(picture, sizeof bm, &bm);
  width = bm.bmWidth;
  height = bm.bmHeight;
  const int x = argc >= 4 ? _wtoi(argv[2]) : 0, y = argc >= 4 ? _wtoi(argv[3]) : 0;
  started = GetTickCount64();
  if (argc >= 5) {
    logFile = CreateFileW(argv[4], FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = L"MapleStoryClass";
  RegisterClassW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT r{x, y, x + width, y + height};
  AdjustWindowRect(&r, style, FALSE);
  HWND w = CreateWindowW(L"MapleStoryClass", L"MapleStory", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         nullptr, nullptr, instance, nullptr);
  if (w == nullptr) return 1;
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  if (logFile != INVALID_HANDLE_VALUE) {
    WatchFront();
    SetTimer(w, kWatchTimer, 100, nullptr);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
