// What the window system keeps of each own window, with the system's types:
// only the window system's own files include this (its public header keeps
// the system's headers, and their macros, out of the program).
#pragma once

#include "platform/win32/window_system.h"

#include <windows.h>

#include <mutex>
#include <optional>
#include <string>

// The system's macros for the ANSI or wide call: the interface's functions
// are meant where these names appear.
#undef RegisterClass
#undef PlaySound

namespace bd::platform::win32 {

struct OwnWindow {
  WindowProc proc;
  std::string title;
  DWORD thread = 0;
  bool inputOnly = false;
  bool watcher = false;
  HPOWERNOTIFY power = nullptr;
  wchar_t highSurrogate = 0;  // the first half of a character typed in two units
  // The window rectangle as last told by WM_WINDOWPOSCHANGED (the window's
  // own thread alone reads and writes it).
  std::optional<RECT> placed;
  // Presentation, from any thread, under present (never under the window
  // system's lock: the system's calls send messages to the procedure).
  std::mutex present;
  bool cloaked = false;  // cloaked by the fallback (no DWM)
  DWORD cloakAdded = 0;  // the extended styles the fallback added
  Bitmap bitmap;         // the last presented, as given
  uint8_t alpha = 255;
  bool presented = false;     // UpdateLayeredWindow took a picture (else the constant-alpha mode)
  bool constantMode = false;  // SetLayeredWindowAttributes was used
  HDC dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  uint8_t* bits = nullptr;
  int dibWidth = 0, dibHeight = 0;
};

// ReleaseDib lets the window's bitmap and its DC go (under present).
void ReleaseDib(OwnWindow& r);

// PresentDib hands r's DIB to the system with the constant alpha (0 while
// cloaked by the fallback); dirty, when given, is all that changed.
bool PresentDib(HWND w, OwnWindow& r, std::optional<POINT> move, const RECT* dirty);

}  // namespace bd::platform::win32
